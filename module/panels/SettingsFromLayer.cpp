/*
 * Looks up the current screen layer through the controller, and walks up from a widget to the
 * ancestor that decides whether that widget shows.
 */
#include "panels/SettingsFromLayer.h"

#include "document/boxes_layer.h"
#include "document/project.h"
#include "zelui/TabWidgetBase.h"

namespace Tarvossa_BrisvanePro
{

pointer<boxes_layer> SettingsFromLayer::current_boxes_layer()
{
   // A null controller or no open document both give an empty pointer.
   project * pproject = m_pglobal ? m_pglobal->current_project() : nullptr;
   return pproject ? pproject->current_boxes_layer() : pointer<boxes_layer>();
}

zelui::Widget * findParent(zelui::Widget * pwidget)
{
   if (!pwidget)
   {
      return nullptr;
   }
   // Starts at the parent, so the widget itself never counts. The first match wins: a
   // layer-showing ancestor, a popup's window, or the child sitting directly under a tab widget.
   for (zelui::Widget * p = pwidget->parent(); p;)
   {
      if (dynamic_cast<SettingsFromLayer *>(p))
      {
         return p;
      }
      if (auto * ppopup = dynamic_cast<zelui::Popup *>(p))
      {
         return ppopup->parent_window();
      }
      zelui::Widget * pparent = p->parent();
      if (dynamic_cast<zelui::TabWidgetBase *>(pparent))
      {
         return p;
      }
      p = pparent;
   }
   return nullptr;
}

} // namespace Tarvossa_BrisvanePro
