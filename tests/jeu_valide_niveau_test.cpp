// The game itself on a level folder, under an X server (its window opens before the level is read): a
// level that the checks refuse ends it with one line, an accepted one keeps it running.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "LimitesNiveau.hpp"
#include "NiveauEssai.hpp"
#include "PartieVerifiee.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

const std::string fichier_niveau = "map/base_map.txt";

using outils::avecLigne;
using outils::DossierTemp;
using outils::Execution;
using outils::lignesNiveau;
using outils::premieresLignes;
using outils::texteNiveau;

// Runs the game in `dossier`. A run that has not ended after `attente` is ended and reported as not
// finished.
Execution lanceJeu(const fs::path& dossier, std::chrono::milliseconds attente,
                   const std::vector<std::string>& arguments = {}) {
    outils::assureAffichage();
    return outils::execute(ORPA_BINAIRE, arguments, dossier, attente);
}

// The lines of `texte` that start with `debut`.
int lignesQuiCommencentPar(const std::string& texte, const std::string& debut) {
    std::istringstream flux(texte);
    int nombre = 0;
    for (std::string ligne; std::getline(flux, ligne);)
        nombre += ligne.rfind(debut, 0) == 0;
    return nombre;
}

struct CasJeu {
    std::string nom;
    std::string niveau; ///< map/base_map.txt; not written when empty and `sans_niveau`
    bool sans_niveau;
    bool sans_feuille;  ///< no tilesets/Pelmur.png
    std::string erreur; ///< the one line of ours expected on standard error, or its start
};

std::ostream& operator<<(std::ostream& flux, const CasJeu& cas) {
    return flux << cas.nom;
}

class JeuRefuse : public ::testing::TestWithParam<CasJeu> {};

TEST_P(JeuRefuse, ExitsWith255AndOneLine) {
    const CasJeu& cas = GetParam();
    DossierTemp dossier;
    outils::ecritTileset(dossier.chemin() / "tilesets" / "t.png", 2, 1);
    outils::ecritTileset(dossier.chemin() / "tilesets" / "etroit.png", 1, 1, sf::Vector2u(40, 40));
    if (!cas.sans_feuille)
        outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    if (!cas.sans_niveau)
        dossier.ecrit(fichier_niveau, cas.niveau);

    const Execution execution = lanceJeu(dossier.chemin(), std::chrono::seconds(60));
    ASSERT_TRUE(execution.fini) << "the game kept running on a level it should refuse";
    EXPECT_EQ(execution.statut, 255) << execution.erreurs;
    if (cas.sans_niveau) {
        // The line the game has always printed, and one on standard error that says where it looked.
        EXPECT_EQ(execution.sortie, "Erreur chargement niveau\n");
        EXPECT_EQ(lignesQuiCommencentPar(execution.erreurs, "tilesets/"), 0) << execution.erreurs;
        EXPECT_NE(execution.erreurs.find(fichier_niveau +
                                         ": level file: cannot be opened (No such file or "
                                         "directory), looked for in " +
                                         fs::canonical(dossier.chemin()).string() + ": "),
                  std::string::npos)
            << execution.erreurs;
    } else {
        EXPECT_EQ(execution.sortie, "");
        const std::string prefixe = cas.sans_feuille ? "tilesets/Pelmur.png: " : fichier_niveau + ":";
        EXPECT_EQ(lignesQuiCommencentPar(execution.erreurs, prefixe), 1) << execution.erreurs;
        EXPECT_NE(("\n" + execution.erreurs).find("\n" + cas.erreur), std::string::npos)
            << "wanted " << cas.erreur << "\ngot\n"
            << execution.erreurs;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ValidationJeu, JeuRefuse,
    ::testing::Values(
        CasJeu{"NiveauAbsent", "", true, false, ""},
        CasJeu{"FichierVide", "", false, false, "map/base_map.txt:1: header: the file is empty, expected "},
        CasJeu{"DepartHorsDuTerrain", texteNiveau({"tilesets/t.png", 8, 8, 5, 5}), false, false,
               "map/base_map.txt:1: hero start: pixel (48, 48) falls on column 6, row 6 with 8 x 8 tiles"},
        CasJeu{"PresencesCourtes", premieresLignes(lignesNiveau({"tilesets/t.png", 48, 48, 5, 5}), 9), false, false,
               "map/base_map.txt:10: presence row 3: missing, the file ends after line 9"},
        CasJeu{"TilesetPlusEtroitQuUneTile", texteNiveau({"tilesets/etroit.png", 48, 48, 5, 5}), false, false,
               "map/base_map.txt:1: tileset path: \"tilesets/etroit.png\" is 40 pixels wide, expected at least one "
               "tile width, 48 pixels\n"},
        CasJeu{"TilesetAbsent", texteNiveau({"tilesets/absent.png", 48, 48, 5, 5}), false, false,
               "map/base_map.txt:1: tileset path: \"tilesets/absent.png\" does not exist, looked for in "},
        CasJeu{"FeuilleDuHerosAbsente", texteNiveau({"tilesets/t.png", 48, 48, 5, 5}), false, true,
               "tilesets/Pelmur.png: hero sprite sheet: the image cannot be loaded, expected an image of at least "
               "72 x 128 pixels"}),
    outils::nomDuCas<CasJeu>);

// What a player may have behind the level's name, or in place of the hero's sheet, or no display at all:
// the game ends promptly, with one line that says what is wrong, never hangs, never fills memory.
struct CasHostile {
    std::string nom;
    /// Makes the folder's level (and whatever else); may start a process that must outlive the run.
    std::function<std::unique_ptr<outils::Processus>(const DossierTemp&)> prepare;
    bool affichage; ///< false: the game is started without this test's DISPLAY
    int statut;
    std::string erreur;               ///< the start of the one line expected on standard error
    std::string autre_affichage = {}; ///< without this test's display, DISPLAY set to this one
};

std::ostream& operator<<(std::ostream& flux, const CasHostile& cas) {
    return flux << cas.nom;
}

const std::string niveau_valide = texteNiveau({"tilesets/t.png", 48, 48, 5, 5});

std::unique_ptr<outils::Processus> niveauValide(const DossierTemp& d) {
    d.ecrit(fichier_niveau, niveau_valide);
    return nullptr;
}

std::unique_ptr<outils::Processus> fifo(const DossierTemp& d, bool avec_ecrivain) {
    fs::create_directories(d.chemin() / "map");
    if (mkfifo((d.chemin() / fichier_niveau).c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed");
    if (!avec_ecrivain)
        return nullptr;
    // A writer that would feed the game for ever, were it ever to open the FIFO.
    return std::make_unique<outils::Processus>(
        "/bin/sh", std::vector<std::string>{"-c", "exec yes > " + fichier_niveau}, d.chemin());
}

std::unique_ptr<outils::Processus> feuille(const DossierTemp& d, sf::Vector2u taille) {
    niveauValide(d);
    outils::ecritFeuilleHeros(d.chemin() / "tilesets" / "Pelmur.png", outils::FeuilleHeros{taille});
    return nullptr;
}

class JeuHostile : public ::testing::TestWithParam<CasHostile> {};

TEST_P(JeuHostile, EndsPromptlyWithOneLine) {
    const CasHostile& cas = GetParam();
    DossierTemp dossier;
    outils::ecritTileset(dossier.chemin() / "tilesets" / "t.png", 2, 1);
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    const std::unique_ptr<outils::Processus> autre = cas.prepare(dossier);
    if (cas.affichage)
        outils::assureAffichage();
    const Execution execution =
        outils::execute(ORPA_BINAIRE, {}, dossier.chemin(), std::chrono::seconds(60),
                        cas.autre_affichage.empty() ? outils::environnement(cas.affichage)
                                                    : outils::environnementSur(cas.autre_affichage));
    ASSERT_TRUE(execution.fini) << "the game did not end";
    EXPECT_EQ(execution.statut, cas.statut) << execution.erreurs;
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(lignesQuiCommencentPar(execution.erreurs, cas.erreur), 1) << execution.erreurs;
    EXPECT_EQ(execution.erreurs.find("Aborted"), std::string::npos) << execution.erreurs;
}

INSTANTIATE_TEST_SUITE_P(
    ValidationJeu, JeuHostile,
    ::testing::Values(
        CasHostile{"DevZero",
                   [](const DossierTemp& d) {
                       fs::create_directories(d.chemin() / "map");
                       fs::create_symlink("/dev/zero", d.chemin() / fichier_niveau);
                       return std::unique_ptr<outils::Processus>();
                   },
                   true, 255,
                   "map/base_map.txt: level file: is not a regular file (a character device), expected a level text "
                   "file"},
        CasHostile{"FifoSansEcrivain", [](const DossierTemp& d) { return fifo(d, false); }, true, 255,
                   "map/base_map.txt: level file: is not a regular file (a FIFO)"},
        CasHostile{"FifoAvecEcrivain", [](const DossierTemp& d) { return fifo(d, true); }, true, 255,
                   "map/base_map.txt: level file: is not a regular file (a FIFO)"},
        CasHostile{"Dossier",
                   [](const DossierTemp& d) {
                       fs::create_directories(d.chemin() / fichier_niveau);
                       return std::unique_ptr<outils::Processus>();
                   },
                   true, 255, "map/base_map.txt: level file: is a directory, expected a level text file"},
        // A level followed by zeros up to one byte past the largest a level can be: never read.
        CasHostile{"UnOctetDeTrop",
                   [](const DossierTemp& d) {
                       fs::resize_file(d.ecrit(fichier_niveau, niveau_valide), limites_niveau::octets_max + 1);
                       return std::unique_ptr<outils::Processus>();
                   },
                   true, 255,
                   "map/base_map.txt: level file: is more than 61520604 bytes long, expected at most 61520604 "
                   "bytes, the size of the largest level the game accepts"},
        CasHostile{"MarqueDOrdreDesOctets",
                   [](const DossierTemp& d) {
                       d.ecrit(fichier_niveau, "\xEF\xBB\xBF" + niveau_valide);
                       return std::unique_ptr<outils::Processus>();
                   },
                   true, 255,
                   "map/base_map.txt:1: header: starts with a UTF-8 byte-order mark (bytes EF BB BF), expected the "
                   "tileset path at the very start"},
        CasHostile{"FeuilleDuHerosTropBasse",
                   [](const DossierTemp& d) {
                       return feuille(d, {72, 96});
                   },
                   true, 255,
                   "tilesets/Pelmur.png: hero sprite sheet: 72 x 96 pixels, expected at least 72 x 128 pixels (3 "
                   "columns and 4 rows of 24 x 32 frames)"},
        CasHostile{"FeuilleDuHerosTropPetite",
                   [](const DossierTemp& d) {
                       return feuille(d, {48, 64});
                   },
                   true, 255,
                   "tilesets/Pelmur.png: hero sprite sheet: 48 x 64 pixels, expected at least 72 x 128 pixels"},
        CasHostile{"SansAffichage", niveauValide, false, 1,
                   "orpa: no X display (DISPLAY is not set); the game needs a graphical session"},
        // A display that nothing serves, as a stale DISPLAY of a closed session would give.
        CasHostile{"AffichageSansServeur", niveauValide, false, 1,
                   "orpa: cannot open the X display \":4095\"; the game needs a graphical session", ":4095"}),
    outils::nomDuCas<CasHostile>);

// A mistake in the checks would refuse good levels too: the game must still draw the level and keep running
// until its window is closed.
TEST(ValidationJeu, AcceptedLevelIsDrawnAndRunsUntilClosed) {
    DossierTemp dossier;
    outils::ecritTileset(dossier.chemin() / "tilesets" / "t.png", 2, 1);
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    dossier.ecrit(fichier_niveau, avecLigne(lignesNiveau({"tilesets/t.png", 48, 48, 8, 6}), 8, "0|1|0|0|0|0|0|0|"));
    const outils::PartieVerifiee partie = outils::joueSousRegard(ORPA_BINAIRE, ORPA_VERIFIE_FENETRE, dossier.chemin(),
                                                                 dossier.chemin(), std::chrono::seconds(60));
    EXPECT_EQ(partie.verification.statut, 0)
        << partie.verification.erreurs << "\nthe game's stderr: " << partie.jeu.erreurs;
    const Execution& execution = partie.jeu;
    EXPECT_TRUE(execution.fini) << "the game did not end when its window was closed";
    EXPECT_EQ(execution.statut, 0) << execution.erreurs;
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(execution.erreurs.find("map/base_map.txt"), std::string::npos) << execution.erreurs;
}

// The command line: a wrong use is told in a line and the usage, with status 2, before any window opens.
TEST(LigneCommandeJeu, AWrongUseGivesTheUsageAndStatus2) {
    DossierTemp dossier;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"a.tmx", "b.tmx"}, std::vector<std::string>{"--vite"}}) {
        const Execution execution = lanceJeu(dossier.chemin(), std::chrono::seconds(60), arguments);
        EXPECT_EQ(execution.statut, 2) << execution.erreurs;
        EXPECT_EQ(lignesQuiCommencentPar(execution.erreurs, "orpa: "), 1) << execution.erreurs;
        EXPECT_NE(execution.erreurs.find("\nusage: orpa [--no-reload] [LEVEL]\n"), std::string::npos) << execution.erreurs;
    }
    const Execution aide = lanceJeu(dossier.chemin(), std::chrono::seconds(60), {"--help"});
    EXPECT_EQ(aide.statut, 0);
    EXPECT_EQ(aide.sortie.rfind("usage: orpa [--no-reload] [LEVEL]\n", 0), 0u) << aide.sortie;
}

// A map the game cannot play is refused in one line of the usual form, with status 255, whatever folder it is in.
TEST(LigneCommandeJeu, AMapTheGameCannotPlayIsRefusedInOneLine) {
    DossierTemp dossier;
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    dossier.ecrit("cartes/infinie.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" width="4" height="4" tilewidth="16" tileheight="16" infinite="1">
</map>
)");
    const Execution execution =
        lanceJeu(dossier.chemin(), std::chrono::seconds(60), {"cartes/infinie.tmx"});
    ASSERT_TRUE(execution.fini);
    EXPECT_EQ(execution.statut, 255) << execution.erreurs;
    EXPECT_EQ(lignesQuiCommencentPar(execution.erreurs, "cartes/infinie.tmx:"), 1) << execution.erreurs;
    EXPECT_NE(execution.erreurs.find("cartes/infinie.tmx:2: map: infinite, expected a map of fixed size"),
              std::string::npos)
        << execution.erreurs;
}

// A start the author placed on an obstacle is refused by the game, in one line naming the object.
TEST(LigneCommandeJeu, ADepartOnABlockedCellIsRefusedInOneLine) {
    DossierTemp dossier;
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets" / "Pelmur.png");
    outils::ecritTileset(dossier.chemin() / "cartes" / "sol.png", 2, 1, sf::Vector2u(16, 16));
    dossier.ecrit("cartes/c.tmx", R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" width="6" height="5" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="sol" tilewidth="16" tileheight="16" tilecount="2" columns="2">
  <image source="sol.png" width="32" height="16"/>
 </tileset>
 <layer name="sol" width="6" height="5"><data encoding="csv">1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1</data></layer>
 <objectgroup name="Collision" visible="0"><object id="1" x="36" y="36" width="4" height="4"/></objectgroup>
 <objectgroup name="joueur"><object id="2" name="depart" x="32" y="28"><point/></object></objectgroup>
</map>
)");
    const Execution execution = lanceJeu(dossier.chemin(), std::chrono::seconds(60), {"cartes/c.tmx"});
    ASSERT_TRUE(execution.fini);
    EXPECT_EQ(execution.statut, 255) << execution.erreurs;
    EXPECT_NE(execution.erreurs.find("cartes/c.tmx:8: object \"depart\": the hero starts on blocked cell (2, 2), "
                                     "expected a start on free cells"),
              std::string::npos)
        << execution.erreurs;
}

} // namespace
