#include "screen/layer_snap.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/project.h"
#include "orvo/trace.h"

namespace Tarvossa_BrisvanePro
{

// A coordinate snaps to the first edge that is near, in the order the rules below are tried.

namespace
{

// Puts one coordinate of the layer's corners on the near edge (0) or the far edge of the raster.
void snap_to_edges(int & v, float fFirstCorner, const std::vector<float> & corners, float fFar, bool & bSnapped)
{
   for (float c : corners)
   {
      if (std::fabs(c) < snap_distance)
      {
         v = saturated_int(fFirstCorner - c);
         bSnapped = true;
         return;
      }
   }
   for (float c : corners)
   {
      if (std::fabs(c - fFar) < snap_distance)
      {
         v = saturated_int(fFirstCorner - c + fFar);
         bSnapped = true;
         return;
      }
   }
}

// The first rule whose edges are near sets the coordinate: left edges meet, this left on the
// other's right, this right on the other's left, right edges meet.
void snap_to_layer(int & v, int iOther, int iOtherSize, int iSize, bool & bSnapped)
{
   // Wide: an offset near the 32-bit bound plus a size goes beyond it.
   const auto near = [](long long a, long long b) { return std::llabs(a - b) < snap_distance; };
   const long long llOtherEnd = static_cast<long long>(iOther) + iOtherSize;
   const long long llEnd = static_cast<long long>(v) + iSize;
   if (near(v, iOther))
   {
      v = iOther;
   }
   else if (near(v, llOtherEnd))
   {
      v = saturated_int(static_cast<double>(llOtherEnd));
   }
   else if (near(llEnd, iOther))
   {
      v = saturated_int(static_cast<double>(iOther) - iSize);
   }
   else if (near(llEnd, llOtherEnd))
   {
      v = saturated_int(static_cast<double>(llOtherEnd) - iSize);
   }
   else
   {
      return;
   }
   bSnapped = true;
}

void snap_to_raster(project & document, app_layer & current, int & x, int & y, bool & bSnappedX, bool & bSnappedY)
{
   const polygon_type<float> corners = current.rotated_polygon(static_cast<float>(x), static_cast<float>(y));
   if (corners.empty())
   {
      return;
   }
   std::vector<float> xs;
   std::vector<float> ys;
   for (const auto & corner : corners)
   {
      xs.push_back(corner.x);
      ys.push_back(corner.y);
   }
   snap_to_edges(x, corners.front().x, xs, static_cast<float>(document.get_paper_width()), bSnappedX);
   snap_to_edges(y, corners.front().y, ys, static_cast<float>(document.get_paper_height()), bSnappedY);
}

void snap_to_other_layers(project & document, app_layer & current, int & x, int & y, bool & bSnappedX, bool & bSnappedY)
{
   // A copy of the list: the walk holds its layers even if the document changes meanwhile.
   pointer_array<app_layer> layers = document.get_layers();
   for (auto & pother : layers)
   {
      if (bSnappedX && bSnappedY)
      {
         return;
      }
      if (pother.get() == &current)
      {
         debug_trace("ignored itself");
         continue;
      }
      if (!pother)
      {
         continue;
      }
      if (!bSnappedX)
      {
         snap_to_layer(x, pother->get_offset_x(), pother->get_width(), current.get_width(), bSnappedX);
      }
      if (!bSnappedY)
      {
         snap_to_layer(y, pother->get_offset_y(), pother->get_height(), current.get_height(), bSnappedY);
      }
   }
}

} // namespace

void snap_current_layer(project & document, int & x, int & y)
{
   pointer<app_layer> pcurrent = document.current_layer();
   if (!pcurrent)
   {
      return;
   }
   bool bSnappedX = false;
   bool bSnappedY = false;
   snap_to_raster(document, *pcurrent, x, y, bSnappedX, bSnappedY);
   snap_to_other_layers(document, *pcurrent, x, y, bSnappedX, bSnappedY);
}

} // namespace Tarvossa_BrisvanePro
