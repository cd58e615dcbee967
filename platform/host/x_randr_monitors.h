#pragma once

#include <vector>

#include "host/monitor_source.h"
#include "orvo/function.h"
#include "orvo/pointer.h"

struct SDL_Window;
union SDL_Event;
struct _XDisplay;
union _XEvent;

namespace user
{

// The monitors as the X server's RandR extension lists them, kept up to date. SDL reads its
// displays once, when its video system starts, and on X11 tells no change of them afterwards: a
// monitor switched off would still be offered, and a window placed on it would stand nowhere.
//
// It listens on the X connection of SDL's windows. The X server's notices of changed outputs,
// CRTCs and screen size reach it through SDL's window-system events, which it asks SDL for while
// it lives (the event loop passes them over). Each notice is told through `onchange`, on the UI
// thread, while SDL reads the X server's events; the list is read again the next time it is
// asked for.
class x_randr_monitors : public monitor_source
{
public:
   // Follows the monitors of the X server that shows the window. Null where the window is not on
   // X11, or where the server's RandR cannot list monitors (before version 1.5): SDL's displays
   // serve there. One at a time: the window-system events are SDL's, on or off for the program.
   static pointer<x_randr_monitors> follow(SDL_Window * pwindow, function<void()> onchange);

   x_randr_monitors(_XDisplay * pdisplay, int iEventBase, function<void()> onchange);
   // Stops listening. Runs before SDL closes the X connection.
   ~x_randr_monitors() override;

   x_randr_monitors(const x_randr_monitors &) = delete;
   x_randr_monitors & operator=(const x_randr_monitors &) = delete;

   // The active monitors, the primary one first, then in the X server's order.
   int monitor_count() override;
   rectangle_i32 monitor_rectangle(int iMonitor) override;

private:
   // SDL's event watch: tells the RandR notices among the window-system events.
   static int watch_event(void * pdata, SDL_Event * pevent);
   void take_x_event(_XEvent & event);
   void read_monitors_when_stale();

   _XDisplay * m_pdisplay;
   int m_iEventBase;
   function<void()> m_onchange;
   bool m_bStale = true;
   std::vector<rectangle_i32> m_monitors;
};

} // namespace user
