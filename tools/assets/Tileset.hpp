#ifndef ORPA_ASSETS_TILESET_HPP
#define ORPA_ASSETS_TILESET_HPP

// The whole tileset, tilesets/Decor.png: every tile painted and laid out by its number (TileLayout.hpp).

#include <SFML/Graphics/Image.hpp>

namespace assets {

/// Paints every tile of TileLayout.hpp into one opaque image, kColumns tiles wide.
sf::Image buildTileset();

} // namespace assets

#endif
