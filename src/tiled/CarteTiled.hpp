#ifndef ORPA_OUTIL_CARTETILED_HPP
#define ORPA_OUTIL_CARTETILED_HPP

// A map of the Tiled map editor as the level tool reads it, whatever the file's format (TMX or TMJ): only
// what can change a level or what an author should hear about, with the line of every element so that a
// message can point at it. The layers' cell data stay undecoded until asked for, so that a layer that does
// not matter costs nothing and a hostile one can be refused on its announced size first.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TexteNiveau.hpp"
#include "ValideNiveau.hpp"

/// One thing the import says about a file: a refusal or a warning, with the file it concerns (the map or
/// one of its tilesets), printed as formateProbleme prints a level's problems.
struct AvisTiled {
    std::string fichier;
    ProblemeNiveau probleme;
};

inline AvisTiled refusTiled(const std::string& fichier, int ligne, std::string lieu, std::string message) {
    return AvisTiled{fichier, texte_niveau::erreur(ligne, std::move(lieu), std::move(message))};
}

inline AvisTiled avertissementTiled(const std::string& fichier, int ligne, std::string lieu, std::string message) {
    return AvisTiled{fichier, texte_niveau::avertissement(ligne, std::move(lieu), std::move(message))};
}

/// True when one of `avis` is a refusal rather than a warning.
bool contientRefus(const std::vector<AvisTiled>& avis);

using texte_niveau::affichable;
using texte_niveau::cite;

/// "layer \"tiles\"", "tileset \"Decor\"": a name of the file between quotes, on one line.
std::string nomCite(const char* sorte, const std::string& nom);

/// Reads a colour as Tiled writes it, "#rrggbb" or "#aarrggbb" (the "#" may be left out), into red, green,
/// blue and alpha from 0 to 1. Returns false, leaving `rgba` as it was, for anything else.
bool litCouleurTiled(const std::string& texte, double rgba[4]);

/// What Tiled keeps of a gid besides the tile.
namespace gid_tiled {
/// The four top bits, for a tile flipped horizontally, vertically or diagonally, or rotated (hexagonal maps).
constexpr std::uint32_t transformations = 0xF0000000u;
} // namespace gid_tiled

/// One frame of an animated tile: the tile it shows (local id) and for how long. -1 where the file does not say.
struct ImageAnimationTiled {
    std::int64_t tuile = -1;
    std::int64_t duree = -1; ///< in milliseconds
    int ligne = 0;           ///< line of its element, 0 in JSON
};

/// An animated tile of a tileset: its frames, in the order they show.
struct AnimationTiled {
    std::int64_t tuile = -1; ///< local id of the animated tile
    int ligne = 0;
    std::vector<ImageAnimationTiled> images;
};

/// A custom property as Tiled writes it: its type ("string" when the file does not say) and its value as text
/// ("true" or "false" for a bool).
struct ProprieteTiled {
    std::string nom;
    std::string type = "string";
    std::string valeur;
    int ligne = 0; ///< 0 in JSON
};

/// What an object is, when it shows no tile.
enum class FormeObjet { rectangle, ellipse, point, polygone, polyligne, texte };

/// The attributes of an object that its file may leave to its template, one bit each.
namespace champ_objet {
constexpr std::uint8_t gid = 1;
constexpr std::uint8_t largeur = 2;
constexpr std::uint8_t hauteur = 4;
constexpr std::uint8_t rotation = 8;
constexpr std::uint8_t visible = 16;
constexpr std::uint8_t nom = 32;
constexpr std::uint8_t forme = 64; ///< its shape, with its points
} // namespace champ_objet

/// An object of an object layer, or of a tile's collision shapes: one showing a tile (gid other than 0) or a
/// shape.
struct ObjetTiled {
    std::uint32_t gid = 0;     ///< the tile it shows with its flip flags, 0 for a shape, a point or a text
    double x = 0, y = 0;       ///< its position in pixels: a tile object's bottom-left corner
    double largeur = 0, hauteur = 0;
    double rotation = 0;       ///< degrees, clockwise
    bool visible = true;
    std::string modele;        ///< its template's file as written (relative to the file that names it), or empty
    std::uint8_t champs = 0;   ///< the champ_objet bits of what its file gives; a template gives the others
    int ligne = 0;
    std::string nom;
    FormeObjet forme = FormeObjet::rectangle;
    std::vector<std::pair<double, double>> points; ///< a polygon's or polyline's, relative to (x, y)
};

/// A tileset as the map names it, and once read (embedded in the map or from its own file) what it holds.
struct TilesetTiled {
    std::uint32_t premier_gid = 0;
    int ligne = 0;      ///< line of its element in the map, 0 in JSON
    std::string source; ///< its own file as the map writes it (relative to the map's folder); empty when embedded

    /// Where its definition was read: the map, or its own file. Empty while an external file is not read.
    std::string fichier;
    int ligne_definition = 0;
    std::string nom;
    std::int64_t largeur_tuile = -1, hauteur_tuile = -1; ///< -1 when the file does not say
    std::int64_t nombre_tuiles = -1;
    std::int64_t marge = 0, espacement = 0;
    bool collection = false; ///< a collection of images, one per tile, rather than one image cut in tiles
    std::string image;       ///< its image as written, relative to the folder of `fichier`; empty if none
    std::int64_t largeur_image = -1, hauteur_image = -1;
    int ligne_image = 0;
    std::vector<std::uint32_t> tuiles_bloque; ///< local ids whose bool property "bloque" is true
    std::vector<std::string> types_bloque;    ///< the type (Tiled 1.8's name of a tile) of each of them
    std::vector<AvisTiled> avis;              ///< what reading its tiles' properties had to say
    /// Every custom property of its tiles, with the tile's local id.
    std::vector<std::pair<std::uint32_t, ProprieteTiled>> proprietes_tuiles;
    /// The collision shapes drawn on its tiles in Tiled's collision editor, with the tile's local id; in the
    /// tile's own pixels.
    std::vector<std::pair<std::uint32_t, std::vector<ObjetTiled>>> formes_tuiles;

    // What drawing its tiles needs, as Tiled draws them.
    std::int64_t colonnes = -1;             ///< tiles in one row of its image, -1 when the file does not say
    std::string transparente;               ///< the colour key of its image ("ff00ff"), empty when none
    std::int64_t decalage_x = 0, decalage_y = 0; ///< its tile offset, in pixels
    std::string alignement;                 ///< its object alignment, empty when unspecified
    std::string taille_rendu;               ///< its tile render size ("tile" or "grid"), empty when unspecified
    std::vector<AnimationTiled> animations; ///< its animated tiles, in file order
};

/// What a layer is; a group is read as the layers it holds.
enum class SorteCalque { tuiles, objets, image };

/// Decodes a tile layer's cells into `gids`: `largeur` x `hauteur` gids, in rows from the top-left. Returns
/// false with `erreur` set ("11 cells of data, expected 12...") when the data cannot be read or does not hold
/// exactly that many cells; never produces more, whatever the data claims. It keeps alive the parsed file it
/// reads from.
using DecodeurCalque = std::function<bool(std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                                          std::string& erreur)>;


struct CalqueTiled {
    SorteCalque sorte = SorteCalque::tuiles;
    std::string nom;
    int ligne = 0;
    bool visible = true;                     ///< shown in Tiled, together with the groups it lies in
    bool opaque = true;                      ///< an opacity of 1 all the way up
    bool decale = false;                     ///< an offset, its own or a group's, or a parallax factor
    std::int64_t largeur = -1, hauteur = -1; ///< of a tile layer's data, -1 when not given
    DecodeurCalque decode;                   ///< a tile layer's cells

    // What drawing it needs, with what its groups give it already applied.
    double opacite = 1.0;                    ///< its opacity times its groups'
    double teinte[4] = {1.0, 1.0, 1.0, 1.0}; ///< its tint colour times its groups', red, green, blue, alpha
    double decalage_x = 0, decalage_y = 0;   ///< its offset plus its groups', in pixels
    bool parallaxe = false;                  ///< a parallax factor other than 1, its own or a group's
    double parallaxe_x = 1.0, parallaxe_y = 1.0; ///< its parallax factors times its groups'
    std::string image;                       ///< an image layer's image, relative to the map's folder
    std::string image_transparente;          ///< its colour key, empty when none
    bool repete_x = false, repete_y = false; ///< an image layer repeated along x, along y
    std::vector<ObjetTiled> objets;          ///< an object layer's objects, in the file's order
    bool ordre_index = false;                ///< objects drawn in the file's order rather than top-down

    std::vector<ProprieteTiled> proprietes; ///< its custom properties
    int groupe = -1;                        ///< the innermost group holding it, in CarteTiled::groupes; -1 for none
};

/// A group of layers, kept for what an author may set on it for the layers it holds.
struct GroupeTiled {
    std::string nom;
    int ligne = 0;                          ///< 0 in JSON
    int parent = -1;                        ///< the group holding it, in CarteTiled::groupes; -1 for none
    std::vector<ProprieteTiled> proprietes; ///< its custom properties
};

/// A map, as far as the level tool reads it.
struct CarteTiled {
    std::string fichier;
    int ligne = 0; ///< line of the map element, 0 in JSON
    std::string orientation;
    bool infinie = false;
    std::int64_t largeur = -1, hauteur = -1;             ///< in cells
    std::int64_t largeur_tuile = -1, hauteur_tuile = -1; ///< in pixels
    bool a_chemin_tileset = false;
    std::string chemin_tileset; ///< the map property orpa.tileset
    int ligne_chemin_tileset = 0;
    std::vector<TilesetTiled> tilesets; ///< in the file's order
    std::vector<CalqueTiled> calques;   ///< in drawing order, groups flattened
    std::string ordre_rendu;            ///< the render order, empty for Tiled's default (right-down)
    std::string couleur_fond;           ///< the background colour as written ("#rrggbb"), empty when none
    double origine_parallaxe_x = 0, origine_parallaxe_y = 0; ///< where parallax factors make no difference, in pixels
    std::vector<ProprieteTiled> proprietes; ///< the map's custom properties
    std::vector<GroupeTiled> groupes;       ///< its groups, each before the groups it holds
};

/// An object template of Tiled (.tx or .tj): one object, and the tileset its gid counts in when it shows a tile.
struct ModeleTiled {
    std::string fichier;
    std::uint32_t premier_gid = 0; ///< of its tileset, 0 when it has none
    std::string source_tileset;    ///< that tileset's file as written, relative to the template's folder
    ObjetTiled objet;
};

/// The largest map or tileset file the level tool reads, in bytes: a map of 2048 x 2048 cells, the largest
/// level the game plays, takes 20 to 30 MB with its two layers in CSV. Larger files are refused before they
/// are parsed, since a parsed XML or JSON document takes many times its file's size.
constexpr std::int64_t octets_max_carte = 64 * 1024 * 1024;

/// The most points a polygon or polyline keeps; further points are dropped. No shape drawn in Tiled has as many.
constexpr std::size_t points_max_forme = 4096;

/// How deep groups (TMX) or JSON values may nest: deeper is no map Tiled saves, and is refused.
constexpr int profondeur_max_carte = 64;

/// The most tile layers a map may have: each may need decoding, W x H x 4 bytes at a time.
constexpr int calques_tuiles_max = 32;

#endif
