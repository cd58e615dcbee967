// The panels and menus as the root screen makes, places and refreshes them.

#include "panel_test_screen.h"

#include "document/image_layer.h"
#include "panels/AddLayerContextMenu.h"
#include "panels/LayerList.h"
#include "panels/ScrollList.h"
#include "panels/RightPanel.h"
#include "panels/TopMenu.h"
#include "panels/TopMenuMain.h"
#include "panels/TopMenuSubmenu.h"
#include "panels/TopPanel.h"
#include "panels/WidgetWithBackground.h"
#include "screen/MainImpact.h"
#include "toolwindows/SettingsBaseWindow.h"
#include "screen_dialogs.h"
#include "widgets_in.h"
#include "zelui/Button.h"
#include "zelui/Label.h"
#include "zelui/MessageDialog.h"
#include "zelui/TextBox.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// Fixture that has the root screen create its panels, resizes it to 1280 x 800 and frames once, so
// every panel has been placed.
class root_with_panels : public panel_test
{
protected:
   void SetUp() override
   {
      panel_test::SetUp();
      m_pscreen->create_main_screen();
      m_pscreen->resize_event({1280, 800});
      frame();
   }
};

} // namespace

TEST_F(root_with_panels, panels_are_placed_by_the_window_size)
{
   // From top to bottom: the menu strip is 20 high, and the tool bar takes one 40-pixel row at
   // 1280 wide. The side panel then fills the right 280 pixels from y 60 to the bottom, 800 - 60 =
   // 740. The add-layer menu starts hidden.
   EXPECT_EQ(m_pscreen->top_menu()->rectangle(), (rectangle_type<int>::from({0, 0}, size_type<int>{1280, 20})));
   EXPECT_EQ(m_pscreen->top_panel()->rectangle(), (rectangle_type<int>::from({0, 20}, size_type<int>{1280, 40})));
   EXPECT_EQ(m_pscreen->right_panel()->rectangle(), (rectangle_type<int>::from({1000, 60}, size_type<int>{280, 740})));
   EXPECT_FALSE(m_pscreen->add_layer_menu()->visible());
}

// The windows of a first start on screens of 1280 x 720, 1366 x 768 and 800 x 600, and a window of
// 400 x 300: every control of the tool bar stands inside the bar, which takes rows of 40 pixels
// across the window, whether a screen layer or an image layer (with the aspect switch) is
// current; the side panel, the canvas and the tool windows stand below it.
TEST_F(root_with_panels, a_narrow_window_wraps_the_tool_bar_and_what_lies_below_follows_it)
{
   TopPanel * pbar = m_pscreen->top_panel();
   // The new image layer goes in at index 0, so iLayer 0 is the image layer, which shows the
   // aspect switch, and iLayer 1 is the screen layer.
   document().new_image_layer();
   for (const long long iLayer : {0, 1})
   {
      m_pscreen->setCurrentLayerTo(iLayer, true);
      for (const size_type<int> size : {size_type<int>{1075, 605}, size_type<int>{1147, 645}, size_type<int>{672, 504},
                                        size_type<int>{400, 300}})
      {
         SCOPED_TRACE(format("layer %lld, %d x %d", iLayer, size.width, size.height));
         m_pscreen->resize_event(size);
         frame();
         const rectangle_type<int> bar = pbar->rectangle();
         EXPECT_EQ(bar.width(), size.width);
         // However many rows it wraps into, the bar's height stays a whole multiple of the row
         // height.
         EXPECT_EQ(bar.height() % TopPanel::row_height, 0);
         for (zelui::Widget * pcontrol : widgets_in<zelui::Widget>(pbar))
         {
            // Only visible leaves are checked, because a container's rectangle can span its
            // children without being a control itself.
            if (pcontrol->child_count() == 0 && pcontrol->visible_recursive())
            {
               const rectangle_type<int> control = rectangle_type<int>::from(pcontrol->absolute_position(), pcontrol->size());
               EXPECT_EQ(control.intersection(bar), control) << control.left << ", " << control.top;
            }
         }
         EXPECT_EQ(m_pscreen->right_panel()->y(), bar.bottom);
         // The canvas starts 10 pixels below the bar's bottom edge.
         EXPECT_EQ(m_pscreen->canvas()->y(), bar.bottom + 10);
         for (SettingsBaseWindow * pwindow : m_pscreen->tool_windows())
         {
            // Each tool window's top limit follows the bar's bottom edge, so no tool window can be
            // moved up over the bar.
            EXPECT_EQ(pwindow->top_limit(), bar.bottom) << pwindow->title();
         }
      }
   }
   // The last pass leaves the screen layer current at 400 x 300, where the bar needs more than one
   // row.
   EXPECT_GT(pbar->height(), TopPanel::row_height);
}

// In the narrowest window that shows the tool bar in one row, the aspect switch that an image layer
// brings takes a second row, and the panels below move down with it.
TEST_F(root_with_panels, the_tool_bar_takes_another_row_when_it_shows_more)
{
   TopPanel * pbar = m_pscreen->top_panel();
   // An image layer under the screen layer, which stays current.
   document().new_image_layer();
   m_pscreen->setCurrentLayerTo(1, true);
   int iWidth = 1280;
   // Walks down from 1280 while one pixel less still fits in one row, so iWidth ends as the
   // narrowest width that fits one row with the screen layer current.
   while (pbar->height_for_width(iWidth - 1) == TopPanel::row_height)
   {
      --iWidth;
   }
   m_pscreen->resize_event({iWidth, 700});
   frame();
   // The side panel starts below the 20-pixel menu and one bar row.
   EXPECT_EQ(m_pscreen->right_panel()->y(), 20 + TopPanel::row_height);
   m_pscreen->setCurrentLayerTo(0, true);
   frame();
   // At that width the image layer's aspect switch pushes the bar to two rows, and the side panel
   // and canvas move down a whole row, keeping the canvas 10 pixels lower than the panel.
   EXPECT_EQ(pbar->height(), 2 * TopPanel::row_height);
   EXPECT_EQ(m_pscreen->right_panel()->y(), 20 + 2 * TopPanel::row_height);
   EXPECT_EQ(m_pscreen->canvas()->y(), 30 + 2 * TopPanel::row_height);
   m_pscreen->setCurrentLayerTo(1, true);
   frame();
   // Switching back to the screen layer drops the extra row, and the panels move up again.
   EXPECT_EQ(m_pscreen->right_panel()->y(), 20 + TopPanel::row_height);
}

TEST_F(root_with_panels, a_reload_refreshes_counts_sizes_and_the_lists)
{
   // reload_all with true refreshes the count label, the size boxes and the layer list.
   m_pscreen->reload_all(true);
   frame();
   EXPECT_EQ(m_pscreen->top_panel()->counts_label()->caption(),
             format("Layers Added: %lld, Presets Loaded: %lld", document().get_layers_count(), m_pglobal->get_presets_count()));
   // The default paper width is 1920, as the tool bar tests also show.
   EXPECT_EQ(m_pscreen->top_panel()->width_box()->value(), "1920");
   // The list holds one row per document layer.
   EXPECT_EQ(m_pscreen->right_panel()->layer_list()->scroll_list()->child_count(), document().get_layers_count());
}

TEST_F(root_with_panels, a_typed_shortcut_reaches_the_menu)
{
   long long iLayers = document().get_layers_count();
   testing::internal::CaptureStdout();
   m_pscreen->keyboard_event(user::e_key_left_control, 0, user::e_key_action_press, {}, {});
   // Control is sent first as its own press and then as the modifier of D, as a real keyboard
   // does. The item's printed line is captured and thrown away; the added layer shows that
   // CONTROL+D reached the menu through the screen.
   m_pscreen->keyboard_event(user::e_key_d, 0, user::e_key_action_press,
                             enumeration<user::enum_key>(user::e_key_left_control), {});
   testing::internal::GetCapturedStdout();
   EXPECT_EQ(document().get_layers_count(), iLayers + 1);
}

TEST_F(root_with_panels, a_press_outside_the_open_menu_folds_it_and_is_kept_from_the_widgets)
{
   m_pscreen->top_menu()->setSubmenu(1);
   frame();
   ASSERT_TRUE(m_pscreen->top_menu()->is_showing_any_submenu());
   TopMenuSubmenu * psubmenu = m_pscreen->top_menu()->submenu(1);
   // on_mouse_down returns true for a widget inside the open section and false for the side panel,
   // and that outside press closes the section.
   EXPECT_TRUE(m_pscreen->on_mouse_down(psubmenu->child_at(0)));
   EXPECT_FALSE(m_pscreen->on_mouse_down(m_pscreen->right_panel()));
   EXPECT_FALSE(m_pscreen->top_menu()->is_showing_any_submenu());
}

TEST_F(root_with_panels, a_click_on_a_message_box_opened_over_the_open_menu_answers_it_and_folds_the_menu)
{
   m_pscreen->top_menu()->setSubmenu(1);
   frame();
   ASSERT_TRUE(m_pscreen->top_menu()->is_showing_any_submenu());
   // show_error opens a message dialog titled "Error" over the open section.
   m_pglobal->show_error("The web page cannot be opened.");
   frame();
   zelui::MessageDialog * pbox = dialog_on<zelui::MessageDialog>(*m_pscreen, "Error");
   ASSERT_NE(pbox, nullptr);
   // Clicking the dialog's first button closes it, and the same click closes the section.
   click(widgets_in<zelui::Button>(pbox).front());
   EXPECT_EQ(dialog_on<zelui::MessageDialog>(*m_pscreen, "Error"), nullptr);
   EXPECT_FALSE(m_pscreen->top_menu()->is_showing_any_submenu());
}

TEST_F(root_with_panels, clicking_a_caption_keeps_its_open_menu_and_another_caption_switches_to_its_own)
{
   TopMenu * pmenu = m_pscreen->top_menu();
   const auto & captions = pmenu->menu_bar()->items();
   click(captions[1]);
   frame();
   ASSERT_TRUE(pmenu->submenu(1)->visible());
   // A second click on the caption of the open section leaves it open rather than toggling it.
   click(captions[1]);
   frame();
   EXPECT_TRUE(pmenu->submenu(1)->visible());
   click(captions[2]);
   frame();
   EXPECT_FALSE(pmenu->submenu(1)->visible());
   EXPECT_TRUE(pmenu->submenu(2)->visible());
   // Beside the captions the strip folds it.
   click(pmenu);
   EXPECT_FALSE(pmenu->is_showing_any_submenu());
}

TEST_F(root_with_panels, the_plus_button_shows_the_add_layer_menu_above_the_pointer)
{
   // A left-button event at (1100, 500) gives the screen the pointer position that
   // showAddLayerContextMenu uses.
   m_pscreen->mouse_button_event({1100, 500}, user::e_mouse_left_button, false, false, {});
   m_pscreen->showAddLayerContextMenu();
   AddLayerContextMenu * pmenu = m_pscreen->add_layer_menu();
   EXPECT_TRUE(pmenu->visible());
   // The menu's bottom edge sits at the pointer: 500 - 90 = 410, with its left edge at the
   // pointer's x.
   EXPECT_EQ(pmenu->position(), (point_type<int>{1100, 410}));
   EXPECT_EQ(pmenu->size(), (size_type<int>{100, 90}));
}
