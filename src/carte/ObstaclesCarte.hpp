#ifndef ORPA_CARTE_OBSTACLESCARTE_HPP
#define ORPA_CARTE_OBSTACLESCARTE_HPP

// What blocks the hero in a Tiled map, and where he starts: read from the map as its author marked it, in
// Orpa's way or in the ways other games and Tiled itself use.

#include <string>
#include <vector>

#include "Carte.hpp"
#include "CarteTiled.hpp"

/// The names of the tile properties that block when true: "bloque", and those the map's string property
/// orpa.bloque lists, separated by commas ("collides,solid"), blanks around each name ignored.
std::vector<std::string> proprietesBloquantes(const CarteTiled& lue);

/// Whether each layer of `lue`, by its index in lue.calques, is a tile layer whose every tile blocks: a name the
/// map's orpa.bloque lists is true (a bool true or the string true) on it or on a group holding it, whatever the
/// layer itself says, as a group's visibility applies to what it holds; hidden or not. The layer obstacles, which
/// blocks by its own rule, is left out.
std::vector<bool> calquesBloquants(const CarteTiled& lue);

/// Marks in `carte.presences` and `carte.raisons` every cell that one of these covers with positive area, in
/// the map's pixels, each layer from its offset rounded as it is drawn (decalageArrondi()): a drawn tile (on a
/// tile layer or as a tile object) whose blocking property is true, the collision shapes of a drawn tile, any
/// tile of a layer calquesBloquants gives, drawn or hidden, and the rectangles, polygons and ellipses of the
/// object layers named obstacles or collision(s), in any case. `carte` holds the drawn layers already, and
/// `raisons` the cells of the tile layer obstacles. Warns in `avis` about blocking properties whose value is
/// neither a bool nor the string true, and about names orpa.bloque lists that block no cell; refuses a hidden
/// layer whose cells cannot be read.
void marqueObstacles(const CarteTiled& lue, Carte& carte, std::vector<AvisTiled>& avis);

/// The names a map's string property `propriete` lists, separated by commas, blanks around each ignored, after
/// `noms`, each once.
std::vector<std::string> nomsListes(const CarteTiled& lue, const std::string& propriete,
                                    std::vector<std::string> noms);

/// Places the hero where the object named depart, or one the map's string property orpa.depart names (several
/// names separated by commas), says, on any object layer: a point, or any object's top-left corner as drawn (a
/// tile object's where its tileset's alignment puts its tile, turned with it), snapped to the nearest quarter
/// of a cell. Refuses in `avis` two such objects and a start outside the cells the border guard lets him stand
/// on, and returns false then; warns about an orpa.depart that names no object.
bool placeDepart(const CarteTiled& lue, Carte& carte, std::vector<AvisTiled>& avis);

/// The first blocked cell (entry x + W * y) that the hero's bounds overlap at his start, or -1 when none is.
long long caseBloqueeAuDepart(const Carte& carte);

/// The refusal, or the warning, of a start on the blocked cell `k`.
AvisTiled avisDepartBloque(const Carte& carte, long long k, bool refus);

#endif
