// The installed game: `cmake --install` of this build into a staging folder, then the `orpa` launcher run from
// other folders, as a player or a level author would start it. The launcher finds the game and the shipped
// level from its own place, so the staging folder behaves as /usr does.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DossierTemp.hpp"
#include "NiveauEssai.hpp"
#include "PartieVerifiee.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using outils::Execution;
using outils::lignesDe;

// Generous: the same tests run against a build with AddressSanitizer on a busy machine.
const auto delai_max = 60s;

class Lanceur : public ::testing::Test {
protected:
    // One install for the whole run of this executable: ctest starts it once per test.
    static void SetUpTestSuite() {
        installation = std::make_unique<outils::DossierTemp>();
        const Execution e = outils::execute(ORPA_CMAKE, {"--install", ORPA_BUILD, "--prefix", prefixe().string()},
                                            installation->chemin());
        ASSERT_EQ(e.statut, 0) << e.sortie << e.erreurs;
    }
    static void TearDownTestSuite() { installation.reset(); }

    static fs::path prefixe() { return installation->chemin() / "usr"; }
    static fs::path lanceur() { return prefixe() / "games" / "orpa"; }
    static fs::path donnees() { return prefixe() / "share" / "games" / "orpa"; }

    // Runs `programme` in `dossier` to its end, with no display: the game, once started, says so and ends.
    static Execution lanceSansAffichage(const fs::path& dossier, const std::vector<std::string>& arguments = {},
                                        const fs::path& programme = lanceur()) {
        return outils::execute(programme.string(), arguments, dossier, delai_max, outils::environnement(false));
    }

    // Starts the launcher in `dossier` on a private X server, has verifie_fenetre check that the window shows
    // the level of `niveau` and close it, and returns the launcher's standard error and status.
    static Execution joue(const fs::path& dossier, const fs::path& niveau) {
        const outils::PartieVerifiee partie =
            outils::joueSousRegard(lanceur().string(), ORPA_VERIFIE_FENETRE, dossier, niveau, delai_max);
        EXPECT_EQ(partie.verification.statut, 0)
            << partie.verification.erreurs << "\nthe launcher's stderr: " << partie.jeu.erreurs;
        return partie.jeu;
    }

    // An author's folder: the shipped level and its images copied, as the manual page suggests.
    void copieLeNiveauLivre() const { fs::copy(donnees(), dossier.chemin(), fs::copy_options::recursive); }

    static std::unique_ptr<outils::DossierTemp> installation;
    outils::DossierTemp dossier;
};

std::unique_ptr<outils::DossierTemp> Lanceur::installation;

TEST_F(Lanceur, PlaysTheShippedLevelFromAFolderWithoutOne) {
    const Execution e = joue(dossier.chemin(), donnees());
    EXPECT_TRUE(e.fini);
    EXPECT_EQ(e.statut, 0) << e.erreurs;
    ASSERT_FALSE(lignesDe(e.erreurs).empty());
    EXPECT_EQ(lignesDe(e.erreurs)[0], "orpa: playing the shipped level, " + donnees().string() +
                                          "/map/base_map.txt (no map/base_map.txt in " + dossier.chemin().string() +
                                          ")");
}

// An author's own level, different from the shipped one in its first rows of tiles, is the one on screen.
TEST_F(Lanceur, PlaysTheLevelOfTheCurrentFolder) {
    copieLeNiveauLivre();
    const fs::path fichier = dossier.chemin() / "map" / "base_map.txt";
    std::vector<std::string> l = lignesDe(outils::litFichier(fichier));
    ASSERT_GT(l.size(), 3u);
    for (std::size_t i = 1; i <= 2; ++i) {
        std::string rangee;
        for (std::size_t n = 0; n < 40; ++n)
            rangee += (n ? "|" : "") + std::to_string((n + i) % 6);
        l[i] = rangee;
    }
    outils::ecritFichier(fichier, outils::joint(l));

    const Execution e = joue(dossier.chemin(), dossier.chemin());
    EXPECT_EQ(e.statut, 0) << e.erreurs;
    ASSERT_FALSE(lignesDe(e.erreurs).empty());
    EXPECT_EQ(lignesDe(e.erreurs)[0], "orpa: playing " + fichier.string() + ", the level of the current folder");
}

// A folder made by hand may hold only its level: the launcher names each image the game would miss, with the
// command that copies the shipped one, and does not start the game. Once the commands are run, it plays.
TEST_F(Lanceur, NamesTheImagesAnAuthorsFolderLacksAndHowToCopyThem) {
    const struct {
        const char* nom;
        std::string entete;
        std::vector<std::string> presents;
        std::vector<std::string> manquants;
    } cas[] = {
        {"only the level", "tilesets/Decor.png", {}, {"tilesets/Pelmur.png", "tilesets/Decor.png"}},
        {"own tileset, no hero", "art/mien.png", {"art/mien.png"}, {"tilesets/Pelmur.png"}},
        {"hero, no shipped tileset", "tilesets/Decor.png", {"tilesets/Pelmur.png"}, {"tilesets/Decor.png"}},
    };
    const std::string niveau = outils::litFichier(donnees() / "map" / "base_map.txt");
    const std::string apres_chemin = niveau.substr(niveau.find('|'));
    for (const auto& c : cas) {
        outils::DossierTemp auteur;
        auteur.ecrit("map/base_map.txt", c.entete + apres_chemin);
        for (const std::string& present : c.presents) {
            fs::create_directories(auteur.chemin() / fs::path(present).parent_path());
            fs::copy_file(donnees() / "tilesets" / "Decor.png", auteur.chemin() / present);
        }

        const Execution e = lanceSansAffichage(auteur.chemin());
        EXPECT_EQ(e.statut, 1) << c.nom;
        const std::vector<std::string> l = lignesDe(e.erreurs);
        ASSERT_EQ(l.size(), c.manquants.size()) << c.nom << ": " << e.erreurs;
        for (std::size_t i = 0; i < l.size(); ++i) {
            const std::string& image = c.manquants[i];
            const std::string commande = "mkdir -p tilesets && cp " + (donnees() / image).string() + " " + image;
            EXPECT_EQ(l[i].rfind("orpa: cannot play " + (auteur.chemin() / "map" / "base_map.txt").string() + ": " +
                                     image + " is missing (",
                                 0),
                      0u)
                << c.nom << ": " << l[i];
            ASSERT_NE(l[i].find("copy the shipped one: " + commande), std::string::npos) << c.nom << ": " << l[i];
            const Execution copie = outils::execute("/bin/sh", {"-c", commande}, auteur.chemin());
            EXPECT_EQ(copie.statut, 0) << c.nom << ": " << copie.erreurs;
        }
        // Complete now: the launcher starts the game, which finds no display here.
        const Execution ensuite = lanceSansAffichage(auteur.chemin());
        EXPECT_EQ(ensuite.statut, 1) << c.nom;
        EXPECT_EQ(lignesDe(ensuite.erreurs).at(0), "orpa: playing " +
                                                       (auteur.chemin() / "map" / "base_map.txt").string() +
                                                       ", the level of the current folder")
            << c.nom;
        EXPECT_NE(ensuite.erreurs.find("orpa: no X display"), std::string::npos) << c.nom << ": " << ensuite.erreurs;
    }
}

// A tileset that the shipped data does not have either is the game's to report, in its own words.
TEST_F(Lanceur, LeavesOtherMissingFilesToTheGame) {
    copieLeNiveauLivre();
    const fs::path fichier = dossier.chemin() / "map" / "base_map.txt";
    const std::string niveau = outils::litFichier(fichier);
    dossier.ecrit("map/base_map.txt", "art/absent.png" + niveau.substr(niveau.find('|')));
    outils::ServeurX serveur;
    const Execution e =
        outils::execute(lanceur().string(), {}, dossier.chemin(), delai_max, outils::environnementSur(serveur.nom()));
    EXPECT_EQ(e.statut, 255) << e.erreurs;
    EXPECT_NE(e.erreurs.find("map/base_map.txt:1: tileset path: \"art/absent.png\" does not exist, looked for in "),
              std::string::npos)
        << e.erreurs;
}

// A FIFO or a device in the level's place never ends a read: the launcher leaves it to the game, which says
// what it is at once.
TEST_F(Lanceur, LeavesALevelThatIsNotAFileToTheGame) {
    copieLeNiveauLivre();
    const fs::path fichier = dossier.chemin() / "map" / "base_map.txt";
    const struct {
        const char* nom;
        std::function<void()> remplace;
        const char* erreur;
    } cas[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(fichier.c_str(), 0644), 0); },
         "map/base_map.txt: level file: is not a regular file (a FIFO)"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", fichier); },
         "map/base_map.txt: level file: is not a regular file (a character device)"},
    };
    outils::ServeurX serveur;
    for (const auto& c : cas) {
        fs::remove(fichier);
        c.remplace();
        const Execution e = outils::execute(lanceur().string(), {}, dossier.chemin(), delai_max,
                                            outils::environnementSur(serveur.nom()));
        EXPECT_TRUE(e.fini) << c.nom << ": the launcher did not end";
        EXPECT_EQ(e.statut, 255) << c.nom << ": " << e.erreurs;
        EXPECT_EQ(e.erreurs.rfind("orpa: playing " + fichier.string() + ", the level of the current folder\n", 0), 0u)
            << c.nom << ": " << e.erreurs;
        EXPECT_NE(e.erreurs.find(c.erreur), std::string::npos) << c.nom << ": " << e.erreurs;
    }
}

// Reached through a link, as from a folder of one's own on the PATH, it still finds the game and its level.
TEST_F(Lanceur, FindsItsFilesThroughALink) {
    fs::create_symlink(lanceur(), dossier.chemin() / "orpa");
    const fs::path ailleurs = dossier.chemin() / "ailleurs";
    fs::create_directories(ailleurs);
    const Execution e = lanceSansAffichage(ailleurs, {}, dossier.chemin() / "orpa");
    EXPECT_EQ(e.statut, 1) << e.erreurs;
    ASSERT_EQ(lignesDe(e.erreurs).size(), 2u) << e.erreurs;
    EXPECT_EQ(lignesDe(e.erreurs)[0].rfind("orpa: playing the shipped level, " + donnees().string(), 0), 0u)
        << e.erreurs;
    EXPECT_EQ(lignesDe(e.erreurs)[1].rfind("orpa: no X display", 0), 0u) << e.erreurs;
}

TEST_F(Lanceur, AWrongCommandLineGetsTheGamesUsage) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"a.tmx", "b.tmx"}, std::vector<std::string>{"--no-such-option"}}) {
        const Execution e = lanceSansAffichage(dossier.chemin(), arguments);
        EXPECT_EQ(e.statut, 2) << e.erreurs;
        ASSERT_FALSE(lignesDe(e.erreurs).empty());
        EXPECT_EQ(lignesDe(e.erreurs).back(), "usage: orpa [--no-reload] [LEVEL]") << e.erreurs;
    }
}

TEST_F(Lanceur, AMapFromAFolderWithoutTheHeroPlaysWithTheShippedOne) {
    const fs::path ailleurs = dossier.chemin() / "ailleurs";
    fs::create_directories(ailleurs);
    const Execution e = lanceSansAffichage(ailleurs, {"carte.tmx"});
    // No display here: the launcher has said which hero it gives the game, and the game why it cannot start.
    ASSERT_EQ(lignesDe(e.erreurs).size(), 2u) << e.erreurs;
    EXPECT_EQ(lignesDe(e.erreurs)[0],
              "orpa: playing " + (ailleurs / "carte.tmx").string() + " with the shipped hero, " +
                  (donnees() / "tilesets/Pelmur.png").string());
    EXPECT_EQ(e.statut, 1) << e.erreurs;
}

} // namespace
