#ifndef ORPA_CARTE_LECTURECARTE_HPP
#define ORPA_CARTE_LECTURECARTE_HPP

// A Tiled map (TMX or JSON) read into the level the game plays: every layer it draws, its tilesets, read from
// the map or from their own files (relative to the map's folder, as Tiled finds them), and its obstacles.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Carte.hpp"
#include "CarteTiled.hpp"

/// The bounds a map must respect before the game builds anything on it, beyond those of the readers (file
/// size, nesting, number of tile layers).
namespace limites_carte {
/// Tile layers x cells at most: each cell of each layer keeps a 4-byte gid, so 128 MiB at most; a map of
/// 2048 x 2048 cells (the largest level) may have 8 tile layers.
constexpr std::int64_t cellules_calques_max = std::int64_t(1) << 25;
/// The pixels of all tileset and layer images together, at most: 4 bytes each once loaded, so 256 MiB at
/// most, as much as one 8192 x 8192 image.
constexpr std::int64_t pixels_images_max = std::int64_t(1) << 26;
/// Object template files one map may use at most: each is read once, up to the readers' file size.
constexpr std::size_t modeles_max = 256;
} // namespace limites_carte

/// Whether `fichier` names a Tiled map rather than a text level, by its extension: .tmx, .tmj or .json.
bool estCarteTiled(const std::string& fichier);

/// Reads the map `fichier` into `carte`. Appends to `avis` every refusal and every warning (what the game does
/// not draw yet, layers and objects it leaves out), and returns false when there is a refusal: a map the game
/// cannot play (infinite, not orthogonal, a collection of images as a tileset), or one outside the bounds.
/// Needs no display: images are opened only when the map is drawn.
bool litCarte(const std::string& fichier, Carte& carte, std::vector<AvisTiled>& avis);

/// Reads the whole file at a path into its second argument; false with the reason in its third otherwise.
using LecteurTiled = std::function<bool(const std::string& chemin, std::string& contenu, std::string& erreur)>;

/// The same, every file (the map and its tilesets' own files) read through `lit` rather than from the disk.
bool litCarte(const std::string& fichier, const LecteurTiled& lit, Carte& carte, std::vector<AvisTiled>& avis);

#endif
