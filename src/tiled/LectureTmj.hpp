#ifndef ORPA_OUTIL_LECTURETMJ_HPP
#define ORPA_OUTIL_LECTURETMJ_HPP

// Tiled's JSON formats, read with nlohmann-json: a map (.tmj, .json), a tileset of its own file (.tsj)
// and an object template (.tj).
// JSON has no lines to point at: messages name the layer or tileset instead.

#include <string>
#include <vector>

#include "CarteTiled.hpp"

/// Reads the TMJ text `texte` of the map file `fichier` into `carte`, with the defaults Tiled reads JSON
/// with (a layer without "visible" is hidden, one without "opacity" transparent). Returns false, with one
/// line a problem in `refus`, for text that is not JSON, JSON nested deeper than profondeur_max_carte, a
/// root that is not a map, or a value of the wrong kind where the map's shape is read.
bool litTmj(const std::string& texte, const std::string& fichier, CarteTiled& carte, std::vector<AvisTiled>& refus);

/// Reads the TSJ text `texte` of the tileset file `fichier` into what `tileset` holds.
bool litTsj(const std::string& texte, const std::string& fichier, TilesetTiled& tileset, std::vector<AvisTiled>& refus);

/// Reads the JSON text `texte` of the object template file `fichier` (.tj) into `modele`. Returns false, with
/// the reasons in `refus`, when it is not a template holding an object, or its tileset has no firstgid or file.
bool litTj(const std::string& texte, const std::string& fichier, ModeleTiled& modele, std::vector<AvisTiled>& refus);

#endif
