// The level tool through its real executable, run in a fixture folder as the author would run it
// from the game's folder: what `check` prints, what `preview` draws, and its command line.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

using outils::couleurTuile;
using outils::Execution;
using outils::lignesDe;

// The driver's texture limit, read through the context kept for the whole run.
unsigned tailleTextureMax() {
    outils::gardeContexte();
    return sf::Texture::getMaximumSize();
}

// Runs the tool with `arguments` in `dossier`; without `affichage` the child has no DISPLAY.
Execution lance(const fs::path& dossier, const std::vector<std::string>& arguments, bool affichage = true) {
    return outils::execute(ORPA_NIVEAU, arguments, dossier, std::nullopt, outils::environnement(affichage));
}

// Four solid tiles of `tw` x 48 in a 2 x 2 tileset: tile n has couleurTuile(n).
void ecritTileset(const fs::path& chemin, unsigned tw) {
    outils::ecritTileset(chemin, 2, 2, sf::Vector2u(tw, 48));
}

// The fixture level: 4 x 3 cells of 48 x 48, all four tiles used, cells (3, 1) and (0, 2) of the outer
// ring blocked, the hero's start cell (1, 1) free and the only other cell inside the ring, (2, 1), free.
const std::vector<int> tiles_fixture = {0, 1, 2, 3, 1, 0, 3, 2, 2, 3, 0, 1};
outils::PlanNiveau planFixture() {
    outils::PlanNiveau plan{"tiles/decor.png", 48, 48, 4, 3};
    plan.tuile = outils::tableau(tiles_fixture, 4);
    plan.bloquee = outils::parmi({{3, 1}, {0, 2}});
    return plan;
}
const std::string niveau_fixture = outils::texteNiveau(planFixture());
const std::string resume_fixture = "cartes/niveau.txt: 4 x 3 cells, 192 x 144 pixels, tiles of 48 x 48 pixels from "
                                   "\"tiles/decor.png\" (2 x 2 tiles), 2 blocked cells, hero start cell (1, 1) free, "
                                   "the hero reaches 2 of the 2 free cells inside the outer ring";

// The fixture level with line `numero` (0 for the header) replaced, or removed when `texte` is null.
std::string variante(int numero, const char* texte) {
    const std::vector<std::string> l = outils::lignesNiveau(planFixture());
    const auto index = static_cast<std::size_t>(numero);
    return texte ? outils::avecLigne(l, index, texte) : outils::sansLigne(l, index);
}

// A game folder: the tileset under tiles/, the level under cartes/ (not beside the tileset, so that
// the header's path only resolves from the folder the tool runs in).
class OrpaNiveau : public ::testing::Test {
protected:
    void SetUp() override { ecritTileset(dossier.chemin() / "tiles" / "decor.png", 48); }

    void niveau(const std::string& contenu) { dossier.ecrit("cartes/niveau.txt", contenu); }

    Execution check() { return lance(dossier.chemin(), {"check", "cartes/niveau.txt"}); }

    outils::DossierTemp dossier;
};

// ---------------------------------------------------------------------------------------------
// check

TEST_F(OrpaNiveau, CheckDescribesAValidLevelInOneLine) {
    niveau(niveau_fixture);
    const Execution e = check();
    EXPECT_EQ(e.statut, 0);
    EXPECT_EQ(e.sortie, resume_fixture + "\n");
    EXPECT_EQ(e.erreurs, "");
}

struct CasCheck {
    const char* nom;
    std::string niveau;
    int statut;
    /// The starts of the lines printed, in order: every one must be there and nothing else.
    std::vector<std::string> lignes;
};

void PrintTo(const CasCheck& cas, std::ostream* os) {
    *os << cas.nom;
}

class CheckCas : public OrpaNiveau, public ::testing::WithParamInterface<CasCheck> {};

TEST_P(CheckCas, PrintsEveryProblemWithItsLine) {
    const CasCheck& cas = GetParam();
    if (!cas.niveau.empty())
        niveau(cas.niveau);
    const Execution e = check();
    EXPECT_EQ(e.statut, cas.statut);
    EXPECT_EQ(e.erreurs, "");
    const std::vector<std::string> vues = lignesDe(e.sortie);
    ASSERT_EQ(vues.size(), cas.lignes.size()) << e.sortie;
    for (std::size_t i = 0; i < vues.size(); ++i)
        EXPECT_EQ(vues[i].substr(0, cas.lignes[i].size()), cas.lignes[i]) << "line " << i << " of\n" << e.sortie;
}

// How every line about the fixture level starts.
const std::string f = "cartes/niveau.txt:";

INSTANTIATE_TEST_SUITE_P(
    Erreurs, CheckCas,
    ::testing::Values(
        // The loader's own "Erreur chargement niveau" must not slip into the report.
        CasCheck{"missing file", "", 1, {"cartes/niveau.txt: level file: cannot be opened"}},
        CasCheck{"short header", variante(0, "tiles/decor.png|48|48|4"), 1, {f + "1: header: 4 fields"}},
        CasCheck{"tileset that does not exist",
                 variante(0, "tiles/absent.png|48|48|4|3"),
                 1,
                 {f + "1: tileset path: \"tiles/absent.png\" does not exist, looked for in "}},
        // decor.png beside the level is not the one named: paths resolve from the working folder.
        CasCheck{"tileset path relative to the level's folder",
                 variante(0, "decor.png|48|48|4|3"),
                 1,
                 {f + "1: tileset path: \"decor.png\" does not exist, looked for in "}},
        CasCheck{"tile number that is not a number",
                 variante(2, "1|x|3|2"),
                 1,
                 {f + "3: cell (1, 1): tile number \"x\" is not a number"}},
        CasCheck{"short tile row", variante(2, "1|0|3"), 1, {f + "3: tile row 1: 3 tile numbers, expected 4"}},
        CasCheck{"short presence row", variante(5, "0|0|1"), 1, {f + "6: presence row 1: 3 fields, expected 4"}},
        CasCheck{"missing presence row", variante(6, nullptr), 1, {f + "7: presence row 2: missing"}},
        // Not only the first: every problem, in line order, warnings among them.
        CasCheck{"several problems",
                 "tiles/decor.png|48|48|4|3|x\n0|1|2|3\n1|x|3|2\n2|3|0|1|9\n0|0|0|0\n0|0|1\n1|0|0|0\n",
                 1,
                 {f + "1: warning: header: 6 fields, expected 5",
                  f + "3: cell (1, 1): tile number \"x\" is not a number", f + "4: warning: tile row 2: 5 tile numbers",
                  f + "6: presence row 1: 3 fields, expected 4"}}),
    outils::nomDuCas<CasCheck>);

INSTANTIATE_TEST_SUITE_P(
    Avertissements, CheckCas,
    ::testing::Values(
        CasCheck{"tile numbers outside the tileset",
                 variante(1, "0|4|2|-1"),
                 0,
                 {f + "2: warning: cell (1, 0): tile number 4 is not in the tileset, expected 0 to 3 "
                      "(\"tiles/decor.png\" holds 2 x 2 tiles of 48 x 48 pixels); the cell shows pixels from "
                      "outside the image",
                  f + "2: warning: cell (3, 0): tile number -1 is not in the tileset, expected 0 to 3",
                  resume_fixture}},
        CasCheck{"header fields after the fifth",
                 variante(0, "tiles/decor.png|48|48|4|3|extra|x"),
                 0,
                 {f + "1: warning: header: 7 fields, expected 5; the game ignores the last 2", resume_fixture}},
        CasCheck{"lines after the presence rows",
                 niveau_fixture + "1|1|1|1\n\n",
                 0,
                 {f + "8: warning: after presence row 2: 2 more lines", resume_fixture}},
        // The extra tile number becomes cell (0, 1), and so on: still four tiles, all in the tileset.
        CasCheck{"long tile row",
                 variante(1, "0|1|2|3|0"),
                 0,
                 {f + "2: warning: tile row 0: 5 tile numbers, expected 4", resume_fixture}},
        // The empty field after the "|" is entry 8, cell (0, 2), blocked; (0, 2)'s "1" moves to (1, 2),
        // so the game sees three blocked cells.
        CasCheck{"presence row ending with | that shifts the rest",
                 variante(5, "0|0|1|0|"),
                 0,
                 {f + "1: warning: hero start: the hero cannot move at all: every step from pixel (48, 48) is refused, "
                      "expected a way out of the start",
                  f + "6: warning: presence row 1: 5 fields, expected 4",
                  f + "6: warning: presence row 1: ends with \"|\": its empty last field is one more entry, read as "
                      "blocked, and every later presence entry moves one place on, expected no \"|\" after the last "
                      "field",
                  "cartes/niveau.txt: 4 x 3 cells, 192 x 144 pixels, tiles of 48 x 48 pixels from "
                  "\"tiles/decor.png\" (2 x 2 tiles), 3 blocked cells, hero start cell (1, 1) free, the hero reaches "
                  "1 of the 1 free cell inside the outer ring"}},
        CasCheck{"presence row ending with | in place of its last cell",
                 variante(5, "0|0|1|"),
                 0,
                 {f + "1: warning: hero start: the hero cannot move at all: every step from pixel (48, 48) is refused, "
                      "expected a way out of the start",
                  f + "6: warning: presence row 1: ends with \"|\": its empty last field is cell (3, 1), which "
                      "reads as blocked",
                  "cartes/niveau.txt: 4 x 3 cells, 192 x 144 pixels, tiles of 48 x 48 pixels from "
                  "\"tiles/decor.png\" (2 x 2 tiles), 3 blocked cells"}},
        CasCheck{"hero on a blocked cell",
                 variante(5, "0|1|1|0"),
                 0,
                 {f + "1: warning: hero start: the hero cannot move at all: every step from pixel (48, 48) is refused, "
                      "expected a way out of the start",
                  f + "6: warning: cell (1, 1): blocked, and the hero starts on it (his 48 x 48 box at pixel (48, 48) "
                      "covers it), expected a free cell",
                  "cartes/niveau.txt: 4 x 3 cells, 192 x 144 pixels, tiles of 48 x 48 pixels from "
                  "\"tiles/decor.png\" (2 x 2 tiles), 3 blocked cells, hero start cell (1, 1) blocked, the hero "
                  "reaches 0 of the 0 free cells inside the outer ring"}},
        // With 32-pixel-wide tiles his box, x from 48 to 96, covers columns 1 and 2 (not 3: it only
        // touches it), and only the blocked one of them is reported. A step right from there overlaps the
        // blocked ring cell (3, 1): the game looks only at the presence of the column his edge enters.
        CasCheck{"hero box over two cells, one blocked",
                 "tiles/decor.png|32|48|5|3\n0|0|0|0|0\n0|0|0|0|0\n0|0|0|0|0\n0|0|0|0|0\n0|0|1|1|0\n0|0|0|0|0\n",
                 0,
                 {f + "6: warning: cell (2, 1): blocked, and the hero starts on it",
                  f + "6: warning: blocked cells entered: 1 blocked cell that the hero's bounds enter at positions he "
                      "reaches: (3, 1); tiles of 32 x 48 pixels are smaller than the hero's 48 x 48 box",
                  "cartes/niveau.txt: 5 x 3 cells, 160 x 144 pixels, tiles of 32 x 48 pixels from "
                  "\"tiles/decor.png\" (3 x 2 tiles), 2 blocked cells, hero start cells (1, 1) to (2, 1) blocked, "
                  "the hero reaches 1 of the 1 free cell inside the outer ring"}},
        CasCheck{"hero box over two free cells",
                 "tiles/decor.png|32|48|5|3\n0|0|0|0|0\n0|0|0|0|0\n0|0|0|0|0\n0|0|0|0|0\n1|0|0|1|0\n0|0|0|0|0\n",
                 0,
                 {f + "6: warning: blocked cells entered: 1 blocked cell that the hero's bounds enter",
                  "cartes/niveau.txt: 5 x 3 cells, 160 x 144 pixels, tiles of 32 x 48 pixels from "
                  "\"tiles/decor.png\" (3 x 2 tiles), 2 blocked cells, hero start cells (1, 1) to (2, 1) free, "
                  "the hero reaches 2 of the 2 free cells inside the outer ring"}}),
    outils::nomDuCas<CasCheck>);

// ---------------------------------------------------------------------------------------------
// check on what is not a level at all: it never hangs and never reads more than a level can be

// The largest file a level can be, 61,520,604 bytes, and a level all the same: 3 x 1,398,101 cells of
// 48 x 12 pixels, the longest path the system opens (4,095 characters), every number in 11 characters,
// CR LF line ends, and a sixth header field to make up the last 15 bytes.
std::string niveauLePlusLong() {
    const int H = 1398101;
    std::string chemin;
    while (chemin.size() + 15 < 4095)
        chemin += "./";
    chemin += "tiles/decor.png";
    std::string texte =
        chemin + "|00000000048|00000000012|00000000003|0000" + std::to_string(H) + "|" + std::string(14, 'x') + "\r\n";
    texte.reserve(61520604);
    for (int y = 0; y < H; ++y)
        texte += "00000000001|00000000001|00000000001\r\n";
    for (int y = 0; y < H; ++y)
        texte += y == 0 || y == H - 1 ? "1|1|1\r\n" : "1|0|1\r\n";
    return texte;
}

TEST_F(OrpaNiveau, CheckRefusesWhatCannotBeALevelPromptly) {
    const fs::path niveau = dossier.chemin() / "cartes" / "niveau.txt";
    fs::create_directories(niveau.parent_path());
    const struct {
        const char* nom;
        std::function<void()> prepare;
        int statut;
        std::string premiere_ligne;
    } cas[] = {
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", niveau); }, 1,
         f + " level file: is not a regular file (a character device), expected a level text file"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(niveau.c_str(), 0644), 0); }, 1,
         f + " level file: is not a regular file (a FIFO), expected a level text file"},
        {"a directory", [&] { fs::create_directory(niveau); }, 1,
         f + " level file: is a directory, expected a level text file"},
        {"one byte too many", [&] { fs::resize_file(outils::ecritFichier(niveau, niveau_fixture), 61520605); }, 1,
         f + " level file: is more than 61520604 bytes long, expected at most 61520604 bytes, the size of the "
             "largest level the game accepts"},
        {"the longest level", [&] { outils::ecritFichier(niveau, niveauLePlusLong()); }, 0,
         f + "1: warning: header: 6 fields, expected 5; the game ignores the last 1"},
        {"a byte-order mark", [&] { outils::ecritFichier(niveau, "\xEF\xBB\xBF" + niveau_fixture); }, 1,
         f + "1: header: starts with a UTF-8 byte-order mark (bytes EF BB BF), expected the tileset path at the "
             "very start; save the file as UTF-8 without a byte-order mark"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove_all(niveau);
        c.prepare();
        const Execution e =
            outils::execute(ORPA_NIVEAU, {"check", "cartes/niveau.txt"}, dossier.chemin(), std::chrono::seconds(120));
        ASSERT_TRUE(e.fini) << "check did not end";
        EXPECT_EQ(e.statut, c.statut);
        EXPECT_EQ(lignesDe(e.sortie).at(0), c.premiere_ligne);
        if (c.statut == 0) {
            EXPECT_NE(e.sortie.find("the hero reaches 1398099 of the 1398099 free cells"), std::string::npos);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// check on several levels, with --strict, and warnings that come many times

// A level with one warning (a header field the game ignores), one the game refuses, and the fixture.
TEST_F(OrpaNiveau, CheckReportsEveryLevelAndStrictCountsWarnings) {
    niveau(niveau_fixture);
    dossier.ecrit("cartes/avertie.txt", variante(0, "tiles/decor.png|48|48|4|3|extra"));
    dossier.ecrit("cartes/refusee.txt", variante(2, "1|0|3"));
    const struct {
        std::vector<std::string> arguments;
        int statut;
        std::vector<std::string> lignes;
    } cas[] = {
        {{"check", "cartes/niveau.txt", "cartes/avertie.txt"},
         0,
         {resume_fixture, "cartes/avertie.txt:1: warning: header: 6 fields", "cartes/avertie.txt: 4 x 3 cells"}},
        {{"check", "--strict", "cartes/niveau.txt"}, 0, {resume_fixture}},
        {{"check", "--strict", "cartes/niveau.txt", "cartes/avertie.txt"},
         1,
         {resume_fixture, "cartes/avertie.txt:1: warning: header: 6 fields", "cartes/avertie.txt: 4 x 3 cells"}},
        // Every level is reported, whatever comes before it.
        {{"check", "cartes/refusee.txt", "cartes/absente.txt", "cartes/niveau.txt"},
         1,
         {"cartes/refusee.txt:3: tile row 1: 3 tile numbers", "cartes/absente.txt: level file: cannot be opened",
          resume_fixture}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const Execution e = lance(dossier.chemin(), c.arguments);
        EXPECT_EQ(e.statut, c.statut);
        EXPECT_EQ(e.erreurs, "");
        const std::vector<std::string> vues = lignesDe(e.sortie);
        ASSERT_EQ(vues.size(), c.lignes.size()) << e.sortie;
        for (std::size_t i = 0; i < vues.size(); ++i)
            EXPECT_EQ(vues[i].rfind(c.lignes[i], 0), 0u) << vues[i];
    }
}

// A header that names the hero's sheet as the tileset: most tile numbers fall outside it, and they are
// one line, not one a cell.
TEST_F(OrpaNiveau, CheckSumsUpAWarningThatComesManyTimes) {
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    niveau(variante(0, "tilesets/Pelmur.png|48|48|4|3"));
    const Execution e = check();
    EXPECT_EQ(e.statut, 0);
    const std::vector<std::string> vues = lignesDe(e.sortie);
    ASSERT_EQ(vues.size(), 2u) << e.sortie;
    // The sheet holds one column of two 48-pixel tiles: numbers 0 and 1. Six of the twelve cells hold 2 or 3.
    EXPECT_EQ(vues[0], f + "2: warning: tile numbers not in the tileset: 6 of them: cell (2, 0) (line 2), cell (3, 0) "
                           "(line 2), cell (2, 1) (line 3) and 3 more; cell (2, 0): tile number 2 is not in the "
                           "tileset, expected 0 to 1 (\"tilesets/Pelmur.png\" holds 1 x 2 tiles of 48 x 48 pixels); "
                           "the cell shows pixels from outside the image");
    EXPECT_EQ(vues[1].rfind("cartes/niveau.txt: 4 x 3 cells", 0), 0u) << vues[1];
}

TEST_F(OrpaNiveau, CheckSaysWhereTheHeroCannotGo) {
    // 8 x 5 cells of 48 pixels; a wall down column 3 closes columns 4 to 6 off.
    outils::PlanNiveau plan{"tiles/decor.png", 48, 48, 8, 5};
    plan.bloquee = [](int x, int y) { return x == 0 || y == 0 || x == 7 || y == 4 || x == 3; };
    dossier.ecrit("cartes/niveau.txt", outils::texteNiveau(plan));
    const Execution e = check();
    EXPECT_EQ(e.statut, 0);
    EXPECT_EQ(e.sortie, f + "8: warning: unreachable cells: 9 free cells inside the outer ring that the hero never "
                            "reaches from his start: (4, 1), (5, 1), (6, 1), (4, 2), (5, 2) and 4 more; expected a way "
                            "to every free cell, or the cells blocked if nobody is to stand there\n"
                            "cartes/niveau.txt: 8 x 5 cells, 384 x 240 pixels, tiles of 48 x 48 pixels from "
                            "\"tiles/decor.png\" (2 x 2 tiles), 25 blocked cells, hero start cell (1, 1) free, the "
                            "hero reaches 6 of the 15 free cells inside the outer ring\n");
    EXPECT_EQ(lance(dossier.chemin(), {"check", "--strict", "cartes/niveau.txt"}).statut, 1);
}

// ---------------------------------------------------------------------------------------------
// preview

sf::Color melange(sf::Color dessous, sf::Color dessus) {
    const auto canal = [&](sf::Uint8 d, sf::Uint8 s) {
        return static_cast<sf::Uint8>(std::lround((s * dessus.a + d * (255 - dessus.a)) / 255.0));
    };
    return sf::Color(canal(dessous.r, dessus.r), canal(dessous.g, dessus.g), canal(dessous.b, dessus.b));
}

// What the fixture level's preview must show at pixel (px, py) when a cell is `c` pixels wide: the
// tile's colour; on a blocked cell, a 1-pixel red outline over a translucent red veil; over all of it
// a 2-pixel yellow frame inside the hero's start box, level pixels 48 to 96 on both axes.
sf::Color attendu(int px, int py, int c) {
    const sf::Color rouge(255, 0, 0);
    const int x = px / c, y = py / c;
    const int i = px - x * c, j = py - y * c;
    sf::Color couleur = couleurTuile(static_cast<unsigned>(tiles_fixture[static_cast<std::size_t>(x + 4 * y)]));
    if ((x == 3 && y == 1) || (x == 0 && y == 2)) {
        const bool bord = i == 0 || j == 0 || i == c - 1 || j == c - 1;
        couleur = bord ? rouge : melange(couleur, sf::Color(255, 0, 0, 96));
    }
    const int debut = c, fin = 2 * c; // the start box is cell (1, 1) with 48-pixel tiles
    const bool dans = px >= debut && px < fin && py >= debut && py < fin;
    const bool cadre = px < debut + 2 || px >= fin - 2 || py < debut + 2 || py >= fin - 2;
    if (dans && cadre)
        couleur = sf::Color(255, 255, 0);
    return couleur;
}

class ApercuEchelle : public OrpaNiveau, public ::testing::WithParamInterface<const char*> {};

TEST_P(ApercuEchelle, ShowsEveryCellAndItsMarks) {
    outils::assureAffichage(); // the preview needs an X server
    const double echelle = std::atof(GetParam());
    niveau(niveau_fixture);
    const Execution e = lance(dossier.chemin(), {"preview", "cartes/niveau.txt", "apercu.png", "--scale", GetParam()});
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    EXPECT_EQ(e.erreurs, "");

    sf::Image image;
    ASSERT_TRUE(image.loadFromFile((dossier.chemin() / "apercu.png").string()));
    const int c = static_cast<int>(48 * echelle);
    ASSERT_EQ(image.getSize(), sf::Vector2u(4 * c, 3 * c));
    // Blending in the driver may round a channel either way.
    int ecarts = 0;
    for (int py = 0; py < 3 * c; ++py) {
        for (int px = 0; px < 4 * c; ++px) {
            const sf::Color vu = image.getPixel(px, py);
            const sf::Color voulu = attendu(px, py, c);
            const bool proche = std::abs(vu.r - voulu.r) <= 2 && std::abs(vu.g - voulu.g) <= 2 &&
                                std::abs(vu.b - voulu.b) <= 2 && vu.a == 255;
            if (!proche && ++ecarts <= 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << "): (" << int(vu.r) << ", " << int(vu.g) << ", "
                              << int(vu.b) << ", " << int(vu.a) << "), expected (" << int(voulu.r) << ", "
                              << int(voulu.g) << ", " << int(voulu.b) << ")";
        }
    }
    EXPECT_EQ(ecarts, 0);
}

INSTANTIATE_TEST_SUITE_P(Echelles, ApercuEchelle, ::testing::Values("1", "0.5", "2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "0.5" ? std::string("moitie")
                                                                     : std::string("x") + info.param;
                         });

// Where the hero cannot go and the obstacles that do not hold him, each in its own colour: at the centre of
// every cell its veil over the tile, on its left edge its outline. A 48-pixel level with a closed room
// (blue), one of 24-pixel tiles that the hero's box walks over (orange), and one whose hero starts on a
// blocked cell, which stays red.
TEST_F(OrpaNiveau, PreviewMarksUnreachableCellsAndObstaclesThatDoNotHold) {
    outils::assureAffichage(); // the preview needs an X server
    const sf::Color rouge(255, 0, 0, 96), orange(255, 150, 0, 96), bleu(40, 90, 255, 96);
    const struct {
        const char* nom;
        unsigned tuile;
        int W, H;
        outils::RegleBlocage bloquee;
        std::function<sf::Color(int x, int y, bool bloquee)> marque; ///< alpha 0: no mark
    } cas[] = {
        {"closed room", 48, 7, 4, [](int x, int y) { return x == 0 || y == 0 || x == 6 || y == 3 || x == 3; },
         [&](int x, int, bool b) { return b        ? rouge
                                          : x >= 4 ? bleu
                                                   : sf::Color::Transparent; }},
        {"small tiles", 24, 10, 6,
         [](int x, int y) { return x == 0 || y == 0 || x == 9 || y == 5 || (x == 6 && y == 3); },
         // The hero's box is two tiles wide and high: he walks over (6, 3), and where the border guard
         // stops him, at column 8 and row 4, his box covers the ring's last column and row.
         [&](int x, int y, bool b) {
             if (!b)
                 return sf::Color::Transparent;
             const bool entree = (x == 6 && y == 3) || (y == 5 && x >= 1) || (x == 9 && y >= 1);
             return entree ? orange : rouge;
         }},
        {"start on a blocked cell", 24, 10, 6,
         [](int x, int y) { return x == 0 || y == 0 || x == 9 || y == 5 || (x == 2 && y == 2); },
         // His box covers (2, 2) from the start on: a cell he stands on from the start is not one he enters.
         [&](int x, int y, bool b) {
             if (!b)
                 return sf::Color::Transparent;
             const bool entree = (y == 5 && x >= 1) || (x == 9 && y >= 1);
             return entree ? orange : rouge;
         }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        outils::PlanNiveau plan{"tiles/decor.png", c.tuile, c.tuile, c.W, c.H};
        plan.tuile = [](int, int) { return 0; };
        plan.bloquee = c.bloquee;
        outils::ecritTileset(dossier.chemin() / "tiles" / "decor.png", 2, 2, sf::Vector2u(c.tuile, c.tuile));
        niveau(outils::texteNiveau(plan));
        fs::remove(dossier.chemin() / "apercu.png");
        const Execution e = lance(dossier.chemin(), {"preview", "cartes/niveau.txt", "apercu.png"});
        ASSERT_EQ(e.statut, 0) << e.erreurs;
        sf::Image image;
        ASSERT_TRUE(image.loadFromFile((dossier.chemin() / "apercu.png").string()));
        const int t = static_cast<int>(c.tuile);
        const auto proche = [](sf::Color a, sf::Color b) {
            return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
        };
        for (int y = 0; y < c.H; ++y) {
            for (int x = 0; x < c.W; ++x) {
                const sf::Color voile = c.marque(x, y, c.bloquee(x, y));
                const sf::Color tuile = couleurTuile(0);
                const sf::Color centre = voile.a ? melange(tuile, voile) : tuile;
                const sf::Color bord = voile.a ? sf::Color(voile.r, voile.g, voile.b) : tuile;
                EXPECT_TRUE(proche(image.getPixel(x * t + t / 2, y * t + t / 2), centre))
                    << "cell (" << x << ", " << y << ") centre";
                // The yellow frame of the start box, pixels 48 to 96, covers the edges there.
                const bool sous_le_cadre = x * t >= 48 && x * t < 96 && y * t + t / 2 >= 48 && y * t + t / 2 < 96;
                if (!sous_le_cadre) {
                    EXPECT_TRUE(proche(image.getPixel(x * t, y * t + t / 2), bord))
                        << "cell (" << x << ", " << y << ") edge";
                }
            }
        }
    }
}

struct CasRefus {
    const char* nom;
    std::string niveau;
    std::vector<std::string> arguments;
    bool affichage;
    std::string erreur; ///< a piece of standard error; "MAX" for the driver's texture limit
};

void PrintTo(const CasRefus& cas, std::ostream* os) {
    *os << cas.nom;
}

class ApercuRefuse : public OrpaNiveau, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(ApercuRefuse, SaysWhyAndWritesNothing) {
    const CasRefus& cas = GetParam();
    const bool taille = cas.erreur == "MAX";
    if (cas.affichage)
        outils::assureAffichage(); // the preview needs an X server, and the size limit is read from its driver
    niveau(cas.niveau);
    std::vector<std::string> arguments{"preview", "cartes/niveau.txt", "apercu.png"};
    arguments.insert(arguments.end(), cas.arguments.begin(), cas.arguments.end());
    const Execution e = lance(dossier.chemin(), arguments, cas.affichage);
    EXPECT_EQ(e.statut, 1);
    const std::string erreur = taille ? std::to_string(tailleTextureMax()) + " pixels per side" : cas.erreur;
    EXPECT_NE(e.erreurs.find(erreur), std::string::npos) << e.erreurs;
    EXPECT_FALSE(fs::exists(dossier.chemin() / "apercu.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Refus, ApercuRefuse,
    ::testing::Values(
        CasRefus{"refused level", variante(5, "0|0|1"), {}, true, f + "6: presence row 1: 3 fields, expected 4"},
        CasRefus{"missing tileset",
                 variante(0, "tiles/absent.png|48|48|4|3"),
                 {},
                 true,
                 f + "1: tileset path: \"tiles/absent.png\" does not exist, looked for in "},
        CasRefus{"image too large", niveau_fixture, {"--scale", "1000"}, true, "MAX"},
        CasRefus{"no X display", niveau_fixture, {}, false, "no X display"}),
    outils::nomDuCas<CasRefus>);

// The files a preview is made from are never its output, whatever name they are given.
TEST_F(OrpaNiveau, PreviewNeverWritesOverItsInputs) {
    niveau(niveau_fixture);
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    fs::create_symlink("tiles/decor.png", dossier.chemin() / "lien.png");
    const std::vector<std::string> entrees = {"cartes/niveau.txt", "tiles/decor.png", "tilesets/Pelmur.png"};
    std::vector<std::string> avant;
    for (const std::string& e : entrees)
        avant.push_back(outils::litFichier(dossier.chemin() / e));
    const struct {
        std::string sortie, role;
    } cas[] = {
        {"cartes/niveau.txt", "the level"},
        {"tiles/decor.png", "the level's tileset"},
        {"lien.png", "the level's tileset"},
        {"./tilesets/../tilesets/Pelmur.png", "the hero's sprite sheet"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sortie);
        const Execution e = lance(dossier.chemin(), {"preview", "cartes/niveau.txt", c.sortie, "--scale", "0.5"});
        EXPECT_EQ(e.statut, 1);
        EXPECT_EQ(e.erreurs, "orpa-niveau: preview: OUT.png \"" + c.sortie + "\" is " + c.role + " (\"" +
                                 (c.role == "the level"                 ? entrees[0]
                                  : c.role == "the hero's sprite sheet" ? entrees[2]
                                                                        : entrees[1]) +
                                 "\"), expected a new file or one that can be overwritten; nothing written\n");
        for (std::size_t i = 0; i < entrees.size(); ++i)
            EXPECT_TRUE(outils::litFichier(dossier.chemin() / entrees[i]) == avant[i]) << entrees[i] << " changed";
    }
}

TEST_F(OrpaNiveau, PreviewCannotWriteIntoAMissingFolder) {
    outils::assureAffichage(); // the preview needs an X server
    niveau(niveau_fixture);
    const Execution e = lance(dossier.chemin(), {"preview", "cartes/niveau.txt", "absent/apercu.png"});
    EXPECT_EQ(e.statut, 1);
    EXPECT_NE(e.erreurs.find("cannot write \"absent/apercu.png\""), std::string::npos) << e.erreurs;
}

// A level exactly as wide as the largest texture is drawn; one more cell is refused.
TEST_F(OrpaNiveau, PreviewLimitIsTheLargestTexture) {
    outils::assureAffichage(); // the preview needs an X server
    const unsigned maximum = tailleTextureMax();
    ASSERT_EQ(maximum % 32, 0u);
    ecritTileset(dossier.chemin() / "tiles" / "etroit.png", 32);
    const auto large = [&](unsigned W) {
        outils::PlanNiveau plan{"tiles/etroit.png", 32, 48, static_cast<int>(W), 3};
        plan.tuile = [](int, int) { return 0; };
        return outils::texteNiveau(plan);
    };

    niveau(large(maximum / 32));
    const Execution juste = lance(dossier.chemin(), {"preview", "cartes/niveau.txt", "apercu.png"});
    ASSERT_EQ(juste.statut, 0) << juste.erreurs;
    sf::Image image;
    ASSERT_TRUE(image.loadFromFile((dossier.chemin() / "apercu.png").string()));
    EXPECT_EQ(image.getSize(), sf::Vector2u(maximum, 144));
    fs::remove(dossier.chemin() / "apercu.png");

    niveau(large(maximum / 32 + 1));
    const Execution trop = lance(dossier.chemin(), {"preview", "cartes/niveau.txt", "apercu.png"});
    EXPECT_EQ(trop.statut, 1);
    EXPECT_NE(trop.erreurs.find(std::to_string(maximum + 32) + " x 144 pixels"), std::string::npos) << trop.erreurs;
    EXPECT_FALSE(fs::exists(dossier.chemin() / "apercu.png"));
}

// ---------------------------------------------------------------------------------------------
// Command line

struct CasLigne {
    std::vector<std::string> arguments;
    int statut;
    std::string debut; ///< how standard output (status 0) or the usage line on standard error starts
};

// Shown in the test's name and failure messages: the command line itself.
void PrintTo(const CasLigne& cas, std::ostream* os) {
    *os << "orpa-niveau";
    for (const std::string& argument : cas.arguments)
        *os << " " << argument;
}

class LigneDeCommande : public OrpaNiveau, public ::testing::WithParamInterface<CasLigne> {};

TEST_P(LigneDeCommande, HelpOrUsage) {
    const CasLigne& cas = GetParam();
    niveau(niveau_fixture);
    const Execution e = lance(dossier.chemin(), cas.arguments);
    EXPECT_EQ(e.statut, cas.statut);
    if (cas.statut == 0) {
        EXPECT_EQ(e.sortie.rfind(cas.debut, 0), 0u) << e.sortie;
        EXPECT_EQ(e.erreurs, "");
    } else {
        const std::vector<std::string> l = lignesDe(e.erreurs);
        EXPECT_TRUE(std::any_of(l.begin(), l.end(), [&](const std::string& ligne) {
            return ligne.rfind(cas.debut, 0) == 0;
        })) << e.erreurs;
        EXPECT_EQ(e.sortie, "");
    }
    EXPECT_FALSE(fs::exists(dossier.chemin() / "apercu.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Aide, LigneDeCommande,
    ::testing::Values(CasLigne{{"--help"}, 0, "usage: orpa-niveau check [--strict] FILE...\n"},
                      CasLigne{{"check", "--help"}, 0, "usage: orpa-niveau check [--strict] FILE...\n\n"},
                      // Help wins over what else is on the line, and writes no image.
                      CasLigne{{"preview", "cartes/niveau.txt", "apercu.png", "--help"},
                               0,
                               "usage: orpa-niveau preview FILE OUT.png [--scale S] [--no-marks] [--hide-layer "
                               "NAME]...\n\n"}));

INSTANTIATE_TEST_SUITE_P(
    Usage, LigneDeCommande,
    ::testing::Values(
        CasLigne{{}, 2, "usage: orpa-niveau"}, CasLigne{{"verifie"}, 2, "usage: orpa-niveau"},
        CasLigne{{"--verbose"}, 2, "usage: orpa-niveau"},
        CasLigne{{"check"}, 2, "usage: orpa-niveau check [--strict] FILE..."},
        CasLigne{{"check", "--strict=maybe", "cartes/niveau.txt"}, 2, "usage: orpa-niveau check [--strict] FILE..."},
        CasLigne{{"preview", "cartes/niveau.txt"}, 2, "usage: orpa-niveau preview"},
        CasLigne{{"preview", "cartes/niveau.txt", "apercu.png", "--scale"}, 2, "usage: orpa-niveau preview"},
        CasLigne{{"preview", "cartes/niveau.txt", "apercu.png", "--scale", "0"}, 2, "usage: orpa-niveau preview"},
        CasLigne{{"preview", "cartes/niveau.txt", "apercu.png", "--scale=-2"}, 2, "usage: orpa-niveau preview"},
        CasLigne{{"preview", "cartes/niveau.txt", "apercu.png", "--scale", "2x"}, 2, "usage: orpa-niveau preview"},
        CasLigne{{"preview", "cartes/niveau.txt", "apercu.png", "--zoom", "2"}, 2, "usage: orpa-niveau preview"}));

// The tool's usage, in its help and under a command line it cannot understand, gives each command as that
// command's own usage does, every option included.
TEST_F(OrpaNiveau, TheToolsUsageGivesEachCommandAsItsOwnUsageDoes) {
    const Execution aide = lance(dossier.chemin(), {"--help"}, false);
    const Execution sans_commande = lance(dossier.chemin(), {}, false);
    ASSERT_EQ(aide.statut, 0);
    ASSERT_EQ(sans_commande.statut, 2);
    for (const std::string commande : {"check", "preview", "export", "import"}) {
        SCOPED_TRACE(commande);
        const Execution propre = lance(dossier.chemin(), {commande, "--help"}, false);
        const std::string usage = lignesDe(propre.sortie).at(0);
        ASSERT_EQ(usage.rfind("usage: orpa-niveau " + commande + " ", 0), 0u) << usage;
        const std::string forme = usage.substr(std::string("usage: ").size());
        for (const std::string& texte : {aide.sortie, sans_commande.erreurs}) {
            const std::vector<std::string> lignes = lignesDe(texte);
            EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [&](const std::string& ligne) {
                return ligne == "usage: " + forme || ligne == "       " + forme;
            })) << "no line \"" << forme << "\" in\n" << texte;
        }
    }
}

// The project's version, the one the game's package carries; it needs no level and no display.
TEST_F(OrpaNiveau, VersionIsTheProjects) {
    const Execution e = lance(dossier.chemin(), {"--version"}, false);
    EXPECT_EQ(e.statut, 0);
    EXPECT_EQ(e.sortie, std::string("orpa-niveau ") + ORPA_VERSION + "\n");
    EXPECT_EQ(e.erreurs, "");
}

TEST_F(OrpaNiveau, PreviewHelpStatesTheSizeLimit) {
    const Execution e = lance(dossier.chemin(), {"preview", "--help"});
    EXPECT_EQ(e.statut, 0);
    EXPECT_NE(e.sortie.find("sf::Texture::getMaximumSize()"), std::string::npos) << e.sortie;
    EXPECT_NE(e.sortie.find("--scale S"), std::string::npos) << e.sortie;
}

} // namespace
