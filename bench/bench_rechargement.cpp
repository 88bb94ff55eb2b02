// How long a save takes to show in the real game: the game plays a level of a temporary folder in an X server
// of its own; 50 times, the level is saved with another tile at one cell (half of them rewritten in place, half
// replaced by a rename, as Tiled saves) and the game's window is read in a loop until that cell shows the new
// tile. Reports the median and the worst of the 50, from the end of the save to the screenshot that shows it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"
#include "SurveillanceFichiers.hpp"

#include "FenetreX.hpp"
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

const int cx = 5, cy = 3;

std::string niveau(int tuile) {
    outils::PlanNiveau plan;
    plan.largeur = 15;
    plan.hauteur = 7;
    plan.tuile = [tuile](int x, int y) { return x == cx && y == cy ? tuile : 1; };
    return outils::texteNiveau(plan);
}

} // namespace

int main() {
    outils::ServeurX serveur;
    Display* d = XOpenDisplay(serveur.nom().c_str());
    if (!d)
        return 1;
    outils::ignoreErreursX();
    outils::DossierTemp dossier;
    outils::ecritFeuilleHeros(dossier.chemin() / "tilesets/Pelmur.png");
    outils::ecritTileset(dossier.chemin() / "t.png", 4, 2, sf::Vector2u(48, 48));
    const fs::path fichier = dossier.ecrit("niveau.txt", niveau(2));
    outils::Processus jeu(ORPA_BINAIRE, {"niveau.txt"}, dossier.chemin(), outils::environnementSur(serveur.nom()));

    const auto fin_max = [] { return Horloge::now() + std::chrono::seconds(30); };
    Window fenetre = 0;
    for (const auto fin = fin_max(); !fenetre && Horloge::now() < fin; std::this_thread::sleep_for(std::chrono::milliseconds(10)))
        fenetre = outils::chercheFenetre(d, DefaultRootWindow(d), "Orpa SFML");
    const auto montre = [&](int tuile) {
        const sf::Color attendue = outils::couleurTuile(static_cast<unsigned>(tuile));
        for (const auto fin = fin_max(); Horloge::now() < fin;) {
            const sf::Image image = outils::lisFenetre(d, fenetre);
            if (image.getSize().x > 720 - 1 && image.getPixel(cx * 48 + 24, cy * 48 + 24) == attendue)
                return true;
        }
        return false;
    };
    if (!fenetre || !montre(2)) {
        std::fprintf(stderr, "bench_rechargement: the game did not show its level\n%s", jeu.erreurs().c_str());
        return 1;
    }
    std::vector<double> attentes;
    for (int i = 1; i <= 50; ++i) {
        const int tuile = i % 2 ? 3 : 6;
        // Apart from the last save: the game must not still be in the quiet time of the one before.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (i % 2)
            outils::ecritFichier(fichier, niveau(tuile));
        else
            fs::rename(dossier.ecrit("niveau.txt.nouveau", niveau(tuile)), fichier);
        const Horloge::time_point sauve = Horloge::now();
        if (!montre(tuile)) {
            std::fprintf(stderr, "bench_rechargement: save %d never showed\n%s", i, jeu.erreurs().c_str());
            return 1;
        }
        attentes.push_back(std::chrono::duration<double, std::milli>(Horloge::now() - sauve).count());
    }
    std::sort(attentes.begin(), attentes.end());
    std::printf("save to screen, 50 saves of a 15 x 7 level (quiet time %d ms): median %.0f ms, worst %.0f ms, "
                "best %.0f ms\ngoal: within 300 ms of the last write: %s\n",
                static_cast<int>(SurveillanceFichiers::calme_ms), attentes[attentes.size() / 2], attentes.back(), attentes.front(),
                attentes.back() <= 300 ? "yes" : "NO");
    XCloseDisplay(d);
    return 0;
}
