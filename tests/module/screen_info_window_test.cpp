// The tool-window base and the "Screen Info" window with its columns, rows and rotation edits.

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/typed_dimension.h"
#include "orvo/image.h"
#include "orvo/payload.h"
#include "zel2d/context.h"
#include "panels/CheckboxWithFocus.h"
#include "toolwindows/SettingsBoxes.h"
#include "toolwindows/SettingsPower.h"
#include "tool_windows_test.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

class screen_info : public tool_windows_test
{
protected:
   // Dereferences the fixture's SettingsBoxes window without a null check, so every test here
   // relies on the fixture having created it.
   SettingsBoxes & boxes() const { return *window<SettingsBoxes>(); }

   // One custom data path through the boxes of the keys.
   void set_custom_data_path(std::vector<int> keys) { m_player->m_descriptionData.custom_paths = {std::move(keys)}; }

   // Packs the column into the upper 16 bits and the row into the lower 16. For example, key(6, 0)
   // is 6 << 16 = 393216 and key(0, 6) is 6. A row above 65535 would spill into the column bits.
   static int key(int iColumn, int iRow) { return (iColumn << 16) | iRow; }
};

// Compares the window's title and its captions, bracketed values and button states against the
// expected face. The Screen Info window also has its "(x)" close button.
TEST_F(screen_info, a_new_window_shows_its_captions_and_initial_values)
{
   expect_new_window_face<SettingsBoxes>("Screen Info", {
      "(x)",
      "Offset X", "[Untitled]",
      "Offset Y", "[Untitled]",
      "Cabinet Width", "[Untitled]",
      "Cabinet Height", "[Untitled]",
      "Screen Columns", "[Untitled]",
      "Screen Rows", "[Untitled]",
      "Panel Width  (mm)", "[Untitled]",
      "Panel Height (mm)", "[Untitled]",
      "Weight per Panel", "[20 lb]", "(kg)", "(lb) pushed",
      "Screen Weight", "[ ]",
      "Screen Diagonal", "[ ]", "{inch|feet|meter} inch",
      "[ ] Half First Column", "[ ] Half Last Column",
      "[ ] Half First Row", "[ ] Half Last Row",
      "Rotation (degrees)", "[0 °]",
      "Border", "[0]", "[ ]", "#0000FF",
      "Circle with X", "[0]", "[ ]",
      "Cabinet ID", "[0]", "#0000FF",
      "spacer 5x5", "[ ]", "picture 24x24 matter://res/d.png", "[ ]", "picture 24x24 matter://res/s.png",
   });
}

// Each SCOPED_TRACE names the group, so a failure inside a shared expect_ helper tells which
// control it came from.
TEST_F(screen_info, the_one_field_controls_write_their_field_and_mark_the_layer_changed)
{
   {
      SCOPED_TRACE("Screen Weight");
      expect_switch_writes(boxes().m_pcheckboxScreenWeight, m_player->ShowScreenWeight);
   }
   {
      SCOPED_TRACE("Screen Diagonal");
      expect_switch_writes(boxes().m_pcheckboxDiagonal, m_player->ShowScreenDiagonal);
   }
   {
      SCOPED_TRACE("Border");
      // Negative widths are held at 0 (see below).
      clear_marks();
      type(boxes().m_pintboxBorder, "7");
      EXPECT_EQ(m_player->GridWidth, 7);
      expect_marked_changed();
      expect_switch_writes(boxes().m_pcheckboxBorder, m_player->DrawGrid);
      expect_colour_writes(boxes().m_pcolorpickerBorder, m_player->BoxBorderColor);
   }
   {
      SCOPED_TRACE("Circle with X");
      expect_number_writes(boxes().m_pintboxCircle, m_player->CircleWidth);
      expect_switch_writes(boxes().m_pcheckboxCircle, m_player->DrawCircle);
   }
}

// With 10 columns and a data path reaching column 6, typing 3 would leave column 6 outside the
// layer. The question must appear with the message exactly as written.
TEST_F(screen_info, the_question_before_a_smaller_grid_clears_custom_paths_reads_as_written)
{
   m_player->Columns = 10;
   set_custom_data_path({key(0, 0), key(6, 0)});
   type(boxes().m_ptextboxColumns, "3");
   zelui::MessageDialog * pdialog = dialog_titled("Clear Custom Path");
   ASSERT_TRUE(pdialog);
   // The dialog must be of the warning type, not merely carry the warning text.
   EXPECT_EQ(pdialog->type(), zelui::MessageDialog::e_type_warning);
   const char * pszMessage = "There are Custom paths that will totally or partially be outside the layer. Those Custom Paths "
                             "will be deleted if layer is shrinked. Do you want to continue?";
   EXPECT_EQ(pdialog->message(), pszMessage);
   // The dialog shows only the message and its two buttons, in any order.
   EXPECT_THAT(face_of(*pdialog), testing::UnorderedElementsAre(pszMessage, "(Yes)", "(No)"));
}

TEST_F(screen_info, the_close_button_hides_the_window_saves_the_layout_and_the_menu_brings_it_back_in_place)
{
   SettingsBoxes & window = boxes();
   // The position is set before closing, so the saved layout and the later reopening can both be
   // checked against 42, 77.
   window.set_position({42, 77});
   ASSERT_TRUE(window.stored_visibility());
   // The close button is expected as the first child of the button panel.
   auto * pclose = dynamic_cast<zelui::Button *>(window.button_panel()->child_at(0));
   ASSERT_TRUE(pclose);
   EXPECT_EQ(pclose->caption(), "x");
   press(pclose);
   EXPECT_FALSE(window.visible());
   property_set layout;
   // The layout is read back from the file at the default settings path, so the close must have
   // written it to disk.
   ASSERT_TRUE(layout.parse_ini(file::read_all(m_pscreen->settings_layout_get_default_path()).value_or("")));
   EXPECT_FALSE(layout.get_bool("boxes_visible"));
   EXPECT_EQ(layout.get_int("boxes_x"), 42);
   // Reopening through the screen's menu action must restore the stored position, not a default
   // one.
   m_pscreen->showScreenInfo();
   EXPECT_TRUE(window.visible());
   EXPECT_EQ(window.position(), (point_type<int>{42, 77}));
}

TEST_F(screen_info, an_image_layer_hides_every_tool_window_and_a_screen_layer_shows_those_stored_visible)
{
   // The power window is stored as hidden, so that after switching back it must stay hidden while
   // boxes reappears.
   window<SettingsPower>()->set_stored_visibility(false);
   document().new_image_layer();
   // Index 0 is the image layer just added. Every tool window must hide while it is current.
   m_pscreen->setCurrentLayerTo(0, true);
   for (SettingsBaseWindow * pwindow : m_pscreen->tool_windows())
   {
      EXPECT_FALSE(pwindow->visible()) << pwindow->title();
   }
   // Index 1 is the screen layer. Only windows whose stored visibility is true come back.
   m_pscreen->setCurrentLayerTo(1, true);
   EXPECT_TRUE(boxes().visible());
   EXPECT_FALSE(window<SettingsPower>()->visible());
}

TEST_F(screen_info, text_boxes_inside_row_containers_keep_their_own_size)
{
   // Each size box inside a row container must keep the fixed size it was given rather than
   // stretch with the row. The border int box is expected to report {0, 0}.
   EXPECT_EQ(boxes().m_ptextboxOffsetX->fixed_size(), (size_type<int>{40, 22}));
   EXPECT_EQ(boxes().m_ptextboxPhysWidth->fixed_size(), (size_type<int>{50, 22}));
   EXPECT_EQ(boxes().m_pfloatboxWeight->fixed_size(), (size_type<int>{70, 25}));
   EXPECT_EQ(boxes().m_pintboxBorder->fixed_size(), (size_type<int>{0, 0}));
}

TEST_F(screen_info, at_the_first_frame_every_tool_window_takes_the_size_its_controls_need)
{
   pointer<image::image> pimage = make_pointer<image::image>(200, 200);
   zel2d::context context(pimage.get());
   // Runs the layout hooks against a 200 x 200 image context, as the first frame would.
   m_pscreen->run_layout_hooks(&context);
   for (SettingsBaseWindow * pwindow : m_pscreen->tool_windows())
   {
      EXPECT_EQ(pwindow->size(), pwindow->preferred_size(&context)) << pwindow->title();
   }
   // The window must be wider than the two half-column check boxes side by side.
   EXPECT_GT(boxes().width(), boxes().m_pcheckboxHalfFirstColumn->width() + boxes().m_pcheckboxHalfLastColumn->width());
}

TEST_F(screen_info, edits_without_a_current_screen_layer_change_nothing)
{
   // Leaves no current screen layer. The controls still accept input, but nothing may reach the
   // layer or mark a change.
   remove_layers();
   type(boxes().m_ptextboxWidth, "300");
   EXPECT_EQ(boxes().m_ptextboxWidth->value(), "300");
   click(boxes().m_pcheckboxBorder);
   press(boxes().m_pbuttonKg);
   // Pressing kg without a layer leaves the units showing lb.
   EXPECT_EQ(boxes().m_pfloatboxWeight->units(), "lb");
   EXPECT_FALSE(changed());
   // The width stays at the 128 the fixture's layer starts with.
   EXPECT_EQ(m_player->Width, 128);
}

TEST_F(screen_info, refilling_from_the_layer_marks_nothing_changed)
{
   // The layer's own flag is cleared first, so any mark seen afterwards comes from the refill.
   m_player->clear_changed();
   boxes().get_settings_from_layer(m_player);
   EXPECT_FALSE(changed());
   EXPECT_FALSE(m_player->has_changed());
}

TEST_F(screen_info, size_boxes_evaluate_expressions_and_show_the_stored_value)
{
   // "2*250" is evaluated to 500, and the box is rewritten with the stored value.
   type(boxes().m_ptextboxWidth, "2*250");
   EXPECT_EQ(m_player->Width, 500);
   EXPECT_EQ(boxes().m_ptextboxWidth->value(), "500");
   EXPECT_TRUE(changed());
   // Text that does not evaluate to a number stores 0 and shows "0".
   type(boxes().m_ptextboxHeight, "pixels");
   EXPECT_EQ(m_player->Height, 0);
   EXPECT_EQ(boxes().m_ptextboxHeight->value(), "0");
   // Offsets are not held at 0 the way sizes are, so -5 is kept.
   type(boxes().m_ptextboxOffsetX, "-5");
   EXPECT_EQ(m_player->get_offset_x(), -5);
   // 7.9 is stored as 7, cut toward zero rather than rounded.
   type(boxes().m_ptextboxOffsetY, "7.9");
   EXPECT_EQ(m_player->get_offset_y(), 7);
   // A value beyond the int range saturates at 2147483647 instead of wrapping.
   EXPECT_EQ(calc_dimension("1e30"), 2147483647);
}

TEST_F(screen_info, sizes_grid_counts_and_the_border_width_stay_within_what_the_layer_text_reads_back)
{
   // Beyond these bounds the saved layer would not read back, a grid of 2^31 columns would take
   // every walk over its boxes nearly for ever, and a border of -2^31 pixels would overflow the
   // drawing's arithmetic.
   const struct
   {
      // Each row pairs a box with the layer field it writes, through a pointer to member, and the
      // largest value that field may take.
      zelui::TextBox * m_ptextbox;
      int BoxesLayerDescription::*m_pfield;
      int m_iMax;
   } fields[] = {
      {boxes().m_ptextboxWidth, &BoxesLayerDescription::Width, boxes_layer::max_box_size},
      {boxes().m_ptextboxHeight, &BoxesLayerDescription::Height, boxes_layer::max_box_size},
      {boxes().m_ptextboxColumns, &BoxesLayerDescription::Columns, boxes_layer::max_grid_count},
      {boxes().m_ptextboxRows, &BoxesLayerDescription::Rows, boxes_layer::max_grid_count},
      {boxes().m_pintboxBorder, &BoxesLayerDescription::GridWidth, boxes_layer::max_grid_width},
   };
   for (const auto & field : fields)
   {
      // Both the largest int and a double far beyond it must clamp to the same maximum.
      for (const char * pszLargest : {"2147483647", "1e308"})
      {
         type(field.m_ptextbox, pszLargest);
         EXPECT_EQ((*m_player).*field.m_pfield, field.m_iMax) << pszLargest;
         EXPECT_EQ(field.m_ptextbox->value(), std::to_string(field.m_iMax));
         // A fresh layer built from get_layer_info must read back the clamped maximum unchanged.
         auto pread = make_pointer<boxes_layer>();
         pread->apply_layer_info(m_player->get_layer_info());
         EXPECT_EQ((*pread).*field.m_pfield, field.m_iMax);
      }
      // Negative input, including the int minimum and -1e308, clamps to 0 rather than wrapping or
      // overflowing.
      for (const char * pszNegative : {"-1", "-2147483648", "-1e308"})
      {
         type(field.m_ptextbox, pszNegative);
         EXPECT_EQ((*m_player).*field.m_pfield, 0) << pszNegative;
         EXPECT_EQ(field.m_ptextbox->value(), "0");
      }
   }
}

TEST_F(screen_info, a_size_or_count_that_would_make_the_layer_too_large_to_draw_is_not_taken)
{
   m_player->Columns = 40;
   m_player->Rows = 40;
   m_player->Width = 128;
   m_player->Height = 128;
   // With 40 x 40 boxes, a width of 16384 gives 655360 x 5120 = 3355443200 pixels, more than
   // 268435456. The old width of 128 stays and is shown again.
   type(boxes().m_ptextboxWidth, "16384");
   EXPECT_EQ(m_player->Width, 128);
   EXPECT_EQ(boxes().m_ptextboxWidth->value(), "128");
   zelui::MessageDialog * pdialog = dialog_titled("Error");
   ASSERT_NE(pdialog, nullptr);
   EXPECT_EQ(pdialog->message(), "A screen layer of 40 x 40 boxes of 16384 x 128 pixels would have more than the 268435456 "
                                 "pixels a layer may have, so 16384 was not taken.");
   // The first error dialog is answered before the next edit.
   pdialog->answer(0);

   // 65535 rows of 128 pixels give 5120 x 8388480 pixels, also over the limit, so the row count
   // stays at 40.
   type(boxes().m_ptextboxRows, "65535");
   EXPECT_EQ(m_player->Rows, 40);
   EXPECT_EQ(boxes().m_ptextboxRows->value(), "40");
   ASSERT_NE(dialog_titled("Error"), nullptr);
   // What is taken reads back from the layer's text.
   type(boxes().m_ptextboxColumns, "100");
   auto pread = make_pointer<boxes_layer>();
   pread->apply_layer_info(m_player->get_layer_info());
   EXPECT_EQ(pread->Columns, 100);
   EXPECT_EQ(pread->Rows, 40);
}

TEST_F(screen_info, panel_sizes_are_never_negative_and_show_one_decimal)
{
   // A negative panel size stores 0.0. The box always shows one decimal.
   type(boxes().m_ptextboxPhysWidth, "-3");
   EXPECT_EQ(m_player->PhysW, 0.0f);
   EXPECT_EQ(boxes().m_ptextboxPhysWidth->value(), "0.0");
   // The full float 1000/3 is stored, and only the shown text is rounded to 333.3.
   type(boxes().m_ptextboxPhysHeight, "1000/3");
   EXPECT_FLOAT_EQ(m_player->PhysH, 1000.0f / 3.0f);
   EXPECT_EQ(boxes().m_ptextboxPhysHeight->value(), "333.3");
}

TEST_F(screen_info, half_check_boxes_exclude_their_partner)
{
   click(boxes().m_pcheckboxHalfFirstColumn);
   click(boxes().m_pcheckboxHalfLastColumn);
   // Checking the last column unchecks the first, leaving only bit 1 (0b0010) set.
   EXPECT_EQ(m_player->HalfColumns.to_ulong(), 0b0010u);
   EXPECT_FALSE(boxes().m_pcheckboxHalfFirstColumn->checked());
   EXPECT_TRUE(boxes().m_pcheckboxHalfLastColumn->checked());
   click(boxes().m_pcheckboxHalfFirstRow);
   // Two clicks on the first-row box check and then uncheck it, leaving the field as it was.
   click(boxes().m_pcheckboxHalfFirstRow);
   EXPECT_EQ(m_player->HalfColumns.to_ulong(), 0b0010u);
}

TEST_F(screen_info, weight_units_convert_once_and_back)
{
   m_player->WeightPerPanelUnit = "lb";
   m_player->WeightPerPanel = 20.0f;
   // Pressing kg converts 20 lb to 20 × 0.45359236 = 9.0718472 kg.
   press(boxes().m_pbuttonKg);
   EXPECT_EQ(m_player->WeightPerPanelUnit, "kg");
   EXPECT_FLOAT_EQ(m_player->WeightPerPanel, 20.0f * 0.45359236f);
   EXPECT_EQ(boxes().m_pfloatboxWeight->units(), "kg");
   // Pressing the unit already chosen must not convert a second time.
   press(boxes().m_pbuttonKg);
   EXPECT_FLOAT_EQ(m_player->WeightPerPanel, 20.0f * 0.45359236f);
   press(boxes().m_pbuttonLb);
   // Converting back to lb must return within 1e-5 of the 20 it started from.
   EXPECT_NEAR(m_player->WeightPerPanel, 20.0f, 1e-5f);
   EXPECT_EQ(boxes().m_pfloatboxWeight->value(), m_player->WeightPerPanel);
}

TEST_F(screen_info, a_unit_other_than_pounds_fills_as_kilograms)
{
   // Any unit that is not pounds, here "kg" and an unknown "stone", fills as kilograms.
   for (const char * pszUnit : {"kg", "stone"})
   {
      m_player->WeightPerPanelUnit = pszUnit;
      boxes().get_settings_from_layer(m_player);
      EXPECT_TRUE(boxes().m_pbuttonKg->pushed());
      EXPECT_FALSE(boxes().m_pbuttonLb->pushed());
      EXPECT_EQ(boxes().m_pfloatboxWeight->units(), "kg");
   }
   // "LB" in capitals still fills as pounds, so the comparison ignores case.
   m_player->WeightPerPanelUnit = "LB";
   boxes().get_settings_from_layer(m_player);
   EXPECT_TRUE(boxes().m_pbuttonLb->pushed());
}

TEST_F(screen_info, name_direction_boxes_exclude_each_other)
{
   // The forward box turns name drawing on with the reverse flag off.
   click(boxes().m_pcheckboxNamesForward);
   EXPECT_EQ(m_player->DrawBoxesNames, 1);
   EXPECT_EQ(m_player->BoxesNamesReverse, 0);
   // The reverse box keeps drawing on, sets the reverse flag and unchecks forward.
   click(boxes().m_pcheckboxNamesReverse);
   EXPECT_EQ(m_player->DrawBoxesNames, 1);
   EXPECT_EQ(m_player->BoxesNamesReverse, 1);
   EXPECT_FALSE(boxes().m_pcheckboxNamesForward->checked());
   // Unchecking reverse turns name drawing off altogether.
   click(boxes().m_pcheckboxNamesReverse);
   EXPECT_EQ(m_player->DrawBoxesNames, 0);
}

TEST_F(screen_info, the_cabinet_id_size_is_stored_as_typed_and_shown_filtered)
{
   // The typed 3 is stored as is.
   boxes().m_pintboxNamesSize->set_value(3, e_source_user);
   EXPECT_EQ(m_player->BoxesNamesFontSize.size(), 3);
   // The refill shows 5, not the stored 3.
   boxes().get_settings_from_layer(m_player);
   EXPECT_EQ(boxes().m_pintboxNamesSize->value(), 5);
}

TEST_F(screen_info, the_diagonal_unit_fills_ignoring_case_and_writes_by_index)
{
   // The units fill by name regardless of case: "METER" selects index 2.
   m_player->ScreenDiagonalUnit = "METER";
   boxes().get_settings_from_layer(m_player);
   EXPECT_EQ(boxes().m_pcomboDiagonalUnit->selected_index(), 2);
   // An unknown unit falls back to index 0.
   m_player->ScreenDiagonalUnit = "yards";
   boxes().get_settings_from_layer(m_player);
   EXPECT_EQ(boxes().m_pcomboDiagonalUnit->selected_index(), 0);
   // Choosing an index writes the unit's lower-case name, here "feet".
   boxes().m_pcomboDiagonalUnit->set_selected_index(1, e_source_user);
   EXPECT_EQ(m_player->ScreenDiagonalUnit, "feet");
}

TEST_F(screen_info, colours_are_stored_opaque)
{
   // The colour goes through the picker's HLS form and must come back as the same opaque colour.
   boxes().m_pcolorpickerBorder->pick(color::color(10, 200, 30, 255).get_hls());
   EXPECT_EQ(m_player->BoxBorderColor, color::color(10, 200, 30, 255));
}

TEST_F(screen_info, raising_the_grid_never_asks)
{
   // A path reaching column 9 fits in 20 columns, so growing applies without a question and keeps
   // the path.
   set_custom_data_path({key(9, 0), key(9, 4)});
   type(boxes().m_ptextboxColumns, "20");
   EXPECT_EQ(m_player->Columns, 20);
   EXPECT_FALSE(dialog_titled("Clear Custom Path"));
   EXPECT_EQ(m_player->m_descriptionData.custom_paths.size(), 1u);
}

TEST_F(screen_info, shrinking_where_no_custom_path_reaches_applies_at_once)
{
   // The path's highest column is 3, which still fits in 5 columns, so there is no question.
   m_player->Columns = 10;
   set_custom_data_path({key(0, 0), key(3, 0)});
   type(boxes().m_ptextboxColumns, "5");
   EXPECT_EQ(m_player->Columns, 5);
   EXPECT_FALSE(dialog_titled("Clear Custom Path"));
   // This path stays in column 0, and even shrinking to 0 columns applies without asking.
   set_custom_data_path({key(0, 0), key(0, 4)});
   type(boxes().m_ptextboxColumns, "0");
   EXPECT_EQ(m_player->Columns, 0);
   EXPECT_FALSE(dialog_titled("Clear Custom Path"));
}

TEST_F(screen_info, shrinking_under_a_custom_path_asks_and_yes_clears_both_paths)
{
   m_player->Columns = 10;
   m_player->Rows = 10;
   m_player->PowerWatts = 100;
   m_player->PowerPhases = 1;
   m_player->PowerVolts = 100;
   // The data path reaches column 3, which lies outside 3 columns, so the shrink waits for an
   // answer and Columns stays 10.
   set_custom_data_path({key(0, 0), key(3, 0)});
   // Of the two power paths, only the one at column 5 lies outside, so one power path is expected
   // to survive the shrink.
   m_player->m_descriptionPower.custom_paths = {{key(5, 1)}, {key(1, 1)}};
   type(boxes().m_ptextboxColumns, "3");
   EXPECT_EQ(m_player->Columns, 10);
   zelui::MessageDialog * pdialog = dialog_titled("Clear Custom Path");
   ASSERT_TRUE(pdialog);
   // Answer 0 is Yes. It applies the new count, empties the data paths and drops only the outside
   // power path.
   pdialog->answer(0);
   EXPECT_EQ(m_player->Columns, 3);
   EXPECT_TRUE(m_player->m_descriptionData.custom_paths.empty());
   ASSERT_EQ(m_player->m_descriptionPower.custom_paths.size(), 1u);
   EXPECT_EQ(boxes().m_ptextboxColumns->value(), "3");
   // The power window is refreshed as well. With 3 × 10 = 30 boxes of 100 W at 100 V on one phase,
   // it shows 30.00 A.
   EXPECT_EQ(window<SettingsPower>()->m_pparameters->m_plabelTotal->caption(), "Total Power 30.00 A");
}

TEST_F(screen_info, no_keeps_the_grid_and_shows_the_old_row_count)
{
   m_player->Columns = 2;
   m_player->Rows = 10;
   // The path reaches row 6, which lies outside 4 rows.
   set_custom_data_path({key(0, 6)});
   type(boxes().m_ptextboxRows, "4");
   zelui::MessageDialog * pdialog = dialog_titled("Clear Custom Path");
   ASSERT_TRUE(pdialog);
   // Answer 1 is No. The old row count stays, the box shows it again and the path is kept.
   pdialog->answer(1);
   EXPECT_EQ(m_player->Rows, 10);
   EXPECT_EQ(boxes().m_ptextboxRows->value(), "10");
   EXPECT_EQ(m_player->m_descriptionData.custom_paths.size(), 1u);
}

class rotation : public screen_info
{
protected:
   // Gives a layer 200 wide and 100 tall, two full 100 x 100 boxes with no half columns, so the
   // turned corners are easy to work out.
   void SetUp() override
   {
      screen_info::SetUp();
      m_player->Width = 100;
      m_player->Height = 100;
      m_player->Columns = 2;
      m_player->Rows = 1;
      m_player->HalfColumns.reset();
   }
};

TEST_F(rotation, zero_changes_only_the_rotation)
{
   m_player->set_offset_x(10);
   m_player->set_offset_y(20);
   // A zero turn must leave both offsets exactly as they were.
   boxes().m_pfloatboxRotation->set_value(0.0f, e_source_user);
   EXPECT_EQ(m_player->get_offset_x(), 10);
   EXPECT_EQ(m_player->get_offset_y(), 20);
   EXPECT_EQ(m_player->get_rotation(), 0.0f);
}

TEST_F(rotation, a_quarter_turn_brings_the_layer_back_from_the_left)
{
   // Turned 90 degrees, the layer's x span runs from -100 to 0, left of the raster, so offset x
   // moves to about 100. The box shows the new offset, and the angle is stored in radians.
   boxes().m_pfloatboxRotation->set_value(90.0f, e_source_user);
   EXPECT_NEAR(m_player->get_offset_x(), 100, 1);
   EXPECT_EQ(m_player->get_offset_y(), 0);
   EXPECT_EQ(boxes().m_ptextboxOffsetX->value(), std::to_string(m_player->get_offset_x()));
   EXPECT_FLOAT_EQ(m_player->get_rotation(), static_cast<float>(std::numbers::pi / 2));
}

TEST_F(rotation, a_quarter_turn_back_brings_it_down_from_the_top)
{
   // Turned -90 degrees, the y span runs from -200 to 0, so offset y moves to about 200.
   boxes().m_pfloatboxRotation->set_value(-90.0f, e_source_user);
   EXPECT_NEAR(m_player->get_offset_y(), 200, 1);
   EXPECT_EQ(m_player->get_offset_x(), 0);
}

TEST_F(rotation, leaving_at_the_bottom_only_puts_the_layer_at_the_raster_height_less_its_own)
{
   // At y 1000 the 100-high layer ends at 1100, past 1080. It is moved only up to 1080 - 100 =
   // 980.
   m_player->set_offset_y(1000);
   boxes().m_pfloatboxRotation->set_value(1.0f, e_source_user);
   EXPECT_EQ(m_player->get_offset_y(), 1080 - 100);
}

TEST_F(rotation, a_turned_layer_taller_than_the_raster_stays)
{
   // 20 columns make the layer 2000 wide, longer than the raster is tall, so it cannot be brought
   // inside.
   m_player->Columns = 20;
   m_player->set_offset_x(-500);
   m_player->set_offset_y(-10);
   // Turned by 90 about the origin: y from -500 to 1500, beyond both edges.
   boxes().m_pfloatboxRotation->set_value(90.0f, e_source_user);
   EXPECT_EQ(m_player->get_offset_y(), -10);
}

TEST_F(rotation, a_layer_at_the_32_bit_bounds_is_brought_back_as_far_as_an_offset_goes)
{
   // At offset x equal to the int maximum, a half turn would need a correction larger than any int
   // offset. The offset stays at the maximum rather than wrapping.
   m_player->set_offset_x(std::numeric_limits<int>::max());
   m_player->set_offset_y(0);
   // Turned half round about the origin, its left edge lies beyond -2^31.
   boxes().m_pfloatboxRotation->set_value(180.0f, e_source_user);
   EXPECT_EQ(m_player->get_offset_x(), std::numeric_limits<int>::max());
}

TEST_F(rotation, the_refill_shows_the_stored_angle_in_degrees)
{
   // 45 degrees is stored as 45 × pi / 180 radians.
   boxes().m_pfloatboxRotation->set_value(45.0f, e_source_user);
   EXPECT_EQ(m_player->get_rotation(), static_cast<float>(45.0 * std::numbers::pi / 180.0));
   // The refill converts the stored radians back to about 45 degrees, within float tolerance.
   boxes().get_settings_from_layer(m_player);
   EXPECT_FLOAT_EQ(boxes().m_pfloatboxRotation->value(), 45.0f);
}

} // namespace
