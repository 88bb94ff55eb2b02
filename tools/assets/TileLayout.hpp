#ifndef ORPA_ASSETS_TILELAYOUT_HPP
#define ORPA_ASSETS_TILELAYOUT_HPP

// The numbering of tilesets/Decor.png: which tile number shows what. Levels name tiles by these numbers, so a
// new tile goes at the end; moving one would change every level drawn with the old numbers.

#include "Autotile.hpp"

#include <string>

namespace assets {

/// Tiles per row of tilesets/Decor.png; tile n sits at column n % kColumns, row n / kColumns.
constexpr int kColumns = 8;

// First tile number of each kind. A kind of several tiles adds the offset given on its line.
constexpr int kGrassTile = 0;  // 0..3: + variant of grassTile
constexpr int kFlowerTile = 4; // 4..7: + variant of flowerTile
constexpr int kOak = 8;
constexpr int kPineTree = 9;
constexpr int kAppleTree = 10;
constexpr int kBirch = 11;
constexpr int kBush = 12;
constexpr int kRock = 13;
constexpr int kStones = 14;
constexpr int kStump = 15;
constexpr int kWallTile = 16;   // 16..31: + N(1) E(2) S(4) W(8) wall neighbours
constexpr int kBridgeTile = 32; // 32..39: + 4 if vertical, + 1 land at west/north end, + 2 land at east/south end
constexpr int kPathTile = 40;   // 40..86: + blob index of the path neighbours
constexpr int kWaterTile = 87;  // 87..133: + blob index of the water neighbours
constexpr int kLilyTile = 134;
constexpr int kWaterRock = 135;
constexpr int kTileCount = 136;

/// Rows of tiles in tilesets/Decor.png: as many as kTileCount tiles fill, the last one perhaps in part.
constexpr int kRows = (kTileCount + kColumns - 1) / kColumns;

/// A run of consecutive tile numbers that show one kind of thing.
struct TileRun {
    int first;        ///< its first tile number
    int count;        ///< how many tiles it holds
    const char* kind; ///< short English name of the kind
};

/// The layout, in tile-number order: each run starts where the one before ends.
inline constexpr TileRun kTileLayout[] = {
    {kGrassTile, 4, "grass"},
    {kFlowerTile, 4, "flowers"},
    {kOak, 1, "oak"},
    {kPineTree, 1, "pine"},
    {kAppleTree, 1, "apple tree"},
    {kBirch, 1, "birch"},
    {kBush, 1, "bush"},
    {kRock, 1, "rock"},
    {kStones, 1, "stones"},
    {kStump, 1, "stump"},
    {kWallTile, 16, "wall"},
    {kBridgeTile, 8, "bridge"},
    {kPathTile, blobCount(), "path"},
    {kWaterTile, blobCount(), "water"},
    {kLilyTile, 1, "water lilies"},
    {kWaterRock, 1, "rock in water"},
};

/// Returns true when the runs of kTileLayout follow each other without gap or overlap from 0 to kTileCount.
constexpr bool layoutIsContiguous() {
    int next = 0;
    for (const TileRun& run : kTileLayout) {
        if (run.first != next || run.count < 1)
            return false;
        next += run.count;
    }
    return next == kTileCount;
}
static_assert(layoutIsContiguous(), "kTileLayout must number every tile once, in order");

/// Returns the run that holds tile `n`. Throws std::out_of_range when n is not a tile number.
const TileRun& tileRun(int n);

/// Returns a short English name for tile `n`, different for every tile: "grass", "red flowers", "oak",
/// "wall joining north and south", "bridge east-west, land at west end", "path edge north-east",
/// "water edge south, inner corner north-west"... Throws std::out_of_range when n is not a tile number.
std::string tileName(int n);

} // namespace assets

#endif
