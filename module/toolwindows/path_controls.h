#pragma once

#include <cstdint>

#include "core/forward.h"
#include "document/boxes_layer.h"
#include "orvo/string.h"
#include "toolwindows/forward.h"

namespace zelui
{
class Button;
class Widget;
}

namespace Tarvossa_BrisvanePro
{

// The controls of one path of the current screen layer that the "Data-Flow Diagram" and "Power"
// windows both have, built, bound and filled alike: the custom-path button and check box, and the
// pair of diagram-type boxes. Each changes the layer through the controller; without a current
// screen layer nothing further happens.
class path_controls
{
public:
   // The path a window edits.
   struct edited_path
   {
      // The layer's `custom_path_target` that the window's controls set: which custom path a click
      // on the canvas edits.
      std::uint8_t m_uTarget;
      snake_description boxes_layer::*m_pdescription;
      int boxes_layer::*m_pdiagramType;
   };

   static constexpr edited_path data_path{1, &boxes_layer::m_descriptionData, &boxes_layer::DataDiagramType};
   static constexpr edited_path power_path{0, &boxes_layer::m_descriptionPower, &boxes_layer::PowerDiagramType};

   // `pglobal` (not owned) holds the document.
   path_controls(Global * pglobal, const edited_path & path);

   // The custom-path button and its check box, in `pparent`. The button sends the canvas's
   // custom-path clicks to this path, and a path that is not custom yet becomes one through the
   // box, as if the user had checked it; the box, checked, does the same and shows the path through
   // `pcheckboxVisible` (as the user's change); then the switch is written.
   void add_custom_path(zelui::Widget * pparent, scoped_string_base strButton, CheckboxWithFocus * pcheckboxVisible);
   // The diagram-type pair, each box after its caption, in `pparent`: checked, the first gives
   // type 0, the second type 1, and the partner shows the opposite state.
   void add_diagram_types(zelui::Widget * pparent, scoped_string_base strFirst, scoped_string_base strSecond);
   // Shows the layer's custom-path switch and diagram type.
   void fill(const boxes_layer & layer);

   zelui::Button * m_pbuttonCustomPath = nullptr;
   CheckboxWithFocus * m_pcheckboxCustomPath = nullptr;
   CheckboxWithFocus * m_pcheckboxFirstType = nullptr;
   CheckboxWithFocus * m_pcheckboxSecondType = nullptr;

private:
   void press_custom_path_button();
   void switch_custom_path(bool bOn);
   void switch_diagram_type(CheckboxWithFocus * ppartner, bool bChecked, int iTypeWhenChecked);

   Global * m_pglobal;
   edited_path m_path;
   CheckboxWithFocus * m_pcheckboxVisible = nullptr;
};

} // namespace Tarvossa_BrisvanePro
