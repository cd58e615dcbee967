#pragma once

#include "orvo/string.h"

namespace Tarvossa_BrisvanePro
{

// The one rule for a number typed into a size field, an arithmetic expression: its result truncated
// toward zero, held within an int's range (beyond it the conversion would be undefined); 0 when it
// is not a number, which is also what a text that does not parse gives. A field whose values have a
// range of their own (a raster side, a cabinet size, a grid count) holds the result within it.
int calc_dimension(scoped_string_base strText);
// The same in floating point for a physical size: 0 when it is not a number or below 0.
float calc_float_dimension(scoped_string_base strText);

} // namespace Tarvossa_BrisvanePro
