/*
 * Hosts the application's root MainScreen. The screen object is made when the particle is
 * initialized, and its children are built when the window is created. From then on every resize or
 * move saves the application's settings. Both the close message and the close box go to the
 * screen's on_close, and display changes reach the top menu's follow_monitors. m_bCreated
 * separates rectangles seen during creation from those the user chooses.
 */
#include "screen/main_window.h"

#include "panels/TopMenu.h"
#include "screen/MainScreen.h"

namespace Tarvossa_BrisvanePro
{

main_window::main_window()
{
   m_rectangleInitialRateOrSize = {0.05, 0.05, 0.89, 0.89};
}

main_window::~main_window()
{
   // The screen goes first: its widgets may still ask this window for redraws while they go.
   set_appearance(nullptr);
   m_pscreen.reset();
}

void main_window::on_initialize_particle()
{
   // The base initialization runs before the screen is made.
   app_consumer_base<application, user::main_window>::on_initialize_particle();
   m_pscreen = make_pointer<MainScreen>(this);
}

void main_window::install_message_routing(channel * pchannel)
{
   user::main_window::install_message_routing(pchannel);
   pchannel->add_message_handler(e_message_create, [this](message::message * pmessage) { on_create(pmessage); });
   pchannel->add_message_handler(e_message_destroy, [](message::message *) {});
   pchannel->add_message_handler(e_message_close, [this](message::message * pmessage) { on_close(pmessage); });
   pchannel->add_message_handler(e_message_size, [this](message::message * pmessage) { on_size_or_reposition(pmessage); });
   pchannel->add_message_handler(e_message_reposition,
                                 [this](message::message * pmessage) { on_size_or_reposition(pmessage); });
   pchannel->add_message_handler(e_message_display_change, [this](message::message *) { on_display_change(); });
}

void main_window::on_control_box_close()
{
   if (m_pscreen)
   {
      m_pscreen->on_close();
   }
}

void main_window::on_create(message::message * pmessage)
{
   pmessage->previous();
   // Without a screen nothing is built and m_bCreated stays false, so later size and move messages
   // never save settings.
   if (pmessage->is_finished() || !m_pscreen)
   {
      return;
   }
   m_pscreen->create_main_screen();
   set_appearance(m_pscreen->appearance());
   // Set only after the children and the appearance exist, so only later size and move messages
   // save.
   m_bCreated = true;
}

void main_window::on_size_or_reposition(message::message *)
{
   // Before the screen is built the rectangle is the one being created, not one the user chose.
   if (!m_bCreated)
   {
      return;
   }
   // Without an application object nothing is saved.
   if (application * papplication = get_app())
   {
      papplication->save_settings();
   }
}

void main_window::on_display_change()
{
   if (TopMenu * ptopmenu = m_pscreen ? m_pscreen->top_menu() : nullptr)
   {
      ptopmenu->follow_monitors();
   }
}

void main_window::on_close(message::message * pmessage)
{
   // Finishing the message keeps the base close handling from acting; the quit question comes from
   // the screen through on_control_box_close.
   pmessage->set_finished();
   on_control_box_close();
}

} // namespace Tarvossa_BrisvanePro
