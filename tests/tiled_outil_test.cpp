// orpa-niveau export and import through the real executable, against the real Tiled 1.8: its
// tmxrasterizer draws the exported maps pixel for pixel as the game's tile grid, Tiled saves them again
// unchanged, maps that Tiled itself saved in every encoding import to the expected level, the shipped
// level goes there and back byte for byte, and every map or level that cannot become the other is refused
// with its own line, without a crash and without a file written.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Decompression.hpp"
#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Processus.hpp"
#include "TileMap.hpp"
#include "encodage_tiled.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

using outils::Execution;

const fs::path racine = ORPA_SOURCE_DIR;

// ---------------------------------------------------------------------------------------------
// Programs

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
    return outils::execute("tiled", arguments, dossier, std::nullopt, environnementQt(dossier));
}

Execution tmxrasterizer(const fs::path& dossier, const std::vector<std::string>& arguments) {
    return outils::execute("tmxrasterizer", arguments, dossier, std::nullopt, environnementQt(dossier));
}

std::string resume(const Execution& e) {
    return "status " + std::to_string(e.statut) + "\nstdout:\n" + e.sortie + "stderr:\n" + e.erreurs;
}

// ---------------------------------------------------------------------------------------------
// Fixture levels

// Every pixel of a tileset says which tile and which pixel of it it is, so that a tile cut one pixel off, or
// the wrong tile, shows: red and green the position in the tile, blue the tile.
const outils::PeintureTuile motif = [](unsigned n, unsigned px, unsigned py) {
    return sf::Color(static_cast<sf::Uint8>(px * 5), static_cast<sf::Uint8>(py * 5),
                     static_cast<sf::Uint8>(40 + 17 * n));
};

void ecritTilesetMotif(const fs::path& chemin, sf::Vector2u taille, sf::Vector2u tuile) {
    outils::ecritImageDecoupee(chemin, taille, tuile, motif);
}

// A tileset's catalogue as Tiled 1.8 saves it, for `image` cut in tiles of `tuile`, with tile `eau`, when there
// is one, of type water and marked bloque.
std::string catalogue(const std::string& nom, sf::Vector2u image, sf::Vector2u tuile, int eau = -1) {
    const unsigned colonnes = image.x / tuile.x, nombre = colonnes * (image.y / tuile.y);
    std::string texte = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" +
                        nom + "\" tilewidth=\"" + std::to_string(tuile.x) + "\" tileheight=\"" +
                        std::to_string(tuile.y) + "\" tilecount=\"" + std::to_string(nombre) + "\" columns=\"" +
                        std::to_string(colonnes) + "\">\n <image source=\"" + nom + ".png\" width=\"" +
                        std::to_string(image.x) + "\" height=\"" + std::to_string(image.y) + "\"/>\n";
    if (eau >= 0)
        texte += " <tile id=\"" + std::to_string(eau) +
                 "\" type=\"water\">\n  <properties>\n"
                 "   <property name=\"bloque\" type=\"bool\" value=\"true\"/>\n  </properties>\n </tile>\n";
    return texte + "</tileset>\n";
}

// The fixture levels: tiles of 48 x 48 from an image with a partial column and row, which the game and
// Tiled both leave out, and a smaller non-square size.
struct Fixture {
    const char* nom;
    sf::Vector2u tuile;
    sf::Vector2u image;
    int W, H;
    int tuiles() const { return static_cast<int>((image.x / tuile.x) * (image.y / tuile.y)); }
    /// Every tile is used.
    int numero(int x, int y) const { return (x * 5 + y * 3) % tuiles(); }
    /// The outer ring and one inner cell.
    bool obstacle(int x, int y) const { return x == 0 || y == 0 || x == W - 1 || y == H - 1 || (x == 4 && y == 3); }
    /// Its level, from tilesets/<nom>.png, blocked on its obstacles.
    outils::PlanNiveau plan() const {
        return {std::string("tilesets/") + nom + ".png",
                tuile.x,
                tuile.y,
                W,
                H,
                [f = *this](int x, int y) { return f.numero(x, y); },
                [f = *this](int x, int y) { return f.obstacle(x, y); }};
    }
};

const Fixture fixtures[] = {{"t48x48", {48, 48}, {200, 150}, 7, 5}, {"t16x24", {16, 24}, {64, 72}, 9, 6}};

// Writes the fixture into `dossier` (tilesets/<nom>.png and cartes/<nom>.txt) and returns the level's path
// relative to it. Every tile is used; the outer ring and one inner cell are blocked.
std::string ecritFixture(const outils::DossierTemp& dossier, const Fixture& f) {
    ecritTilesetMotif(dossier.chemin() / "tilesets" / (std::string(f.nom) + ".png"), f.image, f.tuile);
    const std::string niveau = std::string("cartes/") + f.nom + ".txt";
    dossier.ecrit(niveau, outils::texteNiveau(f.plan()));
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

void PrintTo(const CasRendu& cas, std::ostream* os) {
    *os << cas.nom;
}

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

// ---------------------------------------------------------------------------------------------
// Maps saved by Tiled itself, in every encoding, import to the level they show

struct CasEncodage {
    const char* nom;
    const char* attribut;    ///< the <data> element's attributes
    Compression compression; ///< for base64
    const char* trace;       ///< what Tiled's TMX must hold, to be sure it kept the encoding
};

void PrintTo(const CasEncodage& cas, std::ostream* os) {
    *os << cas.nom;
}

class EncodagesTiled : public ::testing::TestWithParam<CasEncodage> {};

// A layer's <data> in the case's encoding.
std::string donnees(const CasEncodage& cas, const std::vector<std::uint32_t>& gids, int W) {
    std::string t = std::string("  <data") + cas.attribut + ">\n";
    if (std::string(cas.nom) == "csv") {
        for (std::size_t k = 0; k < gids.size(); ++k)
            t += std::to_string(gids[k]) + (k + 1 < gids.size() ? "," : "") + ((k + 1) % W == 0 ? "\n" : "");
        return t + "</data>\n";
    }
    if (std::string(cas.nom) == "xml") {
        for (const std::uint32_t g : gids)
            t += g ? "   <tile gid=\"" + std::to_string(g) + "\"/>\n" : "   <tile/>\n";
        return t + "  </data>\n";
    }
    return t + "   " +
           encodage_tiled::base64(encodage_tiled::compresse(cas.compression, encodage_tiled::octetsDe(gids))) +
           "\n  </data>\n";
}

// The 16 x 24 fixture with its tileset in a .tsx of its own at firstgid 2, after the obstacle tileset, and
// tile 5 marked bloque there: a cell is blocked by the obstacles layer or by its tile.
TEST_P(EncodagesTiled, MapsSavedByTiledImportToTheLevel) {
    const CasEncodage& cas = GetParam();
    const Fixture& f = fixtures[1];
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "t16x24.png", f.image, f.tuile);
    outils::ecritTileset(dossier.chemin() / "tilesets" / "obstacle.png", 1, 1, {16, 24});
    dossier.ecrit("tilesets/t16x24.tsx", catalogue("t16x24", f.image, f.tuile, 5));

    std::vector<std::uint32_t> tuiles, obstacles;
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) {
            tuiles.push_back(static_cast<std::uint32_t>(f.numero(x, y) + 2));
            obstacles.push_back(f.obstacle(x, y) ? 1 : 0);
        }
    const std::string taille = "width=\"" + std::to_string(f.W) + "\" height=\"" + std::to_string(f.H) + "\"";
    dossier.ecrit("cartes/ecrite.tmx",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" " +
                      taille +
                      " tilewidth=\"16\" tileheight=\"24\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"1\">\n"
                      " <tileset firstgid=\"1\" name=\"obstacle\" tilewidth=\"16\" tileheight=\"24\" tilecount=\"1\" "
                      "columns=\"1\">\n  <image source=\"../tilesets/obstacle.png\" width=\"16\" height=\"24\"/>\n"
                      " </tileset>\n"
                      " <tileset firstgid=\"2\" source=\"../tilesets/t16x24.tsx\"/>\n"
                      " <layer id=\"1\" name=\"tiles\" " +
                      taille + ">\n" + donnees(cas, tuiles, f.W) + " </layer>\n <layer id=\"2\" name=\"obstacles\" " +
                      taille + ">\n" + donnees(cas, obstacles, f.W) + " </layer>\n</map>\n");
    outils::PlanNiveau attendu = f.plan();
    attendu.bloquee = [&](int x, int y) { return f.obstacle(x, y) || f.numero(x, y) == 5; };

    // Tiled keeps the encoding a map was read with: TMX to TMX, TMX to TMJ and back.
    const std::vector<std::pair<std::string, std::string>> sauvegardes = {{"cartes/ecrite.tmx", "cartes/tiled.tmx"},
                                                                          {"cartes/ecrite.tmx", "cartes/tiled.tmj"},
                                                                          {"cartes/tiled.tmj", "cartes/retour.tmx"}};
    for (const auto& [entree, sortie] : sauvegardes) {
        const Execution t = tiled(dossier.chemin(), {"--export-map", entree, sortie});
        ASSERT_EQ(t.statut, 0) << resume(t);
    }
    EXPECT_NE(outils::litFichier(dossier.chemin() / "cartes" / "tiled.tmx").find(cas.trace), std::string::npos);
    for (const char* carte : {"cartes/ecrite.tmx", "cartes/tiled.tmx", "cartes/tiled.tmj", "cartes/retour.tmx"}) {
        fs::remove(dossier.chemin() / "niveau.txt");
        const Execution e = orpaNiveau(dossier.chemin(), {"import", carte, "niveau.txt"});
        EXPECT_EQ(e.statut, 0) << carte << "\n" << resume(e);
        EXPECT_EQ(e.erreurs, "") << carte;
        EXPECT_EQ(outils::litFichier(dossier.chemin() / "niveau.txt"), outils::texteNiveau(attendu)) << carte;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tiled, EncodagesTiled,
    ::testing::Values(
        CasEncodage{"csv", " encoding=\"csv\"", Compression::aucune, "encoding=\"csv\""},
        CasEncodage{"xml", "", Compression::aucune, "<tile gid="},
        CasEncodage{"base64", " encoding=\"base64\"", Compression::aucune, "encoding=\"base64\">"},
        CasEncodage{"zlib", " encoding=\"base64\" compression=\"zlib\"", Compression::zlib, "compression=\"zlib\""},
        CasEncodage{"gzip", " encoding=\"base64\" compression=\"gzip\"", Compression::gzip, "compression=\"gzip\""},
        CasEncodage{"zstd", " encoding=\"base64\" compression=\"zstd\"", Compression::zstd, "compression=\"zstd\""}),
    outils::nomDuCas<CasEncodage>);

// A tileset in JSON of its own, as Tiled converts it, named from a map Tiled saved in JSON.
TEST(EncodagesTiled, ATsjTilesetReadsLikeItsTsx) {
    outils::DossierTemp dossier;
    const std::string niveau = ecritFixture(dossier, fixtures[1]);
    dossier.ecrit("tilesets/t16x24.tsx", catalogue("t16x24", fixtures[1].image, fixtures[1].tuile));
    ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", niveau, "cartes/carte.tmx"}).statut, 0);
    ASSERT_EQ(tiled(dossier.chemin(), {"--export-tileset", "tilesets/t16x24.tsx", "tilesets/t16x24.tsj"}).statut, 0);
    std::string carte = outils::litFichier(dossier.chemin() / "cartes" / "carte.tmx");
    const std::size_t tsx = carte.find("t16x24.tsx");
    ASSERT_NE(tsx, std::string::npos);
    carte.replace(tsx, 10, "t16x24.tsj");
    dossier.ecrit("cartes/tsj.tmx", carte);
    ASSERT_EQ(tiled(dossier.chemin(), {"--export-map", "cartes/tsj.tmx", "cartes/tsj.tmj"}).statut, 0);
    EXPECT_NE(outils::litFichier(dossier.chemin() / "cartes" / "tsj.tmj").find("t16x24.tsj"), std::string::npos);
    const Execution e = orpaNiveau(dossier.chemin(), {"import", "cartes/tsj.tmj", "retour.txt"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "retour.txt"), outils::litFichier(dossier.chemin() / niveau));
}

// ---------------------------------------------------------------------------------------------
// What import refuses: one line naming the file and the element's line, status 1, nothing written

// A 3 x 3 map of 48 x 48 tiles that import accepts, with its tileset embedded.
const std::string carte_valide = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" "
                                 "width=\"3\" height=\"3\" tilewidth=\"48\" tileheight=\"48\" infinite=\"0\" "
                                 "nextlayerid=\"3\" nextobjectid=\"1\">\n"
                                 " <tileset firstgid=\"1\" name=\"art\" tilewidth=\"48\" tileheight=\"48\" "
                                 "tilecount=\"4\" columns=\"2\">\n"
                                 "  <image source=\"../tilesets/art.png\" width=\"96\" height=\"96\"/>\n"
                                 " </tileset>\n"
                                 " <layer id=\"1\" name=\"tiles\" width=\"3\" height=\"3\">\n"
                                 "  <data encoding=\"csv\">\n"
                                 "1,2,3,\n4,1,2,\n3,4,1\n"
                                 "</data>\n"
                                 " </layer>\n"
                                 " <layer id=\"2\" name=\"obstacles\" width=\"3\" height=\"3\">\n"
                                 "  <data encoding=\"csv\">\n"
                                 "0,0,0,\n0,0,0,\n0,0,0\n"
                                 "</data>\n"
                                 " </layer>\n"
                                 "</map>\n";

// `texte` with each of `remplacements` made once, in order; a test fails if one cannot be.
std::string avec(std::string texte, const std::vector<std::pair<std::string, std::string>>& remplacements) {
    for (const auto& [avant, apres] : remplacements) {
        const std::size_t i = texte.find(avant);
        EXPECT_NE(i, std::string::npos) << avant;
        if (i != std::string::npos)
            texte.replace(i, avant.size(), apres);
    }
    return texte;
}

struct CasRefus {
    std::string nom;
    std::string fichier; ///< the map, written in cartes/
    std::string texte;
    std::string message; ///< a line of standard error holds it
    std::string niveau = "niveau.txt";
};

// The cases by their names in test listings, rather than by their bytes.
void PrintTo(const CasRefus& cas, std::ostream* os) {
    *os << cas.nom;
}

std::vector<CasRefus> casRefus() {
    const std::string tuiles = "1,2,3,\n4,1,2,\n3,4,1\n";
    const std::string donnees_tuiles = "<data encoding=\"csv\">\n" + tuiles + "</data>";
    const std::string image = "  <image source=\"../tilesets/art.png\" width=\"96\" height=\"96\"/>\n";
    const std::string fin_tileset = " </tileset>\n";
    std::string groupes_ouverts, groupes_fermes;
    for (int i = 0; i < 100; ++i) {
        groupes_ouverts += "<group name=\"g\">";
        groupes_fermes += "</group>";
    }
    using encodage_tiled::base64;
    return {
        {"orientation", "c.tmx", avec(carte_valide, {{"\"orthogonal\"", "\"isometric\""}}),
         "cartes/c.tmx:2: map: orientation \"isometric\", expected orthogonal"},
        {"infinite", "c.tmx", avec(carte_valide, {{"infinite=\"0\"", "infinite=\"1\""}}),
         "cartes/c.tmx:2: map: infinite, expected a map of fixed size"},
        {"flipped", "c.tmx", avec(carte_valide, {{tuiles, "1,2,3,\n4,1,2,\n3,4,2147483649\n"}}),
         "cartes/c.tmx:6: layer \"tiles\": flipped or rotated tiles on cell (2, 2), expected tiles as the tileset "
         "shows them"},
        {"empty cells", "c.tmx", avec(carte_valide, {{tuiles, "1,2,3,\n4,0,2,\n0,4,1\n"}}),
         "cartes/c.tmx:6: layer \"tiles\": no tile on 2 cells: (1, 1), (0, 2), expected a tile in every cell"},
        {"two art tilesets", "c.tmx",
         avec(carte_valide, {{fin_tileset, fin_tileset +
                                               " <tileset firstgid=\"5\" name=\"autre\" tilewidth=\"48\" "
                                               "tileheight=\"48\" tilecount=\"4\" columns=\"2\">\n" +
                                               image + fin_tileset},
                             {tuiles, "1,2,3,\n4,1,2,\n3,4,5\n"}}),
         "cartes/c.tmx:9: layer \"tiles\": tiles from tileset \"autre\" on cell (2, 2) while the other cells use "
         "tileset \"art\", expected every tile from one tileset"},
        {"image collection", "c.tmx",
         avec(carte_valide,
              {{image, "  <tile id=\"0\"><image width=\"48\" height=\"48\" source=\"a.png\"/></tile>\n"}}),
         "cartes/c.tmx:3: tileset \"art\": a collection of images, expected a tileset made from one image"},
        {"margin and spacing", "c.tmx",
         avec(carte_valide, {{"tilecount=\"4\"", "spacing=\"1\" margin=\"2\" tilecount=\"4\""}}),
         "cartes/c.tmx:3: tileset \"art\": margin 2 and spacing 1 pixels, expected 0 and 0"},
        {"tile size", "c.tmx", avec(carte_valide, {{"name=\"art\" tilewidth=\"48\"", "name=\"art\" tilewidth=\"32\""}}),
         "cartes/c.tmx:3: tileset \"art\": tiles of 32 x 48 pixels, expected the map's 48 x 48"},
        {"gid one past the tileset", "c.tmx", avec(carte_valide, {{tuiles, "1,2,3,\n4,1,2,\n3,4,5\n"}}),
         "cartes/c.tmx:6: layer \"tiles\": gids beyond the last tile of tileset \"art\" on cell (2, 2), expected "
         "gids 1 to 4"},
        {"second layer named tiles", "c.tmx", avec(carte_valide, {{"name=\"obstacles\"", "name=\"tiles\""}}),
         "cartes/c.tmx:13: layer \"tiles\": a second tile layer of that name (the first is on line 6), expected one"},
        {"tileset without image", "c.tmx", avec(carte_valide, {{image, ""}}),
         "cartes/c.tmx:3: tileset \"art\": no image, expected the image its tiles are cut from"},
        {"tileset without tiles", "c.tmx", avec(carte_valide, {{"tilecount=\"4\"", "tilecount=\"0\""}}),
         "cartes/c.tmx:6: layer \"tiles\": tiles on every cell, but tileset \"art\" has no tile, expected a tileset "
         "with tiles (Tiled saves none when it cannot find the tileset's image)"},
        {"too few cells", "c.tmx", avec(carte_valide, {{tuiles, "1,2,3,\n4,1,2,\n3,4\n"}}),
         "cartes/c.tmx:6: layer \"tiles\": 8 cells of data, expected 3 x 3 = 9"},
        {"layer of another size", "c.tmx",
         avec(carte_valide, {{"name=\"tiles\" width=\"3\"", "name=\"tiles\" width=\"4\""}}),
         "cartes/c.tmx:6: layer \"tiles\": 4 x 3 cells, expected the map's 3 x 3"},
        {"unreadable XML", "c.tmx", avec(carte_valide, {{"</map>\n", ""}}),
         "cartes/c.tmx:19: XML: Start-end tags mismatch, expected a file saved by Tiled"},
        {"unreadable JSON", "c.tmj",
         "{\"orientation\":\"orthogonal\",\n\"width\":", "cartes/c.tmj: JSON: parse error at line 2, column 9"},
        {"unreadable base64", "c.tmx",
         avec(carte_valide, {{donnees_tuiles, "<data encoding=\"base64\">AAAA@AAA</data>"}}),
         "cartes/c.tmx:6: layer \"tiles\": base64 data: '@' at position 4 is not base64"},
        {"unreadable zlib", "c.tmx",
         avec(carte_valide, {{donnees_tuiles, "<data encoding=\"base64\" compression=\"zlib\">" +
                                                  base64("not zlib at all") + "</data>"}}),
         "cartes/c.tmx:6: layer \"tiles\": zlib data cannot be decompressed (incorrect header check)"},
        {"compression bomb", "c.tmx",
         avec(carte_valide,
              {{donnees_tuiles, "<data encoding=\"base64\" compression=\"zlib\">" +
                                    base64(encodage_tiled::deflate(std::string(16u << 20, '\1'), false)) + "</data>"}}),
         "cartes/c.tmx:6: layer \"tiles\": zlib data decompresses to more than 36 bytes, expected 36 bytes"},
        {"unknown compression", "c.tmx",
         avec(carte_valide, {{donnees_tuiles, "<data encoding=\"base64\" compression=\"lz4\">AAAA</data>"}}),
         "cartes/c.tmx:6: layer \"tiles\": compression \"lz4\", expected zlib, gzip, zstd or none"},
        {"huge size", "c.tmx", avec(carte_valide, {{"width=\"3\" height=\"3\"", "width=\"100000\" height=\"100000\""}}),
         "cartes/c.tmx:2: map: 100000 x 100000 = 10000000000 cells, expected at most 4194304"},
        {"deep groups", "c.tmx",
         avec(carte_valide, {{" <layer id=\"2\"", groupes_ouverts + groupes_fermes + "\n <layer id=\"2\""}}),
         "group \"g\": groups nested more than 64 deep"},
        {"deep JSON", "c.tmj", std::string(100000, '['),
         "cartes/c.tmj: JSON: arrays and objects nested more than 64 deep"},
        {"missing tileset file", "c.tmx",
         avec(carte_valide,
              {{" <tileset firstgid=\"1\" name=\"art\" tilewidth=\"48\" tileheight=\"48\" tilecount=\"4\" "
                "columns=\"2\">\n" +
                    image + fin_tileset,
                " <tileset firstgid=\"1\" source=\"../tilesets/absent.tsx\"/>\n"}}),
         "cartes/c.tmx:3: tileset \"../tilesets/absent.tsx\": \"cartes/../tilesets/absent.tsx\" cannot be opened"},
        {"another visible tile layer", "c.tmx",
         avec(carte_valide, {{"</map>", " <layer id=\"3\" name=\"decor\" width=\"3\" height=\"3\">\n  <data "
                                        "encoding=\"csv\">\n0,0,0,\n0,2,0,\n0,0,0\n</data>\n </layer>\n</map>"}}),
         "cartes/c.tmx:20: layer \"decor\": a visible tile layer with tiles on cell (1, 1), expected only \"tiles\" "
         "and \"obstacles\" to show tiles"},
        {"too narrow for the game", "c.tmx",
         avec(carte_valide, {{"width=\"3\" height=\"3\"", "width=\"2\" height=\"3\""}}),
         "cartes/c.tmx:2: map: width 2 cells, expected at least 3"},
        {"hero start outside the interior", "c.tmx",
         avec(carte_valide, {{"tilewidth=\"48\" tileheight=\"48\"", "tilewidth=\"64\" tileheight=\"64\""},
                             {"tilewidth=\"48\" tileheight=\"48\"", "tilewidth=\"64\" tileheight=\"64\""},
                             {"art.png\" width=\"96\" height=\"96\"", "art64.png\" width=\"128\" height=\"128\""}}),
         "cartes/c.tmx:2: hero start: pixel (48, 48) falls on column 0.75, row 0.75 with 64 x 64 tiles"},
        {"tileset image missing", "c.tmx", avec(carte_valide, {{"art.png", "absent.png"}}),
         "cartes/c.tmx:4: tileset path: \"tilesets/absent.png\" does not exist, looked for in "},
        {"level over the tileset image", "c.tmx", carte_valide, "LEVEL \"tilesets/art.png\" is the art tileset's image",
         "tilesets/art.png"},
        // The header's first field: a line end would end the header, a "|" the field.
        {"orpa.tileset on two lines", "c.tmx",
         avec(carte_valide, {{" <tileset ", " <properties>\n  <property name=\"orpa.tileset\" "
                                            "value=\"tilesets/art&#10;png\"/>\n </properties>\n <tileset "}}),
         "cartes/c.tmx:4: map property orpa.tileset: \"tilesets/art\\x0apng\" holds the control character \\x0a, "
         "expected a path the level's header holds as its first field: UTF-8 text without \"|\" or control "
         "characters\n"},
        {"image path with a bar", "c.tmx", avec(carte_valide, {{"art.png", "a|rt.png"}}),
         "cartes/c.tmx:4: tileset \"art\": its image's path \"tilesets/a|rt.png\" holds \"|\", expected a path the "
         "level's header holds as its first field: UTF-8 text without \"|\" or control characters\n"},
    };
}

class RefusImport : public ::testing::TestWithParam<CasRefus> {};

TEST_P(RefusImport, OneLineNamingTheFileAndNothingWritten) {
    const CasRefus& cas = GetParam();
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art64.png", {128, 128}, {64, 64});
    const std::string image_avant = outils::litFichier(dossier.chemin() / "tilesets" / "art.png");
    dossier.ecrit("cartes/" + cas.fichier, cas.texte);
    const Execution e = orpaNiveau(dossier.chemin(), {"import", "cartes/" + cas.fichier, cas.niveau});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_NE(e.erreurs.find(cas.message), std::string::npos) << resume(e);
    EXPECT_EQ(e.sortie, "");
    EXPECT_FALSE(fs::exists(dossier.chemin() / "niveau.txt"));
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "tilesets" / "art.png"), image_avant);
}

INSTANTIATE_TEST_SUITE_P(Cartes, RefusImport, ::testing::ValuesIn(casRefus()), outils::nomDuCas<CasRefus>);

// The map that import accepts, the base of every case above: its level, and check's report on it.
TEST(RefusImport, TheBaseMapIsAccepted) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("cartes/c.tmx", carte_valide);
    const Execution e = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "niveau.txt"),
              "tilesets/art.png|48|48|3|3\n0|1|2\n3|0|1\n2|3|0\n0|0|0\n0|0|0\n0|0|0\n");
    // Then the report of check itself, word for word.
    const Execution c = orpaNiveau(dossier.chemin(), {"check", "niveau.txt"});
    EXPECT_EQ(c.statut, 0) << resume(c);
    EXPECT_EQ(e.sortie, "niveau.txt: written from cartes/c.tmx\n" + c.sortie);
}

// check counts a map's blocked cells by source: a hidden layer marked by the property orpa.bloque names counts
// under layer properties, and a cell it blocks is no invisible wall of the layer obstacles.
TEST(CheckCarte, ALayerPropertyIsASourceOfItsOwn) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    const std::string murs = " <layer id=\"3\" name=\"Murs\" width=\"3\" height=\"3\" visible=\"0\">\n"
                             "  <properties><property name=\"solid\" type=\"bool\" value=\"true\"/></properties>\n"
                             "  <data encoding=\"csv\">\n1,1,0,\n0,0,0,\n0,0,0\n</data>\n </layer>\n";
    dossier.ecrit("cartes/c.tmx",
                  avec(carte_valide,
                       {{"nextobjectid=\"1\">\n", "nextobjectid=\"1\">\n <properties><property name=\"orpa.bloque\" "
                                                  "value=\"solid\"/></properties>\n"},
                        {"0,0,0,\n0,0,0,\n0,0,0\n", "1,0,1,\n0,0,0,\n0,0,0\n"},
                        {"</map>", murs + "</map>"}}));
    const Execution c = orpaNiveau(dossier.chemin(), {"check", "cartes/c.tmx"});
    EXPECT_EQ(c.statut, 0) << resume(c);
    // Cell (0, 0) is blocked by both layers, (1, 0) by Murs alone, (2, 0) by obstacles alone: a wall unseen.
    EXPECT_EQ(c.sortie,
              "cartes/c.tmx: warning: layer \"obstacles\": 1 cell blocked only by this layer while the tiles drawn "
              "there block nothing: (2, 0); an invisible wall, expected a tile there that shows the obstacle, or the "
              "cell freed\n"
              "cartes/c.tmx: warning: hero start: the hero cannot move at all: every step from his start is refused, "
              "expected a way out\n"
              "cartes/c.tmx: 3 x 3 cells, 144 x 144 pixels, tiles of 48 x 48 pixels shown 48 x 48, 1 tileset, 1 layer "
              "drawn, 3 blocked cells (0 by tile properties, 2 by layer properties, 0 by tile collision shapes, 0 by "
              "collision objects, 2 by the layer obstacles), hero start cell (1, 1) free, the hero reaches 1 of the 1 "
              "free cell inside the outer ring\n");
}

// The game reads a text level's tileset path from the folder it starts in, where it also needs the hero's sheet:
// a level in map/ is played from the folder that holds map/ and tilesets/. An import run in map/ writes the
// path from there and says so; check run there accepts the level, and from map/ says where it looked.
TEST(RefusImport, ALevelIsWrittenForTheFolderThatHoldsTheHerosSheet) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    dossier.ecrit("cartes/c.tmx", carte_valide);
    fs::create_directories(dossier.chemin() / "map");
    const std::string jeu = fs::canonical(dossier.chemin()).string();
    const std::string entete = "tilesets/art.png|48|48|3|3\n";

    const Execution e = orpaNiveau(dossier.chemin() / "map", {"import", "../cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "map" / "niveau.txt").substr(0, entete.size()), entete);
    EXPECT_EQ(e.erreurs, "niveau.txt:1: warning: tileset path: \"tilesets/art.png\" is written for the game started in \"" +
                             jeu + "\", the nearest folder above the level that holds the hero's sheet "
                                   "tilesets/Pelmur.png, not in \"" + jeu + "/map\" where import ran; play the "
                                   "level from there: cd \"" + jeu + "\" && orpa \"map/niveau.txt\"\n");

    const Execution depuis_jeu = orpaNiveau(dossier.chemin(), {"check", "map/niveau.txt"});
    EXPECT_EQ(depuis_jeu.statut, 0) << resume(depuis_jeu);
    const Execution depuis_map = orpaNiveau(dossier.chemin() / "map", {"check", "niveau.txt"});
    EXPECT_EQ(depuis_map.statut, 1) << resume(depuis_map);
    EXPECT_EQ(depuis_map.sortie, "niveau.txt:1: tileset path: \"tilesets/art.png\" does not exist, looked for in \"" +
                                     jeu + "/map/tilesets\"\n");

    // Run where the game starts, with the level beside tilesets/ or in map/: the same path, and no warning.
    for (const std::string niveau : {"niveau.txt", "map/niveau.txt"}) {
        const Execution ici = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", niveau});
        EXPECT_EQ(ici.statut, 0) << resume(ici);
        EXPECT_EQ(ici.erreurs, "") << niveau;
        EXPECT_EQ(outils::litFichier(dossier.chemin() / niveau).substr(0, entete.size()), entete) << niveau;
    }
}

// Without the hero's sheet above the level, the path is written from the folder import runs in; one that climbs
// out of it is the sign of an import run from map/, which the game started from the project root would not
// resolve, and is warned about.
TEST(RefusImport, WithoutAGameFolderAPathThatClimbsOutIsWarnedAbout) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("cartes/c.tmx", carte_valide);
    fs::create_directories(dossier.chemin() / "map");
    const Execution e = orpaNiveau(dossier.chemin() / "map", {"import", "../cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_NE(e.erreurs.find("niveau.txt:1: warning: tileset path: \"../tilesets/art.png\" climbs out of \""),
              std::string::npos)
        << e.erreurs;
    EXPECT_NE(e.erreurs.find("expected import run there (the project root"), std::string::npos) << e.erreurs;
    const Execution racine = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(racine.erreurs.find("climbs out"), std::string::npos) << racine.erreurs;
}

// A level the game would refuse never takes the place of one it plays.
TEST(RefusImport, AnExistingLevelStaysAsItWas) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("cartes/c.tmx", avec(carte_valide, {{"width=\"3\" height=\"3\"", "width=\"2\" height=\"3\""}}));
    const std::string avant = "ancien niveau\n";
    dossier.ecrit("niveau.txt", avant);
    const Execution e = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "niveau.txt"), avant);
}

// A map file that is no regular file, or is too large, is refused before any byte of it is read: a FIFO
// without a writer would hold import up for ever.
TEST(RefusImport, AMapThatCannotBeReadWholeIsNotRead) {
    const std::string fin = ", expected a map saved by Tiled; no level written";
    const struct {
        const char* nom;
        std::function<void(const fs::path&)> prepare;
        std::string message;
    } cas[] = {
        {"missing", [](const fs::path&) {}, "cannot be opened (No such file or directory)"},
        {"a directory", [](const fs::path& c) { fs::create_directories(c); }, "is a directory"},
        {"a FIFO", [](const fs::path& c) { ASSERT_EQ(mkfifo(c.c_str(), 0644), 0); }, "is not a regular file"},
        {"too large",
         [](const fs::path& c) {
             outils::ecritFichier(c, "");
             fs::resize_file(c, (64u << 20) + 1); // sparse: nothing is written
         },
         "is 67108865 bytes long, more than the 67108864 the level tool reads"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        outils::DossierTemp dossier;
        fs::create_directories(dossier.chemin() / "cartes");
        c.prepare(dossier.chemin() / "cartes" / "c.tmx");
        const Execution e = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", "niveau.txt"});
        EXPECT_EQ(e.statut, 1) << resume(e);
        EXPECT_EQ(e.erreurs, "orpa-niveau: cartes/c.tmx: map: " + c.message + fin + "\n") << resume(e);
        EXPECT_FALSE(fs::exists(dossier.chemin() / "niveau.txt"));
    }
}

// ---------------------------------------------------------------------------------------------
// There and back

// The shipped level, in the canonical form import writes: the same bytes come back through either format.
TEST(AllerRetour, TheShippedLevelComesBackByteForByte) {
    outils::DossierTemp dossier;
    for (const char* extension : {".tmx", ".tmj"}) {
        const std::string carte = (dossier.chemin() / (std::string("base_map") + extension)).string();
        const std::string retour = (dossier.chemin() / (std::string("retour") + extension + ".txt")).string();
        const Execution e = orpaNiveau(racine, {"export", "map/base_map.txt", carte});
        ASSERT_EQ(e.statut, 0) << resume(e);
        EXPECT_EQ(e.erreurs, "");
        const Execution i = orpaNiveau(racine, {"import", carte, retour});
        ASSERT_EQ(i.statut, 0) << resume(i);
        EXPECT_EQ(i.erreurs, "");
        EXPECT_EQ(outils::litFichier(retour), outils::litFichier(racine / "map" / "base_map.txt")) << extension;
    }
}

// Levels the game plays but that are not in the canonical form (CR LF, longer rows, presence fields other than
// 0 and 1, an extra header field): every tile number and presence entry the game reads comes back.
TEST(AllerRetour, FixtureLevelsGiveBackEveryCellTheGameReads) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {64, 72}, {16, 24});
    auto numero = [](int x, int y) { return (x * 7 + y) % 12; };
    auto bloquee = [](int x, int y) { return x == 0 || y == 0 || x == 8 || y == 5; };
    const outils::PlanNiveau fixture{"tilesets/art.png", 16, 24, 9, 6, numero, bloquee};
    const std::string canonique = outils::texteNiveau(fixture);
    const std::string niveaux[] = {
        outils::joint(outils::lignesNiveau(fixture), "\r\n"),
        avec(canonique, {{"|9|6\n", "|9|6|extra\n"}, {"\n1|1|1|1|1|1|1|1|1\n", "\n1|1|1|1|1|1|1|1|1|7\n"}}),
        avec(canonique, {{"\n1|0|0|0|0|0|0|0|1\n", "\n x|0|0|0|0|0|0|0|00\n"}}),
    };
    for (const std::string& texte : niveaux) {
        dossier.ecrit("niveau.txt", texte);
        ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmx"}).statut, 0) << texte;
        const Execution i = orpaNiveau(dossier.chemin(), {"import", "carte.tmx", "retour.txt"});
        ASSERT_EQ(i.statut, 0) << resume(i);
        ArrayMap avant, apres;
        avant.genereMap((dossier.chemin() / "niveau.txt").string());
        apres.genereMap((dossier.chemin() / "retour.txt").string());
        const std::size_t cases = 9 * 6;
        std::vector<int> tuiles = avant.getLevel();
        std::vector<bool> presences = avant.getPresences();
        tuiles.resize(cases);
        presences.resize(cases);
        EXPECT_EQ(apres.getLevel(), tuiles) << texte;
        EXPECT_EQ(apres.getPresences(), presences) << texte;
        EXPECT_EQ(apres.m_chemin_tileset, avant.m_chemin_tileset);
    }
}

// ---------------------------------------------------------------------------------------------
// What export refuses and warns about

TEST(RefusExport, ATileNumberTiledCannotHoldNamesItsCells) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("niveau.txt", "tilesets/art.png|48|48|3|3\n0|1|2\n3|-1|4\n2|1|0\n1|1|1\n1|0|1\n1|1|1\n");
    const Execution e = orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_EQ(e.erreurs, "niveau.txt:3: cell (1, 1): tile number -1, expected 0 to 3, a tile of \"tilesets/art.png\" "
                         "(2 x 2 tiles): a Tiled map holds only the tileset's tiles\n"
                         "niveau.txt:3: cell (2, 1): tile number 4, expected 0 to 3, a tile of \"tilesets/art.png\" "
                         "(2 x 2 tiles): a Tiled map holds only the tileset's tiles\n"
                         "orpa-niveau: niveau.txt: 2 cells hold a tile number outside the tileset, no map written\n");
    EXPECT_FALSE(fs::exists(dossier.chemin() / "carte.tmx"));
}

// The game plays an image shorter than a tile, cutting every tile partly outside it; a map has no tile to number.
// One exactly a tile high has a row of tiles.
TEST(RefusExport, ATilesetImageShorterThanATileIsRefusedOnce) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "court.png", {96, 40}, {48, 48});
    dossier.ecrit("niveau.txt", "tilesets/court.png|48|48|3|3\n0|0|0\n0|0|0\n0|0|0\n1|1|1\n1|0|1\n1|1|1\n");
    Execution e = orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_EQ(e.erreurs, "orpa-niveau: niveau.txt: the tileset image \"tilesets/court.png\" is 40 pixels high, shorter "
                         "than one tile of 48 pixels, so a Tiled map has no tile to number; no map written\n");
    EXPECT_FALSE(fs::exists(dossier.chemin() / "carte.tmx"));

    ecritTilesetMotif(dossier.chemin() / "tilesets" / "court.png", {96, 48}, {48, 48});
    e = orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmx"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_NE(outils::litFichier(dossier.chemin() / "carte.tmx").find("tilecount=\"2\" columns=\"2\""),
              std::string::npos);
}

TEST(RefusExport, ALevelTheGameRefusesIsRefusedWithTheGamesMessages) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("niveau.txt", "tilesets/art.png|48|48|2|3\n0|1\n3|2\n2|1\n1|1\n1|0\n1|1\n");
    const Execution e = orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmj"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_NE(e.erreurs.find("niveau.txt:1: W: 2, expected at least 3 cells"), std::string::npos) << e.erreurs;
    EXPECT_NE(e.erreurs.find("niveau.txt: the game refuses this level, no map written"), std::string::npos);
    EXPECT_FALSE(fs::exists(dossier.chemin() / "carte.tmj"));
}

// An author's map is never replaced by less than it held: its objects, other layers and properties stay
// unless --force says to lose them; a map export wrote itself is replaced freely.
TEST(RefusExport, AnAuthorsMapIsKeptUnlessForced) {
    outils::DossierTemp dossier;
    const std::string niveau = ecritFixture(dossier, fixtures[0]);
    ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", niveau, "carte.tmx"}).statut, 0);
    ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", niveau, "carte.tmx"}).statut, 0);
    ASSERT_EQ(orpaNiveau(dossier.chemin(), {"export", niveau, "export.tmx"}).statut, 0);
    std::string carte = outils::litFichier(dossier.chemin() / "carte.tmx");
    carte.replace(carte.rfind("</map>"),
                  6, " <objectgroup name=\"pnj\"><object id=\"90\" name=\"depart\" x=\"100\" y=\"100\"><point/></object>"
                     "</objectgroup>\n</map>\n");
    dossier.ecrit("carte.tmx", carte);
    Execution e = orpaNiveau(dossier.chemin(), {"export", niveau, "carte.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_EQ(e.erreurs, "orpa-niveau: carte.tmx: holds object layer \"pnj\", which a level cannot hold, expected a "
                         "map export wrote; nothing written (--force replaces it)\n");
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "carte.tmx"), carte);

    // A property the author set on a layer export writes, or a group around it, would be lost as well.
    std::string marquee = outils::litFichier(dossier.chemin() / "export.tmx");
    const std::size_t tiles = marquee.find(">", marquee.find("name=\"tiles\""));
    marquee.insert(tiles + 1, "<properties><property name=\"solid\" type=\"bool\" value=\"true\"/></properties>");
    dossier.ecrit("marquee.tmx", marquee);
    e = orpaNiveau(dossier.chemin(), {"export", niveau, "marquee.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_NE(e.erreurs.find("marquee.tmx: holds property \"solid\" of layer \"tiles\", which a level cannot hold"),
              std::string::npos)
        << e.erreurs;
    std::string groupee = outils::litFichier(dossier.chemin() / "export.tmx");
    groupee.insert(groupee.find(" <layer"), " <group name=\"sol\">\n");
    groupee.insert(groupee.rfind("</map>"), " </group>\n");
    dossier.ecrit("groupee.tmx", groupee);
    e = orpaNiveau(dossier.chemin(), {"export", niveau, "groupee.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_NE(e.erreurs.find("groupee.tmx: holds group \"sol\", which a level cannot hold"), std::string::npos)
        << e.erreurs;

    dossier.ecrit("notes.tmx", "not a map at all");
    e = orpaNiveau(dossier.chemin(), {"export", niveau, "notes.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "notes.tmx"), "not a map at all");

    e = orpaNiveau(dossier.chemin(), {"export", niveau, "carte.tmx", "--force"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "carte.tmx").find("pnj"), std::string::npos);
}

// Never over a file it reads, and never over an author's image that is not the obstacle tile.
TEST(RefusExport, NeverWritesOverWhatItReadsOrAnotherImage) {
    outils::DossierTemp dossier;
    const std::string niveau = ecritFixture(dossier, fixtures[0]);
    const std::string texte = outils::litFichier(dossier.chemin() / niveau);
    fs::create_symlink(niveau, dossier.chemin() / "lien.tmx");
    Execution e = orpaNiveau(dossier.chemin(), {"export", niveau, "lien.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_NE(e.erreurs.find("\"lien.tmx\" is the level"), std::string::npos) << e.erreurs;
    EXPECT_EQ(outils::litFichier(dossier.chemin() / niveau), texte);

    dossier.ecrit("export/obstacle-48x48.png", "not an image");
    e = orpaNiveau(dossier.chemin(), {"export", niveau, "export/carte.tmx"});
    EXPECT_EQ(e.statut, 1) << resume(e);
    EXPECT_NE(e.erreurs.find("\"export/obstacle-48x48.png\" is already there and is not an image that can be read"),
              std::string::npos)
        << e.erreurs;
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "export" / "obstacle-48x48.png"), "not an image");
    EXPECT_FALSE(fs::exists(dossier.chemin() / "export" / "carte.tmx"));

    // An obstacle tile of the right size, restyled by the author, is kept as it is.
    outils::ecritTileset(dossier.chemin() / "export" / "obstacle-48x48.png", 1, 1, {48, 48},
                         outils::aplat([](unsigned) { return sf::Color(0, 0, 255, 128); }));
    const std::string tuile = outils::litFichier(dossier.chemin() / "export" / "obstacle-48x48.png");
    e = orpaNiveau(dossier.chemin(), {"export", niveau, "export/carte.tmx"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_NE(e.sortie.find("(tile \"obstacle-48x48.png\", already there)"), std::string::npos) << e.sortie;
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "export" / "obstacle-48x48.png"), tuile);
}

// A free cell that shows a tile the catalogue marks bloque would come back blocked: export and check say so.
TEST(RefusExport, FreeCellsOnBloqueTilesAreWarnedAbout) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("tilesets/art.tsx", catalogue("art", {96, 96}, {48, 48}, 0));
    // Cell (2, 2) is free and shows tile 0, the tileset's first, water.
    dossier.ecrit("niveau.txt", "tilesets/art.png|48|48|3|3\n0|0|0\n0|3|0\n0|0|0\n1|1|1\n1|0|1\n1|1|0\n");
    const std::string ligne = "niveau.txt:7: warning: cell (2, 2): free, but its tile 0 (water) is marked bloque in "
                              "\"tilesets/art.tsx\", expected 1 (blocked) or a tile that does not block; a map "
                              "imported from Tiled would block it\n";
    const Execution e = orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmx"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_EQ(e.erreurs, ligne);
    EXPECT_NE(outils::litFichier(dossier.chemin() / "carte.tmx").find("source=\"tilesets/art.tsx\""),
              std::string::npos);
    const Execution c = orpaNiveau(dossier.chemin(), {"check", "niveau.txt"});
    EXPECT_EQ(c.statut, 0) << resume(c);
    EXPECT_NE(c.sortie.find(ligne), std::string::npos) << c.sortie;
}

// A catalogue that does not describe the image as the game cuts it is left out, with a warning saying why.
TEST(RefusExport, ACatalogueThatDoesNotFitIsLeftOutWithItsReason) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    dossier.ecrit("niveau.txt", "tilesets/art.png|48|48|3|3\n0|1|2\n3|0|1\n2|3|0\n1|1|1\n1|0|1\n1|1|1\n");
    const std::string tsx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"art\" "
                            "tilewidth=\"48\" tileheight=\"48\" tilecount=\"4\" columns=\"2\">\n"
                            " <image source=\"art.png\" width=\"96\" height=\"96\"/>\n</tileset>\n";
    const struct {
        std::string catalogue;
        const char* raison;
    } cas[] = {
        {"not a tileset", "tilesets/art.tsx:1: XML: No document element found, expected a file saved by Tiled"},
        {avec(tsx, {{"art.png", "autre.png"}}), "its image is not \"tilesets/art.png\""},
        {avec(tsx, {{"tilewidth=\"48\"", "tilewidth=\"32\""}}), "its tiles are 32 x 48 pixels, not the level's"},
        {avec(tsx, {{"tilecount", "margin=\"1\" tilecount"}}),
         "it has a margin or spacing, which the game does not cut"},
    };
    for (const auto& c : cas) {
        dossier.ecrit("tilesets/art.tsx", c.catalogue);
        const Execution e = orpaNiveau(dossier.chemin(), {"export", "niveau.txt", "carte.tmx"});
        EXPECT_EQ(e.statut, 0) << resume(e);
        EXPECT_EQ(e.erreurs, "orpa-niveau: warning: tilesets/art.tsx: tileset catalogue not used (" +
                                 std::string(c.raison) + "); the map uses the image \"tilesets/art.png\" itself\n");
        EXPECT_NE(outils::litFichier(dossier.chemin() / "carte.tmx").find("<image source=\"tilesets/art.png\""),
                  std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// Import's choice of the tileset path, and its warnings

// orpa.tileset gives the header's path back as written, unless it names another image than the map shows.
TEST(CheminTileset, OrpaTilesetUnlessItNamesAnotherImage) {
    outils::DossierTemp dossier;
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "art.png", {96, 96}, {48, 48});
    ecritTilesetMotif(dossier.chemin() / "tilesets" / "autre.png", {96, 96}, {48, 48});
    const std::string propriete = " <properties>\n  <property name=\"orpa.tileset\" value=\"./tilesets//art.png\"/>\n"
                                  " </properties>\n <tileset ";
    dossier.ecrit("cartes/c.tmx", avec(carte_valide, {{" <tileset ", propriete}}));
    Execution e = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "niveau.txt").substr(0, 20), "./tilesets//art.png|");

    dossier.ecrit("cartes/c.tmx", avec(carte_valide, {{" <tileset ", avec(propriete, {{"art.png", "autre.png"}})}}));
    e = orpaNiveau(dossier.chemin(), {"import", "cartes/c.tmx", "niveau.txt"});
    EXPECT_EQ(e.statut, 0) << resume(e);
    EXPECT_NE(e.erreurs.find("cartes/c.tmx:4: warning: map property orpa.tileset: \"./tilesets//autre.png\" is "
                             "another image than the art tileset's \"tilesets/art.png\""),
              std::string::npos)
        << e.erreurs;
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "niveau.txt").substr(0, 17), "tilesets/art.png|");
}

// ---------------------------------------------------------------------------------------------
// The command line

struct CasLigne {
    const char* nom;
    std::vector<std::string> arguments;
    int statut;
    const char* message; ///< what standard error (or, with status 0, standard output) holds
};

void PrintTo(const CasLigne& cas, std::ostream* os) {
    *os << cas.nom;
}

class LigneDeCommande : public ::testing::TestWithParam<CasLigne> {};

TEST_P(LigneDeCommande, UsageErrorsAndHelp) {
    const CasLigne& cas = GetParam();
    outils::DossierTemp dossier;
    dossier.ecrit("niveau.txt", "x");
    dossier.ecrit("carte.tmx", "x");
    const Execution e = orpaNiveau(dossier.chemin(), cas.arguments);
    EXPECT_EQ(e.statut, cas.statut) << resume(e);
    EXPECT_NE((cas.statut == 0 ? e.sortie : e.erreurs).find(cas.message), std::string::npos) << resume(e);
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "niveau.txt"), "x");
    EXPECT_EQ(outils::litFichier(dossier.chemin() / "carte.tmx"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    OrpaNiveau, LigneDeCommande,
    ::testing::Values(
        CasLigne{"export_help", {"export", "--help"}, 0, "usage: orpa-niveau export LEVEL MAP [--force]\n\n"},
        CasLigne{"import_help", {"import", "--help"}, 0, "usage: orpa-niveau import MAP LEVEL\n\n"},
        CasLigne{"tool_help", {"--help"}, 0, "orpa-niveau import MAP LEVEL\n"},
        CasLigne{"import_swapped",
                 {"import", "niveau.txt", "carte.tmx"},
                 2,
                 "\"niveau.txt\" is no map, expected a map saved by Tiled, ending in .tmx, .tmj or .json\n"
                 "usage: orpa-niveau import MAP LEVEL"},
        CasLigne{"export_swapped",
                 {"export", "carte.tmx", "niveau.txt"},
                 2,
                 "\"carte.tmx\" is a Tiled file, expected a level file (.txt)\nusage: orpa-niveau export LEVEL MAP"},
        CasLigne{"export_png", {"export", "niveau.txt", "carte.png"}, 2, "usage: orpa-niveau export LEVEL MAP"},
        CasLigne{"import_one_file", {"import", "carte.tmx"}, 2, "usage: orpa-niveau import MAP LEVEL"},
        CasLigne{
            "import_three_files", {"import", "carte.tmx", "a.txt", "b.txt"}, 2, "usage: orpa-niveau import MAP LEVEL"}),
    outils::nomDuCas<CasLigne>);

} // namespace
