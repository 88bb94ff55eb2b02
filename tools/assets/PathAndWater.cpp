#include "PathAndWater.hpp"

#include "Autotile.hpp"
#include "Meadow.hpp"
#include "Palettes.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace assets {

namespace {

constexpr int kPad = 4; // the terrain mask is computed a little beyond the cell for edge effects
constexpr int kSpan = kTile + 2 * kPad;

struct TerrainShape {
    std::array<bool, kSpan * kSpan> in;
    bool at(int x, int y) const {
        x = std::clamp(x, -kPad, kTile + kPad - 1);
        y = std::clamp(y, -kPad, kTile + kPad - 1);
        return in[static_cast<std::size_t>((y + kPad) * kSpan + (x + kPad))];
    }
    // 0 outside; otherwise 1 + distance (in pixels, rounded down) to the nearest outside pixel, capped at 5.
    int depth(int x, int y) const {
        if (!at(x, y))
            return 0;
        for (int k = 1; k <= 4; ++k)
            for (int dy = -k; dy <= k; ++dy)
                for (int dx = -k; dx <= k; ++dx)
                    if (dx * dx + dy * dy <= k * k + k && !at(x + dx, y + dy))
                        return k;
        return 5;
    }
};

// Inside when far enough from every neighbouring cell of another terrain, then rounded (a morphological opening):
// borders are `border` pixels wide, outer corners round with radius `round`, and the edge wobbles a little.
TerrainShape terrainShape(int mask, int border, int round, int wobble, std::uint32_t seed) {
    mask = canonicalMask(mask);
    struct Rect {
        int x0, y0, x1, y1;
    };
    std::vector<Rect> others;
    for (const Neighbour& d : kNeighbours)
        if (!(mask & d.bit))
            others.push_back({d.dx * kTile, d.dy * kTile, d.dx * kTile + kTile, d.dy * kTile + kTile});

    const int reach = kPad + round;
    const int qs = kTile + 2 * reach;
    std::vector<bool> core(static_cast<std::size_t>(qs * qs));
    for (int qy = -reach; qy < kTile + reach; ++qy)
        for (int qx = -reach; qx < kTile + reach; ++qx) {
            // Distances in half pixels, measured from the pixel centre.
            const int cx = 2 * qx + 1, cy = 2 * qy + 1;
            int best = 1 << 30;
            for (const Rect& r : others) {
                const int dx = std::max({2 * r.x0 - cx, 0, cx - 2 * r.x1});
                const int dy = std::max({2 * r.y0 - cy, 0, cy - 2 * r.y1});
                best = std::min(best, dx * dx + dy * dy);
            }
            const int noise = (tileNoise(qx, qy, 12, seed) - 128) * wobble / 64;
            const int limit = 2 * (border + round) + noise;
            core[static_cast<std::size_t>((qy + reach) * qs + (qx + reach))] = best > limit * limit;
        }

    TerrainShape s;
    for (int py = -kPad; py < kTile + kPad; ++py)
        for (int px = -kPad; px < kTile + kPad; ++px) {
            bool hit = false;
            for (int dy = -round; dy <= round && !hit; ++dy)
                for (int dx = -round; dx <= round && !hit; ++dx)
                    if (dx * dx + dy * dy <= round * round + round / 2)
                        hit = core[static_cast<std::size_t>((py + dy + reach) * qs + (px + dx + reach))];
            s.in[static_cast<std::size_t>((py + kPad) * kSpan + (px + kPad))] = hit;
        }
    return s;
}

sf::Color dirtAt(int x, int y) {
    const int v = (tileNoise(x, y, 12, 21) * 3 + tileNoise(x, y, 6, 22)) / 4 + (bayer(x, y) - 8) * 5;
    sf::Color c = v < 92 ? kDirt[1] : (v > 170 ? kDirt[3] : kDirt[2]);
    const std::uint32_t h =
        hash(static_cast<std::uint32_t>(wrap(x, kTile)), static_cast<std::uint32_t>(wrap(y, kTile)), 23) % 61;
    const std::uint32_t above =
        hash(static_cast<std::uint32_t>(wrap(x, kTile)), static_cast<std::uint32_t>(wrap(y - 1, kTile)), 23) % 61;
    if (h == 0 || h == 1)
        c = kDirt[4]; // pebble
    else if (above == 0 || above == 1)
        c = kDirt[0]; // its shadow
    else if (h == 2)
        c = kDirt[1];
    return c;
}

// Open water colour: gentle bands and a few wave glints, all repeating every 48 pixels.
sf::Color deepWaterAt(int x, int y) {
    const int v = tileNoise(x, y, 24, 31) + (bayer(x, y) - 8) * 3;
    sf::Color c = v < 70 ? kWater[1] : kWater[2];
    // Ripples: short light arcs on a coarse jittered grid.
    const int gx = floorDiv(x, 16), gy = floorDiv(y, 12);
    const std::uint32_t h = hash(static_cast<std::uint32_t>(wrap(gx, 3)), static_cast<std::uint32_t>(wrap(gy, 4)), 32);
    if (h % 4 != 0) {
        const int sx = gx * 16 + 3 + static_cast<int>(h / 4 % 7), sy = gy * 12 + 3 + static_cast<int>(h / 28 % 6);
        if (y == sy && x >= sx && x < sx + 5)
            c = kWater[3];
        if (y == sy + 1 && (x == sx - 1 || x == sx + 5))
            c = kWater[3];
    }
    return c;
}

// One pixel of a water cell: open water, foam and shallows at the shore, an earth bank on the land side.
sf::Color waterPixel(const TerrainShape& s, int x, int y) {
    const int d = s.depth(x, y);
    if (d == 0) {
        if (s.at(x, y + 1))
            return kEarth[0];
        if (s.at(x, y + 2) || s.at(x, y + 3))
            return kEarth[1]; // the bank's face, seen from the south
        if (s.at(x + 1, y) || s.at(x - 1, y) || s.at(x, y - 1))
            return kEarth[0];
        if (s.at(x + 2, y) || s.at(x - 2, y))
            return kEarth[1];
        if (s.at(x + 1, y + 1) || s.at(x - 1, y + 1) || s.at(x + 1, y - 1) || s.at(x - 1, y - 1))
            return kGrass[0];
        return grassAt(x, y);
    }
    if (!s.at(x, y - 1) || !s.at(x, y - 2))
        return kWater[0]; // shade under the bank
    if (d == 1)
        return kWater[4];
    if (d == 2)
        return kWater[3];
    if (d == 3)
        return bayer(x, y) % 2 ? kWater[3] : kWater[2];
    return deepWaterAt(x, y);
}

TerrainShape waterShape(int mask) {
    return terrainShape(mask, 4, 12, 2, 34);
}

} // namespace

Tile pathTile(int mask) {
    const TerrainShape s = terrainShape(mask, 6, 7, 3, 24);
    Tile t;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const int d = s.depth(x, y);
            if (d == 0) {
                const bool touches = s.at(x + 1, y) || s.at(x - 1, y) || s.at(x, y + 1) || s.at(x, y - 1);
                t.set(x, y, touches ? kGrass[1] : grassAt(x, y));
            } else if (d == 1) {
                t.set(x, y, kDirt[1]);
            } else if (d == 2 && !s.at(x, y - 2)) {
                t.set(x, y, kDirt[1]); // the grass edge casts a little shadow downwards
            } else {
                t.set(x, y, dirtAt(x, y));
            }
        }
    return t;
}

Tile waterTile(int mask) {
    const TerrainShape s = waterShape(mask);
    Tile t;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            t.set(x, y, waterPixel(s, x, y));
    return t;
}

Tile lilyTile() {
    Tile t = waterTile(255);
    const int pads[3][3] = {{14, 15, 6}, {32, 22, 7}, {19, 34, 5}};
    for (const auto& p : pads) {
        for (int dy = -p[2]; dy <= p[2]; ++dy)
            for (int dx = -p[2]; dx <= p[2]; ++dx) {
                const int d = dx * dx + dy * dy * 2;
                const int r = p[2] * p[2];
                if (d > r || (dx > 0 && dy > 0 && std::abs(dx - dy) <= 1))
                    continue; // the notch
                sf::Color c =
                    (d > r - 2 * p[2]) ? rgb(30, 90, 50) : (dx + dy < -1 ? rgb(110, 190, 80) : rgb(70, 150, 60));
                t.set(p[0] + dx, p[1] + dy, c);
            }
        t.shadow(p[0] + 1, p[1] + p[2] / 2 + 2, 60);
    }
    // A pink blossom on the largest pad.
    const int fx = 31, fy = 20;
    const sf::Color pink = rgb(250, 170, 210), deep = rgb(220, 100, 160);
    for (const auto& q : std::vector<std::array<int, 2>>{{0, -2}, {-2, 0}, {2, 0}, {-1, -1}, {1, -1}, {0, 1}})
        t.set(fx + q[0], fy + q[1], pink);
    t.set(fx, fy, rgb(250, 230, 90));
    t.set(fx - 1, fy + 1, deep);
    t.set(fx + 1, fy + 1, deep);
    return t;
}

Tile waterRockTile() {
    Tile t = waterTile(255);
    // Foam ring around a boulder.
    for (int y = 14; y <= 40; ++y)
        for (int x = 8; x <= 40; ++x) {
            const double nx = (x + 0.5 - 24) / 15, ny = (y + 0.5 - 30) / 8;
            const double d = nx * nx + ny * ny;
            if (d <= 1 && d > 0.55 && bayer(x, y) < 10)
                t.set(x, y, kWater[4]);
        }
    shadedBlob(t, 24, 25, 12, 10, kStone, 5, 83, 10);
    for (int x = 14; x <= 34; ++x)
        if (bayer(x, 33) < 12)
            t.set(x, 33, kWater[3]);
    return t;
}

} // namespace assets
