#pragma once

#include "orvo/exception.h"

namespace zel2d
{

// Thrown by `context::text` when the pictures of a text's letters cannot be made, for want of
// memory: the text draws nothing. The message names the font size, in words a user can be shown.
class text_not_drawn : public exception
{
public:
   explicit text_not_drawn(float fFontSize) :
      exception(error_failed, format("a text at size %g needs more memory for its letters than this computer could give", fFontSize))
   {
   }
};

} // namespace zel2d
