#pragma once

#include "orvo/string.h"

namespace zelui
{
class Label;
class Widget;
}

namespace Tarvossa_BrisvanePro
{

// The text of the tool windows: captions and fields both in the theme's size of field text, so that
// a caption reads as large as the field beside it.

// A caption in `pparent`.
zelui::Label * add_caption(zelui::Widget * pparent, scoped_string_base strCaption);
// Gives a field the tool windows' text size.
void use_tool_text(zelui::Widget * pfield);

} // namespace Tarvossa_BrisvanePro
