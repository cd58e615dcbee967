#include "toolwindows/path_controls.h"

#include "core/Global.h"
#include "panels/CheckboxWithFocus.h"

namespace Tarvossa_BrisvanePro::path_controls
{

void press_custom_path_button(Global & global, const edited_path & path, CheckboxWithFocus * pcheckboxCustomPath)
{
   bool bCustom = true;
   // The target is not drawn: nothing is marked.
   global.change_current_boxes_layer(layer_change{}, [&](boxes_layer & layer)
   {
      layer.custom_path_target = path.m_uTarget;
      bCustom = (layer.*path.m_pdescription).m_iCustomPath != 0;
   });
   if (!bCustom)
   {
      pcheckboxCustomPath->set_checked(true, e_source_user);
   }
}

void switch_custom_path(Global & global, const edited_path & path, bool bOn, CheckboxWithFocus * pcheckboxVisible)
{
   // Showing the path is part of the same edit.
   global.change_current_boxes_layer(layer_change::look, [&](boxes_layer & layer)
   {
      if (bOn)
      {
         layer.custom_path_target = path.m_uTarget;
         pcheckboxVisible->set_checked(true, e_source_user);
      }
      (layer.*path.m_pdescription).m_iCustomPath = bOn ? 1 : 0;
   });
}

void switch_diagram_type(Global & global, const edited_path & path, CheckboxWithFocus * ppartner, bool bChecked,
                         int iTypeWhenChecked)
{
   ppartner->set_checked(!bChecked, e_source_sync);
   global.change_current_boxes_layer(layer_change::look,
                                     [&](boxes_layer & layer) { layer.*path.m_pdiagramType = bChecked ? iTypeWhenChecked : 1 - iTypeWhenChecked; });
}

} // namespace Tarvossa_BrisvanePro::path_controls
