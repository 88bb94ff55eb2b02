#ifndef ORPA_ASSETS_HEROSHEET_HPP
#define ORPA_ASSETS_HEROSHEET_HPP

// The hero's sprite sheet, tilesets/Pelmur.png: 3 columns by 4 rows of 24 x 32 frames. Rows face up, right,
// down and left; column 1 stands, columns 0 and 2 are the two steps of the walk.

#include "ConstantesHeros.hpp"

#include <SFML/Graphics/Image.hpp>

namespace assets {

/// Width and height of one frame of the hero, in pixels: the frames the game cuts him from.
constexpr int kFrameW = demarrage::largeur_cadre, kFrameH = demarrage::hauteur_cadre;

/// Draws the whole sheet, 72 x 128 pixels, the figure on a transparent background.
sf::Image buildHero();

} // namespace assets

#endif
