#ifndef ORPA_ASSETS_TILELAYOUT_HPP
#define ORPA_ASSETS_TILELAYOUT_HPP

// The numbering of tilesets/Decor.png: which tile number shows what. Levels name tiles by these numbers, so a
// new tile goes at the end; moving one would change every level drawn with the old numbers.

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

} // namespace assets

#endif
