// The level checks on their own: every refused level's first error, its line and what it says; the
// accepted quirks and their warnings; the tileset check. No window and no X server.

#include <gtest/gtest.h>

#include <SFML/System/Vector2.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "ValideNiveau.hpp"
#include "outils_test.hpp"

namespace {

const std::string fichier_niveau = "map/base_map.txt";

using outils::avecLigne;
using outils::DossierTemp;
using outils::joint;
using outils::lignesNiveau;
using outils::premieresLignes;
using outils::texteNiveau;

// Writes the text to a fresh temporary folder, loads it through ArrayMap::genereMap, and returns
// what verifieNiveau finds. The result is built before the folder is destroyed at the end of the
// function.
std::vector<ProblemeNiveau> verifieTexte(const std::string& texte) {
    DossierTemp dossier;
    ArrayMap carte;
    carte.genereMap(dossier.ecrit("niveau.txt", texte).string());
    return verifieNiveau(carte);
}

// Joins the formatted problems on indented lines for failure messages; an empty list gives an
// empty string.
std::string liste(const std::vector<ProblemeNiveau>& problemes) {
    std::string texte;
    for (const ProblemeNiveau& p : problemes)
        texte += "\n  " + formateProbleme(fichier_niveau, p);
    return texte;
}

// Points into the given vector at its first problem that is not a warning, or returns nullptr when
// every problem is a warning or there are none. The pointer lives only as long as that vector.
const ProblemeNiveau* premiereErreur(const std::vector<ProblemeNiveau>& problemes) {
    for (const ProblemeNiveau& p : problemes)
        if (!p.avertissement)
            return &p;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Refused levels: the first error, its line, and what it says.

struct CasRefuse {
    std::string nom;
    std::string texte;
    int ligne;
    std::string fragment; ///< the start of what must follow "<file>:<line>: "
};

// Lets gtest print a failing parameter by its name alone.
std::ostream& operator<<(std::ostream& flux, const CasRefuse& cas) {
    return flux << cas.nom;
}

std::vector<CasRefuse> casRefuses() {
    const auto base = lignesNiveau({"t.png", 48, 48, 5, 5});
    // The five header field names, spelled out after "expected" in every header error.
    const std::string entete_attendu = "tileset path|tile width|tile height|W|H";
    return {
        {"EnteteQuatreChamps", avecLigne(base, 0, "t.png|48|48|5"), 1,
         "header: 4 fields, expected 5: " + entete_attendu},
        {"PremiereLigneVide", avecLigne(base, 0, ""), 1, "header: empty line, expected " + entete_attendu},
        {"FichierVide", "", 1, "header: the file is empty, expected " + entete_attendu},
        {"CheminVide", avecLigne(base, 0, "|48|48|5|5"), 1,
         "tileset path: empty, expected the path of the tileset image"},
        {"ChampEnteteSansChiffre", avecLigne(base, 0, "t.png|abc|48|5|5"), 1,
         "tile width: \"abc\" is not a number, expected a whole number of pixels"},
        {"ChampEnteteHors32Bits", avecLigne(base, 0, "t.png|48|48|5|99999999999"), 1,
         "H: \"99999999999\" is out of range, expected a whole number from -2147483648 to 2147483647"},
        {"RetourChariotDansUnChamp", avecLigne(base, 0, "t.png|48|48|x\ry|5"), 1,
         "W: \"x\\x0dy\" is not a number, expected a whole number of cells"},
        {"ChampTileSansChiffre", avecLigne(base, 2, "1|x|1|1|1"), 3,
         "cell (1, 1): tile number \"x\" is not a number, expected a whole number"},
        {"ChampTileHors32Bits", avecLigne(base, 1, "2147483648|1|1|1|1"), 2,
         "cell (0, 0): tile number \"2147483648\" is out of range, expected a whole number from -2147483648 to "
         "2147483647"},
        {"LargeurTileNulle", avecLigne(base, 0, "t.png|0|48|5|5"), 1, "tile width: 0, expected 1 to 4096 pixels"},
        {"HauteurTileNegative", avecLigne(base, 0, "t.png|48|-48|5|5"), 1,
         "tile height: -48, expected 1 to 4096 pixels"},
        {"LargeurTileAuDelaDe4096", avecLigne(base, 0, "t.png|4097|48|5|5"), 1,
         "tile width: 4097, expected 1 to 4096 pixels"},
        // 4096 is a tile size the header takes: only the hero's start refuses it.
        {"LargeurTile4096", avecLigne(base, 0, "t.png|4096|48|5|5"), 1, "hero start: pixel (48, 48) falls on column"},
        // 1-pixel tiles pass, and the start's column 48 is W - 2: only the rows are missing.
        {"Tiles1PixelDepartSurLaColonneWMoins2", "t.png|1|1|50|50\n", 2, "tile row 0: missing"},
        {"WNegatif", avecLigne(base, 0, "t.png|48|48|-3|5"), 1,
         "W: -3, expected at least 3 cells (the hero walks inside the outer ring)"},
        {"HNul", avecLigne(base, 0, "t.png|48|48|5|0"), 1, "H: 0, expected at least 3 cells"},
        {"DeuxCasesDeLarge", texteNiveau({"t.png", 48, 48, 2, 5}), 1, "W: 2, expected at least 3 cells"},
        {"TropDeCases", "t.png|48|48|3000|3000\n", 1,
         "W x H: 3000 x 3000 = 9000000 cells, expected at most 4194304 (2048 x 2048)"},
        // 2^32 cells: a 32-bit product would wrap to 0 and let it through.
        {"CasesQuiDebordent32Bits", "t.png|48|48|65536|65536\n", 1, "W x H: 65536 x 65536 = 4294967296 cells"},
        {"UneColonneDePlusQue2048x2048", "t.png|48|48|2049|2048\n", 1, "W x H: 2049 x 2048 = 4196352 cells"},
        {"UneCaseDeTrop", "t.png|48|48|838861|5\n", 1,
         "W x H: 838861 x 5 = 4194305 cells, expected at most 4194304 (2048 x 2048)"},
        // At the ceiling itself the header passes, and the missing rows are what is refused.
        {"Exactement2048x2048", "t.png|48|48|2048|2048\n", 2, "tile row 0: missing, the file ends after line 1"},
        {"PixelsQuiDebordent32Bits", "t.png|4096|48|1048576|3\n", 1,
         "W x tile width: 1048576 x 4096 = 4294967296 pixels, expected at most 16777216"},
        {"UneColonneDeTropEnLargeur", "t.png|48|48|349526|3\n", 1,
         "W x tile width: 349526 x 48 = 16777248 pixels, expected at most 16777216"},
        {"JusteAssezDePixels", "t.png|48|48|349525|3\n", 2, "tile row 0: missing"},
        {"Exactement2Puissance24PixelsEnLargeur", "t.png|32|48|524288|3\n", 2, "tile row 0: missing"},
        {"Exactement2Puissance24PixelsEnHauteur", "t.png|48|32|3|524288\n", 2, "tile row 0: missing"},
        {"UnSeulPixelDeTrop", "t.png|97|48|172961|3\n", 1,
         "W x tile width: 172961 x 97 = 16777217 pixels, expected at most 16777216"},
        {"TrenteDeuxPixelsDeTropEnHauteur", "t.png|48|32|3|524289\n", 1,
         "H x tile height: 524289 x 32 = 16777248 pixels"},
        {"LigneDeTilesCourte", avecLigne(base, 3, "1|1|1|1"), 4, "tile row 2: 4 tile numbers, expected 5 (W)"},
        {"LignesDeTilesManquantes", premieresLignes(base, 4), 5,
         "tile row 3: missing, the file ends after line 4, expected 5 tile rows (H) of 5 tile numbers"},
        {"LigneDePresencesCourte", avecLigne(base, 7, "0|0|0|0"), 8, "presence row 1: 4 fields, expected 5 (W)"},
        {"SansPresences", premieresLignes(base, 6), 7,
         "presence row 0: missing, the file ends after line 6, expected 5 presence rows (H) of 5 fields"},
        {"Tiles8PixelsSur5x5", texteNiveau({"t.png", 8, 8, 5, 5}), 1,
         "hero start: pixel (48, 48) falls on column 6, row 6 with 8 x 8 tiles, expected columns 1 to 3 and rows 1 "
         "to 3, inside the outer ring"},
        {"Tiles12PixelsSur5x5", texteNiveau({"t.png", 12, 12, 5, 5}), 1,
         "hero start: pixel (48, 48) falls on column 4"},
        {"Tiles64Pixels", texteNiveau({"t.png", 64, 64, 5, 5}), 1,
         "hero start: pixel (48, 48) falls on column 0.75, row 0.75 with 64 x 64 tiles"},
        {"DepartSousLaDerniereLigne", texteNiveau({"t.png", 48, 8, 5, 7}), 1,
         "hero start: pixel (48, 48) falls on column 1, row 6 with 48 x 8 tiles, expected columns 1 to 3 and rows 1 "
         "to 5"},
    };
}

// Fixture without state; each CasRefuse becomes one test.
class NiveauRefuse : public ::testing::TestWithParam<CasRefuse> {};

// Needs at least one error. The first error, with any warnings before it skipped, must carry the
// case's line, and its formatted text must start with the prefix and the fragment, contain ",
// expected " and fit on one line.
TEST_P(NiveauRefuse, FirstErrorSaysWhereAndWhatWasExpected) {
    const CasRefuse& cas = GetParam();
    const std::vector<ProblemeNiveau> problemes = verifieTexte(cas.texte);
    ASSERT_TRUE(contientErreur(problemes)) << liste(problemes);
    const ProblemeNiveau* erreur = premiereErreur(problemes);
    EXPECT_EQ(erreur->ligne, cas.ligne) << liste(problemes);
    const std::string ligne = formateProbleme(fichier_niveau, *erreur);
    const std::string debut = fichier_niveau + ":" + std::to_string(cas.ligne) + ": ";
    // rfind from position 0 can only match at the start, so it returns 0 exactly when the text
    // begins with the expected prefix.
    EXPECT_EQ(ligne.rfind(debut + cas.fragment, 0), 0u) << ligne;
    EXPECT_NE(ligne.find(", expected "), std::string::npos) << ligne;
    // Input carriage returns, as in RetourChariotDansUnChamp, must appear escaped as \x0d and
    // never split the message.
    EXPECT_EQ(ligne.find_first_of("\r\n"), std::string::npos) << "one line only";
}

// casRefuses() is called once here to build the suite; each case becomes one test named through
// outils::nomDuCas.
INSTANTIATE_TEST_SUITE_P(Validation, NiveauRefuse, ::testing::ValuesIn(casRefuses()), outils::nomDuCas<CasRefuse>);

// ---------------------------------------------------------------------------------------------
// Accepted levels, quirks of the format included; some earn a warning for the level checker.

struct CasAccepte {
    std::string nom;
    std::string texte;
    std::string avertissement; ///< a warning line must start with this; empty: no problem at all
};

std::ostream& operator<<(std::ostream& flux, const CasAccepte& cas) {
    return flux << cas.nom;
}

// long_court makes tile row 1 six numbers long and row 2 four, so the total stays 25 for 5 x 5.
// ligne_en_trop appends a twelfth line after the eleven of base. lettres puts letters after
// numbers in the header and in a tile number.
std::vector<CasAccepte> casAcceptes() {
    const auto base = lignesNiveau({"t.png", 48, 48, 5, 5});
    auto long_court = base;
    long_court[1] = "1|1|1|1|1|1";
    long_court[2] = "1|1|1|1";
    auto ligne_en_trop = base;
    ligne_en_trop.push_back("0|0");
    auto lettres = base;
    lettres[0] = "t.png|48px|48|5a|5";
    lettres[1] = "7a|1|1|1|1";
    // DerniereLigneSansSautDeLigne drops only the final character of the joined text.
    return {
        {"BienForme", joint(base), ""},
        {"FinsDeLigneCRLF", joint(base, "\r\n"), ""},
        {"DerniereLigneSansSautDeLigne", joint(base).substr(0, joint(base).size() - 1), ""},
        {"PlusPetitNiveau3x3", texteNiveau({"t.png", 48, 48, 3, 3}), ""},
        {"DepartSurLaColonneWMoins2", texteNiveau({"t.png", 16, 16, 5, 5}), ""},
        {"BlancsDansLeChemin", avecLigne(base, 0, "  mes tuiles/t 1.png |48|48|5|5"), ""},
        {"NombresSuivisDeLettres", joint(lettres), ""},
        {"BarreEnFinDeLigneDePresences", avecLigne(base, 7, "0|0|0|0|0|"),
         "map/base_map.txt:8: warning: presence row 1: "
         "6 fields, expected 5 (W); the cells after "
         "it shift"},
        // Only the total counts: a long row makes up for a short one, with a warning on each.
        {"LigneLongueEtLigneCourte", joint(long_court),
         "map/base_map.txt:3: warning: tile row 1: 4 tile numbers, expected 5 (W); the cells after it shift"},
        {"LigneApresLesPresences", joint(ligne_en_trop),
         "map/base_map.txt:12: warning: after presence row 4: 1 more line, expected none; the game never reads them"},
    };
}

class NiveauAccepte : public ::testing::TestWithParam<CasAccepte> {};

// No case may hold an error. An empty expected warning requires an empty problem list; otherwise
// at least one formatted problem must start with the warning, and other warnings may appear
// alongside it.
TEST_P(NiveauAccepte, HasNoError) {
    const CasAccepte& cas = GetParam();
    const std::vector<ProblemeNiveau> problemes = verifieTexte(cas.texte);
    EXPECT_FALSE(contientErreur(problemes)) << liste(problemes);
    if (cas.avertissement.empty()) {
        EXPECT_TRUE(problemes.empty()) << liste(problemes);
    } else {
        bool trouve = false;
        for (const ProblemeNiveau& p : problemes)
            trouve = trouve || formateProbleme(fichier_niveau, p).rfind(cas.avertissement, 0) == 0;
        EXPECT_TRUE(trouve) << "wanted " << cas.avertissement << liste(problemes);
    }
}

INSTANTIATE_TEST_SUITE_P(Validation, NiveauAccepte, ::testing::ValuesIn(casAcceptes()), outils::nomDuCas<CasAccepte>);

TEST(Validation, ListsEveryProblemInFileOrder) {
    auto lignes = lignesNiveau({"t.png", 48, 48, 5, 5});
    lignes[9] = "0|0|0";       // line 10: short presence row, the level's error on the grid
    lignes[4] = "1|1|1|1|x";   // line 5: unreadable tile number
    lignes[2] = "1|1|1|1|1|1"; // line 3: long tile row, only a warning
    const std::vector<ProblemeNiveau> problemes = verifieTexte(joint(lignes));
    // Exactly three problems: one warning and two errors.
    ASSERT_EQ(problemes.size(), 3u) << liste(problemes);
    EXPECT_EQ(problemes[0].ligne, 3);
    EXPECT_TRUE(problemes[0].avertissement);
    EXPECT_EQ(problemes[1].lieu, "cell (4, 3)");
    EXPECT_FALSE(problemes[1].avertissement);
    EXPECT_EQ(problemes[2].ligne, 10);
    EXPECT_EQ(problemes[2].lieu, "presence row 3");
    EXPECT_FALSE(problemes[2].avertissement);
}

// A file that cannot be opened yields one problem whose formatted form has no line number, only
// "x.txt: ", with the system's reason in brackets. genereMap's stdout is captured and discarded.
TEST(Validation, UnopenedFileIsOneProblemWithoutLine) {
    ArrayMap carte;
    testing::internal::CaptureStdout();
    carte.genereMap("/nonexistent/orpa/level.txt");
    testing::internal::GetCapturedStdout();
    const std::vector<ProblemeNiveau> problemes = verifieNiveau(carte);
    ASSERT_EQ(problemes.size(), 1u);
    EXPECT_EQ(formateProbleme("x.txt", problemes[0]),
              "x.txt: level file: cannot be opened (No such file or directory), expected a readable text file");
}

// verifieTileset judges an image size against the header's 48-pixel tiles. A 0 x 0 size is
// reported as a missing file, a width below 48 as an error, and a height below 48 only as a
// warning.
TEST(Validation, TilesetMustHoldOneTileWidth) {
    ArrayMap carte;
    DossierTemp dossier;
    // The level is loaded once; between cases only the image size handed to verifieTileset
    // changes.
    carte.genereMap(dossier.ecrit("niveau.txt", texteNiveau({"tilesets/etroit.png", 48, 48, 5, 5})).string());
    const struct {
        sf::Vector2u taille;
        bool erreur;
        std::string debut; ///< first problem's line; empty: no problem
    } cas[] = {
        {{0, 0},
         true,
         "map/base_map.txt:1: tileset path: \"tilesets/etroit.png\" does not exist, looked for in "},
        {{40, 40},
         true,
         "map/base_map.txt:1: tileset path: \"tilesets/etroit.png\" is 40 pixels wide, expected at least one tile "
         "width, 48 pixels"},
        {{47, 96}, true, "map/base_map.txt:1: tileset path: \"tilesets/etroit.png\" is 47 pixels wide"},
        {{48, 48}, false, ""},
        {{96, 20}, false, "map/base_map.txt:1: warning: tileset path: \"tilesets/etroit.png\" is 20 pixels high"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.taille.x) + " x " + std::to_string(c.taille.y));
        // Every case holds an error or a warning except 48 x 48, one tile exactly, which must give
        // no problem at all.
        const std::vector<ProblemeNiveau> problemes = verifieTileset(carte, c.taille);
        EXPECT_EQ(contientErreur(problemes), c.erreur);
        if (c.debut.empty()) {
            EXPECT_TRUE(problemes.empty()) << liste(problemes);
        } else {
            ASSERT_FALSE(problemes.empty());
            EXPECT_EQ(formateProbleme(fichier_niveau, problemes[0]).rfind(c.debut, 0), 0u)
                << formateProbleme(fichier_niveau, problemes[0]);
        }
    }

    // What main hands it after the grid refused the image: the size read from the file itself.
    EXPECT_EQ(tailleImage(outils::ecritTileset(dossier.chemin() / "etroit.png", 1, 1, sf::Vector2u(40, 30)).string()),
              sf::Vector2u(40, 30));
    // A file that cannot be read gives 0 x 0, the size the first case reports as a missing
    // tileset.
    EXPECT_EQ(tailleImage((dossier.chemin() / "absent.png").string()), sf::Vector2u(0, 0));
}

TEST(Validation, ReportsOnlyTheFirstErrorAndNeverAWarning) {
    const std::vector<ProblemeNiveau> problemes = {
        {3, "tile row 1", "6 tile numbers, expected 5 (W)", true},
        {5, "cell (4, 3)", "first error", false},
        {9, "presence row 2", "second error", false},
    };
    std::ostringstream flux;
    EXPECT_TRUE(signalePremiereErreur(problemes, "niveau.txt", flux));
    EXPECT_EQ(flux.str(), "niveau.txt:5: cell (4, 3): first error\n");

    std::ostringstream rien;
    EXPECT_FALSE(signalePremiereErreur({problemes[0]}, "niveau.txt", rien));
    EXPECT_EQ(rien.str(), "");
}

} // namespace
