// What orpa-niveau export and import cost on a 1000 x 1000 level of 48-pixel tiles drawn from the shipped
// tileset and its catalogue (tilesets/Decor.png and Decor.tsx, copied beside the level): the real
// executable, run as an author runs it, timed from its start to its end (best of a few runs) with the
// peak memory the system reports for it. Import's time includes the check of the level it writes, which is
// also timed alone.
// The level is blocked exactly where its tiles carry bloque, so that the way back is exact, and the
// benchmark says whether the imported levels are the exported one, byte for byte.
//
//   bench_tiled [--runs N]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CatalogueTiled.hpp"
#include "DossierTemp.hpp"
#include "NiveauEssai.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path racine = ORPA_SOURCE_DIR;

struct Mesure {
    bool reussie = true;
    double secondes = 1e300;
    double mio = 0.0; ///< peak resident memory, MiB
};

// Runs orpa-niveau with `arguments` in `dossier`, its output thrown away; its time and peak memory.
Mesure lance(const fs::path& dossier, const std::vector<std::string>& arguments) {
    std::vector<std::string> mots = {ORPA_NIVEAU};
    mots.insert(mots.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& m : mots)
        argv.push_back(m.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const fs::path avant = fs::current_path();
    fs::current_path(dossier);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Mesure m;
    m.reussie = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    int etat = 0;
    rusage usage{};
    if (m.reussie)
        m.reussie = wait4(pid, &etat, 0, &usage) == pid && WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
    m.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    m.mio = static_cast<double>(usage.ru_maxrss) / 1024.0;
    fs::current_path(avant);
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

} // namespace

int main(int argc, char* argv[]) {
    int essais = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            essais = std::max(1, std::atoi(argv[i + 1]));

    outils::DossierTemp dossier;
    fs::create_directories(dossier.chemin() / "tilesets");
    for (const char* nom : {"Decor.png", "Decor.tsx"})
        fs::copy_file(racine / "tilesets" / nom, dossier.chemin() / "tilesets" / nom);
    TilesetTiled catalogue;
    std::vector<AvisTiled> avis;
    if (!litCatalogue((racine / "tilesets" / "Decor.tsx").string(), catalogue, avis)) {
        std::fprintf(stderr, "bench_tiled: cannot read tilesets/Decor.tsx\n");
        return 1;
    }
    const std::set<std::uint32_t> bloque(catalogue.tuiles_bloque.begin(), catalogue.tuiles_bloque.end());

    // Every tile of the tileset, mostly open ground as a level is (one cell in eight may show a tile that
    // blocks), blocked where the tile carries bloque and on the outer ring; the hero's start free.
    outils::PlanNiveau plan;
    plan.tileset = "tilesets/Decor.png";
    plan.largeur = plan.hauteur = 1000;
    plan.tuile = [&bloque](int x, int y) {
        const std::uint32_t h =
            (static_cast<std::uint32_t>(x) * 2654435761u) ^ (static_cast<std::uint32_t>(y) * 40503u);
        const int n = static_cast<int>((h >> 7) % 136);
        const bool ouvert = (x <= 2 && y <= 2) || (bloque.count(static_cast<std::uint32_t>(n)) && (h >> 17) % 8 != 0);
        return ouvert ? static_cast<int>((h >> 3) % 8) : n;
    };
    plan.bloquee = [&](int x, int y) {
        return x == 0 || y == 0 || x == 999 || y == 999 || bloque.count(static_cast<std::uint32_t>(plan.tuile(x, y)));
    };
    outils::ecritNiveau(dossier.chemin() / "niveau.txt", plan);

    const struct {
        const char* nom;
        std::vector<std::string> arguments;
        const char* fichier; ///< what it writes, if anything
    } etapes[] = {
        {"export to TMX", {"export", "niveau.txt", "carte.tmx"}, "carte.tmx"},
        {"export to TMJ", {"export", "niveau.txt", "carte.tmj"}, "carte.tmj"},
        {"import from TMX", {"import", "carte.tmx", "retour_tmx.txt"}, "retour_tmx.txt"},
        {"import from TMJ", {"import", "carte.tmj", "retour_tmj.txt"}, "retour_tmj.txt"},
        // What import does last, alone: the rest of import's time is its own.
        {"check alone", {"check", "retour_tmx.txt"}, nullptr},
    };
    std::printf("orpa-niveau on a 1000 x 1000 level of 48-pixel tiles from tilesets/Decor.png and its catalogue, "
                "best of %d:\n",
                essais);
    bool toutes = true;
    for (const auto& etape : etapes) {
        Mesure meilleure;
        double pic = 0.0;
        for (int e = 0; e < essais; ++e) {
            const Mesure m = lance(dossier.chemin(), etape.arguments);
            meilleure.reussie = meilleure.reussie && m.reussie;
            meilleure.secondes = std::min(meilleure.secondes, m.secondes);
            pic = std::max(pic, m.mio);
        }
        toutes = toutes && meilleure.reussie;
        char ecrit[128] = "   (the check that ends an import)";
        if (etape.fichier)
            std::snprintf(ecrit, sizeof ecrit, "   writes %s, %.1f MB", etape.fichier,
                          static_cast<double>(fs::file_size(dossier.chemin() / etape.fichier)) / 1e6);
        std::printf("  %-16s %6.2f s   peak %5.0f MiB%s%s\n", etape.nom, meilleure.secondes, pic, ecrit,
                    meilleure.reussie ? "" : "   FAILED");
    }
    const std::string niveau = outils::litFichier(dossier.chemin() / "niveau.txt");
    const bool identiques = outils::litFichier(dossier.chemin() / "retour_tmx.txt") == niveau &&
                            outils::litFichier(dossier.chemin() / "retour_tmj.txt") == niveau;
    std::printf("  the imported levels are the exported one, byte for byte: %s\n", identiques ? "yes" : "NO");
    return toutes && identiques ? 0 : 1;
}
