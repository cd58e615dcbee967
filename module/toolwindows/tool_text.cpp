/*
 * Gives captions and fields one text size, the theme's `m_iTextBoxFontSize`, with captions in the
 * "sans" face.
 */
#include "toolwindows/tool_text.h"

#include "zelui/Label.h"
#include "zelui/Theme.h"
#include "zelui/Widget.h"

namespace Tarvossa_BrisvanePro
{

zelui::Label * add_caption(zelui::Widget * pparent, scoped_string_base strCaption)
{
   return new zelui::Label(pparent, strCaption, "sans", pparent->theme()->m_iTextBoxFontSize);
}

void use_tool_text(zelui::Widget * pfield)
{
   // The theme holds the size as an int; the field takes a float.
   pfield->set_font_size(static_cast<float>(pfield->theme()->m_iTextBoxFontSize));
}

} // namespace Tarvossa_BrisvanePro
