#ifndef ORPA_PARTIE_HPP
#define ORPA_PARTIE_HPP

#include <SFML/Graphics/RenderWindow.hpp>
#include <string>

/// The window's title while the game plays a level it accepted.
extern const char* const titre_jeu;

/// Plays `fichier`, a level text file or a Tiled map (each of its tiles covering 48 x 48 pixels of the world,
/// with the rules of a 48-pixel level), in `window` until it is closed. Warnings, for what is not drawn yet,
/// go to standard error. With `recharge`, a save of the level or of any file it was made from is played at
/// once, the hero kept where he stands when he still may; a save it refuses leaves the level as it was, its
/// refusal on standard error and in the window's title. Returns the game's exit status: 0 once the window is
/// closed, -1 when the level or an image is refused at the start, after one line on standard error.
int joue(sf::RenderWindow& window, const std::string& fichier, bool recharge);

#endif
