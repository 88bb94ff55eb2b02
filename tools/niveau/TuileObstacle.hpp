#ifndef ORPA_OUTIL_TUILEOBSTACLE_HPP
#define ORPA_OUTIL_TUILEOBSTACLE_HPP

// The one tile of an exported map's obstacle tileset: a translucent red square with a red edge, as the
// preview marks a blocked cell, so that the obstacles layer reads the same in Tiled as in a preview.

#include <SFML/Graphics/Image.hpp>
#include <string>

/// The file name of the obstacle tile for tiles of `largeur` x `hauteur` pixels: "obstacle-48x48.png". The
/// size is in the name, so that maps of different tile sizes can share a folder.
std::string nomTuileObstacle(unsigned int largeur, unsigned int hauteur);

/// The obstacle tile's picture, `largeur` x `hauteur` pixels.
sf::Image imageTuileObstacle(unsigned int largeur, unsigned int hauteur);

#endif
