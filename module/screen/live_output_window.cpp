/*
 * Runs the borderless window that shows the live output on one monitor. Message routing hooks
 * creation, close and display changes. On creation it builds a LiveOutputScreen that gets this
 * window and the controller, so set_global must already have been called. cover places the window
 * on a monitor rectangle and stretches the screen's canvas over it, and switch_off only hides it.
 * A display change that leaves no monitor with exactly the placed rectangle switches the window
 * off.
 */
#include "screen/live_output_window.h"

#include "host/context.h"
#include "host/message.h"
#include "host/windowing.h"
#include "screen/LiveOutputScreen.h"
#include "screen/MainImpact.h"

namespace Tarvossa_BrisvanePro
{

live_output_window::live_output_window()
{
   m_rectangleInitialRateOrSize = {0.05, 0.05, 0.89, 0.89};
}

live_output_window::~live_output_window()
{
   // The screen goes first: its canvas may still ask this window for redraws while it goes.
   set_appearance(nullptr);
   m_pscreen.reset();
}

void live_output_window::install_message_routing(channel * pchannel)
{
   user::main_window::install_message_routing(pchannel);
   pchannel->add_message_handler(e_message_create, [this](message::message * pmessage) { on_create(pmessage); });
   // An empty handler: destroying needs no work here, since the screen is released in the
   // destructor.
   pchannel->add_message_handler(e_message_destroy, [](message::message *) {});
   pchannel->add_message_handler(e_message_close, [this](message::message * pmessage) { on_close(pmessage); });
   pchannel->add_message_handler(e_message_display_change, [this](message::message *) { on_display_change(); });
}

void live_output_window::on_create(message::message * pmessage)
{
   // The base handling runs first; if it finishes the message, creation stopped and no screen is
   // built.
   pmessage->previous();
   if (pmessage->is_finished())
   {
      return;
   }
   m_pscreen = make_pointer<LiveOutputScreen>(this, m_pglobal);
   set_appearance(m_pscreen->appearance());
}

void live_output_window::on_close(message::message * pmessage)
{
   // Finishing the message keeps the base close handling from acting on it; the screen's own
   // on_close decides what closing means.
   pmessage->set_finished();
   if (m_pscreen)
   {
      m_pscreen->on_close();
   }
}

void live_output_window::cover(const rectangle_i32 & rectangleMonitor)
{
   // The rectangle is placed as the requested layout, which is what is_monitor_there later
   // compares against the monitors.
   place(rectangleMonitor, user::e_layout_requested);
   display(user::e_display_cover_without_border, user::e_activation_default);
   // Without a screen or canvas only the window is placed and shown.
   if (MainImpact * pcanvas = m_pscreen ? m_pscreen->canvas() : nullptr)
   {
      // The canvas starts at the window's origin and takes the monitor's size, so the raster maps
      // 1:1 onto the monitor's pixels.
      pcanvas->set_position({0, 0});
      pcanvas->set_size(rectangleMonitor.size());
      pcanvas->set_visible(true);
   }
   set_need_layout();
   set_need_redraw();
   post_redraw();
}

void live_output_window::switch_off()
{
   hide();
   set_need_layout();
   set_need_redraw();
   post_redraw();
}

void live_output_window::on_display_change()
{
   // An LED processor on a monitor that is gone shows nothing, and the window would stand where
   // no monitor is, holding the screen saver off.
   if (is_window_visible() && !is_monitor_there())
   {
      switch_off();
   }
}

bool live_output_window::is_monitor_there()
{
   user::windowing * pwindowing = platform::context::windowing();
   const rectangle_i32 rectangle = window_rectangle(user::e_layout_requested);
   // The match must be exact. For example, a window placed on {0, 0, 1920, 1080} finds no monitor
   // once that monitor reports {0, 0, 2560, 1440}, and the window is switched off.
   for (int i = 0; i < pwindowing->monitor_count(); ++i)
   {
      if (pwindowing->monitor_rectangle(i) == rectangle)
      {
         return true;
      }
   }
   return false;
}

void live_output_window::on_layout(zel2d::context * pcontext)
{
   const rectangle_i32 rectangle = client_rectangle(user::e_layout_current);
   // A client area with zero or negative width or height gets no layout at all.
   if (rectangle.width() <= 0 || rectangle.height() <= 0)
   {
      return;
   }
   user::main_window::on_layout(pcontext);
}

} // namespace Tarvossa_BrisvanePro
