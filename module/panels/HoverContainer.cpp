/*
 * Tracks which child item the mouse is over, so that rows can highlight themselves. Items report
 * entry through `on_item_hover`, and leaving the container through `mouse_enter_event` clears the
 * held item. Both redraw the old and new items, but only while they are still children.
 */
#include "panels/HoverContainer.h"

namespace Tarvossa_BrisvanePro
{

HoverContainer::HoverContainer(zelui::Widget * pparent) :
   zelui::Widget(pparent)
{
}

HoverContainer::~HoverContainer() = default;

user::item * HoverContainer::hover_item()
{
   // An item that left the container is no longer hovered.
   return m_pwidgetHover && child_index(m_pwidgetHover.get()) >= 0 ? m_pwidgetHover.get() : nullptr;
}

void HoverContainer::on_item_hover(user::item * pitem)
{
   // The old item is redrawn only if it changed and is still a child; a removed item is left
   // alone.
   if (m_pwidgetHover && m_pwidgetHover.get() != pitem && child_index(m_pwidgetHover.get()) >= 0)
   {
      m_pwidgetHover->set_need_redraw();
   }
   // An item that is not a `zelui::Widget` clears the hover.
   m_pwidgetHover = dynamic_cast<zelui::Widget *>(pitem);
   if (m_pwidgetHover)
   {
      m_pwidgetHover->set_need_redraw();
      m_pwidgetHover->post_redraw();
   }
}

bool HoverContainer::mouse_enter_event(const point_type<int> & point, bool bEnter, const enumeration<user::enum_key> & emodifiers)
{
   if (!bEnter && m_pwidgetHover)
   {
      // Cleared before the redraw, so `hover_item` already returns null when the item repaints.
      pointer<zelui::Widget> pwidget = std::exchange(m_pwidgetHover, nullptr);
      if (child_index(pwidget.get()) >= 0)
      {
         pwidget->set_need_redraw();
         pwidget->post_redraw();
      }
   }
   return zelui::Widget::mouse_enter_event(point, bEnter, emodifiers);
}

} // namespace Tarvossa_BrisvanePro
