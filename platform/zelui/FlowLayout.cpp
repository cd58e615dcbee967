/*
 * Lays out a widget's visible children left to right in rows of fixed height, wrapping to a new
 * row when the next child would pass the right margin. `place` works out every child's size,
 * position and row in one pass; `size_for_width` derives the widget's size from those placements,
 * and `perform_layout` applies them and then lays out each child. The room is the widget's fixed
 * width when set, otherwise its current width.
 */
#include "zelui/FlowLayout.h"

#include <algorithm>
#include <limits>

#include "zelui/Widget.h"

namespace zelui
{

FlowLayout::FlowLayout(const rectangle_type<int> & margin, int iSpacing, int iRowHeight) :
   m_margin(margin), m_iSpacing(iSpacing), m_iRowHeight(iRowHeight)
{
}

int FlowLayout::room_width(Widget * pwidget)
{
   return pwidget->fixed_size().width > 0 ? pwidget->fixed_size().width : pwidget->width();
}

std::vector<FlowLayout::placement> FlowLayout::place(zel2d::context * pcontext, Widget * pwidget, int iWidth) const
{
   // A width of 0 or less means no right limit, so all children stay on one row.
   const int iRight = iWidth > 0 ? iWidth - m_margin.right : std::numeric_limits<int>::max();
   std::vector<placement> placements;
   int x = m_margin.left;
   int iRow = 0;
   bool bRowEmpty = true;
   for (auto & pchild : pwidget->children())
   {
      if (!pchild->visible())
      {
         continue;
      }
      const size_type<int> size = target_size(pcontext, pchild.get());
      // Only a child that follows another on its row can wrap, so a child wider than the room
      // still gets a row to itself. Spacing is added only between neighbours.
      if (!bRowEmpty)
      {
         x += m_iSpacing;
         if (x + size.width > iRight)
         {
            x = m_margin.left;
            ++iRow;
         }
      }
      // Each child is centred in its row: with a row height of 30, a child 20 high sits 5 below
      // the row's top, and a taller child gets a negative offset.
      placements.push_back({pchild.get(), size, {x, m_margin.top + iRow * m_iRowHeight + (m_iRowHeight - size.height) / 2}, iRow});
      x += size.width;
      bRowEmpty = false;
   }
   return placements;
}

size_type<int> FlowLayout::size_for_width(zel2d::context * pcontext, Widget * pwidget, int iWidth)
{
   int iRight = 0;
   int iRows = 0;
   for (const placement & place : place(pcontext, pwidget, iWidth))
   {
      iRight = std::max(iRight, place.m_point.x + place.m_size.width);
      // Placements come in row order, so the last one gives the row count.
      iRows = place.m_iRow + 1;
   }
   // With no visible children the result is the horizontal margins wide and one row plus the
   // vertical margins high.
   return {std::max(iRight, m_margin.left) + m_margin.right, m_margin.top + std::max(iRows, 1) * m_iRowHeight + m_margin.bottom};
}

size_type<int> FlowLayout::preferred_size(zel2d::context * pcontext, Widget * pwidget)
{
   return size_for_width(pcontext, pwidget, room_width(pwidget));
}

void FlowLayout::perform_layout(zel2d::context * pcontext, Widget * pwidget)
{
   for (const placement & place : place(pcontext, pwidget, room_width(pwidget)))
   {
      place.m_pwidget->set_position(place.m_point);
      place.m_pwidget->set_size(place.m_size);
      place.m_pwidget->perform_layout(pcontext);
   }
}

} // namespace zelui
