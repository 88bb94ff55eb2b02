/*
 * Shared painting toolkit. The integer hash drives every varied choice in the generator. wrap and
 * floorDiv give floor-style modulo and division, so negative coordinates also land on the 48-pixel
 * grid. bayer and tileNoise supply dither thresholds and tile-periodic value noise. mix blends
 * colours, and shadedBlob combines the hash, bayer and a palette to shade a lit ellipse.
 */
#include "Pixels.hpp"

#include <algorithm>
#include <cmath>

namespace assets {

std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u;
    h ^= (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

int wrap(int v, int m) {
    // C++ % keeps the sign of v, so the remainder is lifted back into range: wrap(-1, 4) gives r =
    // -1 and returns 3.
    int r = v % m;
    return r < 0 ? r + m : r;
}

int floorDiv(int v, int d) {
    // Subtracting the wrapped remainder makes the division exact: floorDiv(-1, 4) = (-1 - 3) / 4 =
    // -1, where -1 / 4 alone gives 0.
    return (v - wrap(v, d)) / d;
}

int bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[wrap(y, 4)][wrap(x, 4)];
}

int tileNoise(int x, int y, int cell, std::uint32_t seed) {
    const int n = kTile / cell;
    const int gx = floorDiv(x, cell), gy = floorDiv(y, cell);
    const int fx = x - gx * cell, fy = y - gy * cell;
    // Lattice indices wrap modulo n, so lattice point n repeats point 0 and the noise joins across
    // tile edges; with cell 12, n = 4.
    auto v = [&](int i, int j) { return static_cast<int>(hash(wrap(i, n), wrap(j, n), seed) & 255u); };
    // Bilinear blend of the four corner values, weighted by the distance to the opposite corner;
    // dividing by cell * cell keeps the result in 0..255.
    const int top = v(gx, gy) * (cell - fx) + v(gx + 1, gy) * fx;
    const int bottom = v(gx, gy + 1) * (cell - fx) + v(gx + 1, gy + 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

sf::Color mix(sf::Color a, sf::Color b, int t) {
    // t = 0 gives x and t = 256 gives y; t = 128 between 0 and 200 gives 100.
    auto m = [t](int x, int y) { return static_cast<sf::Uint8>(x + (y - x) * t / 256); };
    return sf::Color(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

void shadedBlob(Tile& t, double cx, double cy, double rx, double ry, const sf::Color* pal, int n, std::uint32_t seed,
                int texture) {
    // The box reaches one pixel past the truncated ellipse bounds; each pixel is then tested at
    // its centre.
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
            const double d = nx * nx + ny * ny;
            if (d > 1.0)
                continue;
            // The outline band is about 0.9 pixel wide along the shorter radius: with rx = 10 and
            // ry = 5, edge = 0.82, so d above 0.6724 takes pal[0].
            const double edge = 1.0 - std::min(0.9 / rx, 0.9 / ry);
            if (d > edge * edge) {
                t.set(x, y, pal[0]);
                continue;
            }
            // Lambert-ish light from the top-left.
            const double nz = std::sqrt(std::max(0.0, 1.0 - d));
            double light = -0.55 * nx - 0.65 * ny + 0.55 * nz;
            const int grain = static_cast<int>(
                hash(static_cast<std::uint32_t>(wrap(x, kTile)), static_cast<std::uint32_t>(wrap(y, kTile)), seed) %
                100);
            light += (grain - 50) * texture / 2500.0;
            const double levels = n - 1.0;
            double v = (light + 0.45) / 1.2 * levels + (bayer(x, y) - 7.5) / 16.0;
            int k = static_cast<int>(std::floor(v));
            // Clamping at 1 leaves pal[0] to the rim alone; the Bayer term shifts v by under half
            // a level, which dithers the band borders.
            k = std::clamp(k, 1, n - 1);
            t.set(x, y, pal[k]);
        }
}

} // namespace assets
