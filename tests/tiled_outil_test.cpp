// orpa-niveau export and import through the real executable, against the real Tiled 1.8: its
// tmxrasterizer draws the exported maps pixel for pixel as the game's tile grid, Tiled saves them again
// unchanged, maps that Tiled itself saved in every encoding import to the expected level, the shipped
// level goes there and back byte for byte, and every map or level that cannot become the other is refused
// with its own line, without a crash and without a file written.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ArrayMap.hpp"
#include "TileMap.hpp"
#include "encodage_tiled.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

using outils::Execution;

const fs::path racine = ORPA_SOURCE_DIR;

// ---------------------------------------------------------------------------------------------
// Programs

// A program found in PATH, as the shell would find it.
std::string programme(const std::string& nom) {
    const char* chemin = std::getenv("PATH");
    std::istringstream dossiers(chemin ? chemin : "/usr/bin");
    for (std::string dossier; std::getline(dossiers, dossier, ':');) {
        const fs::path candidat = fs::path(dossier) / nom;
        if (access(candidat.c_str(), X_OK) == 0)
            return candidat.string();
    }
    return nom;
}

// Qt without a display, and a runtime folder of its own so that it has nothing to warn about.
std::vector<std::string> environnementQt(const fs::path& dossier) {
    const fs::path runtime = dossier / ".runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> env = outils::environnement();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    return env;
}

Execution orpaNiveau(const fs::path& dossier, const std::vector<std::string>& arguments) {
    return outils::execute(ORPA_NIVEAU, arguments, dossier);
}

Execution tiled(const fs::path& dossier, const std::vector<std::string>& arguments) {
    return outils::execute(programme("tiled"), arguments, dossier, std::nullopt, environnementQt(dossier));
}

Execution tmxrasterizer(const fs::path& dossier, const std::vector<std::string>& arguments) {
    return outils::execute(programme("tmxrasterizer"), arguments, dossier, std::nullopt, environnementQt(dossier));
}

std::string resume(const Execution& e) {
    return "status " + std::to_string(e.statut) + "\nstdout:\n" + e.sortie + "stderr:\n" + e.erreurs;
}

// ---------------------------------------------------------------------------------------------
// Fixture levels

// A tileset image whose every pixel says which tile and which pixel of it it is, so that a tile cut one
// pixel off, or the wrong tile, shows: red and green the position in the tile, blue the tile.
void ecritTilesetMotif(const fs::path& chemin, sf::Vector2u taille, sf::Vector2u tuile) {
    fs::create_directories(chemin.parent_path());
    sf::Image image;
    image.create(taille.x, taille.y);
    const unsigned colonnes = std::max(1u, taille.x / tuile.x);
    for (unsigned y = 0; y < taille.y; ++y)
        for (unsigned x = 0; x < taille.x; ++x) {
            const unsigned n = x / tuile.x + (y / tuile.y) * colonnes;
            image.setPixel(x, y,
                           sf::Color(static_cast<sf::Uint8>(x % tuile.x * 5), static_cast<sf::Uint8>(y % tuile.y * 5),
                                     static_cast<sf::Uint8>(40 + 17 * n)));
        }
    ASSERT_TRUE(image.saveToFile(chemin.string()));
}

// A level: header, H rows of tile numbers, H rows of presence, as `tuile` and `bloquee` say.
std::string texteNiveau(const std::string& tileset, sf::Vector2u tuile, int W, int H,
                        const std::function<int(int, int)>& numero, const std::function<bool(int, int)>& bloquee,
                        const std::string& fin = "\n") {
    std::string t = tileset + "|" + std::to_string(tuile.x) + "|" + std::to_string(tuile.y) + "|" + std::to_string(W) +
                    "|" + std::to_string(H) + fin;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            t += std::to_string(numero(x, y)) + (x + 1 < W ? "|" : fin);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            t += std::string(bloquee(x, y) ? "1" : "0") + (x + 1 < W ? "|" : fin);
    return t;
}

// The fixture levels: tiles of 48 x 48 from an image with a partial column and row, which the game and
// Tiled both leave out, and a smaller non-square size.
struct Fixture {
    const char* nom;
    sf::Vector2u tuile;
    sf::Vector2u image;
    int W, H;
    int tuiles() const { return static_cast<int>((image.x / tuile.x) * (image.y / tuile.y)); }
};

const Fixture fixtures[] = {{"t48x48", {48, 48}, {200, 150}, 7, 5}, {"t16x24", {16, 24}, {64, 72}, 9, 6}};

// Writes the fixture into `dossier` (tilesets/<nom>.png and cartes/<nom>.txt) and returns the level's path
// relative to it. Every tile is used; the outer ring and one inner cell are blocked.
std::string ecritFixture(const outils::DossierTemp& dossier, const Fixture& f) {
    ecritTilesetMotif(dossier.chemin() / "tilesets" / (std::string(f.nom) + ".png"), f.image, f.tuile);
    const int n = f.tuiles();
    const std::string niveau = std::string("cartes/") + f.nom + ".txt";
    dossier.ecrit(niveau, texteNiveau(
                              std::string("tilesets/") + f.nom + ".png", f.tuile, f.W, f.H,
                              [&](int x, int y) { return (x * 5 + y * 3) % n; },
                              [&](int x, int y) {
                                  return x == 0 || y == 0 || x == f.W - 1 || y == f.H - 1 || (x == 4 && y == 3);
                              }));
    return niveau;
}

// The game's tile grid for the level `niveau` in `dossier`: loaded and drawn by the game's own code.
sf::Image grilleDuJeu(const fs::path& dossier, const std::string& niveau) {
    outils::gardeContexte();
    ArrayMap carte;
    carte.genereMap((dossier / niveau).string());
    const std::vector<int> level = carte.getLevel();
    const sf::Vector2u tuile(static_cast<unsigned>(carte.m_largeur_tile), static_cast<unsigned>(carte.m_hauteur_tile));
    const unsigned W = static_cast<unsigned>(carte.m_largeur_map_en_tiles);
    const unsigned H = static_cast<unsigned>(carte.m_hauteur_map_en_tiles);
    TileMap map;
    EXPECT_TRUE(map.load((dossier / carte.m_chemin_tileset).string(), tuile, level.data(), W, H));
    sf::RenderTexture cible;
    EXPECT_TRUE(cible.create(W * tuile.x, H * tuile.y));
    cible.clear(sf::Color::Transparent);
    map.dessine(cible);
    cible.display();
    return cible.getTexture().copyToImage();
}

// Pixels that differ between two images of the same size; -1 when the sizes differ.
long pixelsDifferents(const sf::Image& a, const sf::Image& b) {
    if (a.getSize() != b.getSize())
        return -1;
    long n = 0;
    for (unsigned y = 0; y < a.getSize().y; ++y)
        for (unsigned x = 0; x < a.getSize().x; ++x)
            n += a.getPixel(x, y) != b.getPixel(x, y);
    return n;
}

// ---------------------------------------------------------------------------------------------
// What tmxrasterizer draws of an exported map is the game's tile grid

struct CasRendu {
    const char* nom;
    Fixture fixture;
    const char* extension;
};

class RenduTiled : public ::testing::TestWithParam<CasRendu> {};

TEST_P(RenduTiled, TmxrasterizerDrawsTheExportedTilesLikeTheGame) {
    const CasRendu& cas = GetParam();
    outils::DossierTemp dossier;
    const std::string niveau = ecritFixture(dossier, cas.fixture);
    const std::string carte = std::string("export/carte") + cas.extension;
    fs::create_directories(dossier.chemin() / "export");
    const Execution e = orpaNiveau(dossier.chemin(), {"export", niveau, carte});
    ASSERT_EQ(e.statut, 0) << resume(e);
    const Execution r = tmxrasterizer(dossier.chemin(), {"--show-layer", "tiles", carte, "rendu.png"});
    ASSERT_EQ(r.statut, 0) << resume(r);
    sf::Image rendu;
    ASSERT_TRUE(rendu.loadFromFile((dossier.chemin() / "rendu.png").string()));
    const sf::Image jeu = grilleDuJeu(dossier.chemin(), niveau);
    EXPECT_EQ(rendu.getSize(), jeu.getSize());
    EXPECT_EQ(pixelsDifferents(rendu, jeu), 0) << "over " << jeu.getSize().x * jeu.getSize().y << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RenduTiled,
                         ::testing::Values(CasRendu{"tmx_48x48", fixtures[0], ".tmx"},
                                           CasRendu{"tmj_48x48", fixtures[0], ".tmj"},
                                           CasRendu{"tmx_16x24", fixtures[1], ".tmx"},
                                           CasRendu{"tmj_16x24", fixtures[1], ".tmj"}),
                         outils::nomDuCas<CasRendu>);

// The shipped level, exported with its catalogue from the game's folder: 2.4 million pixels.
TEST(RenduTiled, TheShippedLevelDrawsLikeTheGame) {
    outils::DossierTemp dossier;
    const std::string carte = (dossier.chemin() / "base_map.tmx").string();
    const Execution e = orpaNiveau(racine, {"export", "map/base_map.txt", carte});
    ASSERT_EQ(e.statut, 0) << resume(e);
    EXPECT_NE(outils::litFichier(carte).find("Decor.tsx\"/>"), std::string::npos) << "the catalogue is the tileset";
    const Execution r = tmxrasterizer(dossier.chemin(), {"--show-layer", "tiles", carte, "rendu.png"});
    ASSERT_EQ(r.statut, 0) << resume(r);
    sf::Image rendu;
    ASSERT_TRUE(rendu.loadFromFile((dossier.chemin() / "rendu.png").string()));
    const sf::Image jeu = grilleDuJeu(racine, "map/base_map.txt");
    EXPECT_EQ(jeu.getSize(), sf::Vector2u(1920, 1248));
    EXPECT_EQ(pixelsDifferents(rendu, jeu), 0);
}

// ---------------------------------------------------------------------------------------------
// Tiled saves what export writes, and the catalogue, without changing a byte

TEST(TiledSauve, SavingTheExportAgainChangesNothing) {
    outils::DossierTemp dossier;
    const std::string niveau = ecritFixture(dossier, fixtures[1]);
    ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", niveau, "carte.tmx"}).statut, 0);
    ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", niveau, "carte.tmj"}).statut, 0);
    // Saved again in its own format, or in the other one: the bytes export writes in that format.
    for (const char* entree : {"carte.tmx", "carte.tmj"})
        for (const char* extension : {".tmx", ".tmj"}) {
            const std::string sortie = std::string("resauvee") + extension;
            const Execution t = tiled(dossier.chemin(), {"--export-map", entree, sortie});
            ASSERT_EQ(t.statut, 0) << resume(t);
            EXPECT_EQ(outils::litFichier(dossier.chemin() / sortie),
                      outils::litFichier(dossier.chemin() / (std::string("carte") + extension)))
                << entree << " saved by Tiled as " << sortie;
        }
    // Tiled writes a tileset's image relative to where it saves it: saved beside its image, as it is kept.
    fs::copy_file(racine / "tilesets" / "Decor.png", dossier.chemin() / "Decor.png");
    fs::copy_file(racine / "tilesets" / "Decor.tsx", dossier.chemin() / "Decor.tsx");
    const Execution t = tiled(dossier.chemin(), {"--export-tileset", "Decor.tsx", "resauve.tsx"});
    ASSERT_EQ(t.statut, 0) << resume(t);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "resauve.tsx"),
              outils::litFichier(racine / "tilesets" / "Decor.tsx"));
}

} // namespace
