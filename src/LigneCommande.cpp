/*
 * Parses the game's command line with CLI11 into a LigneCommande: the level path, whether saves
 * reload the level, whether the game goes on, and the exit status. A parse error or a help request
 * stops the game before it starts.
 */
#include "LigneCommande.hpp"

#include <CLI/CLI.hpp>
#include <iostream>

// Printed after a parse error; the full help text starts with the same line.
const char* const usage_jeu = "usage: orpa [--no-reload] [LEVEL]";

namespace {

const char* const aide_jeu = R"(usage: orpa [--no-reload] [LEVEL]

Plays LEVEL: a level text file (see the README's "Level format"), or a map of the Tiled map editor
ending in .tmx, .tmj or .json. Without LEVEL, plays map/base_map.txt of the current folder.

A text level's tileset path is read from the current folder; a map's tilesets and images are
found relative to the map's own file, as Tiled finds them. The hero's sprite sheet is
tilesets/Pelmur.png of the current folder. One tile of a map covers 48 x 48 pixels of the game's
world, whatever its size in the map, so the hero walks it as he walks a level of 48-pixel tiles.

While the game runs, saving the level, the map or any file it is made of (tilesets,
their .tsx or .tsj files, images) plays the new version within a moment, the hero staying
where he is if he still may; a save the game refuses leaves the level as it was, with the
reason on standard error and in the window's title. --no-reload turns this off.

Keys: the arrows walk; closing the window quits.

Exit status: 0 when the window is closed, 255 when the level or map is refused or an image
cannot be loaded, 1 without a display, 2 on a wrong command line.
)";

} // namespace

LigneCommande litLigneCommande(int argc, const char* const* argv) {
    LigneCommande ligne;
    CLI::App jeu("Plays an Orpa level or a Tiled map", "orpa");
    // Clears CLI11's own help flag so that -h and --help print the text above instead of the
    // generated help.
    jeu.set_help_flag();
    bool aide = false;
    jeu.add_flag("-h,--help", aide);
    bool sans_rechargement = false;
    jeu.add_flag("--no-reload", sans_rechargement);
    jeu.add_option("LEVEL", ligne.niveau);
    try {
        jeu.parse(argc, argv);
    } catch (const CLI::ParseError& erreur) {
        // Any parse error gives status 2, as the help text's exit-status paragraph promises.
        std::cerr << "orpa: " << erreur.what() << "\n" << usage_jeu << std::endl;
        ligne.continuer = false;
        ligne.statut = 2;
        return ligne;
    }
    ligne.recharge = !sans_rechargement;
    // Help is handled only after a parse that succeeded; the game stops with statut left as it
    // was.
    if (aide) {
        std::cout << aide_jeu;
        ligne.continuer = false;
    }
    return ligne;
}
