#ifndef ORPA_CARTE_CARTE_HPP
#define ORPA_CARTE_CARTE_HPP

// The level as the game plays it, whichever file it came from: its layers of gids, the tilesets that hold
// their tiles, and the presence grid the rules read. A text level becomes one layer and one tileset; a Tiled
// map keeps every layer it draws.

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// The flip flags of a gid, as Tiled writes them in its four top bits.
namespace drapeaux_gid {
constexpr std::uint32_t horizontal = 0x80000000u;
constexpr std::uint32_t vertical = 0x40000000u;
constexpr std::uint32_t diagonal = 0x20000000u;
/// Hexagonal maps' 120-degree turn: meaningless on an orthogonal map, and ignored there as Tiled does.
constexpr std::uint32_t hexagonal = 0x10000000u;
constexpr std::uint32_t tous = horizontal | vertical | diagonal | hexagonal;
} // namespace drapeaux_gid

/// A tile's animation: the tiles it shows in turn, looping, every cell that shows it in step with the others.
struct AnimationCarte {
    std::uint32_t tuile = 0;           ///< local id of the animated tile
    std::vector<std::uint32_t> images; ///< local id of the tile each frame shows
    /// When each frame ends, in milliseconds from the start of a loop: the sum of the durations so far.
    std::vector<std::uint64_t> fins;
};

/// The local id of the tile `animation` shows `temps_ms` milliseconds after the game began: its first frame at 0.
std::uint32_t imageAnimee(const AnimationCarte& animation, std::uint64_t temps_ms);

/// A tileset: one image cut in tiles, edge to edge or with a margin and spacing.
struct TilesetCarte {
    std::uint32_t premier_gid = 1;
    std::string image;               ///< the image's path, as the game opens it
    sf::Vector2u taille_tuile;       ///< in pixels
    unsigned int marge = 0;          ///< pixels around the tiles
    unsigned int espacement = 0;     ///< pixels between tiles
    bool a_transparente = false;     ///< whether the image has a colour key
    sf::Color transparente;          ///< its colour key, drawn transparent
    sf::Vector2i decalage;           ///< its tile offset, in pixels
    /// Where a tile object's position lies on its tile, as a fraction of its size from the top-left: (0, 1)
    /// for Tiled's default on orthogonal maps, the bottom-left corner.
    sf::Vector2f alignement{0.f, 1.f};
    std::vector<AnimationCarte> animations; ///< its animated tiles, by increasing local id
};

/// What a drawn layer is.
enum class SorteCalqueCarte { tuiles, image, objets };

/// A tile object: a tile shown at a place and size of its own.
struct ObjetCarte {
    std::uint32_t gid = 0;   ///< with its flip flags
    sf::Vector2f position;   ///< its bottom-left corner before it turns, in the map's pixels
    sf::Vector2f taille;     ///< the size it is drawn at, in the map's pixels
    float rotation = 0.f;    ///< degrees, clockwise, about `pivot`
    /// The object's own position, which its tileset's alignment puts on its tile and which it turns about:
    /// its bottom-left corner unless the tileset aligns objects otherwise.
    sf::Vector2f pivot;
};

/// A layer the game draws: a visible one, its groups' visibility, opacity, tint and offsets applied.
struct CalqueCarte {
    SorteCalqueCarte sorte = SorteCalqueCarte::tuiles;
    std::string nom;
    float opacite = 1.f;
    sf::Color teinte = sf::Color::White; ///< its tint, its alpha holding the tint's own alpha
    sf::Vector2f decalage;               ///< in the map's pixels
    std::vector<std::uint32_t> gids;     ///< a tile layer's cells, W x H, row by row, 0 for none
    std::string image;                   ///< an image layer's image, as the game opens it
    bool a_transparente = false;
    sf::Color transparente;
    std::vector<ObjetCarte> objets;      ///< an object layer's tile objects, in drawing order
    /// Its parallax factors, its groups' included: how fast it scrolls with the view, 1 as the map itself.
    sf::Vector2f parallaxe{1.f, 1.f};
    bool repete_x = false, repete_y = false; ///< an image layer repeated along x, along y
};

/// How far a layer of parallax factors `facteur` is drawn from its place when the view's centre is at
/// `centre_vue`, as Tiled's editor draws it: (1 - factor) x (view centre - the map's parallax origin) on each
/// axis, all in the map's pixels. A factor of 1 keeps a layer in place; 0 keeps it fixed on the screen.
sf::Vector2f decalageParallaxe(sf::Vector2f facteur, sf::Vector2f centre_vue, sf::Vector2f origine);

/// Where a layer of offset `decalage` (its groups' included) is drawn from: that offset rounded to the nearest
/// whole pixel, halves up (-0.5 to 0), as Tiled paints it. What blocks on the layer lies there too.
sf::Vector2f decalageArrondi(sf::Vector2f decalage);

/// Why a cell is blocked, one bit per source, and whether it shows a tile that blocks.
namespace raison_obstacle {
constexpr std::uint8_t propriete = 1;        ///< a tile whose bool bloque, or a property orpa.bloque names, is true
constexpr std::uint8_t forme_tuile = 2;      ///< a collision shape drawn on a tile in Tiled
constexpr std::uint8_t calque_objets = 4;    ///< a shape on the object layer obstacles or collision(s)
constexpr std::uint8_t calque_obstacles = 8; ///< a tile on the tile layer obstacles
constexpr std::uint8_t calque_propriete = 16; ///< a tile on a layer whose, or whose group's, orpa.bloque name is true
constexpr std::uint8_t sources = 31;
/// Not a source: the cell shows, on a drawn layer, a tile that blocks (by property or shape).
constexpr std::uint8_t montre_bloquante = 32;
} // namespace raison_obstacle

/// The level as the game plays it.
struct Carte {
    std::string fichier;                ///< the file it was read from
    unsigned int largeur = 0;           ///< W, in cells
    unsigned int hauteur = 0;           ///< H, in cells
    sf::Vector2u taille_tuile;          ///< the size of one cell in the file's own pixels
    /// The tilesets' own files read for it (.tsx, .tsj), as the game opened them, even when one was refused.
    std::vector<std::string> fichiers_tilesets;
    std::vector<TilesetCarte> tilesets; ///< by increasing first gid
    std::vector<CalqueCarte> calques;   ///< the layers drawn, in drawing order
    std::vector<bool> presences;        ///< W x H, row by row: true where the hero is blocked
    std::vector<std::uint8_t> raisons;  ///< W x H, row by row: the raison_obstacle bits of each cell
    bool a_depart = false;              ///< whether an object (named depart, or in orpa.depart) places the hero
    std::string nom_depart;             ///< that object's name
    sf::Vector2f depart{1.f, 1.f};      ///< the hero's top-left corner at the start, in cells, on quarters
    int ligne_depart = 0;               ///< the line of the object that places him, 0 in JSON
    bool droite_a_gauche = false;       ///< a render order that draws each row from the right
    bool bas_en_haut = false;           ///< a render order that draws the rows from the bottom
    /// Whether the map has a background colour. Not drawn, as Tiled's tmxrasterizer does not draw it either.
    bool a_fond = false;
    sf::Color fond;
    sf::Vector2f origine_parallaxe; ///< where the view's centre leaves every parallax layer in place, in pixels
    /// How far the layers' offsets reach beyond the map on the left and top, and on the right and bottom, in
    /// whole pixels, over every layer, hidden ones too: Tiled's tmxrasterizer grows its image by as much.
    sf::Vector2u marge_avant, marge_apres;
};

/// The tileset that holds the tile of `gid` (its flags ignored), or null when none does.
const TilesetCarte* tilesetDe(const Carte& carte, std::uint32_t gid);

#endif
