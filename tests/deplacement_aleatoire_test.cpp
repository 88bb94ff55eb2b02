// Random key presses on random accepted levels, through the game's own movement rules with a real tile
// grid and a real hero (their textures need an X server).

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <random>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "DossierTemp.hpp"
#include "Hero.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Regles.hpp"
#include "ServeurX.hpp"
#include "TileMap.hpp"
#include "ValideNiveau.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

using outils::DossierTemp;
using outils::joint;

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

TEST(ValidationDeplacement, RandomKeysKeepTheHeroInsideTheInterior) {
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
    int acceptes = 0, refuses = 0;
    int bords[4] = {0, 0, 0, 0}; // presses that ended against the right, left, top and bottom border

    for (int essai = 0; acceptes < 60 && essai < 2000; ++essai) {
        // Half the sizes put the start on a quarter tile near the outer ring, where the guards are
        // tight; the others are any size, most of them refused or off the quarter-tile grid.
        const int alignees[] = {16, 24, 32, 48};
        const int tw = tirage(0, 1) ? alignees[tirage(0, 3)] : tirage(1, 52);
        const int th = tirage(0, 1) ? alignees[tirage(0, 3)] : tirage(1, 52);
        const int W = tirage(3, 48 / tw + 6);
        const int H = tirage(3, 48 / th + 6);
        std::vector<std::string> lignes{"t.png|" + std::to_string(tw) + "|" + std::to_string(th) + "|" +
                                        std::to_string(W) + "|" + std::to_string(H)};
        for (int y = 0; y < H; ++y) {
            std::string ligne;
            for (int x = 0; x < W; ++x)
                ligne += (x ? "|" : "") + std::to_string(tirage(0, 5));
            lignes.push_back(ligne);
        }
        for (int y = 0; y < H; ++y) {
            std::string ligne;
            for (int x = 0; x < W; ++x)
                ligne += std::string(x ? "|" : "") + (tirage(0, 5) == 0 ? "1" : "0");
            if (tirage(0, 9) == 0)
                ligne += "|"; // the accepted quirk: every later entry moves up by one
            lignes.push_back(ligne);
        }
        const fs::path chemin = dossier.ecrit("niveau.txt", joint(lignes));
        ArrayMap carte;
        carte.genereMap(chemin.string());
        if (contientErreur(verifieNiveau(carte))) {
            ++refuses;
            continue;
        }
        ++acceptes;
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
        // Starts on a quarter tile, where the guards hold the hero to [1, W - 2] and [1, H - 2] exactly.
        const bool grille_x = 192 % tw == 0;
        const bool grille_y = 192 % th == 0;
        const float marge = 1e-3f;

        for (int appui = 0; appui < 250; ++appui) {
            const sf::Keyboard::Key touche = fleches[tirage(0, 3)];
            etat.timer = sf::milliseconds(tirage(101, 300));
            gereAppui(touche, etat, monde, sf::Vector2u(720, 336));
            const float x = perso.getPosition().x / carte.m_largeur_tile;
            const float y = perso.getPosition().y / carte.m_hauteur_tile;
            const bool dedans = x > 0.75f - marge && x < W - 1.75f + marge && y > 0.75f - marge &&
                                y < H - 1.75f + marge && (!grille_x || (x >= 1.f && x <= W - 2.f)) &&
                                (!grille_y || (y >= 1.f && y <= H - 2.f));
            if (!dedans) {
                ADD_FAILURE() << "after press " << appui << " the hero is at (" << x << ", " << y << ") on a " << W
                              << " x " << H << " level";
                return;
            }
            bords[0] += x > W - 2.25f;
            bords[1] += x < 1.25f;
            bords[2] += y < 1.25f;
            bords[3] += y > H - 2.25f;
        }
    }
    EXPECT_EQ(acceptes, 60) << refuses << " refused";
    EXPECT_GT(refuses, 0) << "the random levels should include refused ones (small tiles, big tiles)";
    for (int b : bords)
        EXPECT_GT(b, 0) << "every border should be reached";
}

} // namespace
