// What the analysis of where the hero can go costs on the largest level the game accepts: 2048 x 2048
// cells of 48 pixels, its interior open but for scattered obstacles and a few walls with gaps, read from
// a file as the level tool reads it. Prints the time of the analysis (best of a few runs), the positions
// it found, and the process's peak memory.
//
//   bench_accessibilite [--runs N]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "DossierTemp.hpp"
#include "NiveauEssai.hpp"
#include "ValideNiveau.hpp"

namespace {

double megaOctetsPic() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A 2048 x 2048 level: the outer ring blocked, one cell in seven scattered blocked, and every 64th
// column a wall with a gap every 16 rows.
outils::PlanNiveau plan2048() {
    outils::PlanNiveau plan;
    plan.tileset = "absent.png";
    plan.largeur = plan.hauteur = 2048;
    plan.tuile = [](int, int) { return 0; };
    plan.bloquee = [graine = std::uint32_t{12345}](int x, int y) mutable {
        graine = graine * 1664525u + 1013904223u;
        const bool bord = x == 0 || y == 0 || x == 2047 || y == 2047;
        const bool mur = x % 64 == 32 && y % 16 != 8;
        const bool epars = (graine >> 24) % 7 == 0 && !(x <= 2 && y <= 2);
        return bord || mur || epars;
    };
    return plan;
}

} // namespace

int main(int argc, char* argv[]) {
    int essais = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            essais = std::max(1, std::atoi(argv[i + 1]));

    ArrayMap carte;
    {
        const outils::DossierTemp dossier;
        carte.genereMap(outils::ecritNiveau(dossier.chemin() / "niveau.txt", plan2048()).string());
    }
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
