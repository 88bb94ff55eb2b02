#ifndef ORPA_DEMARRAGE_HPP
#define ORPA_DEMARRAGE_HPP

#include <string>
#include <vector>

#include <SFML/System/Vector2.hpp>

#include "ArrayMap.hpp"
#include "ConstantesHeros.hpp"
#include "Hero.hpp"
#include "TileMap.hpp"

/// Loads `map` from the tileset that `carte` names, with the level's tile size (truncated to whole
/// pixels) and size in cells, and the tile numbers `level`. Returns TileMap::load's result.
bool chargeGrille(TileMap& map, const ArrayMap& carte, const std::vector<int>& level);

/// Loads the hero from the sheet `feuille` on his standing frame facing down, shown 48 x 48 pixels, and
/// places him at the start. Returns false, leaving him unplaced, when the sheet cannot be loaded.
bool chargeHeros(Hero& perso, const std::string& feuille);

/// The folder the game runs in, as the system names it; a stand-in when it cannot be named.
std::string dossierCourant();

/// Empty when an X display can be reached, as the window and every texture need; otherwise why not, in
/// a few words: SFML itself would end the program with an abort. The connection it makes stays open
/// until the program ends.
std::string raisonSansAffichage();

/// The size in pixels of the image at `chemin`, read without a word on SFML's error stream: callers give
/// their own message. 0 x 0 when it cannot be read.
sf::Vector2u tailleImage(const std::string& chemin);

#endif
