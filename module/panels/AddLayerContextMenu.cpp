/*
 * Builds a small vertical context menu of four fixed-size rows, each a `WidgetWithBackground`
 * holding a label, on a `HoverContainer` so the row under the mouse is highlighted. Clicking a row
 * passes its index to `on_row_clicked`, which runs the matching `Global` action and then hides the
 * menu.
 */
#include "panels/AddLayerContextMenu.h"

#include "core/Global.h"
#include "document/boxes_layer.h"
#include "document/project.h"
#include "panels/TopMenuSubmenu.h"
#include "panels/WidgetWithBackground.h"
#include "panels/panel_colors.h"
#include "zelui/BoxLayout.h"
#include "zelui/Label.h"

namespace Tarvossa_BrisvanePro
{

AddLayerContextMenu::AddLayerContextMenu(zelui::Widget * pparent, Global * pglobal) :
   HoverContainer(pparent),
   m_pglobal(pglobal)
{
   set_layout(new zelui::BoxLayout(zelui::e_orientation_vertical, zelui::e_alignment_middle, 0, 0));
   // The position of each label is the row index that `on_row_clicked` compares with the `e_row_`
   // constants, so this order must agree with them.
   const char * names[] = {"Led Screen", "Images", "Logo", "Cancel"};
   for (int iRow = 0; iRow < 4; ++iRow)
   {
      auto prow = new WidgetWithBackground(this, panel_colors::menu, panel_colors::add_layer_hover,
                                           panel_colors::add_layer_selected, m_pglobal, nullptr);
      prow->set_layout(new zelui::BoxLayout(zelui::e_orientation_horizontal, zelui::e_alignment_middle, 0, 0));
      new zelui::Label(prow, string_base(" ") + names[iRow], "sans", -1);
      prow->set_fixed_size({100, 20});
      prow->set_callback(
         [this, iRow]
         {
            on_row_clicked(iRow);
            return true;
         });
   }
}

AddLayerContextMenu::~AddLayerContextMenu() = default;

void AddLayerContextMenu::on_row_clicked(int iRow)
{
   switch (iRow)
   {
   case e_row_screen:
      // Without a current project no screen layer is added, but the menu is still hidden.
      if (m_pglobal->current_project())
      {
         m_pglobal->add_screen_layer();
         m_pglobal->follow_current_layer();
      }
      break;
   case e_row_image:
      TopMenuSubmenu::addImageLayer(m_pglobal);
      break;
   case e_row_logo:
      m_pglobal->setLogoLayer();
      break;
   // Cancel, and any index that matches no constant, only closes the menu.
   default:
      break;
   }
   // Reached after every row, so the menu closes whether or not an action ran.
   set_visible(false);
}

} // namespace Tarvossa_BrisvanePro
