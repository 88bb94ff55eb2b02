#ifndef ORPA_LIGNECOMMANDE_HPP
#define ORPA_LIGNECOMMANDE_HPP

#include <string>

/// What the game's command line asks for.
struct LigneCommande {
    std::string niveau = "map/base_map.txt"; ///< the level text file or Tiled map to play
    bool recharge = true;                    ///< whether a save of the level is played at once
    bool continuer = true;                   ///< false when the game is to end at once, with `statut`
    int statut = 0;
};

/// The game's usage line.
extern const char* const usage_jeu;

/// Reads `orpa [--no-reload] [LEVEL]` (LEVEL a level text file, or a Tiled map ending in .tmx, .tmj or .json; without it
/// map/base_map.txt) and `orpa --help`. A wrong use (two arguments, an unknown option) writes its reason and the
/// usage line on standard error and asks for status 2; --help writes the help on standard output, status 0.
LigneCommande litLigneCommande(int argc, const char* const* argv);

#endif
