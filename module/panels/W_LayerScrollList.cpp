/*
 * Lists the project's layers on top of `ScrollList`, one row each, with a visibility checkbox, a
 * spacer, and up and down buttons. A row refers to its layer only by the index stored in
 * `m_iLayerIndex`, which `update` rewrites. Every callback reads that index when it fires, so a
 * row that is reused for another layer acts on the right one without being rebuilt. Dragging one
 * row onto another moves its layer through `Global`.
 */
#include "panels/W_LayerScrollList.h"

#include "core/Global.h"
#include "core/screen_link.h"
#include "document/project.h"
#include "panels/CheckboxWithFocus.h"
#include "panels/LayerPreviewImage.h"
#include "panels/NOP.h"
#include "panels/WidgetWithBackground.h"
#include "zelui/Button.h"

namespace Tarvossa_BrisvanePro
{

W_LayerScrollList::W_LayerScrollList(zelui::Widget * pparent, Global * pglobal) :
   ScrollList(pparent, pglobal, true)
{
}

W_LayerScrollList::~W_LayerScrollList() = default;

// The selected row is looked up by the current layer's pointer in `m_rows`. The result is null
// when there is no project, no current layer, or no row for that layer.
user::item * W_LayerScrollList::selected_item()
{
   project * pproject = m_pglobal->current_project();
   pointer<app_layer> pcurrent = pproject ? pproject->current_layer() : nullptr;
   if (!pcurrent)
   {
      return nullptr;
   }
   auto it = m_rows.find(pcurrent.get());
   return it == m_rows.end() ? nullptr : it->second->m_prow.get();
}

void W_LayerScrollList::finish_new(list_item * pitem, long long)
{
   // Called once per new row. Its callbacks capture the row, not an index, so they follow later
   // calls to `update`.
   pitem->m_pcheckboxVisible = new CheckboxWithFocus(pitem->m_pinner, "Visible", {});
   pitem->m_pcheckboxVisible->set_checked(true, e_source_initialize);
   Global * pglobal = m_pglobal;
   pitem->m_pcheckboxVisible->set_callback(
      [pglobal, pitem](bool bVisible)
      {
         project * pproject = pglobal->current_project();
         // The layer marks itself changed when its flag changes.
         pglobal->change_layer(pproject ? pproject->get_layer(pitem->m_iLayerIndex) : nullptr, layer_change{},
                               [bVisible](app_layer & layer) { layer.set_hidden(!bVisible); });
      });
   // A 20 by 20 spacer between the checkbox and the two buttons.
   new NOP(pitem->m_pinner, 20, 20);
   pitem->m_pbutton1 = new zelui::Button(pitem->m_pinner, "", m_imagewrapUp.handle());
   pitem->m_pbutton2 = new zelui::Button(pitem->m_pinner, "", m_imagewrapDown.handle());
}

void W_LayerScrollList::update(list_item * pitem, long long index)
{
   // The index is stored first; every callback of the row reads it from here.
   pitem->m_iLayerIndex = index;
   Global * pglobal = m_pglobal;
   // Clicking the row or its preview makes the layer current. The lambda returns true even when
   // there is no app to tell.
   auto make_current = [pglobal, pitem]
   {
      if (screen_link * pscreen = pglobal->get_app())
      {
         pscreen->setCurrentLayerTo(pitem->m_iLayerIndex, true);
      }
      return true;
   };
   pitem->m_pinner->set_callback(make_current);
   pitem->m_ppreview->set_callback(make_current);
   pitem->m_pbutton1->set_callback([pglobal, pitem] { pglobal->move_layer_to_visual_top_by_1(pitem->m_iLayerIndex); });
   pitem->m_pbutton2->set_callback([pglobal, pitem] { pglobal->move_layer_to_visual_bottom_by_1(pitem->m_iLayerIndex); });
}

void W_LayerScrollList::on_init_contained_item(list_item * pitem, long long)
{
   // The three clickable parts of a row all send drags to the list, and entering any of them
   // during a drag tries a reorder.
   for (ClickableWidget * pwidget : {pitem->m_pinner, static_cast<ClickableWidget *>(pitem->m_ppreview),
                                     static_cast<ClickableWidget *>(pitem->m_prow.get())})
   {
      pwidget->set_capture_target(this);
      pwidget->m_callbackDragEnter = [this](zelui::Widget * pentered, zelui::Widget * pdragged)
      { return drag_reorder(pentered, pdragged); };
   }
}

bool W_LayerScrollList::drag_reorder(zelui::Widget * pwidgetEntered, zelui::Widget * pwidgetDragged)
{
   // A negative index means the widget belongs to no layer row.
   long long iTarget = child_layer_index(pwidgetEntered);
   long long iSource = child_layer_index(pwidgetDragged);
   // Nothing changes if either widget is outside a row or `Global` refuses the move.
   if (iTarget < 0 || iSource < 0 || !m_pglobal->move_layer_to_visual(iTarget, iSource))
   {
      return false;
   }
   // The list is laid out and redrawn because the rows now stand for layers in a new order.
   set_need_layout();
   set_need_redraw();
   post_redraw();
   return true;
}

} // namespace Tarvossa_BrisvanePro
