// What reloading a saved level rests on: the watcher of its files, fed real changes of real files through the
// kernel and times of the test's choosing, and where the hero may stay in the new level.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "DossierTemp.hpp"
#include "Regles.hpp"
#include "SurveillanceFichiers.hpp"

namespace {

namespace fs = std::filesystem;

sf::Time ms(int n) { return sf::milliseconds(n); }
const int calme = static_cast<int>(SurveillanceFichiers::calme_ms);

TEST(SurveillanceFichiers, ReportsABurstOfWritesOnceItIsOver) {
    outils::DossierTemp dossier;
    const fs::path niveau = dossier.ecrit("niveau.tmx", "1");
    SurveillanceFichiers s;
    ASSERT_TRUE(s.surveille({niveau.string()}));
    EXPECT_FALSE(s.changementTermine(ms(0)));

    // Three writes 50 ms apart: nothing until the last one is calme_ms old, then one report.
    outils::ecritFichier(niveau, "12");
    EXPECT_FALSE(s.changementTermine(ms(1000)));
    outils::ecritFichier(niveau, "123");
    EXPECT_FALSE(s.changementTermine(ms(1050)));
    outils::ecritFichier(niveau, "1234");
    EXPECT_FALSE(s.changementTermine(ms(1100)));
    EXPECT_FALSE(s.changementTermine(ms(1100 + calme - 1)));
    EXPECT_TRUE(s.changementTermine(ms(1100 + calme)));
    EXPECT_FALSE(s.changementTermine(ms(5000)));
}

TEST(SurveillanceFichiers, SeesFilesReplacedByRenameAndOnlyTheFilesWatched) {
    outils::DossierTemp dossier;
    const fs::path niveau = dossier.ecrit("cartes/niveau.tmx", "1");
    const fs::path image = dossier.ecrit("images/eau.png", "1");
    SurveillanceFichiers s;
    ASSERT_TRUE(s.surveille({niveau.string(), image.string()}));

    // Another file of the same folder changes nothing.
    dossier.ecrit("cartes/autre.tmx", "2");
    EXPECT_FALSE(s.changementTermine(ms(0)));
    EXPECT_FALSE(s.changementTermine(ms(10 * calme)));

    // Saved as Tiled saves: a new file renamed over the old one.
    const fs::path neuf = dossier.ecrit("images/eau.png.tmp", "2");
    fs::rename(neuf, image);
    EXPECT_FALSE(s.changementTermine(ms(20 * calme)));
    EXPECT_TRUE(s.changementTermine(ms(21 * calme)));

    // Removed then written again, as some editors do.
    fs::remove(niveau);
    outils::ecritFichier(niveau, "3");
    EXPECT_FALSE(s.changementTermine(ms(30 * calme)));
    EXPECT_TRUE(s.changementTermine(ms(31 * calme)));

    // Once the level is made of other files, the old ones are not watched any more.
    ASSERT_TRUE(s.surveille({niveau.string()}));
    outils::ecritFichier(image, "4");
    EXPECT_FALSE(s.changementTermine(ms(40 * calme)));
    EXPECT_FALSE(s.changementTermine(ms(41 * calme)));
    outils::ecritFichier(niveau, "4");
    EXPECT_FALSE(s.changementTermine(ms(50 * calme)));
    EXPECT_TRUE(s.changementTermine(ms(51 * calme)));
}

TEST(SurveillanceFichiers, AFileInTheCurrentFolderAndAMissingFolder) {
    outils::DossierTemp dossier;
    const fs::path avant = fs::current_path();
    fs::current_path(dossier.chemin());
    outils::ecritFichier("niveau.txt", "1");
    SurveillanceFichiers s;
    // A folder that does not exist cannot be watched yet; the others still are.
    EXPECT_FALSE(s.surveille({"niveau.txt", "absent/sous/tileset.png"}));
    outils::ecritFichier("niveau.txt", "2");
    EXPECT_FALSE(s.changementTermine(ms(0)));
    EXPECT_TRUE(s.changementTermine(ms(calme)));

    // Made one folder at a time, seen between the two, it is watched from when it exists.
    fs::create_directory("absent");
    EXPECT_FALSE(s.changementTermine(ms(10 * calme)));
    fs::create_directory("absent/sous");
    EXPECT_FALSE(s.changementTermine(ms(10 * calme + 50)));
    EXPECT_TRUE(s.changementTermine(ms(11 * calme + 50)));
    outils::ecritFichier("absent/sous/tileset.png", "1");
    EXPECT_FALSE(s.changementTermine(ms(20 * calme)));
    EXPECT_TRUE(s.changementTermine(ms(21 * calme)));
    fs::current_path(avant);
}

// A level's folder replaced as a whole, as a checkout of another branch or a tool that writes the folder anew
// does: the replacement is one change, reported once it is over, and the new folder is watched from then on,
// the old one (when it still exists elsewhere) no longer.
TEST(SurveillanceFichiers, AFolderReplacedAsAWholeIsWatchedAgain) {
    const struct {
        const char* comment;
        const char* fichier;     // the watched file, in the test's folder
        const char* remplacee;   // the folder that is replaced
        const char* ancien;      // where the old folder's file is afterwards, or null when it is gone
        void (*remplace)(const fs::path& dossier, const fs::path& remplacee);
    } cas[] = {
        {"deleted and made again", "map/niveau.txt", "map", nullptr,
         [](const fs::path&, const fs::path& d) {
             fs::remove_all(d);
             outils::ecritFichier(d / "niveau.txt", "2");
         }},
        {"deleted with the folder above it and made again", "niveaux/foret/niveau.txt", "niveaux", nullptr,
         [](const fs::path&, const fs::path& d) {
             fs::remove_all(d);
             outils::ecritFichier(d / "foret/niveau.txt", "2");
         }},
        {"a new folder renamed in its place", "map/niveau.txt", "map", "map.ancien/niveau.txt",
         [](const fs::path& racine, const fs::path& d) {
             outils::ecritFichier(racine / "map.neuf/niveau.txt", "2");
             fs::rename(d, racine / "map.ancien");
             fs::rename(racine / "map.neuf", d);
         }},
        {"the folder above renamed away and another made in its place", "niveaux/foret/niveau.txt", "niveaux",
         "vieux/foret/niveau.txt",
         [](const fs::path& racine, const fs::path& d) {
             fs::rename(d, racine / "vieux");
             outils::ecritFichier(d / "foret/niveau.txt", "2");
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.comment);
        outils::DossierTemp dossier;
        const fs::path fichier = dossier.ecrit(c.fichier, "1");
        const fs::path autre = dossier.ecrit("tilesets/t.png", "1");
        SurveillanceFichiers s;
        ASSERT_TRUE(s.surveille({fichier.string(), autre.string()}));

        c.remplace(dossier.chemin(), dossier.chemin() / c.remplacee);
        EXPECT_FALSE(s.changementTermine(ms(1000)));
        EXPECT_FALSE(s.changementTermine(ms(1000 + calme - 1)));
        EXPECT_TRUE(s.changementTermine(ms(1000 + calme)));

        outils::ecritFichier(fichier, "3");
        EXPECT_FALSE(s.changementTermine(ms(2000)));
        EXPECT_TRUE(s.changementTermine(ms(2000 + calme)));
        if (c.ancien) {
            outils::ecritFichier(dossier.chemin() / c.ancien, "4");
            EXPECT_FALSE(s.changementTermine(ms(3000)));
            EXPECT_FALSE(s.changementTermine(ms(3000 + calme)));
        }
        // The other folder is still watched.
        outils::ecritFichier(autre, "5");
        EXPECT_FALSE(s.changementTermine(ms(4000)));
        EXPECT_TRUE(s.changementTermine(ms(4000 + calme)));
    }
}

// Where a reloaded level keeps the hero: a grid of 6 x 5 cells of 48 pixels, cell (3, 2) blocked.
TEST(PositionPermise, InsideTheBorderGuardAndOnNoBlockedCell) {
    std::vector<bool> presences(30, false);
    presences[3 + 6 * 2] = true;
    const Plateau plateau = plateauCalcule(48.f, 48.f, 6, 5, presences);
    const struct {
        float x, y; // in cells
        bool permise;
    } cas[] = {
        {1.f, 1.f, true},     {4.f, 3.f, true},     {0.75f, 1.f, false}, {4.25f, 1.f, false}, {1.f, 3.25f, false},
        {2.f, 1.f, true},     {2.25f, 1.f, true},   {2.f, 1.25f, true}, {2.25f, 1.25f, false}, {3.f, 3.f, true},
        {2.75f, 2.75f, false}, {1.f, 2.f, true},    {4.f, 2.f, true},    {3.f, 1.5f, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(positionPermise(sf::Vector2f(c.x * 48.f, c.y * 48.f), plateau), c.permise) << c.x << ", " << c.y;
}

} // namespace
