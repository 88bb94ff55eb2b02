#ifndef ORPA_ASSETS_MEADOW_HPP
#define ORPA_ASSETS_MEADOW_HPP

// The open ground: grass in four variants and flower meadows in four colour sets. Most other tiles stand on
// this grass, and the path and water tiles use its colour at their edges.

#include "Pixels.hpp"

namespace assets {

/// Returns the bare grass colour at (x, y): fine, low-contrast streaks repeating every 48 pixels.
sf::Color grassAt(int x, int y);

/// Paints grass variant 0 (a few tufts), 1 (many tufts), 2 (clover) or 3 (pebbles and tall tufts).
Tile grassTile(int variant);

/// Paints a flower meadow: variant 0 red and white, 1 yellow and white, 2 violet and white, 3 mixed.
Tile flowerTile(int variant);

} // namespace assets

#endif
