#include "Regles.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

// A cell coordinate: the value truncated toward zero. A value the grid cannot hold (negative,
// not a number, beyond 32 bits) becomes a coordinate outside every grid, which overlaps nothing.
unsigned int cellule(float valeur) {
    if (!(valeur >= 0.f) || valeur >= 4294967296.f)
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(valeur);
}

// Presence entry at index float(W) * r + c, truncated. An index outside the grid reads as blocked,
// so a level that is short of entries can never let the hero walk off what it describes.
bool presence(const std::vector<bool>& presences, int largeur, float r, float c) {
    const float index = static_cast<float>(largeur) * r + c;
    if (!(index >= 0.f) || index >= static_cast<float>(presences.size()))
        return true;
    const std::size_t i = static_cast<std::size_t>(index);
    return i >= presences.size() || presences[i];
}

float fraction(float valeur) {
    float entier;
    return std::modf(valeur, &entier);
}

// W - 1 and H - 1 in integer arithmetic, widened so that no int can overflow.
float moinsUn(int n) {
    return static_cast<float>(static_cast<std::int64_t>(n) - 1);
}

// One arrow: its key, the word it stores and animates, and its direction of travel.
struct Fleche {
    sf::Keyboard::Key touche;
    const char* mot;
    Direction direction;
};

// In the order their handlers are tried, on presses and releases alike.
const Fleche fleches[] = {{sf::Keyboard::Right, "droite", Direction::Droite},
                          {sf::Keyboard::Left, "gauche", Direction::Gauche},
                          {sf::Keyboard::Up, "haut", Direction::Haut},
                          {sf::Keyboard::Down, "bas", Direction::Bas}};

// The repeat gate: the time is asked only for the arrow's own key, the direction only when the
// time test fails.
bool passeLeFiltre(sf::Keyboard::Key code, const Fleche& fleche, const EtatBoucle& etat) {
    return code == fleche.touche && (etat.timer.asMilliseconds() > 100 || etat.direction_precedente != fleche.mot);
}

// What every press that passed the repeat gate does, moved or not.
void termine(const char* mot, bool stop, EtatBoucle& etat, Hero& perso) {
    etat.direction_precedente = mot;
    perso.anime(std::string(mot), stop);
    etat.timer = etat.clock.restart();
}

// The hero's position in tiles, taken once per key press, before any step.
struct Pression {
    float perso_x;
    float perso_y;
};

// The border guard, strict in all four directions.
bool dansLesBords(Direction direction, const Pression& p, const Plateau& plateau) {
    switch (direction) {
    case Direction::Droite:
        return moinsUn(plateau.largeur) > p.perso_x + 1.f;
    case Direction::Gauche:
        return p.perso_x > 1.f;
    case Direction::Haut:
        return p.perso_y > 1.f;
    case Direction::Bas:
        return moinsUn(plateau.hauteur) > p.perso_y + 1.f;
    }
    return false;
}

// The cells ahead: whether the hero's bounds overlap each, and its presence entry. A cell that is
// not looked at overlaps and is free, so it never decides.
struct Devant {
    bool collision1 = true;
    bool presence1 = false;
    bool collision2 = true;
    bool presence2 = false;
};

// Right and down always look at their first cell; left and up only when the hero is aligned with
// the grid along the way he goes. Down puts its row term into both presence entries untruncated, up
// into its second: its first is read only when the hero is aligned, where the row is whole.
// `chevauche(x, y)` tells whether the hero's bounds overlap cell (x, y) with positive area.
template <typename Chevauche>
Devant regardeDevant(Direction direction, const Pression& p, const Chevauche& chevauche,
                     const std::vector<bool>& presences, int W) {
    const float x = p.perso_x;
    const float y = p.perso_y;
    Devant d;
    switch (direction) {
    case Direction::Droite:
        d.collision1 = chevauche(cellule(x + 1.f), cellule(y));
        d.presence1 = presence(presences, W, std::trunc(y), x + 1.f);
        if (fraction(y) > 0.f) {
            d.collision2 = chevauche(cellule(x + 1.f), cellule(y + 1.f));
            d.presence2 = presence(presences, W, std::ceil(y), x + 1.f);
        }
        break;
    case Direction::Gauche: {
        const float decimale_x = fraction(x);
        if (decimale_x == 0.f) {
            d.collision1 = chevauche(cellule(x - 1.f), cellule(y));
            d.presence1 = presence(presences, W, std::trunc(y), x - 1.f);
        }
        if (fraction(y) > 0.f) {
            // The overlap looks at another column once the hero is part-way across; the presence entry does not.
            const float colonne = decimale_x == 0.f ? x - 1.f : x;
            d.collision2 = chevauche(cellule(colonne), cellule(y + 1.f));
            d.presence2 = presence(presences, W, std::ceil(y), x - 1.f);
        }
        break;
    }
    case Direction::Haut: {
        const float decimale_y = fraction(y);
        if (decimale_y == 0.f) {
            d.collision1 = chevauche(cellule(x), cellule(y - 1.f));
            d.presence1 = presence(presences, W, y - 1.f, std::trunc(x));
        }
        if (fraction(x) > 0.f) {
            // Likewise for the row: another one for the overlap, the same presence entry.
            const float ligne = decimale_y == 0.f ? y - 1.f : y;
            d.collision2 = chevauche(cellule(x + 1.f), cellule(ligne));
            d.presence2 = presence(presences, W, y - 1.f, std::ceil(x));
        }
        break;
    }
    case Direction::Bas:
        d.collision1 = chevauche(cellule(x), cellule(y + 1.f));
        d.presence1 = presence(presences, W, y + 1.f, std::trunc(x));
        if (fraction(x) > 0.f) {
            d.collision2 = chevauche(cellule(x + 1.f), cellule(y + 1.f));
            d.presence2 = presence(presences, W, y + 1.f, std::ceil(x));
        }
        break;
    }
    return d;
}

// The blocking test: the hero goes on when he is already part-way into the cells ahead, or when
// they are free. The overlap part decides alone when it holds.
bool estLibre(const Devant& d) {
    return (d.collision1 && d.collision2) || (!d.presence1 && !d.presence2);
}

// One arrow's handler past the repeat gate: border guard, blocking test, then the step and the view
// follow. Returns `stop`: true unless the hero stepped.
bool avance(Direction direction, const Pression& p, EtatBoucle& etat, Hero& perso, const Plateau& plateau,
            sf::Vector2u fenetre) {
    if (!pasAccepte(direction, perso.getPosition(), perso.getCaseBox(), plateau))
        return true;
    switch (direction) {
    case Direction::Droite:
        perso.deplace(etat.cran_x, 0.f);
        break;
    case Direction::Gauche:
        perso.deplace(-etat.cran_x, 0.f);
        break;
    case Direction::Haut:
        perso.deplace(0.f, -etat.cran_y);
        break;
    case Direction::Bas:
        perso.deplace(0.f, etat.cran_y);
        break;
    }
    suitVue(direction, p.perso_x, p.perso_y, etat, plateau, fenetre);
    return false;
}

} // namespace

Plateau plateauDuNiveau(const TileMap& map, const std::vector<bool>& presences, const ArrayMap& carte) {
    return Plateau{carte.m_largeur_tile, carte.m_hauteur_tile, carte.m_largeur_map_en_tiles,
                   carte.m_hauteur_map_en_tiles, presences,
                   [&map](sf::FloatRect boite, unsigned int x, unsigned int y) { return map.collision(boite, x, y); }};
}

Plateau plateauCalcule(float largeur_tile, float hauteur_tile, int largeur, int hauteur,
                       const std::vector<bool>& presences) {
    const sf::Vector2u taille_tile(static_cast<unsigned int>(largeur_tile), static_cast<unsigned int>(hauteur_tile));
    const unsigned int W = static_cast<unsigned int>(largeur);
    const unsigned int H = static_cast<unsigned int>(hauteur);
    return Plateau{largeur_tile, hauteur_tile, largeur, hauteur, presences,
                   [taille_tile, W, H](sf::FloatRect boite, unsigned int x, unsigned int y) {
                       return chevaucheCase(boite, x, y, taille_tile, W, H);
                   }};
}

bool positionPermise(sf::Vector2f position, const Plateau& plateau) {
    const float x = position.x / plateau.largeur_tile;
    const float y = position.y / plateau.hauteur_tile;
    if (!(x >= 1.f && y >= 1.f && x <= static_cast<float>(plateau.largeur - 2) &&
          y <= static_cast<float>(plateau.hauteur - 2)))
        return false;
    // A square of one cell covers the cells of its column and row, and the next ones when part-way across.
    for (int j = static_cast<int>(std::floor(y)); j <= static_cast<int>(std::ceil(y)); ++j)
        for (int i = static_cast<int>(std::floor(x)); i <= static_cast<int>(std::ceil(x)); ++i)
            if (plateau.presences[static_cast<std::size_t>(i + plateau.largeur * j)])
                return false;
    return true;
}

EtatBoucle creeEtatBoucle(float largeur_tile, float hauteur_tile, HorlogePas horloge) {
    EtatBoucle etat;
    etat.clock = std::move(horloge);
    etat.cran_x = largeur_tile * etat.echelle_x / 4.f;
    etat.cran_y = hauteur_tile * etat.echelle_y / 4.f;
    etat.clock.restart();
    return etat;
}

EtatBoucle creeEtatBoucle(const ArrayMap& carte, HorlogePas horloge) {
    return creeEtatBoucle(carte.m_largeur_tile, carte.m_hauteur_tile, std::move(horloge));
}

void gereAppui(sf::Keyboard::Key code, EtatBoucle& etat, Hero& perso, const Plateau& plateau,
               sf::Vector2u taille_fenetre) {
    const sf::Vector2f position = perso.getPosition();
    const Pression p{position.x / plateau.largeur_tile, position.y / plateau.hauteur_tile};
    for (const Fleche& fleche : fleches)
        if (passeLeFiltre(code, fleche, etat))
            termine(fleche.mot, avance(fleche.direction, p, etat, perso, plateau, taille_fenetre), etat, perso);
}

void gereAppui(sf::Keyboard::Key code, EtatBoucle& etat, Monde& monde, sf::Vector2u taille_fenetre) {
    gereAppui(code, etat, monde.perso, plateauDuNiveau(monde.map, monde.presences, monde.carte), taille_fenetre);
}

bool pasAccepte(Direction direction, sf::Vector2f position, sf::FloatRect boite, const Plateau& plateau) {
    const Pression p{position.x / plateau.largeur_tile, position.y / plateau.hauteur_tile};
    const auto chevauche = [&](unsigned int x, unsigned int y) { return plateau.chevauche(boite, x, y); };
    return dansLesBords(direction, p, plateau) &&
           estLibre(regardeDevant(direction, p, chevauche, plateau.presences, plateau.largeur));
}

bool pasAccepte(Direction direction, sf::Vector2f position, sf::FloatRect boite, const TileMap& map,
                const std::vector<bool>& presences, const ArrayMap& carte) {
    return pasAccepte(direction, position, boite, plateauDuNiveau(map, presences, carte));
}

bool pasAccepte(Direction direction, sf::Vector2f position, sf::FloatRect boite, const std::vector<bool>& presences,
                const ArrayMap& carte) {
    return pasAccepte(direction, position, boite,
                      plateauCalcule(carte.m_largeur_tile, carte.m_hauteur_tile, carte.m_largeur_map_en_tiles,
                                     carte.m_hauteur_map_en_tiles, presences));
}

void gereRelache(sf::Keyboard::Key code, EtatBoucle& etat, Hero& perso) {
    for (const Fleche& fleche : fleches)
        if (code == fleche.touche && etat.direction_precedente == fleche.mot)
            perso.arretSprite(std::string(fleche.mot));
    etat.timer = etat.clock.restart();
}

void gereRedimensionnement(unsigned int largeur, unsigned int hauteur, EtatBoucle& etat) {
    const float largeur_resized = static_cast<float>(largeur);
    const float hauteur_resized = static_cast<float>(hauteur);
    etat.echelle_x = largeur_resized / 720.f;
    etat.echelle_y = hauteur_resized / 336.f;
}

void suitVue(Direction direction, float perso_x, float perso_y, EtatBoucle& etat, const ArrayMap& carte,
             sf::Vector2u taille_fenetre) {
    static const std::vector<bool> aucune;
    suitVue(direction, perso_x, perso_y, etat,
            Plateau{carte.m_largeur_tile, carte.m_hauteur_tile, carte.m_largeur_map_en_tiles,
                    carte.m_hauteur_map_en_tiles, aucune, nullptr},
            taille_fenetre);
}

void suitVue(Direction direction, float perso_x, float perso_y, EtatBoucle& etat, const Plateau& carte,
             sf::Vector2u taille_fenetre) {
    // Thresholds in tiles, each in single precision: size, then / 3, then / (tile size * scale).
    const float produit_x = carte.largeur_tile * etat.echelle_x;
    const float produit_y = carte.hauteur_tile * etat.echelle_y;
    const float Ax = static_cast<float>(taille_fenetre.x) / 3.f / produit_x;
    const float A2x = static_cast<float>(2u * taille_fenetre.x) / 3.f / produit_x;
    const float Ay = static_cast<float>(taille_fenetre.y) / 3.f / produit_y;
    const float A2y = static_cast<float>(2u * taille_fenetre.y) / 3.f / produit_y;

    switch (direction) {
    case Direction::Droite: {
        const bool c1 = (etat.local_x + 1.f) >= A2x;
        const float pt_limite_droite = static_cast<float>(carte.largeur) - Ax;
        const bool c2 = static_cast<double>(pt_limite_droite) >= static_cast<double>(perso_x + 1.f) + 0.25;
        if (c1 && c2)
            etat.view.move(etat.cran_x, 0.f);
        else
            etat.local_x = etat.local_x + 0.25f;
        break;
    }
    case Direction::Gauche: {
        const bool c1 = Ax >= etat.local_x;
        const bool c2 = (static_cast<double>(perso_x) - 0.25) >= static_cast<double>(Ax);
        if (c1 && c2)
            etat.view.move(-etat.cran_x, 0.f);
        else
            etat.local_x = etat.local_x - 0.25f;
        break;
    }
    case Direction::Haut: {
        const bool c1 = Ay >= etat.local_y;
        const bool c2 = perso_y >= Ay;
        if (c1 && c2)
            etat.view.move(0.f, -etat.cran_y);
        else
            etat.local_y = etat.local_y - 0.25f;
        break;
    }
    case Direction::Bas: {
        const bool c1 = (static_cast<double>(etat.local_y + 1.f) + 0.25) >= static_cast<double>(A2y);
        const float pt_limite_bas = static_cast<float>(carte.hauteur) - Ay;
        const bool c2 = static_cast<double>(pt_limite_bas) >= static_cast<double>(perso_y + 1.f) + 0.25;
        if (c1 && c2)
            etat.view.move(0.f, etat.cran_y);
        else
            etat.local_y = etat.local_y + 0.25f;
        break;
    }
    }
}

void suitVueJusquAuDepart(sf::Vector2f depart, EtatBoucle& etat, const Plateau& plateau,
                          sf::Vector2u taille_fenetre) {
    // The hero's pixels as his sprite holds them, moved by the same float additions as an accepted step.
    sf::Vector2f position(plateau.largeur_tile, plateau.hauteur_tile);
    const long pas_x = std::lround((depart.x - 1.f) * 4.f);
    const long pas_y = std::lround((depart.y - 1.f) * 4.f);
    for (long k = 0; k < std::labs(pas_x); ++k) {
        const Direction direction = pas_x > 0 ? Direction::Droite : Direction::Gauche;
        suitVue(direction, position.x / plateau.largeur_tile, position.y / plateau.hauteur_tile, etat, plateau,
                taille_fenetre);
        position.x += pas_x > 0 ? etat.cran_x : -etat.cran_x;
    }
    for (long k = 0; k < std::labs(pas_y); ++k) {
        const Direction direction = pas_y > 0 ? Direction::Bas : Direction::Haut;
        suitVue(direction, position.x / plateau.largeur_tile, position.y / plateau.hauteur_tile, etat, plateau,
                taille_fenetre);
        position.y += pas_y > 0 ? etat.cran_y : -etat.cran_y;
    }
}
