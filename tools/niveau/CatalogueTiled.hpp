#ifndef ORPA_OUTIL_CATALOGUETILED_HPP
#define ORPA_OUTIL_CATALOGUETILED_HPP

// The tile catalogue of a tileset image: a Tiled tileset (.tsx) beside the image, with the same name, that
// names its tiles and marks with the bool property "bloque" those that block the hero. The export uses it
// as the map's tileset; check warns about free cells that show one of its blocking tiles.

#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "CarteTiled.hpp"
#include "ValideNiveau.hpp"

/// The catalogue's path for the tileset image `chemin_image`: the same path ending in .tsx instead.
std::string cheminCatalogue(const std::string& chemin_image);

/// Reads the catalogue at `chemin` into `tileset`. Returns false with the reasons in `avis` when it cannot
/// be read or is no tileset.
bool litCatalogue(const std::string& chemin, TilesetTiled& tileset, std::vector<AvisTiled>& avis);

/// Warnings for the level that `carte` read, when its tileset image has a catalogue: free cells whose tile
/// the catalogue marks bloque (the picture shows water, the level lets the hero in; an import from Tiled
/// would block them), and a catalogue that cannot be read. Empty when there is no catalogue, or when the
/// level's header or grids are too broken to read cells from (the level's own checks say why).
std::vector<ProblemeNiveau> avertissementsCatalogue(const ArrayMap& carte);

/// The same with the catalogue at `chemin` already read into `catalogue`, for a caller that reads it anyway.
std::vector<ProblemeNiveau> avertissementsCatalogue(const ArrayMap& carte, const TilesetTiled& catalogue,
                                                    const std::string& chemin);

#endif
