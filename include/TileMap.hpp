#ifndef ORPA_TILEMAP_HPP
#define ORPA_TILEMAP_HPP

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <string>
#include <vector>

/// The tile grid: one tile per cell of the level, cut from one tileset image and laid edge to edge in
/// world pixels, cell (0, 0) at the origin. It keeps the cells as tile numbers and makes what it draws,
/// or the sprite a cell is asked for, when it is needed.
class TileMap {
public:
    /// Makes an empty grid with an empty texture.
    TileMap();

    /// Loads the tileset image and makes a width x height grid, the tile number of cell (x, y) being
    /// tiles[x + y * width]. Returns false, with the grid untouched, when the image cannot be loaded, when
    /// a tile size is 0 or when the image is narrower than one tile. A second load keeps the columns of the
    /// earlier grid that it still has, with the cells below its own rows as they were.
    bool load(const std::string& tileset, sf::Vector2u tileSize, const int* tiles, unsigned int width,
              unsigned int height);

    /// Draws the cells into `window` through the view it holds, in one draw of textured triangles (two a
    /// cell) with the default blending: the picture of the cell sprites drawn row by row from the top, each
    /// row from left to right, to the last pixel. Only the cells whose rectangle overlaps the view's world
    /// rectangle (not merely touches it) are drawn, found as a range of columns and rows, so a frame costs
    /// the same on a level of any size. A grid whose cells do not all follow the last load's layout (a
    /// reload that kept longer columns of an earlier grid), or whose far edge lies beyond the whole numbers
    /// a float holds (2^24 pixels), is drawn whole, in several draws if need be. Draws nothing on a grid
    /// without columns or rows.
    void dessine(sf::RenderTarget& window) const;

    /// Returns the grid as sprites, column by column, made on the spot: the texture rectangle and position
    /// of every cell, all referring to this grid's texture.
    std::vector<std::vector<sf::Sprite>> getMmap() const;

    /// Returns true when `objet` overlaps the sprite of cell (x, y) with positive area.
    /// A cell outside the grid overlaps nothing.
    bool collision(sf::FloatRect objet, unsigned int x, unsigned int y) const;

    /// Returns the tileset image's size in pixels (0 x 0 before a successful load).
    sf::Vector2u getTailleTileset() const;

private:
    // A TileMap is never copied: every sprite it gives points at the m_tileset of the grid that made it.
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;

    /// A cell left from an earlier load below the rows of the last one: what its sprite held.
    struct CaseGardee {
        sf::IntRect rectangle;
        sf::Vector2f position;
    };

    /// The texture rectangle of cell (x, y) of the last load's rows.
    sf::IntRect rectangleDe(std::uint32_t x, std::uint32_t y) const;

    /// The position of cell (x, y) of the last load's rows.
    sf::Vector2f positionDe(std::uint32_t x, std::uint32_t y) const;

    /// The number of cells in column x: the last load's rows and those kept below them.
    std::uint32_t hauteurColonne(std::uint32_t x) const;

    /// The cell (x, y) of a column, from the last load's rows or from the cells kept below them.
    CaseGardee caseEn(std::uint32_t x, std::uint32_t y) const;

    /// The sprite of cell (x, y), as it has always been built.
    sf::Sprite spriteDe(std::uint32_t x, std::uint32_t y) const;

    /// Adds the quad of a cell to m_sommets, in the very numbers its sprite would draw.
    void ajouteQuad(const CaseGardee& cellule) const;

    /// Draws the quads in m_sommets with the tileset and empties it.
    void videSommets(sf::RenderTarget& window) const;

    std::vector<std::int32_t> m_tuiles;            ///< tile numbers of the last load, entry x + W * y
    std::uint32_t m_largeur = 0;                   ///< W, the number of columns
    std::uint32_t m_hauteur = 0;                   ///< H, the rows of the last load
    std::uint32_t m_tuiles_par_rangee = 0;         ///< tiles in a row of the tileset image
    std::vector<std::vector<CaseGardee>> m_restes; ///< per column, the cells kept below row H; empty if none
    sf::Texture m_tileset;                         ///< the tileset image that every cell is cut from
    sf::Vector2u m_taille_tile;                    ///< tile size in pixels given to the last successful load
    /// True when every cell follows the last load's layout, at positions a float holds exactly, so that
    /// cell (x, y) spans x * tile width to (x + 1) * tile width, and likewise down. Only then may dessine
    /// pick the visible cells by arithmetic; otherwise it draws them all.
    bool m_grille_reguliere = false;
    mutable std::vector<sf::Vertex> m_sommets; ///< the quads of one draw, kept to spare an allocation
};

/// What TileMap::collision answers for cell (x, y) of a width x height grid of tiles of tileSize pixels:
/// the cell's bounds computed by arithmetic in the very steps that the cell sprite's global bounds take,
/// then the same sf::FloatRect::intersects. The same answer, with no texture and no display.
bool chevaucheCase(sf::FloatRect objet, unsigned int x, unsigned int y, sf::Vector2u tileSize, unsigned int width,
                   unsigned int height);

#endif
