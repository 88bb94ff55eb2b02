#ifndef ORPA_ASSETS_HEROICON_HPP
#define ORPA_ASSETS_HEROICON_HPP

// The game's icon, packaging/icons/orpa-N.png: the hero's head and shoulders cut from his standing frame,
// enlarged pixel for pixel, at the sizes desktops look for in the hicolor icon theme.

#include <SFML/Graphics/Image.hpp>

#include <array>

namespace assets {

/// Side of each icon, in pixels: the sizes menus, panels, launchers and software centres ask for.
constexpr std::array<unsigned, 8> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

/// Draws the `size` x `size` icon (at least 16) from the hero's sprite sheet (HeroSheet.hpp): the top 16 rows
/// of the figure in the standing frame facing down, each pixel enlarged to a square of size / 16 pixels,
/// centred across and standing on the bottom edge, on a transparent background.
sf::Image buildHeroIcon(const sf::Image& heroSheet, unsigned size);

} // namespace assets

#endif
