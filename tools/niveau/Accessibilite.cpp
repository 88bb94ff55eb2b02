#include "Accessibilite.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "ConstantesHeros.hpp"
#include "TileMap.hpp"

namespace {

// The four steps, in the order of the game's handlers, with their move on the lattice.
const struct {
    Direction direction;
    int di, dj;
} pas_possibles[] = {
    {Direction::Droite, 1, 0}, {Direction::Gauche, -1, 0}, {Direction::Haut, 0, -1}, {Direction::Bas, 0, 1}};

// The positions along one axis: every step of a quarter tile from the start that stays within the
// level's `cote` pixels. False when one of them is no float.
bool axe(double tuile, std::int64_t cases, std::int64_t& nombre, std::int64_t& origine, double& pas) {
    const double depart = demarrage::depart_heros;
    pas = tuile / 4.0;
    origine = static_cast<std::int64_t>(std::floor(depart / pas));
    const double cote = static_cast<double>(cases) * tuile;
    nombre = origine + static_cast<std::int64_t>(std::floor((cote - depart) / pas)) + 1;
    return positionsExactes(tuile, depart + static_cast<double>(nombre - 1 - origine) * pas);
}

// A run of cells along one axis, empty when premiere > derniere.
struct Plage {
    std::int64_t premiere, derniere;
};

// Along one axis, for each position of the lattice, the cells the hero's bounds overlap there; worked out
// the first time a position reached asks for it, so that a long level with few positions reached costs little.
class PlagesAxe {
public:
    PlagesAxe(bool horizontal, const Treillis& t, sf::Vector2u taille_tile, unsigned int W, unsigned int H)
        : m_horizontal(horizontal), m_treillis(t), m_taille_tile(taille_tile), m_W(W), m_H(H),
          m_plages(static_cast<std::size_t>(horizontal ? t.colonnes : t.lignes)),
          m_connues(static_cast<std::size_t>(horizontal ? t.colonnes : t.lignes), false) {}

    Plage operator()(std::int64_t k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (!m_connues[i]) {
            m_plages[i] = calcule(k);
            m_connues[i] = true;
        }
        return m_plages[i];
    }

private:
    Plage calcule(std::int64_t k) const {
        const bool horizontal = m_horizontal;
        const Treillis& t = m_treillis;
        const std::int64_t cases = horizontal ? m_W : m_H;
        const double tuile = horizontal ? m_taille_tile.x : m_taille_tile.y;
        const sf::FloatRect boite = boiteHeros(horizontal ? t.position(k, t.j0) : t.position(t.i0, k));
        // The grid's own test, on a box that surely meets the other axis's first cell.
        const sf::FloatRect essai = horizontal ? sf::FloatRect(boite.left, 0.f, boite.width, 1.f)
                                               : sf::FloatRect(0.f, boite.top, 1.f, boite.height);
        const auto chevauche = [&](std::int64_t c) {
            const unsigned int x = horizontal ? static_cast<unsigned int>(c) : 0u;
            const unsigned int y = horizontal ? 0u : static_cast<unsigned int>(c);
            return c >= 0 && c < cases && chevaucheCase(essai, x, y, m_taille_tile, m_W, m_H);
        };
        // The cells overlapped form one run: guess its ends by division, then let the grid's own test move
        // each end to where it truly is.
        const double debut = horizontal ? boite.left : boite.top;
        const double fin = debut + (horizontal ? boite.width : boite.height);
        Plage p{std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(debut / tuile)), 0, cases - 1),
                std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(fin / tuile)), 0, cases - 1)};
        while (chevauche(p.premiere - 1))
            --p.premiere;
        while (p.premiere <= p.derniere && !chevauche(p.premiere))
            ++p.premiere;
        while (chevauche(p.derniere + 1))
            ++p.derniere;
        while (p.derniere >= p.premiere && !chevauche(p.derniere))
            --p.derniere;
        return p;
    }

    bool m_horizontal;
    const Treillis& m_treillis;
    sf::Vector2u m_taille_tile;
    unsigned int m_W, m_H;
    std::vector<Plage> m_plages;
    std::vector<bool> m_connues;
};

} // namespace

sf::Vector2f Treillis::position(std::int64_t i, std::int64_t j) const {
    return sf::Vector2f(static_cast<float>(demarrage::depart_heros + static_cast<double>(i - i0) * pas_x),
                        static_cast<float>(demarrage::depart_heros + static_cast<double>(j - j0) * pas_y));
}

bool positionsExactes(double tuile, double plus_grande) {
    // Every position is a multiple of the quarter, half or whole pixel that the step is made of; the
    // float additions of the game stay exact while the largest one fits 24 bits of that unit.
    const double pas = tuile / 4.0;
    const double unite = std::fmod(pas, 1.0) == 0.0 ? 1.0 : (std::fmod(pas * 2.0, 1.0) == 0.0 ? 0.5 : 0.25);
    return plus_grande / unite <= 16777216.0;
}

sf::FloatRect boiteHeros(sf::Vector2f position) {
    // The sprite's transform scales the 24 x 32 frame by 2 and 1.5 and moves it by the position; its
    // global bounds are the transformed corners, so the far edges are rounded sums.
    const float cote = demarrage::cote_heros;
    return sf::FloatRect(position.x, position.y, (cote + position.x) - position.x, (cote + position.y) - position.y);
}

Accessibilite analyseAccessibilite(const ArrayMap& carte, const std::vector<bool>& presences, bool avec_arrivees) {
    return analyseAccessibilite(plateauCalcule(carte.m_largeur_tile, carte.m_hauteur_tile, carte.m_largeur_map_en_tiles,
                                               carte.m_hauteur_map_en_tiles, presences),
                                avec_arrivees);
}

Accessibilite analyseAccessibilite(const Plateau& carte, bool avec_arrivees, sf::Vector2f depart) {
    Accessibilite a;
    const std::int64_t W = carte.largeur;
    const std::int64_t H = carte.hauteur;
    Treillis& t = a.treillis;
    const bool exact_x = axe(carte.largeur_tile, W, t.colonnes, t.i0, t.pas_x);
    const bool exact_y = axe(carte.hauteur_tile, H, t.lignes, t.j0, t.pas_y);
    t.i_depart = t.i0 + static_cast<std::int64_t>(std::lround((depart.x - 1.f) * 4.f));
    t.j_depart = t.j0 + static_cast<std::int64_t>(std::lround((depart.y - 1.f) * 4.f));
    a.exacte = exact_x && exact_y && t.i_depart >= 0 && t.i_depart < t.colonnes && t.j_depart >= 0 &&
               t.j_depart < t.lignes;
    if (!a.exacte)
        return a;

    const std::size_t total = static_cast<std::size_t>(t.colonnes * t.lignes);
    a.positions.assign(total, false);
    if (avec_arrivees)
        a.arrivees.assign(total, Direction::Droite);

    // Breadth first: the queue holds only the frontier, a few rows' worth, however large the level.
    std::deque<std::uint32_t> a_voir;
    const auto index = [&](std::int64_t i, std::int64_t j) { return static_cast<std::uint32_t>(i + t.colonnes * j); };
    a.positions[index(t.i_depart, t.j_depart)] = true;
    a_voir.push_back(index(t.i_depart, t.j_depart));
    while (!a_voir.empty()) {
        const std::uint32_t k = a_voir.front();
        a_voir.pop_front();
        const std::int64_t i = k % t.colonnes;
        const std::int64_t j = k / t.colonnes;
        const sf::Vector2f position = t.position(i, j);
        const sf::FloatRect boite = boiteHeros(position);
        for (const auto& p : pas_possibles) {
            const std::int64_t ni = i + p.di;
            const std::int64_t nj = j + p.dj;
            // The border guard keeps every accepted step inside the level; a step outside would be no
            // position of the lattice. A position already reached needs no second way there, so its step
            // is not even asked about.
            const bool dedans = ni >= 0 && nj >= 0 && ni < t.colonnes && nj < t.lignes;
            if (!dedans || a.positions[index(ni, nj)])
                continue;
            if (!pasAccepte(p.direction, position, boite, carte))
                continue;
            a.positions[index(ni, nj)] = true;
            if (avec_arrivees)
                a.arrivees[index(ni, nj)] = p.direction;
            a_voir.push_back(index(ni, nj));
        }
    }

    // The cells covered: a rectangle of them at each position reached, added up through a table of
    // differences so that each position costs four additions whatever the tile size.
    const sf::Vector2u taille_tile(static_cast<unsigned int>(carte.largeur_tile),
                                   static_cast<unsigned int>(carte.hauteur_tile));
    PlagesAxe en_x(true, t, taille_tile, static_cast<unsigned int>(W), static_cast<unsigned int>(H));
    PlagesAxe en_y(false, t, taille_tile, static_cast<unsigned int>(W), static_cast<unsigned int>(H));
    std::vector<std::int32_t> differences(static_cast<std::size_t>((W + 1) * (H + 1)), 0);
    const auto ajoute = [&](std::int64_t x, std::int64_t y, std::int32_t v) {
        differences[static_cast<std::size_t>(x + (W + 1) * y)] += v;
    };
    for (std::int64_t j = 0; j < t.lignes; ++j) {
        for (std::int64_t i = 0; i < t.colonnes; ++i) {
            if (!a.positions[index(i, j)])
                continue;
            ++a.nombre_positions;
            const Plage px = en_x(i);
            const Plage py = en_y(j);
            if (px.premiere > px.derniere || py.premiere > py.derniere)
                continue;
            ajoute(px.premiere, py.premiere, 1);
            ajoute(px.derniere + 1, py.premiere, -1);
            ajoute(px.premiere, py.derniere + 1, -1);
            ajoute(px.derniere + 1, py.derniere + 1, 1);
        }
    }
    // From the start nothing but the start is reached yet, so its first accepted step is a new position.
    a.immobile = a.nombre_positions == 1;
    a.cases.assign(static_cast<std::size_t>(W * H), false);
    std::vector<std::int64_t> colonne(static_cast<std::size_t>(W + 1), 0);
    for (std::int64_t y = 0; y < H; ++y) {
        std::int64_t ligne = 0;
        for (std::int64_t x = 0; x < W; ++x) {
            colonne[static_cast<std::size_t>(x)] += differences[static_cast<std::size_t>(x + (W + 1) * y)];
            ligne += colonne[static_cast<std::size_t>(x)];
            a.cases[static_cast<std::size_t>(x + W * y)] = ligne > 0;
        }
    }
    return a;
}

std::vector<Direction> cheminVers(const Accessibilite& analyse, std::int64_t i, std::int64_t j) {
    std::vector<Direction> chemin;
    const Treillis& t = analyse.treillis;
    while (i != t.i_depart || j != t.j_depart) {
        const Direction d = analyse.arrivees[static_cast<std::size_t>(i + t.colonnes * j)];
        chemin.push_back(d);
        for (const auto& p : pas_possibles)
            if (p.direction == d) {
                i -= p.di;
                j -= p.dj;
            }
    }
    return std::vector<Direction>(chemin.rbegin(), chemin.rend());
}
