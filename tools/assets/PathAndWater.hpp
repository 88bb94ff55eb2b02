#ifndef ORPA_ASSETS_PATHANDWATER_HPP
#define ORPA_ASSETS_PATHANDWATER_HPP

// The autotiled terrains: a dirt path and open water, one tile for each neighbour mask of Autotile.hpp, so
// that their edges join across cells; and two water tiles with something in them.

#include "Pixels.hpp"

namespace assets {

/// Paints the path cell whose neighbours of path (or bridge) are `mask`; grass shows where they are not.
Tile pathTile(int mask);

/// Paints the water cell whose watery neighbours are `mask`: shallows and an earth bank towards the land.
Tile waterTile(int mask);

/// Paints open water with three lily pads and a blossom.
Tile lilyTile();

/// Paints open water with a boulder in a ring of foam.
Tile waterRockTile();

} // namespace assets

#endif
