/*
 * Computes the size of a level's preview and draws that preview into a render target.
 * dessineApercu draws the tiles through the game's TileMap, with a view stretched over the whole
 * level, and then calls dessineMarques. dessineMarques switches to the target's default view and
 * draws the marks over the tiles, so the tiles must be drawn first. The marks are translucent
 * overlays with outlines, built as triangles by ajouteRectangle and ajouteCadre and drawn in
 * batches.
 */
#include "Apercu.hpp"

#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Graphics/View.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ConstantesHeros.hpp"
#include "RapportNiveau.hpp"

namespace {

// Two triangles covering the rectangle, in the target's pixels.
void ajouteRectangle(sf::VertexArray& sommets, float gauche, float haut, float largeur, float hauteur,
                     sf::Color couleur) {
    // Corners run clockwise from the top-left; triangles a-b-c and a-c-d make six vertices per
    // rectangle.
    const sf::Vector2f a(gauche, haut), b(gauche + largeur, haut), c(gauche + largeur, haut + hauteur),
        d(gauche, haut + hauteur);
    for (const sf::Vector2f& p : {a, b, c, a, c, d})
        sommets.append(sf::Vertex(p, couleur));
}

// The edge of the rectangle, `epaisseur` pixels wide, inside it.
void ajouteCadre(sf::VertexArray& sommets, float gauche, float haut, float largeur, float hauteur, float epaisseur,
                 sf::Color couleur) {
    // The thickness is capped at half of each side so the strips never overlap and the side strips
    // never get a negative height; e.g. a 3 x 10 cell with thickness 2 gets e = 1.5.
    const float e = std::min({epaisseur, largeur / 2.f, hauteur / 2.f});
    ajouteRectangle(sommets, gauche, haut, largeur, e, couleur);
    ajouteRectangle(sommets, gauche, haut + hauteur - e, largeur, e, couleur);
    // The side strips run between the top and bottom strips, so no corner is covered twice.
    ajouteRectangle(sommets, gauche, haut + e, e, hauteur - 2.f * e, couleur);
    ajouteRectangle(sommets, gauche + largeur - e, haut + e, e, hauteur - 2.f * e, couleur);
}

} // namespace

TailleApercu tailleApercu(const ArrayMap& carte, double echelle) {
    const double largeur = static_cast<double>(carte.m_largeur_map_en_tiles) * carte.m_largeur_tile;
    const double hauteur = static_cast<double>(carte.m_hauteur_map_en_tiles) * carte.m_hauteur_tile;
    // Each side is rounded on its own: 100 cells of 32 pixels at scale 0.3 give 960 pixels.
    return TailleApercu{std::round(largeur * echelle), std::round(hauteur * echelle)};
}

void dessineApercu(sf::RenderTarget& cible, const TileMap& map, const ArrayMap& carte,
                   const std::vector<bool>& presences, const Accessibilite* analyse) {
    const std::int64_t W = carte.m_largeur_map_en_tiles;
    const std::int64_t H = carte.m_hauteur_map_en_tiles;
    const float largeur = static_cast<float>(W) * carte.m_largeur_tile;
    const float hauteur = static_cast<float>(H) * carte.m_hauteur_tile;

    // The tiles through the game's own drawing, the view stretched over the whole level.
    cible.setView(sf::View(sf::FloatRect(0.f, 0.f, largeur, hauteur)));
    map.dessine(cible);
    // The frame surrounds the hero's start box, the square of cote_heros pixels at depart_heros on
    // both axes.
    const float d = demarrage::depart_heros;
    const float cote = demarrage::cote_heros;
    dessineMarques(cible, W, H, carte.m_largeur_tile, carte.m_hauteur_tile, presences, analyse,
                   casesDepartHeros(carte), sf::FloatRect(d, d, cote, cote));
}

void dessineMarques(sf::RenderTarget& cible, std::int64_t W, std::int64_t H, float tw, float th,
                    const std::vector<bool>& presences, const Accessibilite* analyse, const PlageCases& depart,
                    sf::FloatRect boite_depart) {
    const float largeur = static_cast<float>(W) * tw;
    const float hauteur = static_cast<float>(H) * th;

    // The marks in the target's own pixels, so that the outline stays 1 pixel at any scale.
    cible.setView(cible.getDefaultView());
    // These factors map level pixels to target pixels, so cw x ch is one cell as it appears in the
    // target.
    const float sx = static_cast<float>(cible.getSize().x) / largeur;
    const float sy = static_cast<float>(cible.getSize().y) / hauteur;
    const float cw = tw * sx;
    const float ch = th * sy;

    // In batches: one draw per cell would take minutes on the largest levels, one array for all of
    // them gigabytes.
    sf::VertexArray sommets(sf::Triangles);
    // Each mark is 6 vertices for each of its 5 rectangles (the overlay and four edges), so the
    // batch is flushed after exactly 4096 marked cells.
    const std::size_t lot = 6 * 5 * 4096;
    // Only as many cells as both the presence grid and W x H hold are visited.
    const std::size_t cases = std::min(presences.size(), static_cast<std::size_t>(W * H));
    // Without an exact analysis its cell vector is never filled, so it is read only when exacte is
    // set.
    const bool analysee = analyse && analyse->exacte;
    for (std::size_t k = 0; k < cases; ++k) {
        const std::int64_t x = static_cast<std::int64_t>(k) % W;
        const std::int64_t y = static_cast<std::int64_t>(k) / W;
        const bool atteinte = analysee && analyse->cases[k];
        const Marque* marque = nullptr;
        // A blocked cell is orange when the reached bounds enter it outside the start cells, else
        // red; a free cell is blue only when an exact analysis leaves it unreached and it lies off
        // the outer ring.
        if (presences[k])
            marque = atteinte && !depart.contient(x, y) ? &marques_apercu::bloquee_entree : &marques_apercu::bloquee;
        else if (analysee && !atteinte && x > 0 && y > 0 && x < W - 1 && y < H - 1)
            marque = &marques_apercu::hors_d_atteinte;
        if (!marque)
            continue;
        const float gauche = static_cast<float>(x) * cw;
        const float haut = static_cast<float>(y) * ch;
        ajouteRectangle(sommets, gauche, haut, cw, ch, marque->voile);
        ajouteCadre(sommets, gauche, haut, cw, ch, 1.f, marque->bord);
        if (sommets.getVertexCount() >= lot) {
            cible.draw(sommets);
            sommets.clear();
        }
    }
    // The start frame is appended last, so it goes out in the final draw above every mark.
    ajouteCadre(sommets, boite_depart.left * sx, boite_depart.top * sy, boite_depart.width * sx,
                boite_depart.height * sy, static_cast<float>(marques_apercu::epaisseur_cadre),
                marques_apercu::cadre_heros);
    cible.draw(sommets);
}
