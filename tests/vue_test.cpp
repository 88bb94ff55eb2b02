// The view follow through real key presses on real levels, and resizes. The rule's own comparisons,
// case by case, are in suitvue_test.cpp.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ArrayMap.hpp"
#include "Regles.hpp"
#include "fixture_niveau.hpp"

using fixture::Cellules;
using fixture::Niveau;

namespace {

const sf::Vector2u fenetre_depart(720, 336);

// One accepted step of a walk: the hero's coordinate along the walk and local_x or local_y, both
// from before the step, and whether the view moved.
struct Pas {
    float perso;
    float local;
    bool vue;
};

// Holds `touche` down: one press per frame, each frame more than 100 ms after the last step, until
// the border guard stops the hero. Checks on every step that exactly one of the two effects happened:
// the view moved by the hero's step, or local moved by a quarter.
std::vector<Pas> marche(Niveau& n, sf::Keyboard::Key touche, sf::Vector2u fenetre = fenetre_depart) {
    const bool horizontal = touche == sf::Keyboard::Right || touche == sf::Keyboard::Left;
    const float sens = (touche == sf::Keyboard::Right || touche == sf::Keyboard::Down) ? 1.f : -1.f;
    std::vector<Pas> pas;
    for (int garde = 0; garde < 1000; ++garde) {
        const sf::Vector2f position = n.position();
        const sf::Vector2f centre = n.etat.view.getCenter();
        const float local = horizontal ? n.etat.local_x : n.etat.local_y;
        const float autre_local = horizontal ? n.etat.local_y : n.etat.local_x;
        n.etat.timer = sf::milliseconds(101);
        n.appui(touche, fenetre);
        if (n.position() == position)
            return pas;

        const float perso = horizontal ? position.x : position.y;
        SCOPED_TRACE("step from " + std::to_string(perso));
        const bool vue = n.etat.view.getCenter() != centre;
        const sf::Vector2f pas_vue =
            horizontal ? sf::Vector2f(sens * n.etat.cran_x, 0.f) : sf::Vector2f(0.f, sens * n.etat.cran_y);
        const float local_apres = horizontal ? n.etat.local_x : n.etat.local_y;
        if (vue) {
            EXPECT_EQ(n.etat.view.getCenter(), centre + pas_vue);
            EXPECT_EQ(local_apres, local);
        } else {
            EXPECT_EQ(local_apres, local + sens * 0.25f);
        }
        EXPECT_EQ(horizontal ? n.etat.local_y : n.etat.local_x, autre_local);
        pas.push_back({perso, local, vue});
    }
    ADD_FAILURE() << "the hero never reached the border";
    return pas;
}

std::vector<float> ouLaVueBouge(const std::vector<Pas>& pas) {
    std::vector<float> resultat;
    for (const Pas& p : pas)
        if (p.vue)
            resultat.push_back(p.perso);
    return resultat;
}

// de, de +/- 0.25, ... up to a, both included.
std::vector<float> quarts(float de, float a) {
    std::vector<float> resultat;
    const int q_de = static_cast<int>(std::lround(de * 4.f));
    const int q_a = static_cast<int>(std::lround(a * 4.f));
    const int sens = q_a >= q_de ? 1 : -1;
    for (int q = q_de;; q += sens) {
        resultat.push_back(static_cast<float>(q) / 4.f);
        if (q == q_a)
            break;
    }
    return resultat;
}

float premierLocalQuiBouge(const std::vector<Pas>& pas) {
    for (const Pas& p : pas)
        if (p.vue)
            return p.local;
    return NAN;
}

// Back where the level starts: the view on its top-left corner, the hero on cell (1, 1), and both
// locals with him.
void verifieRevenuAuDepart(const Niveau& n) {
    EXPECT_EQ(n.etat.view.getCenter(), sf::Vector2f(360.f, 168.f));
    EXPECT_EQ(n.position(), sf::Vector2f(1.f, 1.f));
    EXPECT_EQ(n.etat.local_x, 1.f);
    EXPECT_EQ(n.etat.local_y, 1.f);
}

TEST(SuiviVue, AllerEtRetourSurLaLargeur) {
    Niveau n(30, 20);

    const std::vector<Pas> vers_droite = marche(n, sf::Keyboard::Right);
    ASSERT_FALSE(vers_droite.empty());
    EXPECT_EQ(vers_droite.front().perso, 1.f);
    EXPECT_EQ(vers_droite.back().perso, 27.75f);
    // local_x grows to 9; then the view follows while the level goes on: 25 >= perso_x + 1.25.
    EXPECT_EQ(ouLaVueBouge(vers_droite), quarts(9.f, 23.75f));
    EXPECT_EQ(premierLocalQuiBouge(vers_droite), 9.f);
    EXPECT_EQ(n.etat.view.getCenter(), sf::Vector2f(15 * 48 + 360.f, 168.f)) << "left edge on column 15";
    EXPECT_EQ(n.position(), sf::Vector2f(28.f, 1.f));
    EXPECT_EQ(n.etat.local_x, 13.f);

    const std::vector<Pas> vers_gauche = marche(n, sf::Keyboard::Left);
    EXPECT_EQ(ouLaVueBouge(vers_gauche), quarts(20.f, 5.25f));
    EXPECT_EQ(premierLocalQuiBouge(vers_gauche), 5.f);
    verifieRevenuAuDepart(n);
}

TEST(SuiviVue, AllerEtRetourSurLaHauteur) {
    Niveau n(30, 20);

    const std::vector<Pas> vers_bas = marche(n, sf::Keyboard::Down);
    // At local_y 3.25 the bottom edge after the step, 4.5, is short of 4.6666665; at 3.5 it is not.
    // The view then follows while 17.666666 >= perso_y + 1.25.
    EXPECT_EQ(ouLaVueBouge(vers_bas), quarts(3.5f, 16.25f));
    EXPECT_EQ(premierLocalQuiBouge(vers_bas), 3.5f);
    EXPECT_EQ(n.etat.view.getCenter(), sf::Vector2f(360.f, 13 * 48 + 168.f)) << "top edge on row 13";
    EXPECT_EQ(n.position(), sf::Vector2f(1.f, 18.f));
    EXPECT_EQ(n.etat.local_y, 5.f);

    const std::vector<Pas> vers_haut = marche(n, sf::Keyboard::Up);
    // local_y falls to 2.25, the first value not above 2.3333333; the view follows while perso_y >= Ay.
    EXPECT_EQ(ouLaVueBouge(vers_haut), quarts(15.25f, 2.5f));
    EXPECT_EQ(premierLocalQuiBouge(vers_haut), 2.25f);
    verifieRevenuAuDepart(n);
}

TEST(SuiviVue, UnNiveauTropPetitNeDefilePas) {
    const struct {
        int largeur, hauteur;
        sf::Keyboard::Key touche;
        std::vector<float> mouvements;
        sf::Vector2f centre;
    } cas[] = {
        {15, 20, sf::Keyboard::Right, {}, {360.f, 168.f}},
        {16, 20, sf::Keyboard::Right, {9.f, 9.25f, 9.5f, 9.75f}, {48 + 360.f, 168.f}},
        {30, 7, sf::Keyboard::Down, {}, {360.f, 168.f}},
        {30, 8, sf::Keyboard::Down, {3.5f, 3.75f, 4.f, 4.25f}, {360.f, 48 + 168.f}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.largeur) + " x " + std::to_string(c.hauteur));
        Niveau n(c.largeur, c.hauteur);
        EXPECT_EQ(ouLaVueBouge(marche(n, c.touche)), c.mouvements);
        EXPECT_EQ(n.etat.view.getCenter(), c.centre);
    }
}

TEST(SuiviVue, UnPasRefuseNeBougeNiLaVueNiLeHeros) {
    // Each press would move the view if it reached the rule.
    const struct {
        const char* nom;
        Cellules bloquees;
        sf::Vector2f depart;
        const char* precedente;
        sf::Time timer;
    } cas[] = {
        {"blocked cell ahead", {{10, 1}}, {9.f, 1.f}, "", sf::Time::Zero},
        {"repeat gate", {}, {9.f, 1.f}, "droite", sf::milliseconds(50)},
        {"border guard", {}, {28.f, 1.f}, "", sf::Time::Zero},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Niveau n(30, 20, c.bloquees);
        n.place(c.depart.x, c.depart.y);
        n.etat.local_x = 9.f;
        n.etat.direction_precedente = c.precedente;
        n.etat.timer = c.timer;
        n.appui(sf::Keyboard::Right);
        EXPECT_EQ(n.position(), c.depart);
        EXPECT_EQ(n.etat.view.getCenter(), sf::Vector2f(360.f, 168.f));
        EXPECT_EQ(n.etat.local_x, 9.f);
        EXPECT_EQ(n.etat.local_y, 1.f);
    }
}

TEST(Redimensionnement, SeulesLesEchellesChangent) {
    const struct {
        unsigned largeur, hauteur;
        float echelle_x, echelle_y;
    } cas[] = {
        {1440, 672, 2.f, 2.f},
        {360, 336, 0.5f, 1.f},
        {800, 600, 1.1111112f, 1.7857143f},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.largeur) + " x " + std::to_string(c.hauteur));
        Niveau n(30, 20);
        for (int i = 0; i < 40; ++i) { // far enough for the view to have moved
            n.etat.timer = sf::milliseconds(101);
            n.appui(sf::Keyboard::Right);
        }
        const sf::Vector2f centre = n.etat.view.getCenter();
        ASSERT_NE(centre, sf::Vector2f(360.f, 168.f));
        const float local_x = n.etat.local_x;

        gereRedimensionnement(c.largeur, c.hauteur, n.etat);

        EXPECT_EQ(n.etat.echelle_x, c.echelle_x);
        EXPECT_EQ(n.etat.echelle_y, c.echelle_y);
        EXPECT_EQ(n.etat.view.getCenter(), centre);
        EXPECT_EQ(n.etat.view.getSize(), sf::Vector2f(720.f, 336.f));
        EXPECT_EQ(n.etat.cran_x, 12.f);
        EXPECT_EQ(n.etat.cran_y, 12.f);
        EXPECT_EQ(n.etat.local_x, local_x);
        EXPECT_EQ(n.etat.local_y, 1.f);
    }
}

TEST(Redimensionnement, A800Sur600LaVueSuitUnPasPlusTardVersLaGauche) {
    // 800 / 720 rounds to 1.1111112, which makes Ax 4.9999995 instead of 5. The view still moves by
    // the step of the start, 12 pixels, whatever the scale.
    const struct {
        sf::Keyboard::Key touche;
        float dx;
        bool redimensionne;
        sf::Vector2u fenetre;
        float local_x;
        bool vue;
    } cas[] = {
        {sf::Keyboard::Left, -0.25f, false, {720, 336}, 5.25f, false},
        {sf::Keyboard::Left, -0.25f, false, {720, 336}, 5.f, true},
        {sf::Keyboard::Left, -0.25f, true, {800, 600}, 5.f, false},
        {sf::Keyboard::Left, -0.25f, true, {800, 600}, 4.75f, true},
        {sf::Keyboard::Right, 0.25f, true, {800, 600}, 9.f, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.fenetre.x) + " x " + std::to_string(c.fenetre.y) + ", local_x " +
                     std::to_string(c.local_x) + (c.dx > 0 ? ", right" : ", left"));
        Niveau n(30, 20);
        if (c.redimensionne)
            gereRedimensionnement(c.fenetre.x, c.fenetre.y, n.etat);
        n.place(10.f, 1.f);
        n.etat.view.move(9 * 48.f, 0.f);
        n.etat.local_x = c.local_x;
        const sf::Vector2f centre = n.etat.view.getCenter();

        n.appui(c.touche, c.fenetre);

        ASSERT_EQ(n.position(), sf::Vector2f(10.f + c.dx, 1.f));
        EXPECT_EQ(n.etat.view.getCenter(), c.vue ? centre + sf::Vector2f(c.dx * 48.f, 0.f) : centre);
        EXPECT_EQ(n.etat.local_x, c.vue ? c.local_x : c.local_x + c.dx);
    }
}

} // namespace

// The first view of a hero whose map places him elsewhere than cell (1, 1): what the view-follow rule gives,
// computed without a window, equals what a walk there through the real key-press handling gives.
TEST(VueDeDepart, IsTheViewTheWalkFromCellOneOneGives) {
    struct Cas {
        int W, H;
        sf::Vector2f depart;
    };
    const Cas cas[] = {{30, 20, {1.f, 1.f}},    {30, 20, {9.f, 1.f}},  {30, 20, {20.75f, 3.5f}},
                       {30, 20, {28.f, 18.f}},  {30, 20, {5.5f, 17.25f}}, {15, 7, {13.f, 5.f}},
                       {16, 8, {14.f, 6.f}},    {60, 40, {31.25f, 22.75f}}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H) + " from (" + std::to_string(c.depart.x) +
                     ", " + std::to_string(c.depart.y) + ")");
        Niveau n(c.W, c.H);
        for (float x = 1.f; x < c.depart.x; x += 0.25f) {
            n.attends(sf::milliseconds(150));
            n.nouvelleTrame();
            n.appui(sf::Keyboard::Right);
        }
        for (float y = 1.f; y < c.depart.y; y += 0.25f) {
            n.attends(sf::milliseconds(150));
            n.nouvelleTrame();
            n.appui(sf::Keyboard::Down);
        }
        ASSERT_EQ(n.position(), c.depart);

        const std::vector<bool> libres(static_cast<std::size_t>(c.W * c.H), false);
        EtatBoucle calcule = creeEtatBoucle(48.f, 48.f);
        suitVueJusquAuDepart(c.depart, calcule, plateauCalcule(48.f, 48.f, c.W, c.H, libres), fenetre_depart);
        EXPECT_EQ(calcule.view.getCenter(), n.etat.view.getCenter());
        EXPECT_EQ(calcule.view.getSize(), n.etat.view.getSize());
        EXPECT_EQ(calcule.local_x, n.etat.local_x);
        EXPECT_EQ(calcule.local_y, n.etat.local_y);
    }
}
