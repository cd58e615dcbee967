/*
 * Gives the tool windows their shared behaviour. The constructor adds the close button and a
 * layout hook that fits the window to its controls. Stored visibility is flipped here and handed
 * to the screen link, which saves it and applies it. relayout_screen_on_next_frame swaps in a hook
 * that also lays out the parent.
 */
#include "toolwindows/SettingsBaseWindow.h"

#include "core/screen_link.h"
#include "zelui/Button.h"
#include "zelui/TextBox.h"

namespace Tarvossa_BrisvanePro
{

SettingsBaseWindow::SettingsBaseWindow(zelui::Widget * pparent, Global * pglobal, scoped_string_base strTitle) :
   zelui::Window(pparent, strTitle), SettingsFromLayer(pglobal)
{
   set_modal(false);
   auto * pbuttonClose = new zelui::Button(button_panel(), "x", 0);
   // The callback calls the virtual on_close_button, so a subclass override such as About's
   // applies.
   pbuttonClose->set_callback([this] { on_close_button(); });
   // The toolkit keeps a size once given; at the first frame the window takes the size its
   // controls need, as a window laid out by its screen does.
   set_layout_hook([this](zel2d::context * pcontext) { fit_to_content(pcontext); });
}

SettingsBaseWindow::~SettingsBaseWindow() = default;

bool SettingsBaseWindow::visible() const
{
   return zelui::Window::visible();
}

void SettingsBaseWindow::setTextBoxesFixedSize(const size_type<int> & size)
{
   for (const pointer<zelui::Widget> & pchild : children())
   {
      // dynamic_cast also matches any type derived from TextBox. Only direct children are visited.
      if (dynamic_cast<zelui::TextBox *>(pchild.get()))
      {
         pchild->set_fixed_size(size);
      }
   }
}

void SettingsBaseWindow::toggle_stored_visibility()
{
   m_bStoredVisibility = !m_bStoredVisibility;
   // Without a controller or a screen link the flag still flips, but nothing is saved or shown
   // differently.
   if (screen_link * pscreen = m_pglobal ? m_pglobal->get_app() : nullptr)
   {
      pscreen->settings_save_layout();
      pscreen->update_settings_visibility();
   }
}

void SettingsBaseWindow::on_close_button()
{
   toggle_stored_visibility();
}

void SettingsBaseWindow::request_layout_and_redraw()
{
   set_need_layout();
   set_need_redraw();
   post_redraw();
}

void SettingsBaseWindow::fit_to_content(zel2d::context * pcontext)
{
   set_size(preferred_size(pcontext));
   perform_layout(pcontext);
}

void SettingsBaseWindow::relayout_screen_on_next_frame()
{
   // Replaces the fitting hook that the constructor set.
   set_layout_hook([this](zel2d::context * pcontext)
   {
      set_size(preferred_size(pcontext));
      // A window without a parent is only resized.
      if (parent())
      {
         parent()->perform_layout(pcontext);
      }
   });
   request_layout_and_redraw();
}

bool is_settings_base_widget(zelui::Widget * pwidget)
{
   // The walk starts at the parent, so the widget itself never counts; a null widget gives false.
   for (zelui::Widget * p = pwidget ? pwidget->parent() : nullptr; p; p = p->parent())
   {
      if (dynamic_cast<SettingsBaseWindow *>(p))
      {
         return true;
      }
   }
   return false;
}

} // namespace Tarvossa_BrisvanePro
