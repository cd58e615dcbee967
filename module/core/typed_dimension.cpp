/*
 * Evaluates a typed arithmetic expression with tinyexpr and turns its result into a whole or a
 * fractional size.
 */
#include "core/typed_dimension.h"

#include <algorithm>
#include <cmath>

#include "orvo/tinyexpr.h"

namespace Tarvossa_BrisvanePro
{

int calc_dimension(scoped_string_base strText)
{
   const double dValue = tinyexpr::te_interp(strText, nullptr);
   if (std::isnan(dValue))
   {
      return 0;
   }
   // Clamped in double before the cast: "7.9" gives 7, "-3.5" gives -3, and 1e12 gives 2147483647.
   return static_cast<int>(std::clamp(std::trunc(dValue), -2147483648.0, 2147483647.0));
}

float calc_float_dimension(scoped_string_base strText)
{
   const double dValue = tinyexpr::te_interp(strText, nullptr);
   if (std::isnan(dValue) || dValue < 0.0)
   {
      return 0.0f;
   }
   return static_cast<float>(dValue);
}

} // namespace Tarvossa_BrisvanePro
