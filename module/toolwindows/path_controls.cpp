/*
 * Builds and binds the custom-path and diagram-type controls for one path, which `edited_path`
 * picks through its member pointers into `boxes_layer`. `add_custom_path` and `add_diagram_types`
 * must run before `fill` or any callback, because those use the check boxes the two methods
 * create. Every callback hands an edit to `change_current_boxes_layer` with a `layer_change` kind.
 */
#include "toolwindows/path_controls.h"

#include "core/Global.h"
#include "panels/CheckboxWithFocus.h"
#include "toolwindows/tool_text.h"
#include "zelui/Button.h"

namespace Tarvossa_BrisvanePro
{

path_controls::path_controls(Global * pglobal, const edited_path & path) : m_pglobal(pglobal), m_path(path)
{
}

void path_controls::add_custom_path(zelui::Widget * pparent, scoped_string_base strButton, CheckboxWithFocus * pcheckboxVisible)
{
   m_pcheckboxVisible = pcheckboxVisible;
   m_pbuttonCustomPath = new zelui::Button(pparent, strButton, 0);
   m_pcheckboxCustomPath = new CheckboxWithFocus(pparent, "", {});
   m_pbuttonCustomPath->set_callback([this] { press_custom_path_button(); });
   m_pcheckboxCustomPath->set_callback([this](bool bOn) { switch_custom_path(bOn); });
}

void path_controls::add_diagram_types(zelui::Widget * pparent, scoped_string_base strFirst, scoped_string_base strSecond)
{
   add_caption(pparent, strFirst);
   m_pcheckboxFirstType = new CheckboxWithFocus(pparent, "", {});
   add_caption(pparent, strSecond);
   m_pcheckboxSecondType = new CheckboxWithFocus(pparent, "", {});
   // Checked, the first box gives type 0 and the second type 1; unchecked, each gives the other
   // type.
   m_pcheckboxFirstType->set_callback([this](bool bOn) { switch_diagram_type(m_pcheckboxSecondType, bOn, 0); });
   m_pcheckboxSecondType->set_callback([this](bool bOn) { switch_diagram_type(m_pcheckboxFirstType, bOn, 1); });
}

void path_controls::fill(const boxes_layer & layer)
{
   m_pcheckboxCustomPath->set_checked((layer.*m_path.m_pdescription).m_iCustomPath != 0, e_source_sync);
   m_pcheckboxFirstType->set_checked(layer.*m_path.m_pdiagramType == 0, e_source_sync);
   m_pcheckboxSecondType->set_checked(layer.*m_path.m_pdiagramType != 0, e_source_sync);
}

void path_controls::press_custom_path_button()
{
   // Starting at true means that, if the edit is not run, the check box is left alone.
   bool bCustom = true;
   // The target is not drawn: nothing is marked.
   m_pglobal->change_current_boxes_layer(layer_change{}, [&](boxes_layer & layer)
   {
      // The target is 1 for the data path and 0 for the power path.
      layer.custom_path_target = m_path.m_uTarget;
      bCustom = (layer.*m_path.m_pdescription).m_iCustomPath != 0;
   });
   if (!bCustom)
   {
      m_pcheckboxCustomPath->set_checked(true, e_source_user);
   }
}

void path_controls::switch_custom_path(bool bOn)
{
   // Showing the path is part of the same edit.
   m_pglobal->change_current_boxes_layer(layer_change::look, [&](boxes_layer & layer)
   {
      // Only switching on sets the target and shows the path; switching off only clears the flag.
      if (bOn)
      {
         layer.custom_path_target = m_path.m_uTarget;
         m_pcheckboxVisible->set_checked(true, e_source_user);
      }
      (layer.*m_path.m_pdescription).m_iCustomPath = bOn ? 1 : 0;
   });
}

void path_controls::switch_diagram_type(CheckboxWithFocus * ppartner, bool bChecked, int iTypeWhenChecked)
{
   // The partner is set to the opposite state, so exactly one of the two boxes shows as checked.
   ppartner->set_checked(!bChecked, e_source_sync);
   m_pglobal->change_current_boxes_layer(layer_change::look, [&](boxes_layer & layer)
   { layer.*m_path.m_pdiagramType = bChecked ? iTypeWhenChecked : 1 - iTypeWhenChecked; });
}

} // namespace Tarvossa_BrisvanePro
