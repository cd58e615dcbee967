#include "host/x_randr_monitors.h"

#include <utility>

// X's own headers name a type `pointer`, as the platform names its counted pointer: theirs is
// left out (nothing here uses it).
#define _XTYPEDEF_POINTER
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace user
{

namespace
{

// What the X server tells when a monitor comes, goes, moves or changes its mode.
constexpr long g_lRandrNotices = RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;

// The X connection of SDL's window; null for a window that is not on X11.
Display * x_display_of(SDL_Window * pwindow)
{
   SDL_SysWMinfo info;
   SDL_VERSION(&info.version);
   if (!pwindow || !SDL_GetWindowWMInfo(pwindow, &info) || info.subsystem != SDL_SYSWM_X11)
   {
      return nullptr;
   }
   return info.info.x11.display;
}

// Whether the X server's RandR lists monitors (XRRGetMonitors, from version 1.5 on); gives the
// number of its first event.
bool lists_monitors(Display * pdisplay, int & iEventBase)
{
   int iErrorBase = 0;
   int iMajor = 0;
   int iMinor = 0;
   return XRRQueryExtension(pdisplay, &iEventBase, &iErrorBase) && XRRQueryVersion(pdisplay, &iMajor, &iMinor) &&
          (iMajor > 1 || (iMajor == 1 && iMinor >= 5));
}

} // namespace

pointer<x_randr_monitors> x_randr_monitors::follow(SDL_Window * pwindow, function<void()> onchange)
{
   Display * pdisplay = x_display_of(pwindow);
   int iEventBase = 0;
   if (!pdisplay || !lists_monitors(pdisplay, iEventBase))
   {
      return {};
   }
   return make_pointer<x_randr_monitors>(pdisplay, iEventBase, std::move(onchange));
}

x_randr_monitors::x_randr_monitors(Display * pdisplay, int iEventBase, function<void()> onchange) :
   m_pdisplay(pdisplay), m_iEventBase(iEventBase), m_onchange(std::move(onchange))
{
   XRRSelectInput(m_pdisplay, DefaultRootWindow(m_pdisplay), g_lRandrNotices);
   SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
   SDL_AddEventWatch(watch_event, this);
}

x_randr_monitors::~x_randr_monitors()
{
   SDL_DelEventWatch(watch_event, this);
   SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
   XRRSelectInput(m_pdisplay, DefaultRootWindow(m_pdisplay), 0);
}

int x_randr_monitors::watch_event(void * pdata, SDL_Event * pevent)
{
   // SDL runs the watch on whichever thread pushes an event; window-system events come only from
   // the UI thread, which reads the X server's events.
   if (pevent->type == SDL_SYSWMEVENT && pevent->syswm.msg && pevent->syswm.msg->subsystem == SDL_SYSWM_X11)
   {
      static_cast<x_randr_monitors *>(pdata)->take_x_event(pevent->syswm.msg->msg.x11.event);
   }
   return 1;
}

void x_randr_monitors::take_x_event(XEvent & event)
{
   if (event.xany.display != m_pdisplay)
   {
      return;
   }
   const int iNotice = event.type - m_iEventBase;
   if (iNotice != RRScreenChangeNotify && iNotice != RRNotify)
   {
      return;
   }
   // Xlib keeps the screen's size of its own, which the screen's notice brings up to date.
   XRRUpdateConfiguration(&event);
   m_bStale = true;
   if (m_onchange)
   {
      m_onchange();
   }
}

void x_randr_monitors::read_monitors_when_stale()
{
   if (!m_bStale)
   {
      return;
   }
   m_bStale = false;
   m_monitors.clear();
   int iCount = 0;
   XRRMonitorInfo * pmonitors = XRRGetMonitors(m_pdisplay, DefaultRootWindow(m_pdisplay), True, &iCount);
   for (int i = 0; i < iCount; ++i)
   {
      const XRRMonitorInfo & monitor = pmonitors[i];
      const rectangle_i32 rectangle = rectangle_i32::from({monitor.x, monitor.y}, {monitor.width, monitor.height});
      // The primary monitor comes first, as it does among SDL's displays.
      m_monitors.insert(monitor.primary ? m_monitors.begin() : m_monitors.end(), rectangle);
   }
   if (pmonitors)
   {
      XRRFreeMonitors(pmonitors);
   }
}

int x_randr_monitors::monitor_count()
{
   read_monitors_when_stale();
   return static_cast<int>(m_monitors.size());
}

rectangle_i32 x_randr_monitors::monitor_rectangle(int iMonitor)
{
   read_monitors_when_stale();
   return m_monitors.at(static_cast<std::size_t>(iMonitor));
}

} // namespace user
