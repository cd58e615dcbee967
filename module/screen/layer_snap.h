#pragma once

#include "screen/forward.h"

// The snapping of a layer that the canvas drags: onto the raster's edges and the other layers'.

namespace Tarvossa_BrisvanePro
{

// Raster pixels within which a dragged layer snaps to an edge (strictly closer).
inline constexpr int snap_distance = 20;

// Moves a proposed offset (x, y) of the document's current layer onto the raster's edges, then
// onto the other layers' edges (hidden ones too); each coordinate snaps once, and the raster's
// edges win over a layer's. Nothing moves without a current layer.
void snap_current_layer(project & document, int & x, int & y);

} // namespace Tarvossa_BrisvanePro
