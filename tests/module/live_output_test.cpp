#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "core/Global.h"
#include "host/event_loop.h"
#include "running_application.h"
#include "screen/LiveOutputScreen.h"
#include "screen/MainImpact.h"
#include "screen/live_output_window.h"
#include "zelui/Screen.h"

using namespace Tarvossa_BrisvanePro;

namespace
{

// The module's application running on SDL's offscreen video, with a private data folder, two
// monitors and a controller whose document the live output shows.
class live_output : public testing::Test, protected running_application
{
protected:
   live_output()
   {
      start_offscreen({{0, 0, 1000, 800}, {1000, 0, 2920, 1080}});
      m_pglobal = make_pointer<Global>();
   }

   ~live_output() override
   {
      stop();
   }

   live_output_window * window() const { return m_papplication->get_live_output_window(); }
   void switch_to(long long iMonitor) { m_papplication->set_live_output_to_monitor(m_pglobal.get(), iMonitor); }

   pointer<Global> m_pglobal;
};

TEST_F(live_output, SwitchingOffWithoutAWindowDoesNothing)
{
   switch_to(-1);
   EXPECT_EQ(window(), nullptr);
}

TEST_F(live_output, OneWindowCoversTheChosenMonitorAndMoves)
{
   switch_to(1);
   live_output_window * pwindow = window();
   ASSERT_NE(pwindow, nullptr);
   EXPECT_EQ(pwindow->get_global(), m_pglobal.get());
   EXPECT_TRUE(pwindow->is_window_visible());
   EXPECT_EQ(pwindow->window_rectangle(user::e_layout_requested), (rectangle_i32{1000, 0, 2920, 1080}));
   ASSERT_NE(pwindow->get_screen(), nullptr);
   MainImpact * pcanvas = pwindow->get_screen()->canvas();
   ASSERT_NE(pcanvas, nullptr);
   EXPECT_TRUE(pcanvas->is_live_output());
   EXPECT_EQ(pcanvas->position(), (point_type<int>{0, 0}));
   EXPECT_EQ(pcanvas->size(), (size_type<int>{1920, 1080}));

   switch_to(0);
   EXPECT_EQ(window(), pwindow);
   EXPECT_EQ(pwindow->window_rectangle(user::e_layout_requested), (rectangle_i32{0, 0, 1000, 800}));
   EXPECT_EQ(pcanvas->size(), (size_type<int>{1000, 800}));
}

TEST_F(live_output, SwitchingOffHidesAndSwitchingOnReusesTheWindow)
{
   switch_to(1);
   live_output_window * pwindow = window();
   LiveOutputScreen * pscreen = pwindow->get_screen();
   switch_to(-1);
   EXPECT_EQ(window(), pwindow);
   EXPECT_FALSE(pwindow->is_window_visible());
   switch_to(1);
   EXPECT_EQ(window(), pwindow);
   EXPECT_EQ(pwindow->get_screen(), pscreen);
   EXPECT_TRUE(pwindow->is_window_visible());
}

TEST_F(live_output, MonitorThatIsNotThereShowsNothing)
{
   switch_to(2);
   EXPECT_EQ(window(), nullptr);
}

// The monitors changed, as SDL tells it where it reports such changes: the windows hear of it from
// the event loop.
void tell_monitors_changed(SDL_DisplayEventID eevent)
{
   SDL_Event event{};
   event.type = SDL_DISPLAYEVENT;
   event.display.event = static_cast<Uint8>(eevent);
   SDL_PushEvent(&event);
   platform::context::event_loop()->process_pending_events();
}

TEST_F(live_output, EndsWhenNoMonitorHasItsRectangleAnyMore)
{
   switch_to(1);
   live_output_window * pwindow = window();

   // Another monitor goes: its own, now the first, keeps it.
   m_pmonitors->set({{1000, 0, 2920, 1080}});
   tell_monitors_changed(SDL_DISPLAYEVENT_DISCONNECTED);
   EXPECT_TRUE(pwindow->covers_a_monitor());

   // Its own monitor takes another mode: the window would cover another rectangle than the monitor's.
   m_pmonitors->set({{1000, 0, 2280, 720}});
   tell_monitors_changed(SDL_DISPLAYEVENT_ORIENTATION);
   EXPECT_FALSE(pwindow->is_window_visible());

   // The monitors back, it stays off until chosen again, and then shows in the same window.
   m_pmonitors->set({{0, 0, 1000, 800}, {1000, 0, 2920, 1080}});
   tell_monitors_changed(SDL_DISPLAYEVENT_CONNECTED);
   EXPECT_FALSE(pwindow->is_window_visible());
   switch_to(1);
   EXPECT_EQ(window(), pwindow);
   EXPECT_TRUE(pwindow->covers_a_monitor());

   // Its monitor goes.
   m_pmonitors->set({{0, 0, 1000, 800}});
   tell_monitors_changed(SDL_DISPLAYEVENT_DISCONNECTED);
   EXPECT_FALSE(pwindow->is_window_visible());
   EXPECT_FALSE(pwindow->covers_a_monitor());
}

TEST_F(live_output, CloseAsksNothingAndKeepsTheWindow)
{
   switch_to(1);
   EXPECT_TRUE(window()->send_message(e_message_close));
   EXPECT_TRUE(window()->is_window());
}

TEST_F(live_output, CanvasFillsTheResizedScreen)
{
   auto pscreen = make_pointer<LiveOutputScreen>(nullptr, m_pglobal.get());
   pscreen->resize_event({640, 360});
   EXPECT_EQ(pscreen->canvas()->position(), (point_type<int>{0, 0}));
   EXPECT_EQ(pscreen->canvas()->size(), (size_type<int>{640, 360}));
   EXPECT_EQ(pscreen->caption(), "Brisvane LED Pro Live Output");
}

} // namespace
