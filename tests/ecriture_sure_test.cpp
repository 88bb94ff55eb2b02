// Writing the files the level tool makes: never over one of its inputs, and never half.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "DossierTemp.hpp"
#include "EcritureSure.hpp"

namespace fs = std::filesystem;

namespace {

using outils::DossierTemp;
using outils::litFichier;

// Everything in the folder, so that a temporary file left behind shows.
std::vector<std::string> contenu(const fs::path& dossier) {
    // Names only, sorted, so that a test can compare the whole folder with the one file it expects
    // and any leftover temporary file makes it fail.
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier))
        noms.push_back(entree.path().filename().string());
    // directory_iterator gives no set order.
    std::sort(noms.begin(), noms.end());
    return noms;
}

// sortieSurUneEntree must answer with a non-empty reason containing " is <role> (" when the output
// resolves to an existing input file, whether it is reached through "." and "..", through a
// symbolic link or through a hard link, and with an empty string otherwise.
TEST(SortieSurUneEntree, ReconnaitLeMemeFichierSousTousSesNoms) {
    DossierTemp d;
    d.ecrit("cartes/niveau.txt", "niveau");
    d.ecrit("tiles/decor.png", "image");
    fs::create_symlink(d.chemin() / "tiles" / "decor.png", d.chemin() / "lien.png");
    fs::create_hard_link(d.chemin() / "cartes" / "niveau.txt", d.chemin() / "dur.txt");
    // The third input does not exist on disk, so writing over its path loses nothing.
    const std::vector<FichierLu> entrees{{(d.chemin() / "cartes/niveau.txt").string(), "the level"},
                                         {(d.chemin() / "tiles/decor.png").string(), "the level's tileset"},
                                         {(d.chemin() / "absente.png").string(), "the hero's sprite sheet"}};
    const struct {
        std::string sortie;
        std::string role; ///< empty: the output is none of the inputs
    } cas[] = {
        {"cartes/niveau.txt", "the level"},
        {"cartes/../cartes/./niveau.txt", "the level"},
        {"lien.png", "the level's tileset"},
        {"dur.txt", "the level"},
        {"apercu.png", ""},  // does not exist yet
        {"absente.png", ""}, // an input that does not exist either is no file to lose
        {"tiles", ""},       // a folder is no input
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sortie);
        // An empty role in the table means the expected reason is the empty string.
        const std::string raison = sortieSurUneEntree((d.chemin() / c.sortie).string(), entrees);
        if (c.role.empty())
            EXPECT_EQ(raison, "");
        else
            EXPECT_NE(raison.find(" is " + c.role + " ("), std::string::npos) << raison;
    }
}

// ecritEnEntier hands the writer a temporary path next to the output and with the same extension,
// then puts the written file in the output's place; an existing output keeps its permission bits,
// here 0640.
TEST(EcritEnEntier, RemplaceLeFichierEnGardantSesDroits) {
    DossierTemp d;
    const fs::path sortie = d.ecrit("apercu.png", "ancien");
    ASSERT_EQ(chmod(sortie.c_str(), 0640), 0);
    std::string temporaire;
    const std::string erreur = ecritEnEntier(sortie.string(), [&](const std::string& chemin) {
        temporaire = chemin;
        outils::ecritFichier(chemin, "nouveau");
        return true;
    });
    EXPECT_EQ(erreur, "");
    EXPECT_EQ(litFichier(sortie), "nouveau");
    EXPECT_EQ(fs::path(temporaire).parent_path(), sortie.parent_path()) << "renamed within its folder";
    EXPECT_EQ(fs::path(temporaire).extension(), ".png") << "the writer picks its format by the extension";
    EXPECT_EQ(fs::status(sortie).permissions() & fs::perms::all, fs::perms(0640));
    // Only the output remains; the temporary file is gone after the swap.
    EXPECT_EQ(contenu(d.chemin()), std::vector<std::string>{"apercu.png"});
}

TEST(EcritEnEntier, UnNouveauFichierALesDroitsHabituels) {
    DossierTemp d;
    // A fixed mask makes the expected bits certain: a new file's 0666 with 022 masked out gives
    // 0644.
    const mode_t masque = umask(022);
    const std::string erreur = ecritEnEntier((d.chemin() / "neuf.png").string(), [](const std::string& chemin) {
        outils::ecritFichier(chemin, "x");
        return true;
    });
    // Restored at once, so the rest of the test run keeps its own mask.
    umask(masque);
    EXPECT_EQ(erreur, "");
    EXPECT_EQ(fs::status(d.chemin() / "neuf.png").permissions() & fs::perms::all, fs::perms(0644));
}

// Writing through a symbolic link replaces its target's content and leaves the link itself a link.
TEST(EcritEnEntier, UnLienEstSuiviJusquASaCible) {
    DossierTemp d;
    const fs::path cible = d.ecrit("images/vraie.png", "ancien");
    fs::create_symlink(cible, d.chemin() / "lien.png");
    EXPECT_EQ(ecritEnEntier((d.chemin() / "lien.png").string(),
                            [](const std::string& chemin) {
                                outils::ecritFichier(chemin, "nouveau");
                                return true;
                            }),
              "");
    EXPECT_TRUE(fs::is_symlink(d.chemin() / "lien.png"));
    EXPECT_EQ(litFichier(cible), "nouveau");
}

// A writer that returns false makes the call fail with a message starting cannot write "<output>",
// with the old content kept and its temporary file removed.
TEST(EcritEnEntier, UnEchecLaisseLeFichierCommeIlEtait) {
    DossierTemp d;
    const fs::path sortie = d.ecrit("apercu.png", "ancien");
    const std::string erreur = ecritEnEntier(sortie.string(), [](const std::string& chemin) {
        outils::ecritFichier(chemin, "a moiti");
        return false;
    });
    // rfind at position 0 returning 0 checks a prefix.
    EXPECT_EQ(erreur.rfind("cannot write \"" + sortie.string() + "\"", 0), 0u) << erreur;
    EXPECT_EQ(litFichier(sortie), "ancien");
    EXPECT_EQ(contenu(d.chemin()), std::vector<std::string>{"apercu.png"});

    // With no parent folder the call fails even though the writer reports success.
    const std::string sans_dossier =
        ecritEnEntier((d.chemin() / "absent" / "apercu.png").string(), [](const std::string&) { return true; });
    EXPECT_EQ(sans_dossier.rfind("cannot write \"", 0), 0u) << sans_dossier;
}

// Killed in the middle of the write, as Ctrl+C would: the old file stays whole and the half one goes.
TEST(EcritEnEntierMort, UneInterruptionNeLaissePasDeDemiFichier) {
    DossierTemp d;
    const fs::path sortie = d.ecrit("apercu.png", "ancien");
    // Each signal is raised in a child process after half a file is written; the checks after
    // EXPECT_EXIT run in the parent once the child has died.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(ecritEnEntier(sortie.string(),
                                  [signal](const std::string& chemin) {
                                      outils::ecritFichier(chemin, "a moiti");
                                      std::raise(signal);
                                      return true;
                                  }),
                    ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(litFichier(sortie), "ancien");
        EXPECT_EQ(contenu(d.chemin()), std::vector<std::string>{"apercu.png"});
    }
}

// Under nohup a hangup is ignored: it stops neither the write nor the tool, and stays ignored after.
TEST(EcritEnEntierMort, UnSignalIgnoreLeResteDurantLEcriture) {
    // Inside the child the call must return no error, and std::signal must return SIG_IGN as the
    // previous handler, so the ignored disposition survived the write; "^$" also requires nothing
    // printed, so the error string must be empty.
    DossierTemp d;
    const fs::path sortie = d.ecrit("apercu.png", "ancien");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            const std::string erreur = ecritEnEntier(sortie.string(), [](const std::string& chemin) {
                outils::ecritFichier(chemin, "nouveau");
                std::raise(SIGHUP);
                return true;
            });
            std::cerr << erreur;
            std::exit(erreur.empty() && std::signal(SIGHUP, SIG_DFL) == SIG_IGN ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
    // The parent sees the full new content and no temporary file.
    EXPECT_EQ(litFichier(sortie), "nouveau");
    EXPECT_EQ(contenu(d.chemin()), std::vector<std::string>{"apercu.png"});
}

} // namespace
