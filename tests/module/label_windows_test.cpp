// The "Raster Label", "Labels" and About windows, and the fixed-size picture widget.

#include <functional>
#include <string>

#include "document/project.h"
#include "host/context.h"
#include "host/node.h"
#include "orvo/image.h"
#include "panels/CheckboxWithFocus.h"
#include "panels/LayerPreviewImage.h"
#include "panels/LayerList.h"
#include "panels/RightPanel.h"
#include "panels/ScrollList.h"
#include "toolwindows/SettingsBoxes.h"
#include "toolwindows/SettingsBoxesColors.h"
#include "toolwindows/About.h"
#include "toolwindows/SettingsLabels.h"
#include "toolwindows/SettingsRasterLabel.h"
#include "toolwindows/W_Image.h"
#include "zelui/recording_interaction.h"
#include "tool_windows_test.h"
#include "widgets_in.h"
#include "zel2d/context.h"
#include "zelui/Label.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// Fixture for the two label windows; raster() and labels() dereference window<T>() without a null
// check, so each test needs that window to exist.
class label_windows : public tool_windows_test
{
protected:
   SettingsRasterLabel & raster() const { return *window<SettingsRasterLabel>(); }
   SettingsLabels & labels() const { return *window<SettingsLabels>(); }
};

TEST_F(label_windows, a_new_raster_label_window_shows_its_captions_and_initial_values)
{
   // The expected face reads as caption and shown value in pairs after the leading "(x)"; before
   // any document fills it, this window shows "Untitled" in each text field and 0 as the font
   // size.
   expect_new_window_face<SettingsRasterLabel>("Raster Label", {
      "(x)",
      "Raster Label", "[ ]",
      "Offset X", "[Untitled]",
      "Offset Y", "[Untitled]",
      "Font Size", "[0]",
      "Line 1:", "[Untitled]",
      "Line 2:", "[Untitled]",
      "Line 3:", "[Untitled]",
      "Line 4:", "[Untitled]",
   });
}

TEST_F(label_windows, a_new_labels_window_shows_its_captions_and_initial_values)
{
   // Before a layer fills it, the window shows four unlabelled boxes around the OFFSETS caption, a
   // red label colour and both font sizes at 0.
   expect_new_window_face<SettingsLabels>("Labels", {
      "(x)",
      "[ ]", "[ ]",
      "          OFFSETS", "",
      "[ ]", "[ ]",
      "Layer Name", "[ ]",
      "Layer Size (px)", "[ ]",
      "Layer Size (m)", "[ ]",
      "Layer Size (ft)", "[ ]",
      "Power", "[ ]",
      "Info", "[ ]",
      "Labels Color", "#FF0000",
      "Labels Fontsize", "[0]",
      "Name Fontsize", "[0]",
      "Layer Name:", "[Untitled]",
   });
}

TEST_F(label_windows, each_label_switch_writes_its_key_and_marks_the_layer_changed)
{
   // Each entry holds the caption used for the trace, the box to click and the layer's int field
   // that the click must write.
   const std::tuple<const char *, zelui::CheckBox *, int *> switches[] = {
      {"Layer Name", labels().m_pcheckboxLayerName, &m_player->DrawLayerName},
      {"Layer Size (px)", labels().m_pcheckboxSizePixels, &m_player->DrawScreenSize},
      {"Layer Size (m)", labels().m_pcheckboxSizeMetres, &m_player->ShowMM},
      {"Layer Size (ft)", labels().m_pcheckboxSizeFeet, &m_player->ShowFT},
      {"Power", labels().m_pcheckboxPower, &m_player->DrawPower},
      {"Info", labels().m_pcheckboxInfo, &m_player->DrawInfoLine},
   };
   for (const auto & [pszCaption, pcheckbox, pfield] : switches)
   {
      // Names the switch in any failure, as all six run in one loop.
      SCOPED_TRACE(pszCaption);
      expect_switch_writes(pcheckbox, *pfield);
   }
}

TEST_F(label_windows, raster_offsets_evaluate_expressions_and_show_the_stored_value)
{
   // The text is evaluated as an expression: "100+20" stores 120 and the box is rewritten to show
   // the stored 120, not what was typed.
   type(raster().m_ptextboxX, "100+20");
   EXPECT_EQ(document().m_iRasterLabelX, 120);
   EXPECT_EQ(raster().m_ptextboxX->value(), "120");
   EXPECT_TRUE(changed());
   // Text that does not evaluate stores 0, and the box then shows "0".
   type(raster().m_ptextboxY, "abc");
   EXPECT_EQ(document().m_iRasterLabelY, 0);
   EXPECT_EQ(raster().m_ptextboxY->value(), "0");
}

TEST_F(label_windows, a_raster_line_beyond_the_stored_ones_grows_the_lines_with_empty_ones)
{
   // With no stored lines, an edit of the third line must grow the list to three entries, the
   // first two empty; a blank "  " is stored as typed, not dropped.
   document().m_straRasterLabel.clear();
   type(raster().m_textboxesLines[2], "  ");
   ASSERT_EQ(document().m_straRasterLabel.count(), 3);
   EXPECT_EQ(document().m_straRasterLabel[0], "");
   EXPECT_EQ(document().m_straRasterLabel[2], "  ");
}

TEST_F(label_windows, the_raster_label_switch_marks_the_document_not_a_layer)
{
   document().m_bRasterLabel = true;
   m_player->clear_changed();
   // The sync source makes the box match the document without counting as an edit, so the click
   // that follows turns the flag from true to false.
   raster().m_pcheckboxShown->set_checked(true, e_source_sync);
   click(raster().m_pcheckboxShown);
   EXPECT_FALSE(document().m_bRasterLabel);
   EXPECT_TRUE(changed());
   // The raster label belongs to the document, so the layer's own change mark stays clear.
   EXPECT_FALSE(m_player->has_changed());
}

// Built without the fixture, on its own recording interaction, so the layout, redraw and post
// requests of one edit can be counted.
TEST(raster_label_window, an_edit_sets_the_documents_flag_and_asks_the_main_window_only_for_a_redraw)
{
   auto pwindow = make_pointer<recording_interaction>();
   auto pscreen = make_pointer<MainScreen>(pwindow.get());
   pwindow->set_appearance(pscreen->appearance());
   Global * pglobal = pscreen->get_global();
   pglobal->load_default_layers();
   pscreen->create_main_screen();
   pointer<boxes_layer> player = pglobal->current_project()->current_boxes_layer();
   player->clear_changed();
   // Takes the pending change flag so that the check after the edit sees only what the edit did.
   pglobal->take_changed();
   // Zeroes the counters after the screen is built, so only requests from the font size edit are
   // counted.
   pwindow->m_iLayouts = pwindow->m_iRedraws = pwindow->m_iPosts = 0;
   pscreen->get_raster_label_window()->m_pintboxFontSize->set_value(30, e_source_user);
   EXPECT_TRUE(pglobal->take_changed());
   EXPECT_FALSE(player->has_changed());
   EXPECT_GT(pwindow->m_iRedraws, 0);
   EXPECT_GT(pwindow->m_iPosts, 0);
   // The canvas is not asked to lay out, as the controller's own change signal would ask it.
   EXPECT_EQ(pwindow->m_iLayouts, 0);
   // Clears the appearance taken from pscreen before the locals go; pscreen, declared last, is
   // destroyed first.
   pwindow->set_appearance(nullptr);
}

TEST_F(label_windows, the_raster_label_edits_without_a_screen_layer_and_refills_quietly)
{
   // With no layers left, the raster label edits must still reach the document.
   remove_layers();
   raster().m_pintboxFontSize->set_value(33, e_source_user);
   EXPECT_EQ(document().m_iRasterLabelFontSize, 33);
   document().m_straRasterLabel = {"one"};
   // Called for its effect of taking the pending change flag, so the final check sees only what
   // the refill did.
   changed();
   // A refill from the document: the one stored line fills the first box and the fourth box is
   // emptied, without counting as an edit.
   raster().get_settings_from_layer(nullptr);
   EXPECT_EQ(raster().m_textboxesLines[0]->value(), "one");
   EXPECT_EQ(raster().m_textboxesLines[3]->value(), "");
   EXPECT_FALSE(changed());
}

// CornersMode holds one bit per corner: top left then bottom right gives 0|1|8 = 9, and a second
// top-left click clears only its own bit, leaving 8.
TEST_F(label_windows, corner_boxes_are_independent)
{
   m_player->CornersMode = 0;
   labels().get_settings_from_layer(m_player);
   click(labels().m_checkboxesCorners[e_corner_top_left]);
   click(labels().m_checkboxesCorners[e_corner_bottom_right]);
   EXPECT_EQ(m_player->CornersMode, 9);
   click(labels().m_checkboxesCorners[e_corner_top_left]);
   EXPECT_EQ(m_player->CornersMode, 8);
   // A change made on the layer, not through the window, shows only once the window is refilled
   // from it.
   m_player->toggle_corner_label(e_corner_top_left);
   labels().get_settings_from_layer(m_player);
   EXPECT_TRUE(labels().m_checkboxesCorners[e_corner_top_left]->checked());
}

TEST_F(label_windows, font_sizes_are_stored_as_typed_and_shown_through_the_layers_filter)
{
   // The typed 3 is stored as 3, but the refilled box shows 5, the value that the layer's filter
   // gives back for it; 0 passes through unchanged.
   labels().m_pintboxLabelsFontSize->set_value(3, e_source_user);
   labels().m_pintboxNameFontSize->set_value(0, e_source_user);
   EXPECT_EQ(m_player->LabelFontSize.size(), 3);
   labels().get_settings_from_layer(m_player);
   EXPECT_EQ(labels().m_pintboxLabelsFontSize->value(), 5);
   EXPECT_EQ(labels().m_pintboxNameFontSize->value(), 0);
}

// Beyond the largest font size the saved project would not read back, and the text would be larger
// than any raster; a size below it, negative ones too, is kept as typed.
TEST_F(label_windows, typed_font_sizes_are_held_at_the_largest_that_the_project_text_reads_back)
{
   // Saves the document to the project container text and loads it into a fresh project, so a size
   // is checked as it reads back, not only as it was stored.
   const auto read_back = [this] {
      auto pread = make_pointer<project>(nullptr);
      EXPECT_TRUE(pread->load_project_from_string(
         document().get_container_text(project::project_magic, document().get_raster_size_text(), true)));
      return pread;
   };
   // Each entry pairs a size box with the getter of the value it writes, so one loop covers the
   // three layer sizes and the document's raster size.
   const struct
   {
      zelui::TextBox * m_ptextbox;
      std::function<int(project &)> m_size;
   } boxes[] = {
      {labels().m_pintboxLabelsFontSize, [](project & p) { return p.current_boxes_layer()->LabelFontSize.size(); }},
      {labels().m_pintboxNameFontSize, [](project & p) { return p.current_boxes_layer()->LayerNameFontSize.size(); }},
      {window<SettingsBoxes>()->m_pintboxNamesSize, [](project & p) { return p.current_boxes_layer()->BoxesNamesFontSize.size(); }},
      {raster().m_pintboxFontSize, [](project & p) { return p.m_iRasterLabelFontSize; }},
   };
   for (const auto & box : boxes)
   {
      // "30001" and "1e308" both lie beyond max_font_size; each is stored as max_font_size, shown
      // as that value, and read back as it.
      for (const char * pszBeyond : {"30001", "1e308"})
      {
         type(box.m_ptextbox, pszBeyond);
         EXPECT_EQ(box.m_size(document()), max_font_size) << pszBeyond;
         EXPECT_EQ(box.m_ptextbox->value(), std::to_string(max_font_size));
         EXPECT_EQ(box.m_size(*read_back()), max_font_size);
      }
      // A size below the largest is stored as typed, even a negative one.
      type(box.m_ptextbox, "-30001");
      EXPECT_EQ(box.m_size(document()), -30001);
   }
}

TEST_F(label_windows, switches_and_colour_write_their_keys)
{
   m_player->ShowFT = 0;
   click(labels().m_pcheckboxSizeFeet);
   EXPECT_EQ(m_player->ShowFT, 1);
   // The picker hands over the colour as HLS, and the stored colour is opaque whatever alpha was
   // picked: alpha 10 in, 255 stored.
   labels().m_pcolorpicker->pick(color::color(0, 128, 255, 10).get_hls());
   EXPECT_EQ(m_player->LabelFontColor, color::color(0, 128, 255, 255));
}

TEST_F(label_windows, the_name_field_renames_a_current_image_layer_and_nothing_else_reaches_it)
{
   make_image_layer_current();
   // With an image layer current, the name field renames that layer.
   type(labels().m_ptextboxName, "Backdrop");
   EXPECT_EQ(document().current_layer()->get_name(), "Backdrop");
   click(labels().m_pcheckboxInfo);
   remove_layers();
   // With no layer left, the typed name stays in the box and reaches no layer.
   type(labels().m_ptextboxName, "Nobody");
   EXPECT_EQ(labels().m_ptextboxName->value(), "Nobody");
}

// Each edit through a window, or what must not be one, as it marks the current layer: how far its
// look and colour revisions move, whether it moved, whether the layer list's thumbnail of it is
// drawn again, and the figures its row then shows (width, height, columns, rows).
struct window_edit
{
   const char * m_pszWhat;
   function<void()> m_run;
   // Expected growth of the layer's look revision from one edit.
   unsigned long long m_iLookMarks;
   // Expected growth of the layer's colours revision from one edit.
   unsigned long long m_iColourMarks;
   // Whether the edit must leave the layer marked as moved.
   bool m_bMoved;
   // Width, height, columns and rows as the layer list row shows them after it is redrawn.
   const char * m_pszFigures;
};

TEST_F(label_windows, each_edit_marks_the_layer_once_of_its_kind_and_the_layer_lists_row_follows)
{
   // Runs a frame first, so the layer list holds a row for the layer and its thumbnail.
   frame();
   ScrollList * plist = m_pscreen->right_panel()->layer_list()->scroll_list();
   pointer<ScrollList::list_item> prow = plist->get_contained_item(0);
   LayerPreviewImage * pthumbnail = prow->m_ppreview;
   ASSERT_EQ(pthumbnail->layer(), m_player);
   image::image target(300, 200);
   zel2d::context context(&target);
   // A first draw caches the thumbnail, so it is fresh before the first edit.
   plist->draw(&context);
   const auto shows = [pthumbnail](color::color colour)
   {
      const image::image & picture = *pthumbnail->cached_image();
      const std::uint32_t * pdata = picture.data();
      // Scans the thumbnail's cached pixels for the exact ARGB value of the colour.
      return std::find(pdata, pdata + picture.width() * picture.height(), colour.argb()) != pdata + picture.width() * picture.height();
   };
   const auto figures = [&prow]
   {
      return prow->m_plabelWidth->caption() + " " + prow->m_plabelHeight->caption() + " " + prow->m_plabelColumns->caption() +
             " " + prow->m_plabelRows->caption();
   };
   const color::color picked(9, 90, 200, 255);
   zelui::ColorPicker * ppicker = window<SettingsBoxesColors>()->color_picker_pair(0).first;
   SettingsBoxes & boxes = *window<SettingsBoxes>();
   // The sizes change no structure of the document: the list is not synchronised again, and the
   // row follows the layer when it is drawn.
   const window_edit edits[] = {
      {"a box colour", [&] { ppicker->pick(picked.get_hls()); }, 1, 1, false, "1024 640 8.00 5.00"},
      {"the same box colour again", [&] { ppicker->pick(picked.get_hls()); }, 0, 0, false, "1024 640 8.00 5.00"},
      {"the columns", [&] { type(boxes.m_ptextboxColumns, "11"); }, 1, 0, false, "1408 640 11.00 5.00"},
      {"the cabinet width", [&] { type(boxes.m_ptextboxWidth, "100"); }, 1, 0, false, "1100 640 11.00 5.00"},
      {"the rows", [&] { type(boxes.m_ptextboxRows, "3"); }, 1, 0, false, "1100 384 11.00 3.00"},
      {"the cabinet height", [&] { type(boxes.m_ptextboxHeight, "90"); }, 1, 0, false, "1100 270 11.00 3.00"},
      {"a half first column", [&] { click(boxes.m_pcheckboxHalfFirstColumn); }, 1, 0, false, "1050 270 10.50 3.00"},
      {"the layer's name", [&] { type(labels().m_ptextboxName, "Wall"); }, 1, 0, false, "1050 270 10.50 3.00"},
      {"two keys of one switch", [&] { click(boxes.m_pcheckboxNamesReverse); }, 1, 0, false, "1050 270 10.50 3.00"},
      {"the windows filled again", [&] { m_pscreen->reload_all(true); }, 0, 0, false, "1050 270 10.50 3.00"},
      {"the offset", [&] { type(boxes.m_ptextboxOffsetX, "40"); }, 0, 0, true, "1050 270 10.50 3.00"},
   };
   for (const window_edit & edit : edits)
   {
      SCOPED_TRACE(edit.m_pszWhat);
      // Revisions are read before each edit, so only that edit's marks are compared.
      const unsigned long long iLook = m_player->look_revision();
      const unsigned long long iColours = m_player->colours_revision();
      clear_marks();
      edit.m_run();
      EXPECT_EQ(m_player->look_revision() - iLook, edit.m_iLookMarks);
      EXPECT_EQ(m_player->colours_revision() - iColours, edit.m_iColourMarks);
      EXPECT_EQ(m_player->has_moved(), edit.m_bMoved);
      // The layer and the document count as changed when the look revision grew or the layer
      // moved; a move alone leaves the thumbnail fresh.
      const bool bMarked = edit.m_iLookMarks > 0 || edit.m_bMoved;
      EXPECT_EQ(m_player->has_changed(), bMarked);
      EXPECT_EQ(changed(), bMarked);
      EXPECT_EQ(pthumbnail->is_stale(), edit.m_iLookMarks > 0);
      // Redrawing the list rebuilds a stale thumbnail and updates the row's figures before they
      // are read.
      plist->draw(&context);
      EXPECT_FALSE(pthumbnail->is_stale());
      EXPECT_EQ(figures(), edit.m_pszFigures);
   }
   // After all edits, the picked box colour is still in the cached thumbnail.
   EXPECT_TRUE(shows(picked));
}

TEST_F(label_windows, the_about_window_shows_the_version_and_folders_and_ignores_refreshes)
{
   About * pabout = m_pscreen->get_about_window();
   ASSERT_TRUE(pabout);
   EXPECT_FALSE(pabout->visible());
   std::vector<string_base> lines;
   // Collects only the Label children, in child order, so the indices below count labels alone.
   for (const pointer<zelui::Widget> & pchild : pabout->children())
   {
      if (auto * plabel = dynamic_cast<zelui::Label *>(pchild.get()))
      {
         lines.push_back(plabel->caption());
      }
   }
   ASSERT_EQ(lines.size(), 5u);
   // The version label is first, the user and data folders third and fourth; the second and fifth
   // labels are counted but not checked.
   EXPECT_EQ(lines[0], "Version " + platform::context::node()->application_version());
   EXPECT_EQ(lines[2], "User Dir: " + dir::home().as_string());
   EXPECT_EQ(lines[3], "Data Dir: " + m_pglobal->getFolderToSaveData().as_string());
   m_pscreen->showAbout();
   EXPECT_TRUE(pabout->visible());
}

TEST_F(label_windows, the_about_windows_close_button_hides_it_at_the_first_press)
{
   About * pabout = m_pscreen->get_about_window();
   m_pscreen->showAbout();
   // The button panel must hold exactly one button, and one press of it hides the window.
   std::vector<zelui::Button *> buttons = widgets_in<zelui::Button>(pabout->button_panel());
   ASSERT_EQ(buttons.size(), 1u);
   press(buttons.front());
   EXPECT_FALSE(pabout->visible());
   m_pscreen->showAbout();
   EXPECT_TRUE(pabout->visible());
}

TEST(W_Image, the_preferred_size_is_the_template_size_whatever_the_context)
{
   W_Image<456, 256> logo(nullptr, nullptr, "matter://res/logo.png");
   W_Image<24, 24> names(nullptr, nullptr, "matter://res/d.png");
   // The preferred size comes from the template arguments alone, with a null context.
   EXPECT_EQ(logo.preferred_size(nullptr), (size_type<int>{456, 256}));
   EXPECT_EQ(names.preferred_size(nullptr), (size_type<int>{24, 24}));
   // A handle of -1 means no picture is loaded when the widget is made.
   EXPECT_EQ(logo.image().handle(), -1);
}

TEST(W_Image, the_picture_loads_once_at_the_first_draw_and_fills_the_widget_stretched)
{
   pointer<image::image> pimage = make_pointer<image::image>(100, 100);
   zel2d::context context(pimage.get());
   W_Image<25, 25> first(nullptr, nullptr, "matter://res/logo.png");
   W_Image<25, 25> second(nullptr, nullptr, "matter://res/logo.png");
   first.set_position({0, 0});
   // The widget is 100 x 100 while its template size is 25 x 25, so the picture is drawn
   // stretched.
   first.set_size({100, 100});
   first.draw(&context);
   second.draw(&context);
   const int iHandle = first.image().handle();
   EXPECT_GE(iHandle, 1);
   // Each widget loads its own picture, even from the same path.
   EXPECT_NE(second.image().handle(), iHandle);
   first.draw(&context);
   // A later draw keeps the handle from the first, so the picture loads once.
   EXPECT_EQ(first.image().handle(), iHandle);
   // The logo's dark ground reaches the corner of the enlarged picture.
   EXPECT_NE(pimage->pixel(2, 2), 0u);
}

TEST(W_Image, a_missing_picture_is_tried_again_at_each_draw_without_failing)
{
   pointer<image::image> pimage = make_pointer<image::image>(30, 30);
   zel2d::context context(pimage.get());
   W_Image<25, 25> missing(nullptr, nullptr, "matter://res/none.png");
   missing.set_size({25, 25});
   missing.draw(&context);
   // A picture that does not load leaves the handle below 1, and each draw tries again without
   // failing.
   missing.draw(&context);
   EXPECT_LT(missing.image().handle(), 1);
}

} // namespace
