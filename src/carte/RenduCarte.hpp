#ifndef ORPA_CARTE_RENDUCARTE_HPP
#define ORPA_CARTE_RENDUCARTE_HPP

// Draws a level read from a Tiled map as Tiled draws it: every drawn layer in order, each cell's tile from
// whichever tileset holds its gid, placed bottom-left on its cell with its tileset's offset, flipped as its
// gid says, with the layer's opacity, tint and offset; image layers and tile objects too. Cells stay gids:
// what a frame draws is built for the cells the view shows, one vertex array per run of one tileset.

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Time.hpp>
#include <memory>
#include <vector>

#include "Carte.hpp"
#include "CarteTiled.hpp"

/// The drawing of a map.
class RenduCarte {
public:
    /// Loads every image that `carte` draws, applying colour keys. Returns false, with one refusal a problem
    /// in `avis`, when an image cannot be loaded, is larger than the graphics driver takes, or when the images
    /// together hold more than limites_carte::pixels_images_max pixels. `carte` must outlive this drawing.
    bool charge(const Carte& carte, std::vector<AvisTiled>& avis);

    /// Shows every animated tile at the frame it has `depuis_debut` after the game began: the same frame in
    /// every cell, as Tiled shows them. Until it is called, each shows its first frame, as at time 0. Costs
    /// one look-up per animated tile of the tilesets, whatever the number of cells that show them.
    void anime(sf::Time depuis_debut);

    /// Draws the map into `cible` through the view it holds. `etats`' transform takes the map's own pixels to
    /// the target's world (a scale to play a map at 48 pixels a cell); only what may show in the view is
    /// built and drawn.
    void dessine(sf::RenderTarget& cible, sf::RenderStates etats = sf::RenderStates::Default) const;

    /// Whether layers of a parallax factor other than 1 move with the view, as Tiled's editor shows them (by
    /// default), or stay in place, as Tiled draws a map into an image (tmxrasterizer, "Export as Image").
    void appliqueParallaxe(bool oui) { m_parallaxe = oui; }

private:
    /// Appends to `sommets` the tile of `gid` drawn as Tiled draws it, where placementCase() puts it on cell
    /// (`colonne`, `rangee`), or placementObjet() as the tile object `objet` when it is given. Returns the index
    /// of its tileset, or -1 when it draws nothing.
    int ajouteTuile(sf::VertexArray& sommets, std::uint32_t gid, long colonne, long rangee,
                    const ObjetCarte* objet) const;
    void dessineTuiles(const CalqueCarte& calque, sf::RenderTarget& cible, sf::RenderStates etats) const;
    void dessineObjets(const CalqueCarte& calque, sf::RenderTarget& cible, sf::RenderStates etats) const;
    /// Draws an image layer's image once, or repeated along x or y over what the view shows.
    void dessineImage(std::size_t indice, sf::RenderTarget& cible, sf::RenderStates etats) const;
    /// Draws `sommets` with the texture of `tileset`, if any, and empties it.
    void vide(sf::VertexArray& sommets, int tileset, sf::RenderTarget& cible, sf::RenderStates etats) const;

    struct TilesetCharge {
        std::unique_ptr<sf::Texture> texture;
        unsigned int colonnes = 0; ///< tiles in a row of the image, as Tiled counts them
        unsigned int nombre = 0;   ///< tiles in the image
        /// The tile each of its tileset's animations shows now, in the order of TilesetCarte::animations.
        std::vector<std::uint32_t> images_actuelles;
        std::vector<bool> opaques; ///< by local id: every pixel of the tile opaque
    };

    /// The local id of the tile that `local` of `t` (one of the map's tilesets) shows now: the frame anime()
    /// last set when it is animated, its first frame before.
    std::uint32_t tuileMontree(const TilesetCarte& t, std::uint32_t local) const;
    /// Whether the tile of `gid` covers its cell with opaque pixels.
    bool opaque(std::uint32_t gid) const;
    /// For the cells the view may show, the last tile layer that covers each with an opaque tile, at full
    /// opacity and without offset: what lies under it in earlier tile layers cannot show, and is not drawn.
    void couvre(sf::RenderTarget& cible, const sf::RenderStates& etats) const;

    const Carte* m_carte = nullptr;
    std::vector<TilesetCharge> m_tilesets;               ///< one a tileset of the map, in its order
    std::vector<std::unique_ptr<sf::Texture>> m_images; ///< one a layer: an image layer's image, else null
    sf::Vector2f m_debord;                               ///< how far a tile may reach beyond its cell, in pixels
    /// True when every tile is its cell's size, square, with no offset: the cells of a layer never overlap, so the order
    /// they are drawn in does not show, and a layer is drawn with one vertex array per tileset.
    bool m_sans_chevauchement = false;
    mutable std::vector<sf::VertexArray> m_lots;         ///< one a tileset, when cells never overlap
    mutable std::vector<int> m_couverture; ///< by cell of the visible range: the covering layer, or -1
    mutable long m_couverture_x0 = 0, m_couverture_y0 = 0, m_couverture_largeur = 0, m_couverture_hauteur = 0;
    mutable int m_calque_courant = 0;      ///< the index of the layer being drawn
    mutable sf::VertexArray m_sommets{sf::Triangles};    ///< the run being built
    mutable sf::Color m_couleur;                         ///< the colour of the layer being drawn
    bool m_parallaxe = true;                             ///< parallax layers move with the view
};

#endif
