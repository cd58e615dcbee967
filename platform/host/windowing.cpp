/*
 * Keeps the application's list of open windows and answers monitor questions through a replaceable
 * monitor source. The source starts as a plain monitor_source. The first window added on X11 may
 * switch it to the X server's RandR monitors, whose change callback posts a monitors-changed
 * notice to the event loop. Removing the last window drops those X monitors again, unless a source
 * was given explicitly. The icon is converted once to straight RGBA and then handed to each SDL
 * window on request.
 */
#include "host/windowing.h"

#include <SDL.h>

#include <algorithm>

#include "host/context.h"
#include "host/event_loop.h"
#include "host/main_window.h"
#include "orvo/image32.h"

namespace user
{

windowing::windowing() : m_psource(make_pointer<monitor_source>())
{
}

windowing::~windowing() = default;

int windowing::monitor_count()
{
   return m_psource->monitor_count();
}

std::optional<rectangle_i32> windowing::monitor_rectangle(long long iMonitor)
{
   // The range check comes before the cast to int, so a large 64-bit index can never narrow into a
   // valid one.
   if (iMonitor < 0 || iMonitor >= monitor_count())
   {
      return std::nullopt;
   }
   return m_psource->monitor_rectangle(static_cast<int>(iMonitor));
}

int windowing::monitor_of(const rectangle_i32 & rectangle)
{
   const int iCount = monitor_count();
   // Only a strictly larger overlap replaces the current best, so a rectangle touching no monitor
   // gives 0 and ties go to the lower index: overlaps of 0, 300 and 300 give monitor 1.
   int iBest = iCount > 0 ? 0 : -1;
   long long iBestArea = 0;
   for (int i = 0; i < iCount; ++i)
   {
      const long long iArea = m_psource->monitor_rectangle(i).intersection(rectangle).area();
      if (iArea > iBestArea)
      {
         iBest = i;
         iBestArea = iArea;
      }
   }
   return iBest;
}

rectangle_i32 windowing::main_monitor_rectangle()
{
   // With no monitor, monitor_rectangle(0) fails the range check and gives nullopt.
   return monitor_rectangle(0).value_or(rectangle_i32{0, 0, 1024, 768});
}

void windowing::set_monitor_source(pointer<monitor_source> psource)
{
   m_bSourceGiven = static_cast<bool>(psource);
   // A null source falls back to the followed X monitors if there are any, otherwise to a fresh
   // default source.
   m_psource = psource ? psource : m_pxmonitors ? pointer<monitor_source>(m_pxmonitors) : make_pointer<monitor_source>();
}

void windowing::on_monitors_changed()
{
   // A window may go while it takes the message: each is held until its message is handled.
   const std::vector<main_window *> windows = m_windows;
   for (main_window * pwindow : windows)
   {
      pointer<main_window> pkeep(pwindow);
      pwindow->send_message(e_message_display_change);
   }
}

void windowing::add_window(main_window * pwindow)
{
   // Adding the same window twice keeps one entry, but X monitors are still tried for it.
   if (std::find(m_windows.begin(), m_windows.end(), pwindow) == m_windows.end())
   {
      m_windows.push_back(pwindow);
   }
   follow_x_monitors(pwindow);
}

void windowing::follow_x_monitors(main_window * pwindow)
{
   // Only one follower exists at a time; later windows share it.
   if (m_pxmonitors)
   {
      return;
   }
   // A null result (not X11, or RandR below 1.5) leaves the source as it was, and the next window
   // added tries again.
   m_pxmonitors = x_randr_monitors::follow(SDL_GetWindowFromID(pwindow->window_id()),
                                           [] { platform::context::event_loop()->post_monitors_changed(); });
   if (m_pxmonitors && !m_bSourceGiven)
   {
      m_psource = m_pxmonitors;
   }
}

void windowing::remove_window(main_window * pwindow)
{
   // Removing a window that is not in the list changes nothing.
   std::erase(m_windows, pwindow);
   if (m_windows.empty() && m_pxmonitors)
   {
      // The X connection closes with SDL's video system, which may stop once no window is left.
      if (!m_bSourceGiven)
      {
         m_psource = make_pointer<monitor_source>();
      }
      m_pxmonitors.reset();
   }
}

main_window * windowing::find_window(std::uint32_t uWindowId) const
{
   for (main_window * pwindow : m_windows)
   {
      if (pwindow->window_id() == uWindowId)
      {
         return pwindow;
      }
   }
   return nullptr;
}

void windowing::destroy_all_windows()
{
   // Destroying a window removes it from the list, so work on a copy.
   const std::vector<main_window *> windows = m_windows;
   for (main_window * pwindow : windows)
   {
      pwindow->destroy_window();
   }
}

void windowing::set_window_icon(const image::image & icon)
{
   m_sizeIcon = {icon.width(), icon.height()};
   // Four bytes per pixel: a 48 x 48 icon gives 192-byte rows and 9216 bytes in all.
   const auto iRowBytes = static_cast<std::size_t>(icon.width()) * 4;
   m_iconRgba.resize(iRowBytes * static_cast<std::size_t>(icon.height()));
   for (int y = 0; y < icon.height(); ++y)
   {
      // Converting row by row through row(y) honours the stride, so a picture placed in another
      // picture's rows converts correctly.
      image32_t::to_straight_rgba(icon.row(y), icon.width(), m_iconRgba.data() + iRowBytes * static_cast<std::size_t>(y));
   }
}

void windowing::show_window_icon(SDL_Window * pwindow) const
{
   if (m_iconRgba.empty())
   {
      return;
   }
   // SDL copies the pixels into the window's icon property: the surface only lends them.
   SDL_Surface * psurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t *>(m_iconRgba.data()), m_sizeIcon.width,
                                                               m_sizeIcon.height, 32, m_sizeIcon.width * 4, SDL_PIXELFORMAT_RGBA32);
   if (psurface)
   {
      SDL_SetWindowIcon(pwindow, psurface);
      SDL_FreeSurface(psurface);
   }
}

void windowing::update_screen_saver()
{
   // Recomputed over all windows on every call, so the order of show and hide events does not
   // matter.
   if (std::ranges::any_of(m_windows, [](main_window * pwindow) { return pwindow->covers_a_monitor(); }))
   {
      SDL_DisableScreenSaver();
   }
   else
   {
      SDL_EnableScreenSaver();
   }
}

} // namespace user
