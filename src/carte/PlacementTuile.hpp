#ifndef ORPA_CARTE_PLACEMENTTUILE_HPP
#define ORPA_CARTE_PLACEMENTTUILE_HPP

// Where Tiled places a tile of a map: on a cell of a tile layer or as a tile object, at its own size or another,
// moved by its tileset's offset, flipped as its gid says, turned as its object is. The drawing puts the tile's
// image there and the obstacles its collision shapes, so that what blocks lies where the tile shows.

#include <SFML/System/Vector2.hpp>
#include <cstdint>

#include "Carte.hpp"
#include "CarteTiled.hpp"
#include "CouvertureFormes.hpp"

/// The map from the pixels of a tile of `t` (0 to its width across, 0 to its height down, as its image shows
/// them) to the map's pixels, for the tile of `gid`, flags included, shown on cell (`colonne`, `rangee`) of a
/// tile layer whose cells are `cellule` pixels: at its own size, its bottom-left corner on the cell's. The
/// layer's offset is not in it.
Affine placementCase(const TilesetCarte& t, std::uint32_t gid, long colonne, long rangee, sf::Vector2u cellule);

/// The tile object `o` of a map as drawn, whose tile `t` holds: its own position is the point its tileset's
/// alignment puts on the tile, from which its bottom-left corner follows.
ObjetCarte objetTuile(const TilesetCarte& t, const ObjetTiled& o);

/// The same for the tile object `objet`, whose tile `t` holds: at the object's size, from its bottom-left
/// corner, turned about the point its tileset's alignment puts its position on.
Affine placementObjet(const TilesetCarte& t, const ObjetCarte& objet);

#endif
