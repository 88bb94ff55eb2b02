// From launch to the first frame on screen, and the peak memory, of the real game on a large text level.
//
//   bench_lancement [--jeu PATH] [--runs N] [--taille W] ...
//
// For each size (by default 30 x 20 and 2048 x 2048 cells of 48 pixels) it writes a game folder as the
// game reads it (map/base_map.txt, its tileset, tilesets/Pelmur.png) and starts the game binary there,
// unchanged, on an Xvfb of its own, N times. Nothing in the game is hooked; it is watched from outside:
//
// - the first frame: the Damage extension reports every drawing on the server's screen, watched from
//   before the game starts so that no frame can slip by. At every report, the game's window, once it
//   exists, is read at three points of the start view away from the hero; the first frame is on screen
//   when all three show the tiles of their cells, and that moment, from just before the fork, is the
//   time to the first frame. The window shows nothing of the level before the first display() returns.
// - the peak memory: once the frame is seen the window is asked to close, as a window manager does, and
//   the game's maximum resident set (getrusage of the child, as /usr/bin/time -v gives it) is read when
//   it has ended: the peak of the whole run.
//
// --jeu runs another build of the game (an older one, for a figure to compare).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "DossierTemp.hpp"
#include "FenetreX.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "OutilsBench.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"

namespace fs = std::filesystem;
using banc::Horloge;
using banc::mediane;
using banc::millisecondes;

namespace {

const unsigned int taille_tuile = 48;

// The tile of cell (x, y): neighbours always differ.
int tuileDe(int x, int y) {
    return (5 * x + 11 * y) % 32;
}

// Three points of the start view (the world's top-left 720 x 336 pixels) away from the hero, who stands
// on the 48 x 48 pixels from (48, 48), each in the middle of a tile.
const int points[][2] = {{24, 24}, {312, 24}, {696, 312}};

// The game's folder: the level, its tileset (tile n a flat colour of its own) and the hero's sheet.
void ecritDossierJeu(const fs::path& dossier, int largeur, int hauteur) {
    outils::ecritTileset(dossier / "tilesets" / "Decor.png", 8, 4, sf::Vector2u(taille_tuile, taille_tuile));
    outils::ecritFeuilleHeros(dossier / "tilesets" / "Pelmur.png");
    outils::PlanNiveau plan{"tilesets/Decor.png", taille_tuile, taille_tuile, largeur, hauteur};
    plan.tuile = tuileDe;
    plan.bloquee = [&](int x, int y) { return x == 0 || y == 0 || x + 1 == largeur || y + 1 == hauteur; };
    outils::ecritNiveau(dossier / "map" / "base_map.txt", plan);
}

// Whether the window shows the level's start view at the three points.
bool montreLeNiveau(Display* d, Window w) {
    for (const auto& p : points) {
        XImage* image = XGetImage(d, w, p[0], p[1], 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        const auto canal = [pixel](unsigned long masque) {
            int decalage = 0;
            while (masque != 0 && !((masque >> decalage) & 1UL))
                ++decalage;
            return static_cast<sf::Uint8>((pixel & masque) >> decalage);
        };
        const sf::Color vue(canal(image->red_mask), canal(image->green_mask), canal(image->blue_mask));
        XDestroyImage(image);
        const sf::Color attendue = outils::couleurTuile(
            static_cast<unsigned int>(tuileDe(p[0] / int(taille_tuile), p[1] / int(taille_tuile))));
        if (vue.r != attendue.r || vue.g != attendue.g || vue.b != attendue.b)
            return false;
    }
    return true;
}

struct Lancement {
    bool vu = false;        // the first frame was seen
    double premiere_ms = 0; // from just before the fork to the first frame on screen
    double pic_mo = 0;      // the game's peak resident memory, MiB
    int statut = -1;        // the game's exit status
    std::string erreurs;    // its standard error, when something went wrong
};

// Starts the game in `dossier` on the server `d` names, watches for its first frame, then closes it.
Lancement lance(const std::string& jeu, const fs::path& dossier, const outils::ServeurX& serveur, Display* d,
                const fs::path& journal) {
    Lancement r;
    const Window racine = DefaultRootWindow(d);
    const Damage dommages = XDamageCreate(d, racine, XDamageReportNonEmpty);
    XSync(d, False);

    std::vector<std::string> env = outils::environnementSur(serveur.nom());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programme = jeu;
    char* argv[] = {programme.data(), nullptr};

    const Horloge::time_point debut = Horloge::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int sortie = open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (chdir(dossier.c_str()) != 0 || sortie < 0)
            _exit(127);
        dup2(sortie, STDOUT_FILENO);
        dup2(sortie, STDERR_FILENO);
        execve(programme.c_str(), argv, envp.data());
        _exit(127);
    }
    if (pid < 0) {
        XDamageDestroy(d, dommages);
        return r;
    }

    Window fenetre = 0;
    const Horloge::time_point limite = debut + std::chrono::seconds(60);
    rusage usage{};
    int etat = 0;
    bool fini = false;
    while (!r.vu && Horloge::now() < limite) {
        // A report of drawing, or every 20 ms to look for the window and whether the game still runs.
        pollfd attente{ConnectionNumber(d), POLLIN, 0};
        if (!XPending(d))
            poll(&attente, 1, 20);
        while (XPending(d)) {
            XEvent evenement;
            XNextEvent(d, &evenement);
        }
        XDamageSubtract(d, dommages, None, None);
        if (!fenetre)
            fenetre = outils::chercheFenetre(d, racine, "Orpa SFML");
        if (fenetre && montreLeNiveau(d, fenetre)) {
            r.premiere_ms = millisecondes(Horloge::now() - debut);
            r.vu = true;
        }
        if (!r.vu && wait4(pid, &etat, WNOHANG, &usage) == pid) {
            fini = true;
            break;
        }
    }
    XDamageDestroy(d, dommages);
    if (r.vu && fenetre)
        outils::demandeFermeture(d, fenetre);
    if (!fini) {
        // Closed, it ends within a frame or two; otherwise it is stopped.
        const Horloge::time_point fin = Horloge::now() + std::chrono::seconds(r.vu ? 30 : 0);
        while (wait4(pid, &etat, WNOHANG, &usage) == 0) {
            if (Horloge::now() >= fin) {
                kill(pid, SIGKILL);
                wait4(pid, &etat, 0, &usage);
                break;
            }
            usleep(10000);
        }
    }
    r.statut = outils::statutDeSortie(etat);
    r.pic_mo = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!r.vu || r.statut != 0) {
        std::FILE* f = std::fopen(journal.c_str(), "r");
        char tampon[512];
        while (f && std::fgets(tampon, sizeof tampon, f))
            r.erreurs += tampon;
        if (f)
            std::fclose(f);
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    std::string jeu = ORPA_JEU;
    int essais = 3;
    std::vector<int> tailles;
    for (int k = 1; k < argc; ++k) {
        const std::string option = argv[k];
        if (option == "--jeu" && k + 1 < argc)
            jeu = fs::absolute(argv[++k]).string();
        else if (option == "--runs" && k + 1 < argc)
            essais = std::max(1, std::atoi(argv[++k]));
        else if (option == "--taille" && k + 1 < argc)
            tailles.push_back(std::max(3, std::atoi(argv[++k])));
        else {
            std::fprintf(stderr, "usage: %s [--jeu PATH] [--runs N] [--taille W]...\n", argv[0]);
            return 2;
        }
    }
    if (tailles.empty())
        tailles = {30, 2048};

    try {
        const outils::ServeurX serveur;
        Display* d = XOpenDisplay(serveur.nom().c_str());
        int evenement_damage = 0, erreur_damage = 0;
        if (!d || !XDamageQueryExtension(d, &evenement_damage, &erreur_damage)) {
            std::fprintf(stderr, "the X server cannot be watched (no connection or no Damage extension)\n");
            return 1;
        }
        outils::ignoreErreursX();

        std::printf("Orpa launch benchmark: the game %s, on Xvfb, %d launch%s a level\n\n", jeu.c_str(), essais,
                    essais == 1 ? "" : "es");
        std::printf("%-13s %11s %14s %14s %10s\n", "level", "cells", "first frame", "(slowest)", "peak MiB");
        int statut = 0;
        for (const int taille : tailles) {
            const int largeur = taille;
            const int hauteur = taille == 30 ? 20 : taille;
            const outils::DossierTemp dossier;
            ecritDossierJeu(dossier.chemin(), largeur, hauteur);
            std::vector<double> temps, pics;
            for (int e = 0; e < essais; ++e) {
                const Lancement l = lance(jeu, dossier.chemin(), serveur, d, dossier.chemin() / "journal.txt");
                if (!l.vu || l.statut != 0) {
                    std::fprintf(stderr, "%d x %d: %s, status %d\n%s", largeur, hauteur,
                                 l.vu ? "the game did not end well" : "no first frame seen", l.statut,
                                 l.erreurs.c_str());
                    statut = 1;
                    continue;
                }
                temps.push_back(l.premiere_ms);
                pics.push_back(l.pic_mo);
            }
            if (temps.empty())
                continue;
            const std::string nom = std::to_string(largeur) + " x " + std::to_string(hauteur);
            std::printf("%-13s %11lld %11.0f ms %11.0f ms %10.1f\n", nom.c_str(),
                        static_cast<long long>(largeur) * hauteur, mediane(temps),
                        *std::max_element(temps.begin(), temps.end()), *std::max_element(pics.begin(), pics.end()));
            if (largeur == 2048 && hauteur == 2048) {
                const double t = mediane(temps), m = *std::max_element(pics.begin(), pics.end());
                std::printf("\ngoals, 2048 x 2048 text level:\n");
                std::printf("  launch to first frame <= 1 s:  %.0f ms  %s\n", t, t <= 1000.0 ? "yes" : "NO");
                std::printf("  peak memory <= 150 MB:         %.1f MiB = %.1f MB  %s\n", m, m * 1.048576,
                            m * 1.048576 <= 150.0 ? "yes" : "NO");
            }
            std::fflush(stdout);
        }
        XCloseDisplay(d);
        return statut;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
