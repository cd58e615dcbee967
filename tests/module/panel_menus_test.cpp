// The top menu built from its definition text, the drop-down actions and shortcuts, and the
// add-layer menu, on a root screen without a window.

#include "panel_test_screen.h"

#include "document/image_layer.h"
#include "host/context.h"
#include "host/fake_monitors.h"
#include "host/windowing.h"
#include "orvo/exception.h"
#include "zelui/recording_interaction.h"
#include "thrown_status.h"
#include "panels/AddLayerContextMenu.h"
#include "panels/TopMenu.h"
#include "panels/TopMenuMain.h"
#include "panels/TopMenuSubmenu.h"
#include "panels/WidgetWithBackground.h"
#include "panels/panel_colors.h"
#include "zel2d/context.h"
#include "zelui/Label.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// Fixture that builds a TopMenu on the root screen and global supplied by panel_test, sizes it to
// a 1280 x 20 strip and runs one frame, so every test starts with the menu laid out and every
// drop-down closed.
class top_menu : public panel_test
{
protected:
   void SetUp() override
   {
      // The base SetUp must run first, because it creates m_pscreen and m_pglobal, which the menu
      // is built from.
      panel_test::SetUp();
      m_pmenu = new TopMenu(m_pscreen.get(), m_pglobal);
      m_pmenu->set_size({1280, 20});
      // One frame lays out the bar and its sections before any test reads positions, sizes or
      // visibility.
      frame();
   }

   // Sections are indexed in caption order: 0 is File, 1 Layers, 2 View, 3 Window, 4 Live Output
   // and 5 About, as the first test pins.
   TopMenuSubmenu * section(long long i) const { return m_pmenu->submenu(i); }
   // Searches the items of one section linearly by menu name and returns the first match, or
   // nullptr when no item has that caption. Callers such as run dereference the result, so the
   // caption passed must exist.
   WidgetWithBackground * item(long long iSection, const char * pszCaption) const
   {
      for (WidgetWithBackground * pitem : section(iSection)->items())
      {
         if (pitem->getMenuName() == pszCaption)
         {
            return pitem;
         }
      }
      return nullptr;
   }
   // Runs an item as a click does, and returns what it printed.
   string_base run(long long iSection, const char * pszCaption)
   {
      // Capture has to start before exec, because each item prints its "Submenu clicked, id: N"
      // line while it runs. GetCapturedStdout ends the capture, so calls to run must not be nested
      // inside another capture.
      testing::internal::CaptureStdout();
      item(iSection, pszCaption)->exec();
      return testing::internal::GetCapturedStdout();
   }
   // Dereferences the document's current boxes layer, so the tests that use it need a screen layer
   // to be current.
   boxes_layer & screen_layer() const { return *document().current_boxes_layer(); }

   TopMenu * m_pmenu = nullptr;
};

} // namespace

TEST_F(top_menu, the_definition_text_gives_six_sections_of_their_item_counts)
{
   // The six captions come in this order, which is the order the section indices in this file rely
   // on.
   EXPECT_EQ(m_pmenu->captions(), (string_array_base{"File", "Layers", "View", "Window", "Live Output", "About"}));
   std::vector<std::size_t> counts;
   for (long long i = 0; i < 6; ++i)
   {
      counts.push_back(section(i)->items().size());
      // After SetUp no drop-down is open, so none of the six sections is visible.
      EXPECT_FALSE(section(i)->visible());
   }
   // Item counts per section. View's 16 items are what make it scroll in the 400 x 300 screen
   // further down, and Live Output has a single item here, which the out-of-range test uses.
   EXPECT_EQ(counts, (std::vector<std::size_t>{6, 5, 16, 7, 1, 4}));
   EXPECT_EQ(section(5)->captions()[3], "Help");
   EXPECT_EQ(item(5, "Help")->tooltip(), "Show help");
   // The trailing space is part of the tooltip text and is compared exactly.
   EXPECT_EQ(item(1, "Add Screen Layer")->tooltip(), "Add Screen Layer ");
}

TEST_F(top_menu, items_without_a_shortcut_show_none_and_have_no_access_key)
{
   for (auto [iSection, pszCaption] : {std::pair{1LL, "Set Logo Layer"}, {3LL, "Reset Tools Layout"}, {5LL, "About"}, {5LL, "Help"}})
   {
      WidgetWithBackground * pitem = item(iSection, pszCaption);
      EXPECT_TRUE(pitem->getAccessKey().empty()) << pszCaption;
      // An item without a shortcut has only its caption label as a child; an item with a shortcut
      // gains a second label, as "New" shows below.
      EXPECT_EQ(pitem->child_count(), 1) << pszCaption;
   }
   WidgetWithBackground * pnew = item(0, "New");
   EXPECT_EQ(pnew->getAccessKey(), "CONTROL+N");
   ASSERT_EQ(pnew->child_count(), 2);
   // The cast is checked only through the assertion above that there are two children; a second
   // child that is not a Label would make this a null dereference.
   EXPECT_EQ(dynamic_cast<zelui::Label *>(pnew->child_at(1))->caption(), " [CONTROL+N]");
}

TEST_F(top_menu, a_click_prints_the_item_id_and_runs_its_action)
{
   long long iLayers = document().get_layers_count();
   // Ids are counted within a section: "Add Screen Layer" is the first Layers item, so it prints
   // id 0, and its action adds exactly one layer.
   EXPECT_EQ(run(1, "Add Screen Layer"), "Submenu clicked, id: 0\n");
   EXPECT_EQ(document().get_layers_count(), iLayers + 1);
   // Running an item closes its section.
   EXPECT_FALSE(section(1)->visible());
}

TEST_F(top_menu, view_switches_flip_the_current_screen_layer)
{
   // The layer is put in a known state and its changed flag is cleared, so has_changed below can
   // only come from the menu item.
   screen_layer().DrawGrid = 1;
   screen_layer().clear_changed();
   run(2, "Outline");
   // "Outline" toggles DrawGrid: 1 becomes 0 here and 0 becomes 1 on the second run.
   EXPECT_EQ(screen_layer().DrawGrid, 0);
   EXPECT_TRUE(screen_layer().has_changed());
   run(2, "Outline");
   EXPECT_EQ(screen_layer().DrawGrid, 1);

   screen_layer().DrawSnake = 7;
   // "Data Path" takes any nonzero DrawSnake, here 7, to 0 rather than flipping a single bit.
   run(2, "Data Path");
   EXPECT_EQ(screen_layer().DrawSnake, 0);

   // A change of the paths alone.
   const unsigned long long iPaths = screen_layer().paths_revision();
   // Captions count patterns from 1 while m_iMode counts from 0, so "Path Pattern 8" stores 7 and
   // "Path Pattern 1" stores 0. The revision rises by exactly one for the single change.
   run(2, "Path Pattern 8");
   EXPECT_EQ(screen_layer().m_descriptionData.m_iMode, 7);
   EXPECT_EQ(screen_layer().paths_revision(), iPaths + 1);
   run(2, "Path Pattern 1");
   EXPECT_EQ(screen_layer().m_descriptionData.m_iMode, 0);

   int iCorners = screen_layer().CornersMode;
   run(2, "XY Offsets Label");
   // "XY Offsets Label" flips only the lowest bit of CornersMode, whatever its other bits hold.
   EXPECT_EQ(screen_layer().CornersMode, iCorners ^ 1);
}

TEST_F(top_menu, view_items_leave_an_image_layer_alone)
{
   pointer<image_layer> pimage = document().new_image_layer();
   // New layers take index 0, as the add-layer tests show, so index 0 makes the new image layer
   // current.
   ASSERT_TRUE(document().set_current_layer_index(0));
   string_base strBefore = pimage->get_layer_info();
   // A mix of View items, toggles and a pattern, runs against the image layer; its layer info text
   // must come out unchanged.
   for (const char * pszCaption : {"Outline", "Centering Circle", "Cabinet ID", "Path Pattern 3", "Background Color"})
   {
      run(2, pszCaption);
   }
   EXPECT_EQ(pimage->get_layer_info(), strBefore);
}

TEST_F(top_menu, shortcuts_run_their_item_whether_its_menu_is_open_or_not)
{
   long long iLayers = document().get_layers_count();
   testing::internal::CaptureStdout();
   // The sections are all closed after SetUp, so this shows that a shortcut runs without its menu
   // open. keytrigger returns true when a shortcut matched; CONTROL+D is the Layers item with id
   // 3, and it adds one layer.
   EXPECT_TRUE(m_pmenu->keytrigger(keyboard::string_key("CONTROL+D")));
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "Submenu clicked, id: 3\n");
   EXPECT_EQ(document().get_layers_count(), iLayers + 1);

   // Control+S belongs to "Save Project...", Control+Alt+S to "Export PSD...".
   EXPECT_FALSE(m_pmenu->keytrigger(keyboard::string_key("CONTROL+Q")));
   // A combination with an extra key does not match CONTROL+SHIFT+D, so keytrigger returns false
   // and runs nothing.
   EXPECT_FALSE(m_pmenu->keytrigger(keyboard::string_key("CONTROL+SHIFT+D+X")));
   screen_layer().DrawSnake = 1;
   // CONTROL+SHIFT+D takes DrawSnake from 1 to 0.
   EXPECT_TRUE(m_pmenu->keytrigger(keyboard::string_key("CONTROL+SHIFT+D")));
   EXPECT_EQ(screen_layer().DrawSnake, 0);
}

TEST_F(top_menu, the_psd_export_answers_control_alt_s_and_save_project_control_s)
{
   auto matches = [&](const char * pszCaption, const char * pszKey)
   {
      // Both sides are parsed with string_key and compared through modifier groups. The tests
      // below show that the extra ALT is enough to tell the two File items apart.
      return keyboard::is_equivalent_using_modifiers_groups(keyboard::string_key(pszKey),
                                                            keyboard::string_key(item(0, pszCaption)->getAccessKey()));
   };
   EXPECT_TRUE(matches("Export PSD...", "CONTROL+ALT+S"));
   EXPECT_FALSE(matches("Export PSD...", "CONTROL+S"));
   EXPECT_TRUE(matches("Save Project...", "CONTROL+S"));
}

TEST_F(top_menu, a_caption_click_opens_its_menu_and_hovering_switches_only_while_one_is_open)
{
   TopMenuMain * pbar = m_pmenu->menu_bar();
   ASSERT_EQ(pbar->items().size(), 6u);
   // The caption bar starts 6 pixels in from the left edge of the strip.
   EXPECT_EQ(pbar->position().x, 6);

   move_to(centre_of(pbar->items()[1]));
   EXPECT_FALSE(m_pmenu->is_showing_any_submenu());
   // Hovering a caption while no menu is open only highlights it and opens nothing.
   EXPECT_EQ(pbar->items()[1]->current_color(), panel_colors::menu_hover);

   click(pbar->items()[0]);
   EXPECT_TRUE(section(0)->visible());
   // A section opens directly below the 20-pixel strip, and it becomes the last child of the
   // screen.
   EXPECT_EQ(section(0)->y(), 20);
   EXPECT_EQ(m_pscreen->children().last().get(), section(0));

   move_to(centre_of(pbar->items()[2]));
   // Once a menu is open, hovering another caption closes the open section and opens that
   // caption's section, with no click.
   EXPECT_FALSE(section(0)->visible());
   EXPECT_TRUE(section(2)->visible());
   EXPECT_EQ(m_pmenu->find_submenu(pbar->items()[2]), 2);
   // find_submenu maps a caption widget to its section index and gives -1 for nullptr.
   EXPECT_EQ(m_pmenu->find_submenu(nullptr), -1);
}

TEST_F(top_menu, an_item_clicked_right_after_its_caption_runs)
{
   TopMenuMain * pbar = m_pmenu->menu_bar();
   for (long long iSection : {1LL, 5LL})
   {
      // The same test runs for two sections, Layers and About, to show the behaviour is not tied
      // to one section.
      click(pbar->items()[static_cast<std::size_t>(iSection)]);
      frame();
      ASSERT_TRUE(section(iSection)->visible());
      // Within the double-click time and distance of the press on the caption, as the desktop
      // counts them.
      WidgetWithBackground * pfirst = section(iSection)->items()[0];
      testing::internal::CaptureStdout();
      move_to(centre_of(pfirst));
      press(centre_of(pfirst), true);
      release(centre_of(pfirst));
      // The first item of each section has id 0. The item must run even though its press follows
      // the caption press so closely.
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "Submenu clicked, id: 0\n") << iSection;
      EXPECT_FALSE(m_pmenu->is_showing_any_submenu());
   }
}

TEST_F(top_menu, a_press_on_the_strip_beside_the_captions_folds_the_open_menu)
{
   // setSubmenu opens a section from code, without a click.
   m_pmenu->setSubmenu(3);
   frame();
   EXPECT_TRUE(section(3)->visible());
   // Window has seven items, so a height above 7 * 10 shows all of them were laid out, each more
   // than 10 pixels tall.
   EXPECT_GT(section(3)->height(), 7 * 10);
   // (1200, 10) lies on the strip to the right of the last caption; a press and release there
   // closes the open section.
   press({1200, 10});
   release({1200, 10});
   EXPECT_FALSE(m_pmenu->is_showing_any_submenu());
}

TEST_F(top_menu, in_a_screen_too_small_a_menu_stays_inside_and_scrolls_to_each_of_its_items)
{
   m_pscreen->set_size({400, 300});
   m_pmenu->set_size({400, 20});
   // The pointer is moved near the right edge before the section opens, and the menu must still
   // fit inside the 400-pixel screen.
   move_to({390, 10});
   m_pmenu->setSubmenu(2);
   frame();
   TopMenuSubmenu * pview = section(2);
   const rectangle_type<int> rectangleScreen{0, 0, 400, 300};
   // The section's rectangle equals its intersection with the screen, so no part of it sticks out.
   EXPECT_EQ(rectangleScreen.intersection(pview->rectangle()), pview->rectangle());
   ASSERT_TRUE(pview->is_scrolling());
   // The wheel brings in the items below, one a notch, until the last shows; the arrow strip at
   // the top goes back one.
   const point_type<int> middle = centre_of(pview);
   // Twenty notches of -10 each are more than 16 items need, so the lambda always ends at the last
   // position the list can scroll to.
   const auto scroll_to_the_end = [&]
   {
      for (int i = 0; i < 20; ++i)
      {
         m_pscreen->on_window_scroll(middle, {0.0f, -10.0f});
      }
   };
   move_to(middle);
   WidgetWithBackground * pfirst = item(2, "Background Color");
   const auto item_under_pointer = [&]
   {
      for (WidgetWithBackground * pitem : pview->items())
      {
         // The interval is closed at the top and open at the bottom, so only one of two touching
         // items can match. The static_cast below gives the lambda a single return type.
         if (pitem->absolute_position().y <= middle.y && middle.y < pitem->absolute_position().y + pitem->height())
         {
            return pitem;
         }
      }
      return static_cast<WidgetWithBackground *>(nullptr);
   };
   WidgetWithBackground * phovered = item_under_pointer();
   ASSERT_NE(phovered, nullptr);
   EXPECT_EQ(phovered->current_color(), panel_colors::menu_hover);
   scroll_to_the_end();
   // The highlight follows the items under the still pointer.
   EXPECT_NE(phovered->current_color(), panel_colors::menu_hover);
   EXPECT_EQ(item_under_pointer()->current_color(), panel_colors::menu_hover);
   WidgetWithBackground * plast = item(2, "Path Pattern 8");
   const rectangle_type<int> rectangleLast = rectangle_type<int>::from(plast->absolute_position(), plast->size());
   // After scrolling to the end, the last item, "Path Pattern 8", lies wholly inside the section.
   EXPECT_EQ(pview->rectangle().intersection(rectangleLast), rectangleLast);
   const long long iFirst = pview->first_item_shown();
   EXPECT_GT(iFirst, 0);
   // Two pixels below the section's top edge is the arrow strip; one press and release there moves
   // the first shown item back by one, and the section stays open.
   press({middle.x, pview->y() + 2});
   release({middle.x, pview->y() + 2});
   EXPECT_EQ(pview->first_item_shown(), iFirst - 1);
   EXPECT_TRUE(pview->visible());
   // An item scrolled out of the menu takes no press; the last one, scrolled in, runs.
   EXPECT_FALSE(pview->rectangle().contains(centre_of(pfirst)));
   scroll_to_the_end();
   // m_iMode is reset so the 7 checked after the click can only come from the last item.
   screen_layer().m_descriptionData.m_iMode = 0;
   testing::internal::CaptureStdout();
   click(plast);
   // The last of View's 16 items has id 15, and as "Path Pattern 8" it stores mode 7.
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "Submenu clicked, id: 15\n");
   EXPECT_EQ(screen_layer().m_descriptionData.m_iMode, 7);

   // Opened again, it starts at its first item.
   m_pmenu->setSubmenu(2);
   frame();
   EXPECT_EQ(pview->first_item_shown(), 0);
   // When reopened, the section shows from its first item again: the widget found at "Background
   // Color"'s centre lies inside the section.
   EXPECT_TRUE(pview->is_ancestor_of(m_pscreen->find_widget(centre_of(item(2, "Background Color")))));
}

TEST_F(top_menu, the_title_shows_only_where_it_is_clear_of_the_captions)
{
   // With the captions hidden, the light pixels of the strip are the title's.
   const auto title_pixels = [&](int iWidth)
   {
      // The strip is resized and framed first, so the title is laid out for this width before it
      // is drawn.
      m_pmenu->set_size({iWidth, 20});
      frame();
      m_pmenu->menu_bar()->set_visible(false);
      image::image picture(iWidth, 20);
      zel2d::context context(&picture);
      m_pmenu->draw(&context);
      // The bar is made visible again, so later calls and later checks see the captions.
      m_pmenu->menu_bar()->set_visible(true);
      int iTitle = 0;
      for (int y = 0; y < 20; ++y)
      {
         for (int x = 0; x < iWidth; ++x)
         {
            // Counts pixels whose byte at bits 16 to 23 is above 0x60; the test uses these as the
            // title's light pixels.
            iTitle += ((picture.pixel(x, y) >> 16) & 0xFF) > 0x60 ? 1 : 0;
         }
      }
      return iTitle;
   };
   EXPECT_GT(title_pixels(1280), 50);
   // At 1280 wide the title draws more than 50 such pixels, and at 400 wide it draws none.
   EXPECT_EQ(title_pixels(400), 0);
}

TEST_F(top_menu, live_output_is_offered_on_every_monitor_but_the_main_windows)
{
   // monitors_except(count, main) lists every index from 0 to count - 1 except main. One monitor
   // that is the main one leaves an empty list, and main -1 excludes none: for 3 and 1 the result
   // is {0, 2}.
   EXPECT_EQ(TopMenu::monitors_except(1, 0), std::vector<int>{});
   EXPECT_EQ(TopMenu::monitors_except(3, 1), (std::vector<int>{0, 2}));
   EXPECT_EQ(TopMenu::monitors_except(2, -1), (std::vector<int>{0, 1}));
}

TEST_F(top_menu, an_item_out_of_range_is_an_exception)
{
   // Live Output has one item here, so index 1 is out of range and throws a status, while index 0
   // runs without throwing.
   EXPECT_EQ(thrown_status([&] { section(4)->clicked_to(1); }), static_cast<std::int32_t>(0x800007D3));
   EXPECT_NO_THROW(section(4)->clicked_to(0));
}

namespace
{

// Fixture that places an AddLayerContextMenu at (100, 100) with fixed and current size both 100 x
// 90, and lays it out with one frame.
class add_layer_menu : public panel_test
{
protected:
   void SetUp() override
   {
      panel_test::SetUp();
      m_pmenu = new AddLayerContextMenu(m_pscreen.get(), m_pglobal);
      m_pmenu->set_position({100, 100});
      m_pmenu->set_fixed_size({100, 90});
      m_pmenu->set_size({100, 90});
      frame();
   }
   // Rows are read by child index, for example with e_row_cancel and e_row_screen. A child that is
   // not a WidgetWithBackground yields nullptr.
   WidgetWithBackground * row(int i) const { return dynamic_cast<WidgetWithBackground *>(m_pmenu->child_at(i)); }

   AddLayerContextMenu * m_pmenu = nullptr;
};

} // namespace

TEST_F(add_layer_menu, cancel_hides_the_menu_and_changes_nothing)
{
   // The full project text is a snapshot of the document, so comparing it before and after shows
   // that Cancel changed nothing.
   string_base strBefore = document().get_container_text(project::project_magic_v2, "", true);
   click(row(AddLayerContextMenu::e_row_cancel));
   EXPECT_FALSE(m_pmenu->visible());
   EXPECT_EQ(document().get_container_text(project::project_magic_v2, "", true), strBefore);
}

TEST_F(add_layer_menu, each_led_screen_click_adds_a_screen_layer_at_the_bottom)
{
   pointer<app_layer> pfirst = document().get_layer(0);
   click(row(AddLayerContextMenu::e_row_screen));
   EXPECT_FALSE(m_pmenu->visible());
   // The first click hides the menu, so it has to be shown again before the second click can reach
   // a row.
   m_pmenu->set_visible(true);
   click(row(AddLayerContextMenu::e_row_screen));
   // Each new screen layer is inserted at index 0, so after two clicks the original first layer
   // sits at index 2. Both new layers report type 1.
   ASSERT_EQ(document().get_layer(2), pfirst);
   EXPECT_EQ(document().get_layer(0)->get_layer_type(), 1);
   EXPECT_EQ(document().get_layer(1)->get_layer_type(), 1);
}

TEST_F(add_layer_menu, a_press_and_release_on_different_rows_runs_nothing)
{
   long long iLayers = document().get_layers_count();
   move_to(centre_of(row(0)));
   press(centre_of(row(0)));
   // The move is made with the button held; releasing over another row runs neither row.
   move_to(centre_of(row(3)), true);
   release(centre_of(row(3)));
   EXPECT_TRUE(m_pmenu->visible());
   EXPECT_EQ(document().get_layers_count(), iLayers);
   // The hover colour follows the pointer to row 3, and row 0 returns to the plain menu colour.
   EXPECT_EQ(row(3)->current_color(), panel_colors::add_layer_hover);
   EXPECT_EQ(row(0)->current_color(), panel_colors::menu);
}

namespace
{

// Fixture without panel_test: a MainScreen on a recording window, with three fake monitors. The
// TopMenu is built from the screen's own global, and nothing is framed.
class live_output_menu : public testing::Test
{
protected:
   void SetUp() override
   {
      m_pscreen = make_pointer<MainScreen>(&m_window);
      m_pmenu = new TopMenu(m_pscreen.get(), m_pscreen->get_global());
   }
   // The screen is destroyed in TearDown, before the window and monitors it was built on.
   void TearDown() override { m_pscreen.reset(); }
   std::vector<string_base> item_captions() const
   {
      std::vector<string_base> captions;
      for (WidgetWithBackground * pitem : m_pmenu->submenu(TopMenu::live_output_section)->items())
      {
         // Reads the first child of each item as its caption label; the cast assumes that child is
         // a Label.
         captions.push_back(dynamic_cast<zelui::Label *>(pitem->child_at(0))->caption());
      }
      return captions;
   }

   // Three monitors side by side; the recording window (0, 0, 800, 600) lies on the middle one.
   fake_monitors m_monitors{{{-1920, 0, 0, 1080}, {0, 0, 1920, 1080}, {1920, 0, 3840, 1080}}};
   recording_interaction m_window;
   pointer<MainScreen> m_pscreen;
   TopMenu * m_pmenu = nullptr;
};

} // namespace

TEST_F(live_output_menu, offers_the_other_monitors_once_however_often_it_opens)
{
   // Monitor 1 holds the main window, so only 0 and 2 are offered.
   EXPECT_EQ(m_pmenu->get_live_output_monitors(), (std::vector<int>{0, 2}));
   m_pmenu->setSubmenu(TopMenu::live_output_section);
   m_pmenu->setSubmenu(TopMenu::live_output_section);
   // Rows are numbered from 1, so monitor index 0 reads "Screen 1" and index 2 reads "Screen 3".
   // Opening the section twice does not add rows a second time.
   EXPECT_EQ(item_captions(), (std::vector<string_base>{"No Live Output", "Live Output to Screen 1", "Live Output to Screen 3"}));
   // Two labels after two openings, not four.
   EXPECT_EQ(m_pmenu->submenu(TopMenu::live_output_section)->labels().size(), 2u);
}

TEST_F(live_output_menu, an_open_menu_follows_the_monitors_as_they_change)
{
   m_pmenu->setSubmenu(TopMenu::live_output_section);
   // The monitor left of the main window's goes: the main window's is the first now.
   m_monitors.set({{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}});
   // follow_monitors rebuilds the rows from the new list. The main window's monitor is now index
   // 0, so the only other monitor, index 1, reads "Screen 2".
   m_pmenu->follow_monitors();
   EXPECT_EQ(item_captions(), (std::vector<string_base>{"No Live Output", "Live Output to Screen 2"}));
   m_monitors.set({{0, 0, 1920, 1080}});
   m_pmenu->follow_monitors();
   EXPECT_EQ(item_captions(), (std::vector<string_base>{"No Live Output"}));
   // The rebuilds keep the section open.
   EXPECT_TRUE(m_pmenu->submenu(TopMenu::live_output_section)->visible());
}

TEST_F(live_output_menu, a_monitor_chosen_under_the_pointer_leaves_no_row_lit_at_the_next_opening)
{
   m_pmenu->setSubmenu(TopMenu::live_output_section);
   WidgetWithBackground * pchosen = m_pmenu->submenu(TopMenu::live_output_section)->items().back();
   // Entering the row directly lights it as hovered, so the exec that follows happens with a lit
   // row.
   pchosen->mouse_enter_event({1, 1}, true, {});
   ASSERT_EQ(pchosen->current_color(), panel_colors::menu_hover);
   pchosen->exec();
   // The rows are made anew; one may take the place in memory of the row chosen.
   m_pmenu->setSubmenu(TopMenu::live_output_section);
   for (WidgetWithBackground * pitem : m_pmenu->submenu(TopMenu::live_output_section)->items())
   {
      // Each rebuilt row starts in the plain menu colour, including a row that may sit at the
      // chosen row's old address.
      EXPECT_EQ(pitem->current_color(), panel_colors::menu);
   }
}
