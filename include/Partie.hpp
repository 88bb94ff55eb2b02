#ifndef ORPA_PARTIE_HPP
#define ORPA_PARTIE_HPP

#include <SFML/Graphics/RenderWindow.hpp>
#include <string>

/// Plays the level text file `fichier` in `window` until it is closed: the level's checks, its tile grid, the
/// hero, then the frame loop. Returns the game's exit status: 0 once the window is closed, -1 when the level
/// or an image is refused, after one line on standard error (and the loader's own line for a missing file).
int joueNiveau(sf::RenderWindow& window, const std::string& fichier);

/// Plays the Tiled map `fichier` in `window` until it is closed, each of its tiles covering 48 x 48 pixels of
/// the world, with the rules of a 48-pixel level. What it does not draw yet is named in warnings on standard
/// error. Returns 0 once the window is closed, -1 when the map or an image is refused, after its first refusal
/// in one line on standard error.
int joueCarte(sf::RenderWindow& window, const std::string& fichier);

#endif
