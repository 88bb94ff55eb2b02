#ifndef ORPA_OUTIL_LECTURETMX_HPP
#define ORPA_OUTIL_LECTURETMX_HPP

// Tiled's XML formats, read with pugixml: a map (.tmx), a tileset of its own file (.tsx) and an object
// template (.tx).

#include <string>
#include <vector>

#include "CarteTiled.hpp"

/// Reads the TMX text `texte` of the map file `fichier` into `carte`. Returns false, with one line a problem
/// in `refus`, for text that is not XML, a root other than <map>, a number attribute that is no number,
/// or groups nested deeper than profondeur_max_carte. External tilesets are named, not read; layers'
/// cells are decoded only when their decoder is called.
bool litTmx(std::string texte, const std::string& fichier, CarteTiled& carte, std::vector<AvisTiled>& refus);

/// Reads the TSX text `texte` of the tileset file `fichier` into what `tileset` holds (its firstgid and
/// source stay as the map gave them). Returns false, with the reasons in `refus`, when it is not a tileset.
bool litTsx(std::string texte, const std::string& fichier, TilesetTiled& tileset, std::vector<AvisTiled>& refus);

/// Reads the TX text `texte` of the object template file `fichier` into `modele`. Returns false, with the
/// reasons in `refus`, when it is not a template holding an object, or its tileset has no firstgid or file.
bool litTx(std::string texte, const std::string& fichier, ModeleTiled& modele, std::vector<AvisTiled>& refus);

#endif
