/*
 * Paints the obstacle tiles, each on a grass tile from Meadow.hpp with tones from Palettes.hpp. A
 * painter first lays a ground shadow, then the trunk, then the crown lobes through shadedBlob.
 * Later pixels overwrite earlier ones, so lobes listed later sit in front. Seeds are fixed per
 * tile and counted up per lobe, so every run paints the same pixels.
 */
#include "TreesAndRocks.hpp"

#include "Meadow.hpp"
#include "Palettes.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace assets {

namespace {

// Casts a soft oval shadow of radii (rx, ry) around (cx, cy) on the ground.
void groundShadow(Tile& t, int cx, int cy, int rx, int ry, int strength) {
    // The oval test is done in integers by cross-multiplying (dx/rx)^2 + (dy/ry)^2 <= 1; for rx =
    // 17 and ry = 5, r = 7225.
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const int dx = x - cx, dy = y - cy;
            const int d = dx * dx * ry * ry + dy * dy * rx * rx;
            const int r = rx * rx * ry * ry;
            // Pixels within two thirds of r are shadowed solid; the outer ring is shadowed only
            // where the Bayer threshold is even, which dithers it to half density for a soft edge.
            if (d <= r && (d * 3 <= r * 2 || bayer(x, y) % 2 == 0))
                t.shadow(x, y, strength);
        }
}

// A bark trunk from `top` to `bottom`, flaring at the roots, lit from the left.
void drawTrunk(Tile& t, int cx, int top, int bottom, int halfWidth) {
    for (int y = top; y <= bottom; ++y) {
        // The flare grows over the last three rows by 1, 2 and 3 pixels on each side.
        const int flare = y >= bottom - 2 ? (y - (bottom - 3)) : 0;
        for (int x = cx - halfWidth - flare; x < cx + halfWidth + flare; ++x) {
            const int rel = x - (cx - halfWidth - flare);
            const int width = 2 * (halfWidth + flare);
            sf::Color c = kBark[2];
            // Both outline columns take kBark[0], the right third takes kBark[1] and the second
            // column takes the kBark[3] highlight; about one in six remaining pixels is darkened
            // by the hash.
            if (rel == 0 || rel == width - 1)
                c = kBark[0];
            else if (rel >= width * 2 / 3)
                c = kBark[1];
            else if (rel == 1)
                c = kBark[3];
            if (c == kBark[2] && hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 31) % 6 == 0)
                c = kBark[1];
            t.set(x, y, c);
        }
    }
}

// One round mass of leaves of a crown.
struct Lobe {
    // Centre and radius of one lobe, passed to shadedBlob as its x radius.
    double x, y, r;
};

// A shaded boulder with its shadow, a crack and a tuft of moss.
void drawRock(Tile& t, double cx, double cy, double rx, double ry, std::uint32_t seed) {
    // The shadow is shifted 2 pixels right and towards the rock's base, and it is drawn first so
    // the rock covers most of it.
    groundShadow(t, static_cast<int>(cx + 2), static_cast<int>(cy + ry * 0.7), static_cast<int>(rx + 2),
                 static_cast<int>(ry * 0.45 + 1), 140);
    shadedBlob(t, cx, cy, rx, ry, kStone, 5, seed, 10);
    // A crack and a tuft of moss on top.
    const int x0 = static_cast<int>(cx + rx * 0.2), y0 = static_cast<int>(cy - ry * 0.3);
    // The crack steps one pixel right every three rows; with ry = 14 it is 8 pixels long.
    for (int i = 0; i < static_cast<int>(ry * 0.6); ++i)
        t.set(x0 + (i % 3 == 2 ? 1 : 0) + i / 3, y0 + i, kStone[1]);
    const int mx = static_cast<int>(cx - rx * 0.35), my = static_cast<int>(cy - ry * 0.72);
    // Moss is a 6-pixel row in kLeaf[3] under a 4-pixel row in the lighter kLeaf[4].
    for (int dx = -2; dx <= 3; ++dx) {
        t.set(mx + dx, my, kLeaf[3]);
        if (dx > -2 && dx < 3)
            t.set(mx + dx, my - 1, kLeaf[4]);
    }
}

} // namespace

Tile oakTile(bool apples) {
    Tile t = grassTile(0);
    groundShadow(t, 25, 41, 17, 5, 120);
    // The trunk top (y 30) lies inside the lowest lobes, which are painted afterwards and hide it.
    drawTrunk(t, 24, 30, 43, 3);
    const Lobe lobes[] = {{24, 10, 10}, {15, 15, 9}, {33, 15, 9}, {24, 19, 13},
                          {12, 24, 8},  {36, 24, 8}, {19, 27, 8}, {29, 27, 8}};
    std::uint32_t seed = 40;
    for (const Lobe& l : lobes)
        shadedBlob(t, l.x, l.y, l.r, l.r * 0.92, kLeaf, 6, seed++, 14);
    if (apples) {
        for (const auto& p :
             std::vector<std::array<int, 2>>{{15, 14}, {29, 9}, {34, 22}, {22, 20}, {12, 25}, {27, 27}}) {
            // Each apple is a 2x2 block, shaded dark towards the bottom right, with a pale
            // highlight pixel above.
            t.set(p[0], p[1], rgb(214, 40, 40));
            t.set(p[0] + 1, p[1], rgb(170, 24, 32));
            t.set(p[0], p[1] + 1, rgb(170, 24, 32));
            t.set(p[0] + 1, p[1] + 1, rgb(120, 16, 24));
            t.set(p[0], p[1] - 1, rgb(255, 150, 140));
        }
    }
    return t;
}

Tile pineTile() {
    Tile t = grassTile(0);
    groundShadow(t, 25, 42, 14, 4, 130);
    drawTrunk(t, 24, 36, 44, 2);
    // Four stacked tiers, widest at the bottom; each tier's lower edge droops slightly.
    const int tiers[4][3] = {{2, 14, 7}, {8, 23, 11}, {15, 32, 15}, {22, 40, 19}}; // top, bottom, half width
    for (const auto& tier : tiers) {
        const int top = tier[0], bottom = tier[1], half = tier[2];
        for (int y = top; y <= bottom; ++y) {
            // The half-width grows linearly down each tier: in the first tier (rows 2..14, half
            // 7), row 2 gives 0 and row 14 gives 7.
            const int w = half * (y - top + 1) / (bottom - top + 1);
            for (int x = 24 - w; x < 24 + w; ++x) {
                const int rel = x - 24;
                // Scalloped lower edge.
                const int droop = (std::abs(rel) % 6 < 3) ? 1 : 0;
                if (y == bottom && droop)
                    continue;
                const bool rim = x == 24 - w || x == 24 + w - 1 || y == bottom || (y == bottom - 1 && droop);
                sf::Color c;
                if (rim)
                    c = kPine[0];
                else {
                    // Light falls to the right and downwards: at the left end of a tier's top row
                    // it is about 12, the lightest tone; the Bayer term adds -2..2.
                    const int light = -rel * 6 / std::max(1, w) - (y - top) * 4 / (bottom - top + 1) + 6;
                    const int v = light + (bayer(x, y) - 8) / 3;
                    c = v > 6 ? kPine[4] : (v > 3 ? kPine[3] : (v > 0 ? kPine[2] : kPine[1]));
                    if (hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 55) % 9 == 0)
                        c = kPine[1];
                }
                t.set(x, y, c);
            }
        }
    }
    return t;
}

Tile birchTile() {
    Tile t = grassTile(1);
    groundShadow(t, 25, 41, 14, 4, 110);
    // White trunk with dark marks.
    for (int y = 22; y <= 43; ++y)
        for (int x = 22; x < 27; ++x) {
            // The two edge columns are grey, column 25 is shaded and the rest is near white; marks
            // fall on the inner columns where (7y + 3x) % 11 == 0.
            sf::Color c = (x == 22 || x == 26) ? rgb(90, 90, 90) : (x == 25 ? rgb(200, 200, 190) : rgb(236, 236, 228));
            if ((y * 7 + x * 3) % 11 == 0 && x > 22 && x < 26)
                c = rgb(50, 50, 50);
            t.set(x, y, c);
        }
    const sf::Color pale[6] = {rgb(36, 80, 40),   rgb(70, 128, 50),  rgb(100, 158, 62),
                               rgb(134, 186, 74), rgb(170, 210, 96), rgb(206, 230, 130)};
    const Lobe lobes[] = {{24, 9, 8}, {16, 15, 8}, {32, 15, 8}, {24, 18, 10}, {18, 24, 7}, {30, 24, 7}};
    std::uint32_t seed = 60;
    for (const Lobe& l : lobes)
        shadedBlob(t, l.x, l.y, l.r, l.r * 0.9, pale, 6, seed++, 16);
    return t;
}

Tile bushTile() {
    Tile t = grassTile(0);
    groundShadow(t, 25, 38, 18, 5, 120);
    const Lobe lobes[] = {{18, 24, 9}, {30, 24, 9}, {24, 20, 10}, {14, 31, 7}, {34, 31, 7}, {24, 30, 9}};
    std::uint32_t seed = 70;
    for (const Lobe& l : lobes)
        shadedBlob(t, l.x, l.y, l.r, l.r * 0.85, kLeaf, 6, seed++, 18);
    for (const auto& p : std::vector<std::array<int, 2>>{{17, 21}, {28, 19}, {31, 28}, {21, 31}, {13, 30}}) {
        t.set(p[0], p[1], rgb(90, 110, 230));
        t.set(p[0] + 1, p[1], rgb(60, 70, 170));
        t.set(p[0], p[1] - 1, rgb(200, 210, 255));
    }
    return t;
}

Tile rockTile() {
    Tile t = grassTile(0);
    drawRock(t, 24, 26, 17, 14, 80);
    return t;
}

Tile stonesTile() {
    Tile t = grassTile(3);
    drawRock(t, 17, 19, 11, 9, 81);
    drawRock(t, 31, 32, 12, 10, 82);
    return t;
}

Tile stumpTile() {
    Tile t = grassTile(1);
    groundShadow(t, 25, 36, 15, 5, 120);
    // Bark sides.
    for (int y = 20; y <= 36; ++y)
        for (int x = 13; x <= 35; ++x) {
            // nx spans -1..1 across x 13..35 around 24.5; each column's lower end curves from row
            // 32 at the sides to 36 in the middle.
            const double nx = (x + 0.5 - 24.5) / 11.5;
            if (std::abs(nx) > 1)
                continue;
            const double bottom = 32 + 4 * std::sqrt(1 - nx * nx);
            if (y > bottom)
                continue;
            // The left third is lit, the middle is mid-tone and the right is dark; wrap(3x + y, 5)
            // == 0 adds diagonal dark streaks.
            sf::Color c = nx < -0.4 ? kBark[2] : (nx < 0.4 ? kBark[1] : kBark[0]);
            if (wrap(x * 3 + y, 5) == 0)
                c = kBark[0];
            if (std::abs(nx) > 0.92 || y >= bottom - 0.6)
                c = kBark[0];
            t.set(x, y, c);
        }
    // Cut face with rings.
    for (int y = 14; y <= 27; ++y)
        for (int x = 13; x <= 35; ++x) {
            // The cut face is an ellipse of radii 11.5 and 6.5 around (24.5, 20.5), painted after
            // the sides so it covers their top rows.
            const double nx = (x + 0.5 - 24.5) / 11.5, ny = (y + 0.5 - 20.5) / 6.5;
            const double d = std::sqrt(nx * nx + ny * ny);
            if (d > 1)
                continue;
            sf::Color c = rgb(214, 174, 112);
            // ring = int(d * 4.5), so odd rings are darker: d from 0.23 to 0.44 is ring 1, with
            // the pith inside 0.12 and the bark rim beyond 0.88.
            const int ring = static_cast<int>(d * 4.5);
            if (d > 0.88)
                c = kBark[0];
            else if (ring % 2 == 1)
                c = rgb(184, 138, 84);
            else if (d < 0.12)
                c = rgb(150, 104, 60);
            t.set(x, y, c);
        }
    return t;
}

} // namespace assets
