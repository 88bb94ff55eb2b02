#include "TileMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Beyond 2^24 pixels a float no longer holds every whole number, so cell positions would be rounded.
const std::uint64_t limite_exacte = std::uint64_t(1) << 24;

// The vertices of one draw at most: a grid drawn whole goes out in pieces rather than in one buffer
// as large as the grid. A view of the game needs some 150 cells.
const std::size_t sommets_par_envoi = 6 * 4096;

// The cells [premiere, fin) of a line of `nombre` cells of `taille` pixels that overlap the world span
// [debut, bout] with positive length. Cell k spans k * taille to (k + 1) * taille; it is kept when
// (k + 1) * taille > debut and k * taille < bout. A cell that only touches the view's edge is left out:
// its pixels all lie outside the view, and on a view aligned with the grid that saves a whole ring
// of cells (17 x 9 cells become 15 x 7).
struct Plage {
    std::uint32_t premiere;
    std::uint32_t fin;
};

Plage plageVisible(double debut, double bout, std::uint32_t taille, std::uint32_t nombre) {
    const double premiere = std::max(std::floor(debut / taille), 0.0);
    const double derniere = std::min(std::ceil(bout / taille) - 1.0, static_cast<double>(nombre) - 1.0);
    // Also empty for a view lying wholly before or after the grid, or one of no number.
    if (!(premiere <= derniere))
        return Plage{0, 0};
    return Plage{static_cast<std::uint32_t>(premiere), static_cast<std::uint32_t>(derniere) + 1};
}

} // namespace

TileMap::TileMap() = default;

bool TileMap::load(const std::string& tileset, sf::Vector2u tileSize, const int* tiles, unsigned int width,
                   unsigned int height) {
    // Read into a spare texture: a refused load must leave the grid and the texture it shows untouched.
    sf::Texture image;
    if (!image.loadFromFile(tileset, sf::IntRect(0, 0, 0, 0)))
        return false;

    const std::uint32_t tw = tileSize.x;
    const std::uint32_t th = tileSize.y;
    const std::uint32_t C = (tw == 0) ? 0 : image.getSize().x / tw;
    // A tile size of 0 or an image narrower than one tile would divide by zero below, or pile
    // every cell of a column onto one line.
    if (width > 0 && height > 0 && (tw == 0 || th == 0 || C == 0))
        return false;
    m_tileset.swap(image);

    // The grid was always a set of columns resized to the new width: a kept column longer than the new
    // height keeps its lower cells as the earlier load made them. Only such cells are stored one by one.
    std::vector<std::vector<CaseGardee>> restes;
    const std::uint32_t gardees = std::min(m_largeur, width);
    for (std::uint32_t x = 0; x < gardees; ++x) {
        const std::uint32_t hauteur_avant = hauteurColonne(x);
        if (hauteur_avant <= height)
            continue;
        restes.resize(width);
        restes[x].reserve(hauteur_avant - height);
        for (std::uint32_t y = height; y < hauteur_avant; ++y)
            restes[x].push_back(caseEn(x, y));
    }

    m_tuiles.assign(tiles, tiles + std::size_t(width) * height);
    m_largeur = width;
    m_hauteur = height;
    m_tuiles_par_rangee = C;
    m_restes.swap(restes);
    m_taille_tile = tileSize;
    m_grille_reguliere = m_restes.empty() && tw > 0 && th > 0 && std::uint64_t(width) * tw <= limite_exacte &&
                         std::uint64_t(height) * th <= limite_exacte;
    return true;
}

sf::IntRect TileMap::rectangleDe(std::uint32_t x, std::uint32_t y) const {
    const std::uint32_t tw = m_taille_tile.x;
    const std::uint32_t th = m_taille_tile.y;
    // Unsigned arithmetic throughout: a negative number counts as n + 2^32 and the rectangle's
    // products wrap, exactly as the level files have always been read.
    const std::uint32_t numero = static_cast<std::uint32_t>(m_tuiles[x + std::size_t(y) * m_largeur]);
    const std::int32_t tu = static_cast<std::int32_t>(numero % m_tuiles_par_rangee);
    const std::int32_t tv = static_cast<std::int32_t>(numero / m_tuiles_par_rangee);
    return sf::IntRect(static_cast<std::int32_t>(static_cast<std::uint32_t>(tu) * tw),
                       static_cast<std::int32_t>(static_cast<std::uint32_t>(tv) * th), static_cast<std::int32_t>(tw),
                       static_cast<std::int32_t>(th));
}

sf::Vector2f TileMap::positionDe(std::uint32_t x, std::uint32_t y) const {
    return sf::Vector2f(static_cast<float>(x * m_taille_tile.x), static_cast<float>(y * m_taille_tile.y));
}

std::uint32_t TileMap::hauteurColonne(std::uint32_t x) const {
    return m_hauteur + (m_restes.empty() ? 0 : static_cast<std::uint32_t>(m_restes[x].size()));
}

TileMap::CaseGardee TileMap::caseEn(std::uint32_t x, std::uint32_t y) const {
    if (y < m_hauteur)
        return CaseGardee{rectangleDe(x, y), positionDe(x, y)};
    return m_restes[x][y - m_hauteur];
}

sf::Sprite TileMap::spriteDe(std::uint32_t x, std::uint32_t y) const {
    const CaseGardee cellule = caseEn(x, y);
    sf::Sprite sprite;
    sprite.setTextureRect(cellule.rectangle);
    sprite.setTexture(m_tileset, false);
    sprite.setPosition(cellule.position);
    return sprite;
}

void TileMap::ajouteQuad(const CaseGardee& cellule) const {
    // The numbers of sf::Sprite: its corners are its local bounds moved by its position, and its texture
    // coordinates the rectangle's edges, the far ones as float plus int. Drawn as the two triangles that
    // the sprite's strip makes, their corners in the order the strip hands them to the rasteriser, the
    // quad covers the same pixels with the same texels. (Another order moves texels by one where pixel
    // centres fall on texel edges, as at half-pixel view offsets: the frame tests see it.)
    const sf::IntRect& r = cellule.rectangle;
    const float largeur = static_cast<float>(std::abs(r.width));
    const float hauteur = static_cast<float>(std::abs(r.height));
    const float x = cellule.position.x;
    const float y = cellule.position.y;
    const float gauche = static_cast<float>(r.left);
    const float droite = gauche + r.width;
    const float haut = static_cast<float>(r.top);
    const float bas = haut + r.height;
    const sf::Vertex coin0(sf::Vector2f(x, y), sf::Color::White, sf::Vector2f(gauche, haut));
    const sf::Vertex coin1(sf::Vector2f(x, hauteur + y), sf::Color::White, sf::Vector2f(gauche, bas));
    const sf::Vertex coin2(sf::Vector2f(largeur + x, y), sf::Color::White, sf::Vector2f(droite, haut));
    const sf::Vertex coin3(sf::Vector2f(largeur + x, hauteur + y), sf::Color::White, sf::Vector2f(droite, bas));
    m_sommets.push_back(coin0);
    m_sommets.push_back(coin1);
    m_sommets.push_back(coin2);
    m_sommets.push_back(coin2);
    m_sommets.push_back(coin1);
    m_sommets.push_back(coin3);
}

void TileMap::videSommets(sf::RenderTarget& window) const {
    if (m_sommets.empty())
        return;
    sf::RenderStates etats = sf::RenderStates::Default;
    etats.texture = &m_tileset;
    window.draw(m_sommets.data(), m_sommets.size(), sf::Triangles, etats);
    m_sommets.clear();
}

void TileMap::dessine(sf::RenderTarget& window) const {
    const std::uint32_t lignes = m_largeur == 0 ? 0 : hauteurColonne(0);
    if (lignes == 0)
        return;
    m_sommets.clear();

    if (!m_grille_reguliere) {
        for (std::uint32_t j = 0; j < lignes; ++j) {
            for (std::uint32_t i = 0; i < m_largeur; ++i) {
                if (j >= hauteurColonne(i)) // columns differ in length only after a reload with another height
                    continue;
                ajouteQuad(caseEn(i, j));
                if (m_sommets.size() >= sommets_par_envoi)
                    videSommets(window);
            }
        }
        videSommets(window);
        return;
    }

    // The world rectangle the view shows: its size about its centre. The game never turns the view,
    // but taking the box around the turned rectangle keeps a turned (or flipped) one right as well.
    const sf::View& vue = window.getView();
    const double angle = static_cast<double>(vue.getRotation()) * 3.14159265358979323846 / 180.0;
    const double cosinus = std::abs(std::cos(angle));
    const double sinus = std::abs(std::sin(angle));
    const double largeur = std::abs(static_cast<double>(vue.getSize().x));
    const double hauteur = std::abs(static_cast<double>(vue.getSize().y));
    const double demi_largeur = (largeur * cosinus + hauteur * sinus) / 2.0;
    const double demi_hauteur = (largeur * sinus + hauteur * cosinus) / 2.0;
    const double centre_x = vue.getCenter().x;
    const double centre_y = vue.getCenter().y;

    const Plage x = plageVisible(centre_x - demi_largeur, centre_x + demi_largeur, m_taille_tile.x, m_largeur);
    const Plage y = plageVisible(centre_y - demi_hauteur, centre_y + demi_hauteur, m_taille_tile.y, lignes);
    for (std::uint32_t j = y.premiere; j < y.fin; ++j) {
        for (std::uint32_t i = x.premiere; i < x.fin; ++i) {
            ajouteQuad(CaseGardee{rectangleDe(i, j), positionDe(i, j)});
            if (m_sommets.size() >= sommets_par_envoi)
                videSommets(window);
        }
    }
    videSommets(window);
}

std::vector<std::vector<sf::Sprite>> TileMap::getMmap() const {
    std::vector<std::vector<sf::Sprite>> grille(m_largeur);
    for (std::uint32_t x = 0; x < m_largeur; ++x) {
        const std::uint32_t hauteur = hauteurColonne(x);
        grille[x].reserve(hauteur);
        for (std::uint32_t y = 0; y < hauteur; ++y)
            grille[x].push_back(spriteDe(x, y));
    }
    return grille;
}

bool TileMap::collision(sf::FloatRect objet, unsigned int x, unsigned int y) const {
    if (x >= m_largeur || y >= hauteurColonne(x))
        return false;
    // The bounds of the very sprite the cell has always had.
    const sf::FloatRect boite_case = spriteDe(x, y).getGlobalBounds();
    return boite_case.intersects(objet);
}

sf::Vector2u TileMap::getTailleTileset() const {
    return m_tileset.getSize();
}

bool chevaucheCase(sf::FloatRect objet, unsigned int x, unsigned int y, sf::Vector2u tileSize, unsigned int width,
                   unsigned int height) {
    if (x >= width || y >= height)
        return false;
    // The cell sprite sits at the 32-bit products converted to float; its global bounds are its corners
    // moved by that position, so the far edges are rounded sums.
    const float gauche = static_cast<float>(x * tileSize.x);
    const float haut = static_cast<float>(y * tileSize.y);
    const sf::FloatRect boite_case(gauche, haut, (static_cast<float>(tileSize.x) + gauche) - gauche,
                                   (static_cast<float>(tileSize.y) + haut) - haut);
    return boite_case.intersects(objet);
}
