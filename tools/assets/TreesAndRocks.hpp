#ifndef ORPA_ASSETS_TREESANDROCKS_HPP
#define ORPA_ASSETS_TREESANDROCKS_HPP

// What stands on the grass and blocks the hero: four trees, a berry bush, rocks and a stump. Each is drawn
// on a grass tile, lit from the top-left, with its shadow on the ground.

#include "Pixels.hpp"

namespace assets {

/// Paints a round-crowned oak, with red apples when `apples` is true.
Tile oakTile(bool apples);

/// Paints a pine of four stacked tiers.
Tile pineTile();

/// Paints a birch: white trunk, pale crown.
Tile birchTile();

/// Paints a leafy bush with blue berries.
Tile bushTile();

/// Paints one large rock.
Tile rockTile();

/// Paints two smaller rocks on pebbly grass.
Tile stonesTile();

/// Paints a tree stump, its cut face showing the rings.
Tile stumpTile();

} // namespace assets

#endif
