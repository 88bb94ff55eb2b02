// What the analysis of where the hero can go costs on the largest level the game accepts: 2048 x 2048
// cells of 48 pixels, its interior open but for scattered obstacles and a few walls with gaps, read from
// a file as the level tool reads it. Prints the time of the analysis (best of a few runs), the positions
// it found, and the process's peak memory.
//
//   bench_accessibilite [--runs N]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "ValideNiveau.hpp"

namespace fs = std::filesystem;

namespace {

double megaOctetsPic() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A 2048 x 2048 level: the outer ring blocked, one cell in seven scattered blocked, and every 64th
// column a wall with a gap every 16 rows.
void ecritNiveau(const fs::path& chemin) {
    const int W = 2048, H = 2048;
    std::ofstream sortie(chemin, std::ios::binary);
    sortie << "absent.png|48|48|" << W << '|' << H << '\n';
    std::string ligne;
    for (int x = 0; x < W; ++x)
        ligne += x ? "|0" : "0";
    for (int y = 0; y < H; ++y)
        sortie << ligne << '\n';
    std::uint32_t graine = 12345u;
    for (int y = 0; y < H; ++y) {
        ligne.clear();
        for (int x = 0; x < W; ++x) {
            graine = graine * 1664525u + 1013904223u;
            const bool bord = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            const bool mur = x % 64 == 32 && y % 16 != 8;
            const bool epars = (graine >> 24) % 7 == 0 && !(x <= 2 && y <= 2);
            ligne += (x ? "|" : "");
            ligne += bord || mur || epars ? '1' : '0';
        }
        sortie << ligne << '\n';
    }
}

} // namespace

int main(int argc, char* argv[]) {
    int essais = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            essais = std::max(1, std::atoi(argv[i + 1]));

    const fs::path dossier = fs::temp_directory_path() / ("orpa_bench_" + std::to_string(getpid()));
    fs::create_directories(dossier);
    const fs::path fichier = dossier / "niveau.txt";
    ecritNiveau(fichier);
    ArrayMap carte;
    carte.genereMap(fichier.string());
    fs::remove_all(dossier);
    if (contientErreur(verifieNiveau(carte))) {
        std::fprintf(stderr, "bench_accessibilite: the level was refused\n");
        return 1;
    }
    const std::vector<bool> presences = carte.getPresences();
    const double avant = megaOctetsPic();

    double meilleur = 1e300;
    Accessibilite analyse;
    for (int e = 0; e < essais; ++e) {
        const auto debut = std::chrono::steady_clock::now();
        analyse = analyseAccessibilite(carte, presences);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
        meilleur = std::min(meilleur, s);
    }
    std::int64_t atteintes = 0;
    for (bool c : analyse.cases)
        atteintes += c;
    std::printf("reachability of a 2048 x 2048 level (48-pixel tiles): %.2f s (best of %d), %lld positions, "
                "%lld cells reached; peak memory %.0f MiB (%.0f MiB with the level loaded, before the analysis)\n",
                meilleur, essais, static_cast<long long>(analyse.nombre_positions), static_cast<long long>(atteintes),
                megaOctetsPic(), avant);
    return 0;
}
