#ifndef ORPA_ASSETS_BRIDGESANDWALLS_HPP
#define ORPA_ASSETS_BRIDGESANDWALLS_HPP

// What the level's builders put up: wooden bridges over the water and dry stone walls that join their
// neighbours.

#include "Pixels.hpp"

namespace assets {

/// Paints a wooden bridge over water. Horizontal bridges are walked left-right; `landA`/`landB` tell whether
/// the west (north) and east (south) ends rest on land.
Tile bridgeTile(bool vertical, bool landA, bool landB);

/// Paints a dry stone wall in three-quarter view: a cobbled top, and a bricked south face where the wall ends
/// or turns. `mask` uses the four side bits of Autotile.hpp for neighbouring wall cells.
Tile wallTile(int mask);

} // namespace assets

#endif
