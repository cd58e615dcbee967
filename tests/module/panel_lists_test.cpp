// The side panel: its two lists, their rows, buttons and drag reordering, and the thumbnails,
// on a root screen without a window.

#include "panel_test_screen.h"

#include "document/image_layer.h"
#include "draw_current_only_box.h"
#include "zel2d/context.h"
#include "panels/CheckboxWithFocus.h"
#include "panels/LayerList.h"
#include "panels/LayerPreviewImage.h"
#include "panels/PresetList.h"
#include "panels/RightPanel.h"
#include "panels/W_LayerScrollList.h"
#include "panels/W_PresetScrollList.h"
#include "panels/WidgetWithBackground.h"
#include "panels/panel_colors.h"
#include "toolwindows/SettingsBaseWindow.h"
#include "zelui/Button.h"
#include "zelui/CheckBox.h"
#include "zelui/Label.h"
#include "zelui/VScrollPanel.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// Builds the program's full root screen at 1280 x 800 and keeps its right panel. The helpers read
// rows back by layer index and compare the names the rows show with the document's own order.
class side_panel : public panel_test
{
protected:
   void SetUp() override
   {
      panel_test::SetUp();
      // The root screen with every child, as the program builds it; the tool windows stay hidden
      // so that they cover no row.
      m_pscreen->create_main_screen();
      for (SettingsBaseWindow * pwindow : m_pscreen->tool_windows())
      {
         pwindow->set_visible(false);
      }
      // The sizes checked in the first test follow from this screen size. For example, the layer
      // list starts at 280 x 365.
      m_pscreen->resize_event({1280, 800});
      m_ppanel = m_pscreen->right_panel();
      frame();
   }

   // The layer list's rows after a sync, in display order, and their layers' names.
   void sync()
   {
      // Rows do not follow document or preset changes on their own. Each test calls this after
      // changing the document or the presets, and only then reads rows, captions or counts.
      m_ppanel->syncFromGlobalLayers(nullptr);
      m_ppanel->syncFromGlobalPresets(nullptr);
      frame();
   }
   ScrollList * layer_rows() const { return m_ppanel->layer_list()->scroll_list(); }
   ScrollList * preset_rows() const { return m_ppanel->preset_list()->scroll_list(); }
   // The index is the layer's index in the document, not its place on screen. With three layers,
   // layer_row(2) is the top row, as the visible check box test asserts.
   pointer<ScrollList::list_item> layer_row(long long iLayer) const { return layer_rows()->get_contained_item(iLayer); }
   std::vector<string_base> shown_names(ScrollList * plist) const
   {
      std::vector<string_base> names;
      for (const pointer<zelui::Widget> & prow : plist->children())
      {
         // The thumbnail is the last child of each row. A row without one, or without a layer,
         // gives "?", so a wrong row shows up in the compared vector instead of being
         // dereferenced.
         auto ppreview = dynamic_cast<LayerPreviewImage *>(prow->children().last().get());
         names.push_back(ppreview && ppreview->layer() ? ppreview->layer()->get_name() : "?");
      }
      return names;
   }
   // Document order starts with index 0, which is the reverse of the order the layer list shows.
   std::vector<string_base> document_names() const
   {
      std::vector<string_base> names;
      for (const pointer<app_layer> & player : document().get_layers())
      {
         names.push_back(player->get_name());
      }
      return names;
   }

   RightPanel * m_ppanel = nullptr;
};

} // namespace

TEST_F(side_panel, lists_split_the_panel_height_rounding_toward_zero)
{
   EXPECT_EQ(m_ppanel->layer_list()->fixed_size(), (size_type<int>{280, 365}));
   // 601 does not split evenly. Both lists get the same 295, so the odd pixel goes to neither
   // list.
   m_ppanel->set_fixed_size({280, 601});
   EXPECT_EQ(m_ppanel->layer_list()->fixed_size().height, 295);
   EXPECT_EQ(m_ppanel->preset_list()->fixed_size().height, 295);
   // The preset list is the panel's first child and the layer list its second.
   EXPECT_EQ(m_ppanel->child_at(0), m_ppanel->preset_list());
   EXPECT_EQ(m_ppanel->child_at(1), m_ppanel->layer_list());
}

TEST_F(side_panel, the_scroll_panel_takes_the_height_the_buttons_leave)
{
   LayerList * plist = m_ppanel->layer_list();
   // The list is first set to another size, so the 280 x 295 below is a change and not a repeat of
   // the current size.
   plist->set_fixed_size({200, 100});
   plist->set_fixed_size({280, 295});
   frame();
   int iButtons = plist->button_row()->preferred_size(nullptr).height;
   EXPECT_GT(iButtons, 0);
   // Worked through: the scroll panel keeps the full width of 280 and loses the button row's
   // height plus 10. The scroll list inside it is 12 narrower, at 268.
   EXPECT_EQ(plist->scroll_panel()->fixed_size(), (size_type<int>{280, 295 - iButtons - 10}));
   EXPECT_EQ(plist->scroll_list()->fixed_size(), (size_type<int>{268, 295 - iButtons - 10}));
}

TEST_F(side_panel, the_last_layer_is_the_top_row_and_presets_keep_their_order)
{
   make_layers(3);
   m_pglobal->load_default_presets();
   sync();
   // L0 is layer 0, so the reversed vector shows the last layer as the top row.
   EXPECT_EQ(shown_names(layer_rows()), (std::vector<string_base>{"L2", "L1", "L0"}));
   std::vector<string_base> presets;
   for (const pointer<app_layer> & ppreset : m_pglobal->get_presets())
   {
      presets.push_back(ppreset->get_name());
   }
   ASSERT_GE(presets.size(), 2u);
   // Preset rows follow the global preset order as it is, without the reversal the layer list
   // uses.
   EXPECT_EQ(shown_names(preset_rows()), presets);
}

TEST_F(side_panel, rows_show_sizes_with_half_columns_and_not_applicable_for_pictures)
{
   make_layers(1);
   boxes_layer & layer = *document().get_layer(0).cast<boxes_layer>();
   layer.Columns = 10;
   layer.Rows = 6;
   // Traced by the two checks: with 0b0110 both figures lose a half, and with 0b0011 only the
   // columns do. So bit 2 is what takes the half off the rows.
   layer.HalfColumns = 0b0110;
   pointer<image_layer> pimage = document().new_image_layer();
   pimage->setMaintainAspectRatio(false);
   pimage->set_width(64);
   pimage->set_height(48);
   sync();

   // The rows below show the picture at index 0 and the boxes layer at index 1.
   pointer<ScrollList::list_item> pscreen = layer_row(1);
   EXPECT_EQ(pscreen->m_plabelColumns->caption(), "9.50");
   EXPECT_EQ(pscreen->m_plabelRows->caption(), "5.50");
   EXPECT_EQ(pscreen->m_plabelWidth->caption(), format("%d", layer.get_full_width()));
   // The same row object, held across the sync, shows the new figures, so rows are updated in
   // place.
   layer.HalfColumns = 0b0011;
   sync();
   EXPECT_EQ(pscreen->m_plabelColumns->caption(), "9.50");
   EXPECT_EQ(pscreen->m_plabelRows->caption(), "6.00");

   pointer<ScrollList::list_item> ppicture = layer_row(0);
   // Picture layers have no columns or rows, so those captions read N/A while the width is still
   // shown.
   EXPECT_EQ(ppicture->m_plabelColumns->caption(), "N/A");
   EXPECT_EQ(ppicture->m_plabelRows->caption(), "N/A");
   EXPECT_EQ(ppicture->m_plabelWidth->caption(), format("%d", pimage->get_full_width()));
}

TEST_F(side_panel, visible_check_box_hides_its_layer_without_changing_the_current_one)
{
   make_layers(3);
   m_pscreen->setCurrentLayerTo(0, true);
   sync();
   pointer<ScrollList::list_item> ptop = layer_row(2);
   ASSERT_EQ(layer_rows()->children()[0], ptop->m_prow);
   EXPECT_TRUE(ptop->m_pcheckboxVisible->checked());

   // Toggling visibility touches only the hidden flag. Layer 0 stays current even though the click
   // lands on layer 2's row.
   click(ptop->m_pcheckboxVisible);
   EXPECT_TRUE(document().get_layer(2)->is_hidden());
   EXPECT_EQ(document().get_current_layer_id(), 0);
   click(ptop->m_pcheckboxVisible);
   EXPECT_FALSE(document().get_layer(2)->is_hidden());
}

TEST_F(side_panel, clicking_a_rows_figures_or_thumbnail_makes_its_layer_current)
{
   make_layers(3);
   m_pscreen->setCurrentLayerTo(0, true);
   sync();
   // Any of a row's figures selects it, and only the selected row takes the selected colour.
   click(layer_row(1)->m_plabelWidth);
   EXPECT_EQ(document().get_current_layer_id(), 1);
   EXPECT_EQ(layer_row(1)->m_prow->current_color(), panel_colors::row_selected);
   EXPECT_NE(layer_row(0)->m_prow->current_color(), panel_colors::row_selected);
   click(layer_row(2)->m_ppreview);
   EXPECT_EQ(document().get_current_layer_id(), 2);
}

TEST_F(side_panel, arrow_buttons_swap_neighbours_and_stop_at_the_ends)
{
   make_layers(3);
   sync();
   // button1 raises a layer toward the top row and button2 lowers it. Pressed on the top and
   // bottom rows, they leave the order unchanged.
   layer_row(2)->m_pbutton1->callback()();
   layer_row(0)->m_pbutton2->callback()();
   EXPECT_EQ(document_names(), (std::vector<string_base>{"L0", "L1", "L2"}));
   // L0 swaps with L1, and the current id becomes 1, the index where L0 now sits.
   layer_row(0)->m_pbutton1->callback()();
   EXPECT_EQ(document_names(), (std::vector<string_base>{"L1", "L0", "L2"}));
   EXPECT_EQ(document().get_current_layer_id(), 1);
   // Syncing here makes layer_row(2) refer to L2 in its new place before the next press.
   sync();
   layer_row(2)->m_pbutton2->callback()();
   EXPECT_EQ(document_names(), (std::vector<string_base>{"L1", "L2", "L0"}));
}

TEST_F(side_panel, dragging_the_bottom_row_over_the_top_row_moves_its_layer_to_the_end)
{
   make_layers(3);
   sync();
   zelui::Widget * pbottom = layer_row(0)->m_pinner;
   zelui::Widget * ptop = layer_row(2)->m_pinner;
   // Pressing the bottom row, L0 at index 0, and moving onto the top row moves L0 to the end. The
   // current id follows it to 2.
   move_to(centre_of(pbottom));
   press(centre_of(pbottom));
   move_to(centre_of(ptop), true);
   EXPECT_EQ(document_names(), (std::vector<string_base>{"L1", "L2", "L0"}));
   EXPECT_EQ(document().get_current_layer_id(), 2);
   sync();
   // On screen the reversed order puts L0 at the top.
   EXPECT_EQ(shown_names(layer_rows()), (std::vector<string_base>{"L0", "L2", "L1"}));
   // The row moved in place, so the drag goes on.
   EXPECT_EQ(m_pscreen->drag_widget(), pbottom);
   release(centre_of(ptop));
}

TEST_F(side_panel, moving_to_a_place_refuses_same_negative_and_missing_indices)
{
   make_layers(3);
   // Arguments are visual places counted from the top row. A move to the same place, a negative
   // place, or place 3 of three layers is refused.
   EXPECT_FALSE(m_pglobal->move_layer_to_visual(1, 1));
   EXPECT_FALSE(m_pglobal->move_layer_to_visual(-1, 1));
   EXPECT_FALSE(m_pglobal->move_layer_to_visual(0, 3));
   // Visual 0 is L2, the top row. Moving it to visual 2, the bottom, puts L2 at document index 0,
   // giving L2 L0 L1. The current id becomes 0, where L2 now sits.
   EXPECT_TRUE(m_pglobal->move_layer_to_visual(0, 2));
   EXPECT_EQ(document_names(), (std::vector<string_base>{"L2", "L0", "L1"}));
   EXPECT_EQ(document().get_current_layer_id(), 0);
}

TEST_F(side_panel, a_row_dragged_over_itself_moves_nothing)
{
   make_layers(2);
   sync();
   // The drag target lies inside the dragged row itself, so drag_reorder reports no move.
   EXPECT_FALSE(dynamic_cast<W_LayerScrollList *>(layer_rows())->drag_reorder(layer_row(1)->m_pinner, layer_row(1)->m_ppreview));
   EXPECT_EQ(document_names(), (std::vector<string_base>{"L0", "L1"}));
}

TEST_F(side_panel, rows_of_removed_layers_leave_and_come_back_with_their_layer)
{
   make_layers(3);
   sync();
   pointer<app_layer> player = document().get_layer(1);
   zelui::Widget * prow = layer_row(1)->m_prow.get();
   // Erasing the layer directly from the array leaves its row out of the list. Neither the row nor
   // the layer maps to an index any more, and neither does a null layer.
   document().get_layers().erase_at(1);
   sync();
   EXPECT_EQ(layer_rows()->child_count(), 2);
   EXPECT_EQ(layer_rows()->child_layer_index(prow), -1);
   EXPECT_EQ(layer_rows()->get_layer_index(player.get()), -1);
   EXPECT_EQ(layer_rows()->get_layer_index(nullptr), -1);
   // Put back at index 0, the layer gets the same row widget again. That row is last among the
   // children because index 0 is the bottom row.
   document().insert_layer_at(player, 0);
   sync();
   EXPECT_EQ(layer_rows()->child_count(), 3);
   EXPECT_EQ(layer_rows()->children()[2].get(), prow);
   EXPECT_EQ(layer_rows()->row_count(), 3);
}

// A deleted layer's memory comes back: its row's thumbnail lets it go, and the row goes with it.
TEST_F(side_panel, rows_of_deleted_layers_let_their_layers_go)
{
   make_layers(3);
   sync();
   pointer<app_layer> pkept = document().get_layer(1);
   EXPECT_EQ(pkept->reference_count(), 3); // the document, the thumbnail and this test
   document().get_layers().erase_at(1);
   sync();
   // After the sync only this test holds the layer, so the thumbnail has let it go.
   EXPECT_EQ(pkept->reference_count(), 1);
   // row_count stays at 3 while this test still holds the erased layer. The layer erased next has
   // no other holder, and the count drops to 2.
   EXPECT_EQ(layer_rows()->row_count(), 3);

   document().get_layers().erase_at(0);
   sync();
   EXPECT_EQ(layer_rows()->row_count(), 2);
}

TEST_F(side_panel, preset_buttons_delete_and_clone_by_their_rows_index)
{
   m_pglobal->load_default_presets();
   sync();
   long long iPresets = m_pglobal->get_presets_count();
   ASSERT_GE(iPresets, 2);
   pointer<ScrollList::list_item> plast = preset_rows()->get_contained_item(iPresets - 1);
   EXPECT_EQ(plast->m_pbutton1->tooltip(), "Delete this preset.");
   // Pressing button1 on the last preset row removes that preset from the global list.
   plast->m_pbutton1->callback()();
   EXPECT_EQ(m_pglobal->get_presets_count(), iPresets - 1);
   sync();
   EXPECT_EQ(preset_rows()->child_count(), iPresets - 1);

   long long iLayers = document().get_layers_count();
   pointer<ScrollList::list_item> pfirst = preset_rows()->get_contained_item(0);
   // button3 adds a copy of the preset to the document. Pressing it twice checks that the two
   // copies get names distinct from each other and from the existing layers.
   pfirst->m_pbutton3->callback()();
   pfirst->m_pbutton3->callback()();
   ASSERT_EQ(document().get_layers_count(), iLayers + 2);
   std::vector<string_base> names = document_names();
   std::sort(names.begin(), names.end());
   EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST_F(side_panel, an_empty_preset_slot_has_no_row_and_the_other_rows_keep_their_index)
{
   m_pglobal->load_default_presets();
   sync();
   const long long iPresets = m_pglobal->get_presets_count();
   ASSERT_GE(iPresets, 3);
   const std::vector<string_base> names = shown_names(preset_rows());
   // One empty slot goes between the presets and one at the end. Neither gets a row, so the shown
   // names and the child count stay as before.
   m_pglobal->get_presets().insert_at(1, pointer<app_layer>());
   m_pglobal->get_presets().add(pointer<app_layer>());
   sync();
   EXPECT_EQ(shown_names(preset_rows()), names);
   EXPECT_EQ(preset_rows()->get_contained_item(1), nullptr);
   EXPECT_EQ(preset_rows()->child_count(), iPresets);
   // The row of the preset behind the empty slot adds that preset to the document.
   const std::vector<string_base> before = document_names();
   // Item 2 is the preset that sat at index 1 before the empty slot went in. Its copy's name
   // begins with that preset's name but may be longer.
   preset_rows()->get_contained_item(2)->m_pbutton3->callback()();
   std::vector<string_base> added = document_names();
   std::erase_if(added, [&](const string_base & strName) { return std::ranges::count(before, strName) > 0; });
   ASSERT_EQ(added.size(), 1u);
   EXPECT_TRUE(added[0].starts_with(m_pglobal->get_presets()[2]->get_name())) << added[0];
}

TEST_F(side_panel, preset_rows_are_never_selected_and_do_not_drag)
{
   m_pglobal->load_default_presets();
   make_layers(1);
   sync();
   pointer<ScrollList::list_item> pfirst = preset_rows()->get_contained_item(0);
   pointer<ScrollList::list_item> psecond = preset_rows()->get_contained_item(1);
   // A click on a preset row leaves it in the hover colour and not the selected one.
   click(pfirst->m_plabelWidth);
   EXPECT_EQ(pfirst->m_prow->current_color(), panel_colors::row_hover);
   move_to(centre_of(psecond->m_pinner));
   // Pressing a preset row starts no drag, unlike pressing a layer row.
   press(centre_of(psecond->m_pinner));
   EXPECT_EQ(m_pscreen->drag_widget(), nullptr);
   release(centre_of(psecond->m_pinner));
}

TEST_F(side_panel, leaving_the_list_clears_the_hover_colour)
{
   make_layers(2);
   sync();
   move_to(centre_of(layer_row(1)->m_plabelHeight));
   EXPECT_EQ(layer_rows()->hover_item(), layer_row(1)->m_prow.get());
   // Moving to a point away from the list clears the hovered row.
   move_to({10, 400});
   EXPECT_EQ(layer_rows()->hover_item(), nullptr);
}

TEST_F(side_panel, draw_current_only_starts_off_and_follows_its_box)
{
   EXPECT_FALSE(m_ppanel->isOnlyCurrentChecked());
   zelui::CheckBox * pbox = draw_current_only_box(*m_ppanel->layer_list());
   ASSERT_NE(pbox, nullptr);
   // Only a change from the user's side is tested, in both directions.
   pbox->set_checked(true, e_source_user);
   EXPECT_TRUE(m_ppanel->isOnlyCurrentChecked());
   pbox->set_checked(false, e_source_user);
   EXPECT_FALSE(m_ppanel->isOnlyCurrentChecked());
}

namespace
{

// A thumbnail on its own, showing the current boxes layer as 3 columns by 2 rows with the grid
// off, so each box is one flat colour.
class thumbnail : public panel_test
{
protected:
   void SetUp() override
   {
      panel_test::SetUp();
      m_player = document().current_boxes_layer();
      m_player->Columns = 3;
      m_player->Rows = 2;
      m_player->DrawGrid = 0;
      m_ppreview = new LayerPreviewImage(m_pscreen.get(), m_pglobal);
   }
   // Reads a pixel of the cached picture, not of a drawn target.
   color::color at(int x, int y) const { return color::color::from_argb(m_ppreview->cached_image()->pixel(x, y)); }

   pointer<boxes_layer> m_player;
   LayerPreviewImage * m_ppreview = nullptr;
};

} // namespace

TEST_F(thumbnail, boxes_cover_the_picture_in_colour_and_tint_diagonally)
{
   m_ppreview->setLayer(nullptr, m_player.get());
   ASSERT_TRUE(m_ppreview->cached_image());
   EXPECT_EQ(m_ppreview->cached_image()->width(), 140);
   EXPECT_EQ(m_ppreview->cached_image()->height(), 85);
   color::color colour = m_player->BoxColors[0];
   // Colour and tint alternate like a checkerboard. A box whose column plus row is even gets the
   // colour, and one whose sum is odd gets the tint. For example, (47, 30) is column 1, row 0, so
   // it shows the tint.
   color::color tint = m_player->box_tint_color(0);
   // Boxes of 47 x 43: columns start at 0, 47 and 94, rows at 0 and 43.
   EXPECT_EQ(at(46, 30), colour);
   EXPECT_EQ(at(47, 30), tint);
   EXPECT_EQ(at(100, 30), colour);
   EXPECT_EQ(at(10, 42), colour);
   EXPECT_EQ(at(10, 43), tint);
   EXPECT_EQ(at(60, 60), colour);
   EXPECT_EQ(at(139, 84), tint);
}

TEST_F(thumbnail, the_grid_outlines_every_box_only_when_on)
{
   m_ppreview->setLayer(nullptr, m_player.get());
   color::color tint = m_player->box_tint_color(0);
   EXPECT_EQ(at(47, 30), tint);
   // Changing DrawGrid does not redraw by itself, so the cache is rebuilt here. The grid then
   // changes the box edge at x = 47, while x = 60 inside the box keeps the tint.
   m_player->DrawGrid = 1;
   m_ppreview->update_image_cache(nullptr);
   EXPECT_NE(at(47, 30), tint);
   EXPECT_EQ(at(60, 30), tint);
}

TEST_F(thumbnail, the_name_strip_darkens_the_top_once_laid_out)
{
   m_player->set_name("");
   // The strip needs a laid-out size. With the name empty, the darker pixel at (5, 5) comes from
   // the strip and not from text. y = 25 lies below the strip and keeps the box colour.
   m_ppreview->set_size({140, 85});
   m_ppreview->setLayer(nullptr, m_player.get());
   color::color strip = at(5, 5);
   color::color colour = m_player->BoxColors[0];
   EXPECT_LT(strip.m_uchG, colour.m_uchG);
   EXPECT_EQ(at(5, 25), colour);
}

TEST_F(thumbnail, a_draw_draws_the_layer_again_once_after_a_change_of_its_look_and_not_after_a_move_or_a_path_pattern)
{
   m_ppreview->setLayer(nullptr, m_player.get());
   image::image target(200, 100);
   zel2d::context context(&target);
   m_ppreview->draw(&context);
   EXPECT_FALSE(m_ppreview->is_stale());

   const color::color before = at(60, 30);
   // Assigning the colours directly, moving the layer, or a paths change does not mark the
   // thumbnail stale. So the next draw keeps the old pixel.
   m_player->BoxColors = {color::color(200, 0, 0, 255)};
   m_player->BoxTintColors = {color::color(0, 0, 200, 255)};
   m_player->set_offset_x(m_player->get_offset_x() + 10);
   EXPECT_FALSE(m_ppreview->is_stale());
   m_player->change(layer_change::paths, [&] { m_player->m_descriptionData.m_iMode = 5; });
   EXPECT_FALSE(m_ppreview->is_stale());
   m_ppreview->draw(&context);
   EXPECT_EQ(at(60, 30), before);
   // Only a colours change marks it stale. The next draw rebuilds it once, and (60, 30), a tinted
   // box, shows the new tint.
   m_player->set_changed(layer_change::colours);
   EXPECT_TRUE(m_ppreview->is_stale());
   m_ppreview->draw(&context);
   EXPECT_FALSE(m_ppreview->is_stale());
   EXPECT_EQ(at(60, 30), color::color(0, 0, 200, 255));
}

TEST_F(thumbnail, cleanup_lets_the_pictures_and_the_layer_go)
{
   m_ppreview->setLayer(nullptr, m_player.get());
   const long long iReferences = m_player->reference_count();
   // cleanup drops the cached picture and the layer's reference, and leaves nothing stale.
   m_ppreview->cleanup();
   EXPECT_FALSE(m_ppreview->layer());
   EXPECT_FALSE(m_ppreview->cached_image());
   EXPECT_EQ(m_player->reference_count(), iReferences - 1);
   EXPECT_FALSE(m_ppreview->is_stale());
}

TEST_F(thumbnail, an_image_layer_shows_its_picture_once_laid_out)
{
   pointer<image::image> ppicture = make_pointer<image::image>(4, 4);
   std::fill(ppicture->data(), ppicture->data() + 16, 0xFF00C000u);
   pointer<image_layer> pimage = document().new_image_layer();
   pimage->set_image(ppicture);
   m_ppreview->setLayer(nullptr, pimage.get());
   // Before the thumbnail has a size, the cached pixel is fully transparent. Once it is sized and
   // rebuilt, it shows the picture's green.
   EXPECT_EQ(at(70, 60).m_uchA, 0);
   m_ppreview->set_size({140, 85});
   m_ppreview->update_image_cache(nullptr);
   EXPECT_EQ(at(70, 60), color::color(0, 0xC0, 0, 255));
}
