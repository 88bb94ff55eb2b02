/*
 * Paints the meadow tiles. grassAt gives a base colour that repeats with the tile, and fillGrass
 * spreads it over a whole tile. grassTile and flowerTile then scatter tufts, clover, pebbles and
 * flowers on top. Every position comes from hashes in scatter, so a variant comes out the same on
 * each run, while different seeds per variant and per kind of decoration give each its own layout.
 */
#include "Meadow.hpp"

#include "Palettes.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace assets {

namespace {

void fillGrass(Tile& t) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            t.set(x, y, grassAt(x, y));
}

// Three little blades of grass, rooted at (x, y).
void drawTuft(Tile& t, int x, int y, bool tall) {
    // The middle blade is 3 or 4 pixels tall and the outer two are 2, spaced two columns apart;
    // each blade is light at its tip, with a dark root pixel below it and mid-tone pixels between
    // the roots.
    const int heights[3] = {2, tall ? 4 : 3, 2};
    for (int k = 0; k < 3; ++k) {
        const int bx = x - 2 + 2 * k;
        const int h = heights[k];
        for (int i = 0; i < h; ++i)
            t.set(bx, y - i, i == h - 1 ? kGrass[4] : kGrass[3]);
        t.set(bx, y + 1, kGrass[0]);
    }
    t.set(x - 1, y + 1, kGrass[1]);
    t.set(x + 1, y + 1, kGrass[1]);
}

// Spread points over the tile, at least `gap` apart (Chebyshev), away from the borders.
std::vector<std::array<int, 2>> scatter(std::uint32_t seed, int count, int margin, int gap) {
    std::vector<std::array<int, 2>> pts;
    // Gives up after 400 candidates, so a large count with a wide gap can return fewer points;
    // Chebyshev spacing only needs one axis to differ by gap, and with margin 5 coordinates fall
    // in 5 to kTile - 6.
    for (std::uint32_t i = 0; i < 400 && static_cast<int>(pts.size()) < count; ++i) {
        const int span = kTile - 2 * margin;
        const int x = margin + static_cast<int>(hash(seed, i, 1) % static_cast<std::uint32_t>(span));
        const int y = margin + static_cast<int>(hash(seed, i, 2) % static_cast<std::uint32_t>(span));
        bool ok = true;
        for (const auto& p : pts)
            ok = ok && std::max(std::abs(p[0] - x), std::abs(p[1] - y)) >= gap;
        if (ok)
            pts.push_back({x, y});
    }
    return pts;
}

// A flower seen from above; big ones have two-pixel petals.
void drawFlower(Tile& t, int x, int y, sf::Color petal, sf::Color heart, bool big) {
    const sf::Color dark = mix(petal, rgb(60, 20, 50), 80), light = mix(petal, rgb(255, 255, 255), 110);
    const sf::Color outline = mix(kGrass[0], rgb(20, 40, 30), 100);
    if (big) {
        const int cells[][3] = {{0, -2, 1}, {-1, -1, 1}, {0, -1, 1}, {1, -1, 0}, {-2, 0, 1}, {-1, 0, 0},
                                {1, 0, 0},  {2, 0, 2},   {-1, 1, 0}, {0, 1, 2},  {1, 1, 2},  {0, 2, 2}};
        for (const auto& c : cells) {
            // This pass draws every cell shifted one pixel down and right in the outline colour,
            // and the next pass covers it with petals, leaving only a shadow on the lower right.
            t.set(x + c[0] + 1, y + c[1] + 1, outline);
        }
        // Shade 1 cells lie toward the top left and shade 2 toward the bottom right, so the flower
        // looks lit from the upper left.
        for (const auto& c : cells)
            t.set(x + c[0], y + c[1], c[2] == 1 ? light : (c[2] == 2 ? dark : petal));
        t.set(x, y, heart);
        t.set(x - 2, y + 2, kGrass[3]);
        t.set(x + 2, y + 2, kGrass[3]);
        return;
    }
    t.set(x + 1, y + 1, outline);
    t.set(x, y + 2, outline);
    t.set(x + 2, y, outline);
    t.set(x, y - 1, light);
    t.set(x - 1, y, petal);
    t.set(x + 1, y, dark);
    t.set(x, y + 1, dark);
    t.set(x, y, heart);
}

} // namespace

// Grass ground colour: fine, low-contrast streaks that hide the 48-pixel repetition.
sf::Color grassAt(int x, int y) {
    const std::uint32_t wx = static_cast<std::uint32_t>(wrap(x, kTile)),
                        wy = static_cast<std::uint32_t>(wrap(y, kTile));
    const std::uint32_t h = hash(wx, wy, 13), left = hash(static_cast<std::uint32_t>(wrap(x - 1, kTile)), wy, 13);
    const int soft = static_cast<int>(tileNoise(x, y, 6, 12) / 64); // 0..3, varies the streak density a little
    auto tone = [soft](std::uint32_t v) { return static_cast<int>(v % 29) - soft; };
    // Testing the left neighbour's hash too makes each mark two pixels wide. For example, with
    // soft 0 a pixel is dark when its hash mod 29 is 0 or 1 and light at 26 to 28; with soft 3
    // dark covers 0 to 4 and light can no longer occur.
    if (tone(h) < 2 || tone(left) < 2)
        return mix(kGrass[1], kGrass[2], 110);
    if (tone(h) > 25 || tone(left) > 25)
        return mix(kGrass[2], kGrass[3], 130);
    if (h % 97 == 0)
        return kGrass[1];
    return kGrass[2];
}

Tile grassTile(int variant) {
    Tile t;
    fillGrass(t);
    const std::uint32_t seed = 100u + static_cast<std::uint32_t>(variant);
    if (variant == 0) {
        for (const auto& p : scatter(seed, 3, 5, 12))
            drawTuft(t, p[0], p[1], false);
    } else if (variant == 1) {
        for (const auto& p : scatter(seed, 8, 5, 8))
            drawTuft(t, p[0], p[1], hash(seed, static_cast<std::uint32_t>(p[0])) % 2 == 0);
    } else if (variant == 2) {
        // Clover: three round leaves each.
        for (const auto& p : scatter(seed, 6, 6, 9)) {
            const int leaves[3][2] = {{-2, 0}, {1, -1}, {0, 2}};
            for (const auto& l : leaves) {
                const int lx = p[0] + l[0], ly = p[1] + l[1];
                // Each leaf is a 2 x 2 block, light at the top left and darker at the bottom
                // right, with two dark grass pixels below and to its right as a shadow.
                t.set(lx + 1, ly + 2, kGrass[0]);
                t.set(lx + 2, ly + 1, kGrass[0]);
                t.set(lx, ly, kGrass[4]);
                t.set(lx + 1, ly, kGrass[3]);
                t.set(lx, ly + 1, kGrass[3]);
                t.set(lx + 1, ly + 1, kGrass[1]);
            }
        }
        // Seed + 50 gives a second, independent scatter, spaced only among its own points, so
        // these tufts may overlap the clover.
        for (const auto& p : scatter(seed + 50, 2, 6, 10))
            drawTuft(t, p[0], p[1], false);
    } else {
        // A few pebbles in the grass.
        for (const auto& p : scatter(seed, 4, 6, 10)) {
            // Every variant other than 0, 1 and 2 lands here. Each pebble is a 2 x 2 stone,
            // lighter at the top left, with three dark grass pixels below and right as its shadow.
            t.set(p[0], p[1], kStone[3]);
            t.set(p[0] + 1, p[1], kStone[2]);
            t.set(p[0], p[1] + 1, kStone[1]);
            t.set(p[0] + 1, p[1] + 1, kStone[1]);
            t.set(p[0] + 2, p[1] + 1, kGrass[0]);
            t.set(p[0], p[1] + 2, kGrass[0]);
            t.set(p[0] + 1, p[1] + 2, kGrass[0]);
        }
        for (const auto& p : scatter(seed + 50, 4, 5, 9))
            drawTuft(t, p[0], p[1], true);
    }
    return t;
}

Tile flowerTile(int variant) {
    Tile t;
    fillGrass(t);
    const sf::Color white = rgb(250, 248, 240), red = rgb(232, 62, 70), yellow = rgb(252, 216, 60),
                    violet = rgb(150, 110, 240), pink = rgb(246, 136, 190), orange = rgb(236, 132, 36);
    const std::uint32_t seed = 200u + static_cast<std::uint32_t>(variant);
    // The tufts go down first, so flowers drawn later cover them where they meet.
    for (const auto& p : scatter(seed + 7, 3, 5, 12))
        drawTuft(t, p[0], p[1], false);
    // i counts placed flowers, so the colour patterns and the big/small alternation follow
    // scatter's order, which may stop short of 12.
    int i = 0;
    for (const auto& p : scatter(seed, 12, 4, 8)) {
        sf::Color petal = white, heart = yellow;
        if (variant == 0)
            petal = (i % 3 == 0) ? white : red;
        else if (variant == 1)
            petal = (i % 4 == 0) ? white : yellow, heart = (i % 4 == 0) ? yellow : orange;
        else if (variant == 2)
            petal = (i % 3 == 0) ? white : violet;
        else {
            // Every variant other than 0, 1 and 2 cycles these four petal colours, and only the
            // yellow ones get an orange heart.
            const sf::Color all[4] = {pink, white, violet, yellow};
            petal = all[i % 4];
            if (i % 4 == 3)
                heart = orange;
        }
        drawFlower(t, p[0], p[1], petal, heart, i % 2 == 0);
        ++i;
    }
    return t;
}

} // namespace assets
