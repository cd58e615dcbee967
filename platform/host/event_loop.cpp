#include "host/event_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <limits>
#include <utility>

#include "host/context.h"
#include "host/main_window.h"
#include "host/portal_file_chooser.h"
#include "host/quit_signals.h"
#include "host/system.h"
#include "host/windowing.h"
#include "orvo/image.h"
#include "zelui/appearance.h"

namespace user
{

namespace
{

// How long one wait on the session bus lasts while the desktop's file chooser is open: SDL's
// events then wait at most this long.
constexpr std::chrono::milliseconds g_busWait(10);
// How long SDL's events are waited for at most while a link opener runs, before its end is looked
// for again: the longest a failed opener waits to be told.
constexpr std::chrono::milliseconds g_childWait(200);

// After this long without an event, the windows do the work they put off while the user was busy,
// and the picture memory kept for reuse goes back to the system: a rebuild that would reuse it
// comes with an edit, and none came.
constexpr std::chrono::milliseconds g_idleBeforeGivingBack(2000);

// The window an input or window event belongs to; 0 for events of no window.
std::uint32_t window_id_of(const SDL_Event & event)
{
   switch (event.type)
   {
   case SDL_WINDOWEVENT: return event.window.windowID;
   case SDL_KEYDOWN:
   case SDL_KEYUP: return event.key.windowID;
   case SDL_TEXTINPUT: return event.text.windowID;
   case SDL_MOUSEMOTION: return event.motion.windowID;
   case SDL_MOUSEBUTTONDOWN:
   case SDL_MOUSEBUTTONUP: return event.button.windowID;
   case SDL_MOUSEWHEEL: return event.wheel.windowID;
   default: return 0;
   }
}

// A failure in one event's (or call's) handling is reported and the application goes on, so that
// the user's open document is not lost to it.
template <typename Work>
void run_guarded(const char * pszWhat, const Work & work)
{
   try
   {
      work();
   }
   catch (const std::exception & e)
   {
      std::fprintf(stderr, "brisvane: %s could not be handled: %s\n", pszWhat, e.what());
   }
}

// SDL's wait in whole milliseconds until the time, rounded up so that the wait never ends early.
int milliseconds_until(std::chrono::steady_clock::time_point time)
{
   const auto left = std::chrono::ceil<std::chrono::milliseconds>(time - std::chrono::steady_clock::now());
   return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, std::numeric_limits<int>::max()));
}

} // namespace

void event_loop::run()
{
   const quit_signals signals([this] { post_quit(); });
   SDL_Event event;
   while (!m_bQuit && wait_event(event))
   {
      m_bIdle = false;
      dispatch_guarded(event);
   }
}

bool event_loop::wait_event(SDL_Event & event)
{
   // While the desktop's file chooser has a request out, the wait takes turns between SDL's
   // queue and the session bus's descriptor, so that the chooser's answer is handled here, on
   // the UI thread; while a link opener runs, SDL's wait is cut short now and then to look for
   // its end; otherwise SDL alone wakes the loop, but for the delayed calls that fall due.
   platform::portal_file_chooser * pchooser = platform::context::file_chooser();
   platform::system * psystem = platform::context::system();
   while ((pchooser->is_waiting() || psystem->is_waiting()) && !m_bQuit)
   {
      run_due_calls();
      psystem->collect_ended();
      if (!pchooser->is_waiting())
      {
         if (SDL_WaitEventTimeout(&event, static_cast<int>(g_childWait.count())))
         {
            return true;
         }
         continue;
      }
      if (SDL_PollEvent(&event))
      {
         return true;
      }
      pchooser->serve(g_busWait);
   }
   const clock::time_point idleSince = clock::now();
   for (;;)
   {
      run_due_calls();
      if (m_bQuit)
      {
         return false;
      }
      // The windows' idle work, and pixel memory kept for reuse, wait for a while without input.
      std::optional<clock::time_point> owake = next_due();
      const bool bIdleWorkDue = !m_bIdle || image::kept_pixel_memory() > 0;
      if (bIdleWorkDue)
      {
         owake = std::min(owake.value_or(clock::time_point::max()), idleSince + g_idleBeforeGivingBack);
      }
      if (!owake)
      {
         return SDL_WaitEvent(&event);
      }
      if (SDL_WaitEventTimeout(&event, milliseconds_until(*owake)))
      {
         return true;
      }
      if (bIdleWorkDue && clock::now() >= idleSince + g_idleBeforeGivingBack)
      {
         do_idle_work();
      }
   }
}

void event_loop::do_idle_work()
{
   if (!std::exchange(m_bIdle, true))
   {
      for (main_window * pwindow : platform::context::windowing()->windows())
      {
         if (appearance * pappearance = pwindow->get_appearance())
         {
            pappearance->on_window_idle();
         }
      }
   }
   image::give_back_kept_pixel_memory();
}

bool event_loop::process_pending_events()
{
   // SDL ends a round of polling at the events that were queued when it began; the events that
   // handlers queue (a redraw, a posted message) come in the next rounds. A bound keeps a handler
   // that always queues another event from holding the caller here.
   const int iRounds = 64;
   platform::portal_file_chooser * pchooser = platform::context::file_chooser();
   for (int i = 0; i < iRounds && !m_bQuit; ++i)
   {
      run_due_calls();
      platform::context::system()->collect_ended();
      if (pchooser->is_waiting())
      {
         pchooser->serve(std::chrono::milliseconds(0));
      }
      SDL_Event event;
      while (!m_bQuit && SDL_PollEvent(&event))
      {
         dispatch_guarded(event);
      }
      if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
      {
         break;
      }
   }
   return !m_bQuit;
}

void event_loop::dispatch_guarded(SDL_Event & event)
{
   run_guarded("an event", [&] { dispatch(event); });
}

void event_loop::post_quit()
{
   SDL_Event event{};
   event.type = SDL_QUIT;
   SDL_PushEvent(&event);
}

void event_loop::call_after(main_window * pwindow, std::chrono::milliseconds delay, const function<void()> & call)
{
   m_calls.push_back({clock::now() + delay, pwindow->window_id(), call});
}

void event_loop::run_due_calls()
{
   const clock::time_point now = clock::now();
   std::vector<delayed_call> due;
   std::erase_if(m_calls, [&](delayed_call & call) {
      if (call.m_due > now)
      {
         return false;
      }
      due.push_back(std::move(call));
      return true;
   });
   for (const delayed_call & call : due)
   {
      main_window * pwindow = platform::context::windowing()->find_window(call.m_uWindow);
      if (!pwindow)
      {
         continue;
      }
      pointer<main_window> pkeep(pwindow);
      run_guarded("a delayed call", call.m_call);
   }
}

std::optional<event_loop::clock::time_point> event_loop::next_due() const
{
   if (m_calls.empty())
   {
      return std::nullopt;
   }
   return std::ranges::min(m_calls, {}, &delayed_call::m_due).m_due;
}

void event_loop::post_redraw(main_window * pwindow)
{
   push(e_post_redraw, pwindow, nullptr);
}

void event_loop::post_message(main_window * pwindow, pointer<message::message> pmessage)
{
   // The event holds a reference until the loop delivers the message.
   pmessage->increment_reference_count();
   push(e_post_message, pwindow, pmessage.get());
}

void event_loop::post_monitors_changed()
{
   if (!m_bMonitorsChangePosted)
   {
      m_bMonitorsChangePosted = push(e_post_monitors_changed, nullptr, nullptr);
   }
}

std::uint32_t event_loop::user_event_type()
{
   if (m_uUserEventType == 0)
   {
      m_uUserEventType = SDL_RegisterEvents(1);
   }
   return m_uUserEventType;
}

bool event_loop::push(enum_post epost, main_window * pwindow, particle * pparticle)
{
   SDL_Event event{};
   event.type = user_event_type();
   event.user.code = epost;
   event.user.windowID = pwindow ? pwindow->window_id() : 0;
   event.user.data1 = pparticle;
   const bool bQueued = SDL_PushEvent(&event) == 1;
   if (!bQueued && pparticle)
   {
      pparticle->release();
   }
   return bQueued;
}

void event_loop::dispatch(SDL_Event & event)
{
   if (event.type == SDL_QUIT)
   {
      m_bQuit = true;
      return;
   }
   if (m_uUserEventType != 0 && event.type == m_uUserEventType)
   {
      dispatch_posted(event);
      return;
   }
   // Where SDL tells of a monitor connected, removed or turned, the windows are told as of a
   // change that the X server told.
   if (event.type == SDL_DISPLAYEVENT && event.display.event != SDL_DISPLAYEVENT_NONE)
   {
      platform::context::windowing()->on_monitors_changed();
      return;
   }
   if (main_window * pwindow = platform::context::windowing()->find_window(window_id_of(event)))
   {
      // The window may be released by what the event does; keep it until the event is done.
      pointer<main_window> pkeep(pwindow);
      pwindow->handle_event(event);
   }
}

void event_loop::dispatch_posted(SDL_Event & event)
{
   if (event.user.code == e_post_monitors_changed)
   {
      m_bMonitorsChangePosted = false;
      platform::context::windowing()->on_monitors_changed();
      return;
   }
   auto * pparticle = static_cast<particle *>(event.user.data1);
   main_window * pwindow = platform::context::windowing()->find_window(event.user.windowID);
   if (pwindow)
   {
      pointer<main_window> pkeep(pwindow);
      if (event.user.code == e_post_redraw)
      {
         pwindow->redraw_now();
      }
      else if (auto * pmessage = dynamic_cast<message::message *>(pparticle))
      {
         pwindow->route_message(pmessage);
      }
   }
   // A message for a window that is gone is dropped with its reference.
   if (pparticle)
   {
      pparticle->release();
   }
}

} // namespace user
