#ifndef ORPA_ASSETS_AUTOTILE_HPP
#define ORPA_ASSETS_AUTOTILE_HPP

// Autotiling: which of a cell's eight neighbours belong to the same terrain, written as a mask, and the 47
// masks that draw differently ("blob" tiles). The path and water tiles are painted for each of them, and the
// level picks one from the cells around.

#include <vector>

namespace assets {

/// Neighbour bits: sides first, then corners.
enum : int { kN = 1, kE = 2, kS = 4, kW = 8, kNE = 16, kSE = 32, kSW = 64, kNW = 128 };

/// A neighbour of a cell: its bit and where it lies, y growing downwards.
struct Neighbour {
    int bit, dx, dy;
};

/// The eight neighbours, in the order of their bits.
inline constexpr Neighbour kNeighbours[] = {{kN, 0, -1},  {kE, 1, 0},  {kS, 0, 1},   {kW, -1, 0},
                                            {kNE, 1, -1}, {kSE, 1, 1}, {kSW, -1, 1}, {kNW, -1, -1}};

/// Returns `m` with the corners that cannot show cleared: a corner only matters when both sides next to it
/// belong to the same terrain.
constexpr int canonicalMask(int m) {
    if (!((m & kN) && (m & kE)))
        m &= ~kNE;
    if (!((m & kS) && (m & kE)))
        m &= ~kSE;
    if (!((m & kS) && (m & kW)))
        m &= ~kSW;
    if (!((m & kN) && (m & kW)))
        m &= ~kNW;
    return m;
}

/// Returns how many masks are their own canonical form: the number of tiles an autotiled terrain needs.
constexpr int blobCount() {
    int n = 0;
    for (int m = 0; m < 256; ++m)
        n += canonicalMask(m) == m;
    return n;
}

/// Returns the 47 distinct canonical masks, in increasing order; a terrain's tile number is its first tile
/// plus the mask's index here.
const std::vector<int>& blobMasks();

/// Returns the index in blobMasks() of any neighbour mask, made canonical first.
int blobIndex(int mask);

} // namespace assets

#endif
