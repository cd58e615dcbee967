/*
 * Tests of the host's main window against two fake monitors: monitor lookup, the first rectangle
 * of a new window, windows covering monitors, user moves and resizes reaching the message routing,
 * merged redraws, closing and quitting, and delayed calls. `counting_window` adds a handler for
 * five messages on top of the base routing and counts how often each one arrives. The fixture
 * clears the event loop's quit flag before each test. After each test it destroys every window and
 * handles the events that follow, so the next test starts with no windows and no pending quit.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/context.h"
#include "host/event_loop.h"
#include "host/main_window.h"
#include "host/windowing.h"
#include "fake_monitors.h"
#include "host_test_environment.h"
#include "sdl_events.h"

namespace
{

// A window that counts the messages it routes, the way the module's windows install their handlers.
class counting_window : public user::main_window
{
public:
   // One count per message kind; `operator[]` reads a kind that never arrived as 0.
   std::map<enum_message, int> m_messages;
   bool m_bCreated = false;

   void install_message_routing(channel * pchannel) override
   {
      user::main_window::install_message_routing(pchannel);
      for (enum_message emessage : {e_message_create, e_message_destroy, e_message_reposition, e_message_size, e_message_close})
      {
         pchannel->add_message_handler(emessage, [this, emessage](message::message * pmessage)
         {
            pmessage->previous();
            ++m_messages[emessage];
            if (emessage == e_message_create)
            {
               m_bCreated = true;
            }
         });
      }
   }
};

class main_window_test : public testing::Test
{
protected:
   void SetUp() override { platform::context::event_loop()->reset_quit(); }

   void TearDown() override
   {
      // Closing the last window posts a quit (see the closing test), so the flag is cleared again
      // once these destroys have been handled.
      platform::context::windowing()->destroy_all_windows();
      process_events();
      platform::context::event_loop()->reset_quit();
   }

   // Two side-by-side monitors, as a desk with a second screen for the live output has them.
   fake_monitors m_monitors{{{0, 0, 1000, 800}, {1000, 0, 2920, 1080}}};
};

} // namespace

TEST_F(main_window_test, the_monitors_come_through_the_seam)
{
   auto * pwindowing = platform::context::windowing();
   EXPECT_EQ(pwindowing->monitor_count(), 2);
   EXPECT_EQ(pwindowing->monitor_rectangle(1), (rectangle_i32{1000, 0, 2920, 1080}));
   // Indexes outside 0 to count − 1 give an empty result instead of a rectangle.
   EXPECT_FALSE(pwindowing->monitor_rectangle(2));
   EXPECT_FALSE(pwindowing->monitor_rectangle(-1));
   // The monitor with the larger share holds a rectangle across both.
   EXPECT_EQ(pwindowing->monitor_of({900, 0, 1200, 100}), 1);
   // The rectangle above is 100 columns on the first monitor and 200 on the second, so the second
   // wins. This one overlaps neither monitor, and it falls to monitor 0.
   EXPECT_EQ(pwindowing->monitor_of({-500, -500, -10, -10}), 0);
}

TEST_F(main_window_test, the_initial_rectangle_is_fractions_of_the_main_monitor_or_pixels)
{
   pointer<counting_window> pfractions = make_pointer<counting_window>();
   pfractions->create_main_window();
   // The default rate rectangle on the 1000 by 800 main monitor: 0.05 × 1000 = 50, 0.05 × 800 =
   // 40, 0.89 × 1000 = 890, 0.89 × 800 = 712.
   EXPECT_EQ(pfractions->window_rectangle(), (rectangle_i32{50, 40, 890, 712}));
   EXPECT_TRUE(pfractions->m_bCreated);
   EXPECT_FALSE(pfractions->is_window_visible());

   pointer<counting_window> ppixels = make_pointer<counting_window>();
   ppixels->m_rectangleInitialRateOrSize = {100, 120, 740, 600};
   ppixels->create_main_window();
   EXPECT_EQ(ppixels->window_rectangle(), (rectangle_i32{100, 120, 740, 600}));
   // The client area has the same 640 by 480 size as the window rectangle.
   EXPECT_EQ(ppixels->client_rectangle(), (rectangle_i32{0, 0, 640, 480}));

   // Kept from a third monitor that is no longer there: the window opens on the main monitor.
   pointer<counting_window> pgone = make_pointer<counting_window>();
   pgone->m_rectangleInitialRateOrSize = {3000, 100, 3640, 580};
   pgone->create_main_window();
   // The kept 640 by 480 size is placed at the main monitor's default corner: 50 + 640 = 690, 40 +
   // 480 = 520.
   EXPECT_EQ(pgone->window_rectangle(), (rectangle_i32{50, 40, 690, 520}));
}

TEST_F(main_window_test, two_windows_cover_two_monitors_without_a_border)
{
   auto * pwindowing = platform::context::windowing();
   pointer<counting_window> pwindows[2] = {make_pointer<counting_window>(), make_pointer<counting_window>()};
   for (int i = 0; i < 2; ++i)
   {
      // As the live output does it: placed and displayed before the window exists.
      pwindows[i]->place(*pwindowing->monitor_rectangle(i));
      // Placing and displaying before creation is enough: the window is visible at once after
      // `create_main_window`.
      pwindows[i]->display(user::e_display_cover_without_border);
      pwindows[i]->create_main_window();
   }
   for (int i = 0; i < 2; ++i)
   {
      EXPECT_TRUE(pwindows[i]->is_window_visible());
      EXPECT_EQ(pwindows[i]->window_rectangle(), *pwindowing->monitor_rectangle(i));
      EXPECT_EQ(pwindowing->monitor_of(pwindows[i]->window_rectangle()), i);
   }
   // Moved to the other monitor, the window follows it.
   pwindows[0]->place(*pwindowing->monitor_rectangle(1));
   pwindows[0]->display(user::e_display_cover_without_border);
   EXPECT_EQ(pwindows[0]->window_rectangle(), *pwindowing->monitor_rectangle(1));
   pwindows[0]->hide();
   EXPECT_FALSE(pwindows[0]->is_window_visible());
}

TEST_F(main_window_test, moves_and_resizes_by_the_user_reach_the_routing)
{
   pointer<counting_window> pwindow = make_pointer<counting_window>();
   pwindow->create_main_window();
   pwindow->display();
   process_events();
   // Drops the messages from creating and displaying, so only the pushed events below are counted.
   pwindow->m_messages.clear();

   sdl_events::push_window_event(pwindow->window_id(), SDL_WINDOWEVENT_MOVED, 300, 200);
   sdl_events::push_window_event(pwindow->window_id(), SDL_WINDOWEVENT_SIZE_CHANGED, 500, 400);
   sdl_events::push_window_event(pwindow->window_id(), SDL_WINDOWEVENT_MOVED, 310, 200);
   process_events();
   // Each MOVED event gives one reposition, even when only one coordinate changes (300 to 310).
   EXPECT_EQ(pwindow->m_messages[e_message_reposition], 2);
   EXPECT_EQ(pwindow->m_messages[e_message_size], 1);
}

TEST_F(main_window_test, an_idle_window_does_not_redraw_and_posted_redraws_are_merged)
{
   pointer<counting_window> pwindow = make_pointer<counting_window>();
   pwindow->create_main_window();
   pwindow->display();
   pwindow->set_need_redraw();
   pwindow->post_redraw();
   process_events();
   const long long iDrawn = pwindow->draw_count();
   EXPECT_GE(iDrawn, 1);
   EXPECT_FALSE(pwindow->needs_redraw());

   // With no new marks, further passes draw nothing, so the count stays the same.
   process_events();
   process_events();
   EXPECT_EQ(pwindow->draw_count(), iDrawn);

   int iCallbacks = 0;
   pwindow->set_need_redraw({}, nullptr, [&] { ++iCallbacks; });
   pwindow->post_redraw();
   pwindow->set_need_redraw();
   pwindow->post_redraw();
   process_events();
   // Two mark-and-post pairs in one pass make a single frame, and the callback given with the
   // first mark runs once.
   EXPECT_EQ(pwindow->draw_count(), iDrawn + 1);
   EXPECT_EQ(iCallbacks, 1);
}

TEST_F(main_window_test, closing_the_last_window_by_default_ends_the_loop_and_the_quit_message_ends_it_too)
{
   pointer<counting_window> pwindow = make_pointer<counting_window>();
   pwindow->create_main_window();
   sdl_events::push_window_event(pwindow->window_id(), SDL_WINDOWEVENT_CLOSE);
   process_events();
   EXPECT_FALSE(pwindow->is_window());
   EXPECT_EQ(pwindow->m_messages[e_message_destroy], 1);
   EXPECT_TRUE(platform::context::event_loop()->is_quit_posted());

   platform::context::event_loop()->reset_quit();
   pointer<counting_window> pother = make_pointer<counting_window>();
   pother->create_main_window();
   pother->post_message(e_message_quit_application);
   // The message is only queued; the quit flag is set when the loop handles it.
   EXPECT_FALSE(platform::context::event_loop()->is_quit_posted());
   process_events();
   EXPECT_TRUE(platform::context::event_loop()->is_quit_posted());
   // The quit message ends the loop but leaves the window in place.
   EXPECT_TRUE(pother->is_window());
}

// A call asked for later wakes the loop when it falls due, with no event meanwhile; one for a
// window destroyed since is dropped.
TEST_F(main_window_test, a_delayed_call_wakes_the_idle_loop_unless_its_window_is_gone)
{
   pointer<counting_window> pwindow = make_pointer<counting_window>();
   pointer<counting_window> pgone = make_pointer<counting_window>();
   pwindow->create_main_window();
   pgone->create_main_window();
   process_events();
   std::vector<std::string> ran;
   // Due at once, but its window is destroyed before the loop runs, so it never runs.
   pgone->call_after(std::chrono::milliseconds(0), [&] { ran.push_back("gone"); });
   pgone->destroy_window();
   pwindow->call_after(std::chrono::milliseconds(60), [&] {
      ran.push_back("later");
      // Posting a quit here is what ends `run()` below.
      platform::context::event_loop()->post_quit();
   });
   // Asked for after the 60 ms call but due sooner, so it runs first: calls run in the order they
   // fall due, not the order they were asked for.
   pwindow->call_after(std::chrono::milliseconds(20), [&] { ran.push_back("sooner"); });
   platform::context::event_loop()->run();
   EXPECT_EQ(ran, (std::vector<std::string>{"sooner", "later"}));
}
