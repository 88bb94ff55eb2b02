#ifndef ORPA_OUTIL_ECRITURETILED_HPP
#define ORPA_OUTIL_ECRITURETILED_HPP

// A level written as a map of the Tiled map editor 1.8, byte for byte as Tiled itself saves it, so that
// saving it again in Tiled changes nothing: TMX (XML) or TMJ (JSON), orthogonal, finite, a layer "tiles"
// and a layer "obstacles" in CSV.

#include <string>
#include <vector>

/// Everything the map says, paths already relative to the map's folder.
struct CarteExportee {
    std::string chemin_tileset; ///< the level header's tileset path, kept in the map property orpa.tileset
    int largeur_tuile = 0, hauteur_tuile = 0;
    int largeur = 0, hauteur = 0;
    std::vector<int> tuiles;    ///< W x H tile numbers, each from 0 to nombre_tuiles - 1
    std::vector<bool> bloquees; ///< W x H presence entries

    /// The art tileset: its own file when `source_tsx` is set, else embedded from `image`.
    std::string source_tsx;
    std::string nom_tileset;
    std::string image;
    int largeur_image = 0, hauteur_image = 0;
    int colonnes = 0;      ///< C, as the game counts it: image width / tile width, truncated
    int nombre_tuiles = 0; ///< C x (image height / tile height), as Tiled counts them

    /// The obstacle tileset's one image, a translucent red square of the tile size.
    std::string image_obstacle;
};

/// The TMX text of `carte`, ending with a line feed as Tiled's does.
std::string ecritTmx(const CarteExportee& carte);

/// The TMJ text of `carte`, in Tiled's own layout: keys sorted, "/" written "\/", no line feed at the end.
std::string ecritTmj(const CarteExportee& carte);

/// The name of the obstacle tileset in every exported map.
extern const char* const nom_tileset_obstacle;

/// The names of the layers of tiles and of obstacles, which export writes and import looks for.
extern const char* const nom_calque_tuiles;
extern const char* const nom_calque_obstacles;

/// Empty when `texte` can be written into a map and read back unchanged: UTF-8 without control characters
/// other than the tab. Otherwise what is wrong, for a message ("holds the control character \x0d").
std::string verifieTexteCarte(const std::string& texte);

#endif
