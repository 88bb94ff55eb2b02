#ifndef ORPA_OUTIL_DOSSIERJEU_HPP
#define ORPA_OUTIL_DOSSIERJEU_HPP

// Where a text level is played from. The game reads a level's tileset path, and the hero's sprite sheet
// tilesets/Pelmur.png, from the folder it is started in; a level in map/ is played from the folder that holds
// map/ and tilesets/ side by side, and a level beside tilesets/ from its own folder.

#include <filesystem>

/// The folder the game is to be started in to play the level file `niveau`: the nearest folder, going up from
/// the one that holds the level, that has the hero's sprite sheet (tilesets/Pelmur.png), without which the game
/// does not start there; `courant` when none has. Relative paths are taken from `courant`; the result is
/// absolute, without "." or "..".
std::filesystem::path dossierDeJeu(const std::filesystem::path& niveau, const std::filesystem::path& courant);

/// `chemin` as the game started in `dossier` reads it: as it is when absolute, else from `dossier`.
std::filesystem::path depuisDossier(const std::filesystem::path& dossier, const std::filesystem::path& chemin);

#endif
