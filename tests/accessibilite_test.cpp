// Where the hero can go, found by the level tool's analysis on small levels whose answer is known, with
// no texture and no display: the answers come from the game's own step decision.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "DossierTemp.hpp"
#include "NiveauEssai.hpp"
#include "RapportNiveau.hpp"
#include "ValideNiveau.hpp"

namespace {

using outils::PlanNiveau;

// A level read the way the tool reads it, with its analysis.
struct Analyse {
    explicit Analyse(PlanNiveau plan) {
        outils::DossierTemp dossier;
        carte.genereMap(outils::ecritNiveau(dossier.chemin() / "niveau.txt", plan).string());
        presences = carte.getPresences();
        EXPECT_FALSE(contientErreur(verifieNiveau(carte))) << "the fixture level is refused";
        resultat = analyseAccessibilite(carte, presences, true);
    }

    bool atteinte(int x, int y) const {
        return resultat.cases[static_cast<std::size_t>(x + carte.m_largeur_map_en_tiles * y)];
    }

    // The cells with the given presence and reach, inside the outer ring or not.
    std::vector<std::pair<int, int>> cases(bool bloquee, bool vue, bool interieur_seulement) const {
        std::vector<std::pair<int, int>> liste;
        const int W = carte.m_largeur_map_en_tiles, H = carte.m_hauteur_map_en_tiles;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool interieur = x > 0 && y > 0 && x < W - 1 && y < H - 1;
                if (presences[static_cast<std::size_t>(x + W * y)] == bloquee && atteinte(x, y) == vue &&
                    (interieur || !interieur_seulement))
                    liste.emplace_back(x, y);
            }
        return liste;
    }

    // The furthest column the hero's left edge reaches, in tiles.
    float colonneMax() const {
        float plus_loin = 0.f;
        const Treillis& t = resultat.treillis;
        for (std::int64_t j = 0; j < t.lignes; ++j)
            for (std::int64_t i = 0; i < t.colonnes; ++i)
                if (resultat.positions[static_cast<std::size_t>(i + t.colonnes * j)])
                    plus_loin = std::max(plus_loin, t.position(i, j).x / carte.m_largeur_tile);
        return plus_loin;
    }

    ArrayMap carte;
    std::vector<bool> presences;
    Accessibilite resultat;
};

PlanNiveau plan(int W, int H, unsigned tuile, outils::RegleBlocage interieur) {
    PlanNiveau p;
    p.largeur = W;
    p.hauteur = H;
    p.tile_largeur = p.tile_hauteur = tuile;
    p.bloquee = [W, H, interieur](int x, int y) {
        return x == 0 || y == 0 || x == W - 1 || y == H - 1 || interieur(x, y);
    };
    return p;
}

TEST(Accessibilite, UnMurFermeLaisseLAutreCoteHorsDAtteinte) {
    const Analyse a(plan(12, 7, 48, [](int x, int) { return x == 5; }));
    ASSERT_TRUE(a.resultat.exacte);
    EXPECT_FALSE(a.resultat.immobile);
    EXPECT_EQ(a.cases(false, true, true).size(), 4u * 5u) << "columns 1 to 4 of rows 1 to 5";
    const auto hors = a.cases(false, false, true);
    EXPECT_EQ(hors.size(), 5u * 5u) << "columns 6 to 10";
    EXPECT_EQ(hors.front(), std::make_pair(6, 1));
    EXPECT_TRUE(a.cases(true, true, false).empty()) << "48-pixel tiles: no obstacle is entered";
    EXPECT_EQ(a.colonneMax(), 4.f);
}

TEST(Accessibilite, UneBrecheDUneCaseOuvreLeMur) {
    const Analyse a(plan(12, 7, 48, [](int x, int y) { return x == 5 && y != 3; }));
    EXPECT_TRUE(a.cases(false, false, true).empty());
    EXPECT_EQ(a.cases(false, true, true).size(), 10u * 5u - 4u);
    EXPECT_EQ(a.colonneMax(), 10.f);
}

TEST(Accessibilite, UnHerosEnfermeAuDepartNeBougePas) {
    const Analyse a(plan(8, 6, 48, [](int x, int y) { return (x == 2 && y == 1) || (x == 1 && y == 2); }));
    EXPECT_TRUE(a.resultat.immobile);
    EXPECT_EQ(a.resultat.nombre_positions, 1);
    EXPECT_EQ(a.cases(false, true, true), (std::vector<std::pair<int, int>>{{1, 1}}));
}

// Tiles smaller than the hero's 48-pixel box: the game tests only the cells his edge is about to enter,
// so he walks over obstacles; with 48-pixel tiles the same wall holds.
TEST(Accessibilite, DesTuilesPlusPetitesQueLeHerosLaissentPasserLesObstacles) {
    const struct {
        unsigned tuile;
        int W, premier_bloque; ///< every column from this one on is blocked
        float colonne_max;     ///< the furthest the hero's left edge goes, in tiles
        bool entre;
    } cas[] = {
        {16, 30, 7, 28.f, true}, // 3 tiles of box: he walks across to the border guard, W - 2
        {32, 20, 5, 18.f, true},
        {48, 20, 5, 4.f, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.tuile) + "-pixel tiles");
        const int premier = c.premier_bloque;
        const Analyse a(plan(c.W, 10, c.tuile, [premier](int x, int) { return x >= premier; }));
        EXPECT_EQ(a.colonneMax(), c.colonne_max);
        const auto entrees = a.cases(true, true, false);
        EXPECT_EQ(!entrees.empty(), c.entre);
        if (c.entre) {
            EXPECT_TRUE(std::find(entrees.begin(), entrees.end(), std::make_pair(premier, 1)) != entrees.end());
            const auto avertissements = avertissementsAccessibilite(a.carte, a.presences, a.resultat);
            ASSERT_EQ(avertissements.size(), 1u);
            EXPECT_EQ(avertissements[0].lieu, "blocked cells entered");
            EXPECT_NE(avertissements[0].message.find("smaller than the hero's 48 x 48 box"), std::string::npos)
                << avertissements[0].message;
        }
    }
}

// With 32-pixel tiles a step can be taken one way and not back: from (4.75, 1.25) right, the hero already
// overlaps both cells ahead and moves on; from (5, 1.25) left, aligned, he looks at the presence of (4, 1)
// and (4, 2), and (4, 2) is blocked. With 48-pixel tiles no such door exists: an aligned hero enters only
// cells that are free, and a hero part-way always moves on, so every step can be walked back.
TEST(Accessibilite, AvecDesTuilesDe32UnPasSeFaitDansUnSensSeulement) {
    const Analyse a(plan(9, 10, 32, [](int x, int y) { return x == 4 && y == 2; }));
    const sf::Vector2f avant(4.75f * 32.f, 1.25f * 32.f), apres(5.f * 32.f, 1.25f * 32.f);
    EXPECT_TRUE(pasAccepte(Direction::Droite, avant, boiteHeros(avant), a.presences, a.carte));
    EXPECT_FALSE(pasAccepte(Direction::Gauche, apres, boiteHeros(apres), a.presences, a.carte));
    const Treillis& t = a.resultat.treillis;
    const std::int64_t i = t.i0 + static_cast<std::int64_t>((apres.x - 48.f) / 8.f);
    const std::int64_t j = t.j0 + static_cast<std::int64_t>((apres.y - 48.f) / 8.f);
    EXPECT_EQ(t.position(i, j), apres);
    EXPECT_TRUE(a.resultat.positions[static_cast<std::size_t>(i + t.colonnes * j)]);
}

TEST(Accessibilite, LeCheminRetrouveMeneALaPosition) {
    const Analyse a(plan(12, 7, 48, [](int x, int y) { return x == 5 && y != 3; }));
    const Treillis& t = a.resultat.treillis;
    // Cell (8, 5): beyond the gap, so the way there goes through row 3.
    const std::int64_t i = t.i0 + 7 * 4, j = t.j0 + 4 * 4;
    const std::vector<Direction> chemin = cheminVers(a.resultat, i, j);
    sf::Vector2f position = t.position(t.i0, t.j0);
    for (const Direction d : chemin) {
        ASSERT_TRUE(pasAccepte(d, position, boiteHeros(position), a.presences, a.carte));
        position.x += d == Direction::Droite ? 12.f : d == Direction::Gauche ? -12.f : 0.f;
        position.y += d == Direction::Bas ? 12.f : d == Direction::Haut ? -12.f : 0.f;
    }
    EXPECT_EQ(position, t.position(i, j));
    EXPECT_EQ(chemin.size(), 7u * 4u + 4u * 4u) << "a shortest way: breadth first";
}

// Every position is a multiple of the whole, half or quarter pixel that a quarter tile is made of, and
// the game's float additions stay exact while the largest fits 24 bits of that unit.
TEST(Accessibilite, LesPositionsSontExactesTantQueLaPlusGrandeTientDansVingtQuatreBitsDeLUnite) {
    const struct {
        double tuile, plus_grande;
        bool exacte;
    } cas[] = {
        {48, 16777216.0, true}, {48, 16777228.0, false}, // 4k: whole-pixel steps
        {50, 8388608.0, true},  {50, 8388608.5, false},  // 4k + 2: half-pixel steps
        {47, 4194304.0, true},  {47, 4194304.25, false}, // odd: quarter-pixel steps
    };
    for (const auto& c : cas)
        EXPECT_EQ(positionsExactes(c.tuile, c.plus_grande), c.exacte)
            << "tiles of " << c.tuile << ", largest position " << c.plus_grande;
}

// A long level of whole-pixel steps, beyond what odd tiles allow, is analysed.
TEST(Accessibilite, UnLongNiveauDeTuilesDe48EstAnalyseExactement) {
    const Analyse a(plan(100000, 3, 48, [](int, int) { return false; }));
    ASSERT_TRUE(a.resultat.exacte);
    EXPECT_EQ(a.resultat.nombre_positions, 4 * 99997 + 1) << "every quarter step along row 1";
}

// Odd tile widths on a level of more than 4,194,304 pixels: a quarter step is no longer a float there.
TEST(Accessibilite, DesPositionsQuiNeTiennentPasDansUnFloatNeSontPasAnalysees) {
    PlanNiveau p = plan(838900, 3, 5, [](int, int) { return false; });
    p.tile_hauteur = 48;
    p.bloquee = [](int x, int y) { return y != 1 || x == 0; };
    const Analyse a(p);
    EXPECT_FALSE(a.resultat.exacte);
    const auto avertissements = avertissementsAccessibilite(a.carte, a.presences, a.resultat);
    ASSERT_EQ(avertissements.size(), 1u);
    EXPECT_EQ(avertissements[0].lieu, "reachability");
}

} // namespace
