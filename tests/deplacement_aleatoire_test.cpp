// Random key presses on random accepted levels, through the game's own movement rules with a real tile
// grid and a real hero (their textures need an X server).

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "DossierTemp.hpp"
#include "GardeMarche.hpp"
#include "Hero.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Regles.hpp"
#include "ServeurX.hpp"
#include "TileMap.hpp"
#include "ValideNiveau.hpp"
#include "outils_test.hpp"

namespace {

using outils::DossierTemp;

// No key sequence on an accepted level takes the hero out of the interior.
//
// Why the rules stay in range on an accepted level: the start s = 48 / tile size lies in [1, W - 2]
// (and likewise down). A step right is taken only when W - 1 > x + 1, i.e. x < W - 2, and moves x by
// a quarter; a step left only when x > 1. So x never leaves (0.75, W - 1.75), and on levels whose start
// is a multiple of a quarter tile it never leaves [1, W - 2]. Every cell the rules look at is then
// x - 1 to x + 1 truncated, inside 0 .. W - 1, and every presence index is below W x H, which the
// presence grid holds since the level was accepted. The overlap test and the presence reading also
// refuse out-of-grid cells on their own. This test walks random accepted levels to show the first half
// holds; the sanitizer build, with the library's range checks on, shows that nothing reads outside.
//
// And with 48 x 48-pixel tiles, the hero's own size, no press ever puts his box over a cell that the
// presence grid marks as blocked, unless he started on it: the game never checks the start (48, 48).
// Smaller tiles, the only other size a level may have, let him walk over obstacles, since his box covers
// more cells than the few next to his corner that the rules look at: that is how the game plays them.

// The box one step further on, where a press that the rules refused would have put the hero.
sf::FloatRect unPasPlusLoin(sf::FloatRect boite, sf::Keyboard::Key touche, const EtatBoucle& etat) {
    boite.left += touche == sf::Keyboard::Right ? etat.cran_x : touche == sf::Keyboard::Left ? -etat.cran_x : 0.f;
    boite.top += touche == sf::Keyboard::Down ? etat.cran_y : touche == sf::Keyboard::Up ? -etat.cran_y : 0.f;
    return boite;
}

TEST(ValidationDeplacement, RandomKeysKeepTheHeroInTheInteriorAndOffBlockedCells) {
    outils::assureAffichage();
    // SFML opens a new X connection each time its shared GL context is rebuilt, after the last texture
    // is gone, and the connections pile up: one context kept for the rest of the run keeps a single one.
    outils::gardeContexte();
    DossierTemp dossier;
    const std::string tileset = outils::ecritTileset(dossier.chemin() / "tileset.png", 4, 4).string();
    const std::string feuille = outils::ecritFeuilleHeros(dossier.chemin() / "feuille.png").string();
    const sf::Keyboard::Key fleches[] = {sf::Keyboard::Right, sf::Keyboard::Left, sf::Keyboard::Up, sf::Keyboard::Down};

    std::mt19937 alea(20240611u);
    auto tirage = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(alea); };
    int acceptes = 0, refuses = 0; // levels of the mixed kind below
    int encombres = 0;             // levels of 48-pixel tiles with a third of their cells blocked
    int bords[4] = {0, 0, 0, 0};   // presses that ended against the right, left, top and bottom border
    int appuis_48 = 0;             // presses on levels of 48 x 48-pixel tiles, each one checked for obstacles
    int arrets_obstacle = 0;       // of those, presses refused where the step would have overlapped an obstacle
    int departs_bloques = 0;       // 48-pixel levels whose start cell is blocked

    for (int essai = 0; (acceptes < 60 || encombres < 30) && essai < 3000; ++essai) {
        // Every third try, 30 in all, is a level of 48-pixel tiles with room to walk and a third of its
        // cells blocked, so that the hero keeps meeting obstacles. Of the mixed kind, half the sizes put the
        // start on a quarter tile near the outer ring, where the guards are tight; the rest are any size,
        // most of them refused or off the quarter-tile grid.
        const bool encombre = encombres < 30 && (essai % 3 == 0 || acceptes == 60);
        if (!encombre && acceptes == 60)
            continue;
        const int alignees[] = {16, 24, 32, 48};
        int tw = 48, th = 48, W = 0, H = 0;
        if (encombre) {
            W = tirage(5, 16);
            H = tirage(5, 12);
        } else {
            tw = tirage(0, 1) ? alignees[tirage(0, 3)] : tirage(1, 52);
            th = tirage(0, 1) ? alignees[tirage(0, 3)] : tirage(1, 52);
            W = tirage(3, 48 / tw + 6);
            H = tirage(3, 48 / th + 6);
        }
        outils::PlanNiveau plan{"t.png", static_cast<unsigned>(tw), static_cast<unsigned>(th), W, H};
        plan.tuile = [&](int, int) { return tirage(0, 5); };
        plan.bloquee = [&](int, int) { return tirage(0, encombre ? 2 : 5) == 0; };
        std::vector<std::string> lignes = outils::lignesNiveau(plan);
        for (int y = 0; y < H; ++y)
            if (tirage(0, 9) == 0)
                lignes[static_cast<std::size_t>(1 + H + y)] += "|"; // the accepted quirk: later entries move up by one
        const std::filesystem::path chemin = dossier.ecrit("niveau.txt", outils::joint(lignes));
        ArrayMap carte;
        carte.genereMap(chemin.string());
        if (contientErreur(verifieNiveau(carte))) {
            ASSERT_FALSE(encombre) << "a level of 48-pixel tiles refused: " << lignes[0];
            ++refuses;
            continue;
        }
        ++(encombre ? encombres : acceptes);
        SCOPED_TRACE(lignes[0]);

        const std::vector<int> level = carte.getLevel();
        const std::vector<bool> presences = carte.getPresences();
        TileMap map;
        ASSERT_TRUE(map.load(tileset, sf::Vector2u(static_cast<unsigned>(tw), static_cast<unsigned>(th)), level.data(),
                             static_cast<unsigned>(W), static_cast<unsigned>(H)));
        Hero perso;
        ASSERT_TRUE(chargeHeros(perso, feuille));
        EtatBoucle etat = creeEtatBoucle(carte);
        Monde monde{perso, map, presences, carte};
        const outils::GardeMarche garde(W, H, sf::Vector2u(static_cast<unsigned>(tw), static_cast<unsigned>(th)),
                                        presences, perso.getCaseBox());
        departs_bloques += !garde.depart().empty();

        for (int appui = 0; appui < 250; ++appui) {
            const sf::Keyboard::Key touche = fleches[tirage(0, 3)];
            const sf::FloatRect avant = perso.getCaseBox();
            etat.timer = sf::milliseconds(tirage(101, 300));
            gereAppui(touche, etat, monde, sf::Vector2u(720, 336));
            if (const std::string ecart = garde.ecart(perso.getCaseBox()); !ecart.empty()) {
                ADD_FAILURE() << "after press " << appui << ": " << ecart;
                return;
            }
            const float x = perso.getPosition().x / carte.m_largeur_tile;
            const float y = perso.getPosition().y / carte.m_hauteur_tile;
            bords[0] += x > W - 2.25f;
            bords[1] += x < 1.25f;
            bords[2] += y < 1.25f;
            bords[3] += y > H - 2.25f;
            if (garde.surveilleObstacles()) {
                ++appuis_48;
                arrets_obstacle +=
                    perso.getCaseBox() == avant && garde.obstacleDevant(unPasPlusLoin(avant, touche, etat));
            }
        }
    }
    EXPECT_EQ(acceptes, 60) << refuses << " refused";
    EXPECT_EQ(encombres, 30);
    EXPECT_GT(refuses, 0) << "the random levels should include refused ones (small tiles, big tiles)";
    for (int b : bords)
        EXPECT_GT(b, 0) << "every border should be reached";
    // The walk is the same on every run: these say how hard it tried the obstacle check.
    RecordProperty("appuis_tuiles_48", appuis_48);
    RecordProperty("arrets_devant_un_obstacle", arrets_obstacle);
    RecordProperty("departs_bloques", departs_bloques);
    EXPECT_GE(appuis_48, 30 * 250) << "30 levels have 48-pixel tiles and a third of their cells blocked";
    EXPECT_GT(arrets_obstacle, appuis_48 / 10) << "the hero should often stand before an obstacle";
    EXPECT_GT(departs_bloques, 0) << "some levels should start the hero on a blocked cell";
}

} // namespace
