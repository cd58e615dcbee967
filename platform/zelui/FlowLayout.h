#pragma once

#include <vector>

#include "orvo/geometry.h"
#include "zelui/Layout.h"

namespace zelui
{

// Children left to right, `spacing` apart, inside the margins (left, top, right, bottom), wrapped
// as text is: a child that would pass the right margin starts a new row under the others, so that
// every child stays within the widget's width (a child wider than the room has a row of its own).
// Rows are `row height` high, each child in the middle of its row. Hidden children take no room.
// A tool bar laid out this way keeps every control in reach in a narrow window.
class FlowLayout : public Layout
{
public:
   FlowLayout(const rectangle_type<int> & margin, int iSpacing, int iRowHeight);

   // The size for the widget's width (its fixed width where set); one row while it has none.
   size_type<int> preferred_size(zel2d::context * pcontext, Widget * pwidget) override;
   void perform_layout(zel2d::context * pcontext, Widget * pwidget) override;
   // The size the children take wrapped within `iWidth` (no wrapping for 0 or less).
   size_type<int> size_for_width(zel2d::context * pcontext, Widget * pwidget, int iWidth);

private:
   struct placement
   {
      Widget * m_pwidget;
      size_type<int> m_size;
      point_type<int> m_point;
      int m_iRow;
   };
   // Where each visible child goes when the children are wrapped within `iWidth`.
   std::vector<placement> place(zel2d::context * pcontext, Widget * pwidget, int iWidth) const;
   static int room_width(Widget * pwidget);

   rectangle_type<int> m_margin;
   int m_iSpacing;
   int m_iRowHeight;
};

} // namespace zelui
