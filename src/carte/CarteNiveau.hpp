#ifndef ORPA_CARTE_CARTENIVEAU_HPP
#define ORPA_CARTE_CARTENIVEAU_HPP

// A level text file as the game's picture of a level: one layer, one tileset cut edge to edge.

#include "ArrayMap.hpp"
#include "Carte.hpp"

/// The level that `carte` read (and whose checks passed) as a Carte: W x H cells of its tile size, one tileset
/// of its tileset image from gid 1, one layer whose cell shows tile number n as gid n + 1 (a negative number
/// as an empty cell), and its presence grid. The tileset path keeps its meaning: read from the current folder.
Carte carteDuNiveau(const ArrayMap& carte);

#endif
