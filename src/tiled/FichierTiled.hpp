#ifndef ORPA_TILED_FICHIERTILED_HPP
#define ORPA_TILED_FICHIERTILED_HPP

// Reading a map, tileset or template file from the disk, bounded, for the game and the level tool alike.

#include <string>

/// Reads a map or tileset file from the disk: a regular file of at most octets_max_carte bytes. Returns false
/// with the reason in `erreur` ("is a directory", "cannot be opened (No such file or directory)") otherwise.
bool litFichierTiled(const std::string& chemin, std::string& contenu, std::string& erreur);

#endif
