// End-to-end: the real game, in an X server of its own, plays again the level it plays when its files are
// saved, as an author saves them: a level rewritten in place or replaced by a rename, its whole folder
// replaced, a map saved by Tiled itself, a tileset image redrawn, a save it refuses then a good one, and 200
// saves in a row. What it plays is read from its window (its pixels and its title), polled until a generous
// deadline; animated tiles are seen moving the same way.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"

// Xlib last: its macros would clash with the C++ headers above.
#include "FenetreX.hpp"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using outils::Horloge;
using namespace std::chrono_literals;

namespace {

// Generous: the same tests run with the sanitizers on a busy machine. Nothing waits this long when all goes well.
const auto delai_max = 30s;
const std::string titre_jeu = "Orpa SFML";

// The cell whose tile the saves change, and where its centre shows in the window at the start: cells are 48
// world pixels wide, and the view starts at the level's top-left corner.
const int cx = 5, cy = 3;
const int px = cx * 48 + 24, py = cy * 48 + 24;

class Rechargement : public testing::Test {
protected:
    void SetUp() override {
        m_affichage = XOpenDisplay(m_serveur.nom().c_str());
        ASSERT_NE(m_affichage, nullptr);
        outils::ignoreErreursX();
        outils::ecritFeuilleHeros(m_dossier.chemin() / "tilesets/Pelmur.png");
        outils::ecritTileset(m_dossier.chemin() / "t.png", 4, 2, sf::Vector2u(48, 48));
    }
    void TearDown() override {
        if (m_jeu) {
            m_jeu->tue();
            m_jeu->attends();
        }
        if (m_affichage)
            XCloseDisplay(m_affichage);
    }

    // The text level of 15 x 7 cells of tile 1, with tile `tuile` at the watched cell, and cell (bx, by)
    // blocked if given.
    static std::string niveau(int tuile, int bx = -1, int by = -1) {
        outils::PlanNiveau plan;
        plan.largeur = 15;
        plan.hauteur = 7;
        plan.tuile = [tuile](int x, int y) { return x == cx && y == cy ? tuile : 1; };
        plan.bloquee = [bx, by](int x, int y) { return x == bx && y == by; };
        return outils::texteNiveau(plan);
    }

    // Whether the hero shows at window pixel (x, y): his frames have blue 200 or more, the tiles under 128.
    bool heros(int x, int y) { return pixel(x, y).b >= 200; }

    // Starts the game on `fichier` of the test's folder and waits for its window. Under AddressSanitizer,
    // without its quarantine of freed memory (256 MB by default), which would grow the game's memory with
    // every reload and hide what the game itself keeps.
    void lance(const std::string& fichier) {
        std::vector<std::string> env = outils::environnementSur(m_serveur.nom());
        for (std::string& variable : env)
            if (variable.rfind("ASAN_OPTIONS=", 0) == 0)
                variable += ":quarantine_size_mb=0";
        m_jeu = std::make_unique<outils::Processus>(ORPA_BINAIRE, std::vector<std::string>{fichier}, m_dossier.chemin(),
                                                    env);
        ASSERT_TRUE(attends([&] { return (m_fenetre = outils::chercheFenetre(m_affichage, DefaultRootWindow(m_affichage), titre_jeu)) != 0; }))
            << m_jeu->erreurs();
    }

    // Polls `condition` until it holds or the deadline passes; false then. Fails at once if the game ended.
    bool attends(const std::function<bool()>& condition) {
        const auto fin = Horloge::now() + delai_max;
        while (Horloge::now() < fin) {
            if (condition())
                return true;
            if (m_jeu && m_jeu->attends(Horloge::now()).has_value()) {
                ADD_FAILURE() << "the game ended: " << m_jeu->erreurs();
                return false;
            }
            std::this_thread::sleep_for(outils::intervalle_sondage);
        }
        return false;
    }

    sf::Color pixel(int x = px, int y = py) {
        const sf::Image image = outils::lisFenetre(m_affichage, m_fenetre);
        if (image.getSize().x <= static_cast<unsigned>(x) || image.getSize().y <= static_cast<unsigned>(y))
            return sf::Color::Transparent;
        return image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    }

    bool montre(int tuile, int x = px, int y = py) {
        return attends([&] { return pixel(x, y) == outils::couleurTuile(static_cast<unsigned>(tuile)); });
    }

    std::string titre() { return outils::titreFenetre(m_affichage, m_fenetre); }

    outils::ServeurX m_serveur;
    outils::DossierTemp m_dossier;
    Display* m_affichage = nullptr;
    std::unique_ptr<outils::Processus> m_jeu;
    Window m_fenetre = 0;
};

TEST_F(Rechargement, ALevelRewrittenInPlaceOrReplacedByRenameShows) {
    m_dossier.ecrit("niveau.txt", niveau(2));
    lance("niveau.txt");
    ASSERT_TRUE(montre(2));
    // Rewritten in place: truncated, then written.
    outils::ecritFichier(m_dossier.chemin() / "niveau.txt", niveau(5));
    ASSERT_TRUE(montre(5)) << m_jeu->erreurs();
    // A new file renamed over it.
    m_dossier.ecrit("niveau.txt.nouveau", niveau(6));
    fs::rename(m_dossier.chemin() / "niveau.txt.nouveau", m_dossier.chemin() / "niveau.txt");
    ASSERT_TRUE(montre(6)) << m_jeu->erreurs();
    EXPECT_EQ(titre(), titre_jeu);
    // The hero stayed where he was: the level still lets him stand there.
    EXPECT_EQ(pixel(48 + 40, 48 + 40), outils::couleurCadre(1, 2));
}

// The level's folder replaced as a whole, as a checkout of another branch replaces it: deleted and made again,
// then moved aside for a new one renamed into its place. Each new folder's level shows, and so do later saves
// in it.
TEST_F(Rechargement, ALevelFolderReplacedAsAWholeStaysWatched) {
    const fs::path map = m_dossier.chemin() / "map";
    m_dossier.ecrit("map/niveau.txt", niveau(2));
    lance("map/niveau.txt");
    ASSERT_TRUE(montre(2));
    // Deleted, it is refused while it is missing; made again, it shows.
    fs::remove_all(map);
    ASSERT_TRUE(attends([&] { return titre() != titre_jeu; })) << m_jeu->erreurs();
    EXPECT_NE(titre().find("map/niveau.txt: level file: cannot be opened"), std::string::npos) << titre();
    m_dossier.ecrit("map/niveau.txt", niveau(5));
    ASSERT_TRUE(montre(5)) << m_jeu->erreurs();
    EXPECT_TRUE(attends([&] { return titre() == titre_jeu; })) << titre();
    outils::ecritFichier(map / "niveau.txt", niveau(6));
    ASSERT_TRUE(montre(6)) << m_jeu->erreurs();

    m_dossier.ecrit("map.neuf/niveau.txt", niveau(3));
    fs::rename(map, m_dossier.chemin() / "map.ancien");
    fs::rename(m_dossier.chemin() / "map.neuf", map);
    ASSERT_TRUE(montre(3)) << m_jeu->erreurs();
    outils::ecritFichier(map / "niveau.txt", niveau(4));
    ASSERT_TRUE(montre(4)) << m_jeu->erreurs();
    EXPECT_EQ(titre(), titre_jeu);
}

// The hero walked to cell (2, 1) stays there through a save that still lets him stand there, and goes back to
// the start, cell (1, 1), when a save blocks his cell.
TEST_F(Rechargement, TheHeroStaysWhereHeMayElseGoesBackToTheStart) {
    m_dossier.ecrit("niveau.txt", niveau(2));
    lance("niveau.txt");
    ASSERT_TRUE(montre(2));
    XSetInputFocus(m_affichage, m_fenetre, RevertToPointerRoot, CurrentTime);
    XAutoRepeatOff(m_affichage);
    const KeyCode droite = XKeysymToKeycode(m_affichage, XK_Right);
    // Four quarter-tile steps to the right, each seen before the next; the game lets the same arrow through
    // again only 100 ms after its release.
    for (int k = 1; k <= 4; ++k) {
        XTestFakeKeyEvent(m_affichage, droite, True, CurrentTime);
        XTestFakeKeyEvent(m_affichage, droite, False, CurrentTime);
        XFlush(m_affichage);
        ASSERT_TRUE(attends([&] { return heros(48 + 12 * k + 46, 72) && !heros(48 + 12 * k - 2, 72); })) << "step " << k;
        std::this_thread::sleep_for(150ms);
    }
    outils::ecritFichier(m_dossier.chemin() / "niveau.txt", niveau(5));
    ASSERT_TRUE(montre(5)) << m_jeu->erreurs();
    EXPECT_TRUE(heros(96 + 46, 72) && !heros(94, 72));

    outils::ecritFichier(m_dossier.chemin() / "niveau.txt", niveau(6, 2, 1));
    ASSERT_TRUE(montre(6)) << m_jeu->erreurs();
    EXPECT_TRUE(heros(48 + 46, 72) && heros(50, 72) && !heros(96 + 46, 72));
}

TEST_F(Rechargement, ATilesetImageRedrawnShows) {
    m_dossier.ecrit("niveau.txt", niveau(2));
    lance("niveau.txt");
    ASSERT_TRUE(montre(2));
    // Tile 2 painted as tile 7 is, the others unchanged.
    outils::ecritTileset(m_dossier.chemin() / "t.png", 4, 2, sf::Vector2u(48, 48),
                         outils::aplat([](unsigned n) { return outils::couleurTuile(n == 2 ? 7 : n); }));
    ASSERT_TRUE(montre(7)) << m_jeu->erreurs();
    EXPECT_EQ(pixel(px + 48, py), outils::couleurTuile(1));
}

TEST_F(Rechargement, ARefusedSaveKeepsTheLevelAndSaysWhyUntilAGoodOne) {
    m_dossier.ecrit("niveau.txt", niveau(2));
    lance("niveau.txt");
    ASSERT_TRUE(montre(2));
    // A tile row cut short.
    std::string casse = niveau(3);
    casse.erase(casse.find('\n') + 10, 4);
    outils::ecritFichier(m_dossier.chemin() / "niveau.txt", casse);
    ASSERT_TRUE(attends([&] { return titre() != titre_jeu; })) << m_jeu->erreurs();
    const std::string refus = titre().substr(std::string(titre_jeu + " \u2014 level refused: ").size());
    EXPECT_EQ(titre(), titre_jeu + " \u2014 level refused: " + refus);
    EXPECT_EQ(refus.rfind("niveau.txt:2: ", 0), 0u) << refus;
    EXPECT_NE(m_jeu->erreurs().find(refus + "\n"), std::string::npos) << m_jeu->erreurs();
    EXPECT_EQ(pixel(), outils::couleurTuile(2));

    outils::ecritFichier(m_dossier.chemin() / "niveau.txt", niveau(4));
    ASSERT_TRUE(montre(4)) << m_jeu->erreurs();
    EXPECT_TRUE(attends([&] { return titre() == titre_jeu; })) << titre();
}

// A map of 15 x 7 cells of 16 pixels on the 4 x 2 tileset "eau.png" (its tiles 16 pixels), its tile 1
// (gid 2) animated: tile 4 for 150 ms, then tile 5 for 150 ms. `gid` at the watched cell, the animated tile at
// the cell to its right.
std::string carte(int gid, const std::string& image = "eau.png") {
    std::string cases;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 15; ++x)
            cases += std::string(cases.empty() ? "" : ",") +
                     std::to_string(x == cx && y == cy ? gid : x == cx + 1 && y == cy ? 2 : 1);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="15" height="7" tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" name="eau" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source=")" + image + R"(" width="64" height="32"/>
  <tile id="1"><animation><frame tileid="4" duration="150"/><frame tileid="5" duration="150"/></animation></tile>
 </tileset>
 <layer id="1" name="sol" width="15" height="7"><data encoding="csv">)" + cases + R"(</data></layer>
</map>
)";
}

TEST_F(Rechargement, AMapSavedByTiledOverItselfShowsAndItsWaterMoves) {
    outils::ecritTileset(m_dossier.chemin() / "eau.png", 4, 2, sf::Vector2u(16, 16));
    m_dossier.ecrit("carte.tmx", carte(3));
    lance("carte.tmx");
    ASSERT_TRUE(montre(2)) << m_jeu->erreurs();
    // The animated cell shows both its frames in turn.
    for (int tour = 0; tour < 2; ++tour) {
        ASSERT_TRUE(montre(4, px + 48)) << "turn " << tour;
        ASSERT_TRUE(montre(5, px + 48)) << "turn " << tour;
    }

    // The author's change, saved by Tiled over the map the game plays: Tiled writes a new file and renames
    // it over the old one. The draft lives in a folder of its own, so only Tiled's save touches the map.
    outils::DossierTemp brouillon;
    const fs::path runtime = brouillon.chemin() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path modifiee = brouillon.ecrit("carte.tmx", carte(8, (m_dossier.chemin() / "eau.png").string()));
    std::vector<std::string> env = outils::environnement();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    const outils::Execution tiled = outils::execute(
        "tiled", {"--export-map", modifiee.string(), (m_dossier.chemin() / "carte.tmx").string()}, brouillon.chemin(),
        std::nullopt, env);
    ASSERT_EQ(tiled.statut, 0) << tiled.erreurs;
    ASSERT_TRUE(montre(7)) << m_jeu->erreurs();
    EXPECT_EQ(titre(), titre_jeu);
}

// 200 saves one after the other, each waited for on screen before the next: the game stays up, shows every
// one, and its memory after the last is within 5 MB of what it was after the first ten.
TEST_F(Rechargement, TwoHundredSavesInARow) {
    m_dossier.ecrit("niveau.txt", niveau(2));
    lance("niveau.txt");
    ASSERT_TRUE(montre(2));
    const auto memoire = [&] {
        std::ifstream statut("/proc/" + std::to_string(m_jeu->pid()) + "/status");
        std::string ligne;
        while (std::getline(statut, ligne))
            if (ligne.rfind("VmRSS:", 0) == 0)
                return std::stol(ligne.substr(6)); // kB
        return -1L;
    };
    long apres_dix = 0;
    for (int i = 1; i <= 200; ++i) {
        const int tuile = i % 2 ? 3 : 6;
        const fs::path neuf = m_dossier.ecrit("niveau.txt.nouveau", niveau(tuile));
        if (i % 2)
            outils::ecritFichier(m_dossier.chemin() / "niveau.txt", niveau(tuile));
        else
            fs::rename(neuf, m_dossier.chemin() / "niveau.txt");
        ASSERT_TRUE(montre(tuile)) << "save " << i << "\n" << m_jeu->erreurs();
        if (i == 10)
            apres_dix = memoire();
    }
    const long apres = memoire();
    ASSERT_GT(apres_dix, 0);
    EXPECT_LE(apres - apres_dix, 5 * 1024) << "kB after 10 saves: " << apres_dix << ", after 200: " << apres;
    std::cout << "resident memory after 10 saves " << apres_dix << " kB, after 200 " << apres << " kB\n";
    EXPECT_EQ(titre(), titre_jeu);
}

} // namespace
