#ifndef ORPA_ASSETS_PIXELS_HPP
#define ORPA_ASSETS_PIXELS_HPP

// What every painter of the generator draws with: a deterministic hash and noise, colour blending, the
// 48 x 48 tile picture, and the shading brush that trees, rocks and water share.

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace assets {

/// Side of a tile of tilesets/Decor.png, in pixels.
constexpr int kTile = 48;

/// Mixes up to three numbers into 32 well-spread bits; the generator's only source of "randomness".
std::uint32_t hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

/// Returns v modulo m, always in 0..m-1 (m > 0).
int wrap(int v, int m);

/// Returns v divided by d, rounded towards minus infinity (d > 0).
int floorDiv(int v, int d);

/// Returns the ordered 4x4 dithering threshold at (x, y), 0..15.
int bayer(int x, int y);

/// Returns smooth value noise repeating every 48 pixels in both directions, 0..255. `cell` must divide 48.
int tileNoise(int x, int y, int cell, std::uint32_t seed);

/// Returns the opaque colour (r, g, b).
inline sf::Color rgb(int r, int g, int b) {
    return sf::Color(static_cast<sf::Uint8>(r), static_cast<sf::Uint8>(g), static_cast<sf::Uint8>(b));
}

/// Returns b blended over a with weight t/256, alpha included.
sf::Color mix(sf::Color a, sf::Color b, int t);

/// A 48x48 picture drawn in memory before it is copied into the sheet.
struct Tile {
    std::array<sf::Color, kTile * kTile> px;

    /// Returns true when (x, y) lies on the tile.
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kTile && y < kTile; }
    /// Returns the pixel at (x, y), which must lie on the tile.
    sf::Color get(int x, int y) const { return px[static_cast<std::size_t>(y * kTile + x)]; }
    /// Sets the pixel at (x, y); points off the tile are ignored, so shapes may run over its edge.
    void set(int x, int y, sf::Color c) {
        if (inside(x, y))
            px[static_cast<std::size_t>(y * kTile + x)] = c;
    }
    /// Darkens (t > 0) towards a shadow tone, keeping the hue.
    void shadow(int x, int y, int t) {
        if (inside(x, y))
            set(x, y, mix(get(x, y), rgb(24, 40, 40), t));
    }
};

/// Paints a round, shaded cluster of leaves (or stone): light from the top-left, dark outline on the rim.
/// `pal` holds `n` tones from darkest (outline) to lightest; `texture` is how grainy the surface looks.
void shadedBlob(Tile& t, double cx, double cy, double rx, double ry, const sf::Color* pal, int n, std::uint32_t seed,
                int texture);

} // namespace assets

#endif
