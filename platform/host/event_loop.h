#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/message.h"
#include "orvo/function.h"

union SDL_Event;

namespace user
{

class main_window;

// The UI thread's loop: it waits for SDL events and hands them to the windows they belong to.
// Posted redraws and messages travel as SDL user events, so that a window that has nothing to do
// leaves the loop asleep.
class event_loop
{
public:
   // Handles events until the quit message arrives; SIGTERM and SIGINT post it meanwhile.
   void run();
   // Handles the events already queued, without waiting; false once the quit message arrived.
   bool process_pending_events();

   // Ends `run`; may be called from any thread.
   void post_quit();
   bool is_quit_posted() const noexcept { return m_bQuit; }
   // Forgets an earlier quit (a test runs the loop more than once).
   void reset_quit() noexcept { m_bQuit = false; }

   // Wakes the loop to redraw the window.
   void post_redraw(main_window * pwindow);
   // Delivers the message to the window from the loop, after the current event.
   void post_message(main_window * pwindow, pointer<message::message> pmessage);
   // Runs `call` from the loop once `delay` has passed, while the window is still there; the
   // loop wakes for it even when no event comes. Only from the UI thread.
   void call_after(main_window * pwindow, std::chrono::milliseconds delay, const function<void()> & call);
   // Tells the windows from the loop that the monitors changed (user::windowing), once for the
   // notices that came before the loop got to it.
   void post_monitors_changed();

private:
   using clock = std::chrono::steady_clock;

   struct delayed_call
   {
      clock::time_point m_due;
      std::uint32_t m_uWindow;
      function<void()> m_call;
   };

   enum enum_post : std::int32_t
   {
      e_post_redraw = 1,
      e_post_message = 2,
      e_post_monitors_changed = 3,
   };

   std::uint32_t user_event_type();
   bool wait_event(SDL_Event & event);
   // Queues the post; false when SDL's queue took none.
   bool push(enum_post epost, main_window * pwindow, particle * pparticle);
   void dispatch_guarded(SDL_Event & event);
   void dispatch(SDL_Event & event);
   void dispatch_posted(SDL_Event & event);
   // Runs the delayed calls that are due; those they ask for wait for a later turn.
   void run_due_calls();
   std::optional<clock::time_point> next_due() const;
   // After a while without input: the windows are told once (until the next event), and the pixel
   // memory kept for reuse goes back to the system.
   void do_idle_work();

   std::uint32_t m_uUserEventType = 0;
   std::vector<delayed_call> m_calls;
   bool m_bQuit = false;
   // The windows did their idle work since the last event.
   bool m_bIdle = false;
   bool m_bMonitorsChangePosted = false;
};

} // namespace user
