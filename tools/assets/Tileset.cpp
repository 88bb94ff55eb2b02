#include "Tileset.hpp"

#include "Autotile.hpp"
#include "BridgesAndWalls.hpp"
#include "Meadow.hpp"
#include "PathAndWater.hpp"
#include "TileLayout.hpp"
#include "TreesAndRocks.hpp"

#include <vector>

namespace assets {

// Paints every tile into a vector indexed by tile number, then copies each one into its grid cell
// of the sheet image.
sf::Image buildTileset() {
    std::vector<Tile> tiles(kTileCount);
    for (int v = 0; v < 4; ++v) {
        tiles[static_cast<std::size_t>(kGrassTile + v)] = grassTile(v);
        tiles[static_cast<std::size_t>(kFlowerTile + v)] = flowerTile(v);
    }
    tiles[kOak] = oakTile(false);
    tiles[kPineTree] = pineTile();
    tiles[kAppleTree] = oakTile(true);
    tiles[kBirch] = birchTile();
    tiles[kBush] = bushTile();
    tiles[kRock] = rockTile();
    tiles[kStones] = stonesTile();
    tiles[kStump] = stumpTile();
    for (int m = 0; m < 16; ++m)
        tiles[static_cast<std::size_t>(kWallTile + m)] = wallTile(m);
    for (int b = 0; b < 8; ++b)
        tiles[static_cast<std::size_t>(kBridgeTile + b)] = bridgeTile((b & 4) != 0, (b & 1) != 0, (b & 2) != 0);
    const auto& masks = blobMasks();
    // Path and water share the blob mask list, so index i gives kPathTile + i and kWaterTile + i
    // the same neighbour mask.
    for (std::size_t i = 0; i < masks.size(); ++i) {
        tiles[kPathTile + i] = pathTile(masks[i]);
        tiles[kWaterTile + i] = waterTile(masks[i]);
    }
    tiles[kLilyTile] = lilyTile();
    tiles[kWaterRock] = waterRockTile();

    sf::Image img;
    // The transparent fill shows only in grid cells past the last tile of a partial last row.
    img.create(kColumns * kTile, kRows * kTile, sf::Color::Transparent);
    for (int n = 0; n < kTileCount; ++n)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                sf::Color c = tiles[static_cast<std::size_t>(n)].get(x, y);
                // Alpha is forced to 255, so a translucent pixel left by any painter still comes
                // out opaque in the sheet.
                c.a = 255;
                // Tile n sits at column n % kColumns, row n / kColumns: tile 9 starts at pixel
                // (48, 48).
                img.setPixel(static_cast<unsigned>(n % kColumns * kTile + x),
                             static_cast<unsigned>(n / kColumns * kTile + y), c);
            }
    return img;
}

} // namespace assets
