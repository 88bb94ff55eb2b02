/*
 * Paints two kinds of building tile over a base tile. bridgeTile takes the water tile whose mask
 * opens the shore at the landed ends, then layers a shadow band, the planked deck and two railed
 * sides, drawing through a lambda that swaps axes so one set of along/across loops serves both
 * orientations. wallTile starts from plain grass and, pixel by pixel, paints the cobbled top where
 * wallTopAt holds, a bricked face hanging below it and a shadow under the face; cobbleAt supplies
 * the stones and joints.
 */
#include "BridgesAndWalls.hpp"

#include "Autotile.hpp"
#include "Meadow.hpp"
#include "Palettes.hpp"
#include "PathAndWater.hpp"

#include <cmath>

namespace assets {

namespace {

// True where the cobbled top of a wall cell covers (x, y): a square in the middle, reaching out to the sides
// whose bit is set in `mask`.
bool wallTopAt(int mask, int x, int y) {
    // The central square covers x 12..35 and y 8..25. Each side bit stretches it to that edge of
    // the tile, or past it, since negative coordinates also pass the tests.
    const int x0 = 12, x1 = 36, y0 = 8, y1 = 26;
    if (x >= x0 && x < x1 && y >= y0 && y < y1)
        return true;
    if ((mask & kN) && x >= x0 && x < x1 && y < y0)
        return true;
    if ((mask & kS) && x >= x0 && x < x1 && y >= y1)
        return true;
    if ((mask & kW) && x < x0 && y >= y0 && y < y1)
        return true;
    if ((mask & kE) && x >= x1 && y >= y0 && y < y1)
        return true;
    return false;
}

// Stones of the wall top: a jittered grid repeating every 48 pixels. Returns the stone's id, -1 on a joint.
int cobbleAt(int x, int y) {
    // Seeds are hashed by their wrapped grid index, so the pattern repeats every n cells of 8
    // pixels.
    const int cell = 8, n = kTile / cell;
    const int gx = floorDiv(x, cell), gy = floorDiv(y, cell);
    // The nearest and second-nearest seeds are tracked among the 3x3 cells around the pixel, and
    // the stone's id comes from the nearest seed's hash.
    int best = 1 << 30, second = 1 << 30, id = 0;
    for (int j = gy - 1; j <= gy + 1; ++j)
        for (int i = gx - 1; i <= gx + 1; ++i) {
            const std::uint32_t h =
                hash(static_cast<std::uint32_t>(wrap(i, n)), static_cast<std::uint32_t>(wrap(j, n)), 95);
            // The distances work in doubled coordinates. A seed sits 3 to 12 half-pixels, so 1.5
            // to 6 pixels, into its cell and is compared with the pixel centre 2x+1, which avoids
            // fractions.
            const int px = i * cell * 2 + 3 + static_cast<int>(h % 10),
                      py = j * cell * 2 + 3 + static_cast<int>(h / 10 % 10);
            const int dx = 2 * x + 1 - px, dy = 2 * y + 1 - py;
            const int d = dx * dx + dy * dy;
            if (d < best) {
                second = best;
                best = d;
                id = static_cast<int>(h % 1000);
            } else if (d < second) {
                second = d;
            }
        }
    // A pixel is a joint when it lies almost as close to its second seed as to its first, within
    // 2.2 half-pixel units.
    return std::sqrt(static_cast<double>(second)) - std::sqrt(static_cast<double>(best)) < 2.2 ? -1 : id;
}

} // namespace

Tile bridgeTile(bool vertical, bool landA, bool landB) {
    // Every neighbour starts as water. Land at an end clears that side and its two corners, so the
    // shore shows there; for example, a horizontal bridge with land to the west only gives 255 &
    // ~(8|128|64) = 55.
    int mask = 255;
    if (!vertical) {
        if (landA)
            mask &= ~(kW | kNW | kSW);
        if (landB)
            mask &= ~(kE | kNE | kSE);
    } else {
        if (landA)
            mask &= ~(kN | kNW | kNE);
        if (landB)
            mask &= ~(kS | kSW | kSE);
    }
    Tile water = waterTile(mask);
    Tile t = water;
    // Draw in "along / across" coordinates: u runs along the walking direction, v across it.
    auto put = [&](int u, int v, sf::Color c) {
        if (vertical)
            t.set(v, u, c);
        else
            t.set(u, v, c);
    };
    const int deck0 = 9, deck1 = 38; // across range of the deck
    // Shadow on the water below/right of the deck.
    for (int u = 0; u < kTile; ++u)
        for (int v = deck1 + 1; v <= deck1 + 3; ++v) {
            const int x = vertical ? v : u, y = vertical ? u : v;
            t.set(x, y, mix(water.get(x, y), kWater[0], 170));
        }
    for (int u = 0; u < kTile; ++u) {
        // Each plank is 6 pixels along u. Its last pixel is a gap, and its colour tone is hashed
        // from the plank number.
        const int plank = u / 6;
        const bool gap = u % 6 == 5;
        const int tone = static_cast<int>(hash(static_cast<std::uint32_t>(plank), 0, 90) % 3);
        for (int v = deck0; v <= deck1; ++v) {
            sf::Color c = gap ? kWood[0] : kWood[1 + tone % 2 + (tone == 2 ? 1 : 0)];
            if (!gap && u % 6 == 0)
                c = kWood[3];
            if (!gap && (v == deck0 + 1 || v == deck1))
                c = kWood[1];
            if (!gap && hash(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v), 91) % 23 == 0)
                c = kWood[1];
            put(u, v, c);
        }
    }
    // Rails with posts.
    for (int side = 0; side < 2; ++side) {
        // Each rail is 4 pixels wide, from v0 to v0+3. It is drawn after the deck, so it covers
        // the deck's edge rows 9 and 38.
        const int v0 = side == 0 ? deck0 - 3 : deck1 - 3;
        for (int u = 0; u < kTile; ++u) {
            put(u, v0, kWood[0]);
            put(u, v0 + 1, kWood[3]);
            put(u, v0 + 2, kWood[2]);
            put(u, v0 + 3, kWood[0]);
        }
        // Posts at u 4 and 40 are 4 pixels along and 6 across, and their rim is outlined in
        // kWood[0].
        for (int post : {4, 40}) {
            for (int du = 0; du < 4; ++du)
                for (int dv = -1; dv <= 4; ++dv) {
                    sf::Color c =
                        (du == 0 || du == 3 || dv == -1 || dv == 4) ? kWood[0] : (du == 1 ? kWood[3] : kWood[2]);
                    put(post + du, v0 + dv, c);
                }
        }
    }
    return t;
}

Tile wallTile(int mask) {
    Tile t = grassTile(0);
    const int face = 14;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            if (wallTopAt(mask, x, y)) {
                // A joint just above or above-left of the pixel lights the stone's top edge, and a
                // joint below-right darkens it.
                const int id = cobbleAt(x, y);
                sf::Color c;
                if (id < 0)
                    c = kStone[0];
                else if (cobbleAt(x - 1, y - 1) < 0 || cobbleAt(x, y - 1) < 0)
                    c = kStone[4];
                else if (cobbleAt(x + 1, y + 1) < 0)
                    c = kStone[1];
                else
                    c = (id % 3 == 0) ? kStone[2] : kStone[3];
                if (id >= 0 && id % 7 == 0 && c != kStone[0] &&
                    hash(static_cast<std::uint32_t>(wrap(x, kTile)), static_cast<std::uint32_t>(y), 96) % 3 == 0)
                    c = (c == kStone[4]) ? kLeaf[4] : kLeaf[3]; // moss
                // Outline where the top meets the grass on the sides and north.
                if (!wallTopAt(mask, x - 1, y) || !wallTopAt(mask, x + 1, y) || !wallTopAt(mask, x, y - 1))
                    c = kStone[0];
                t.set(x, y, c);
                continue;
            }
            // k is the distance up to the nearest top pixel, searched no further than face + 2.
            int k = 1;
            while (k <= face + 2 && !wallTopAt(mask, x, y - k))
                ++k;
            // With mask 0 the top ends at y 25, so the face fills y 26..39 and the shadow covers y
            // 40..41.
            if (k <= face) {
                // Bricked face: courses of 5 pixels, bricks of 12, staggered.
                const int row = (k - 1) / 5;
                const int inRow = (k - 1) % 5;
                // Odd courses shift by 6 pixels, half a brick, which staggers the joints.
                const int bx = wrap(x + (row % 2) * 6, 12);
                sf::Color c = (row + bx / 4) % 2 ? kStone[2] : kStone[1];
                if (inRow == 4 || bx == 0)
                    c = kStone[0];
                else if (inRow == 0 || bx == 1)
                    c = mix(kStone[2], kStone[3], 128);
                if (k == face || !wallTopAt(mask, x - 1, y - k) || !wallTopAt(mask, x + 1, y - k))
                    c = kStone[0];
                t.set(x, y, c);
            } else if (k <= face + 2) {
                t.shadow(x, y, 120);
            }
        }
    return t;
}

} // namespace assets
