/*
 * Helpers the benchmarks share: a millisecond conversion and a median taken over a sorted copy, a
 * reader of one /proc/self/status field, the game's window, and a re-launch of the running
 * executable whose standard output comes back through a pipe. lanceSoi times the child only until
 * its first line arrives, then reaps it with waitpid.
 */
#include "OutilsBench.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace banc {

double millisecondes(Horloge::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double mediane(std::vector<double> valeurs) {
    if (valeurs.empty())
        return 0.0;
    std::sort(valeurs.begin(), valeurs.end());
    const std::size_t n = valeurs.size();
    // With an odd count this takes the middle value: {3,1,2} sorts to give 2. With an even count
    // it takes the mean of the two middle values: {4,1,3,2} gives (2+3)/2 = 2.5.
    return n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2.0;
}

double memoireMo(const char* champ) {
    std::ifstream status("/proc/self/status");
    std::string ligne;
    const std::size_t longueur = std::strlen(champ);
    // Only a line that starts with the field name is matched. Its value starts one character past
    // the name, and atof skips the spaces before the number: "VmHWM:  2048 kB" gives 2048 / 1024 =
    // 2 MiB.
    while (std::getline(status, ligne))
        if (ligne.compare(0, longueur, champ) == 0)
            return std::atof(ligne.c_str() + longueur + 1) / 1024.0;
    return 0.0;
}

std::unique_ptr<sf::RenderWindow> ouvreFenetre() {
    return std::make_unique<sf::RenderWindow>(sf::VideoMode(720, 336, 32), sf::String("Orpa SFML"),
                                              sf::Style::Default, sf::ContextSettings());
}

Lancement lanceSoi(const std::vector<std::string>& arguments) {
    Lancement r;
    int tube[2];
    if (pipe(tube) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, tube[0]);
    std::string soi = std::filesystem::read_symlink("/proc/self/exe").string();
    // The argument strings are copied so that argv can point at mutable buffers. soi and mots must
    // outlive posix_spawn.
    std::vector<std::string> mots = arguments;
    std::vector<char*> argv = {soi.data()};
    for (std::string& mot : mots)
        argv.push_back(mot.data());
    argv.push_back(nullptr);
    pid_t enfant = 0;
    const Horloge::time_point debut = Horloge::now();
    const int erreur = posix_spawn(&enfant, soi.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that read returns 0 when the child exits without a line
    // feed, instead of blocking.
    close(tube[1]);
    if (erreur != 0) {
        close(tube[0]);
        return r;
    }
    r.lance = true;
    char tampon[128];
    ssize_t lus = 0;
    // The child writes its line once what it measures is done (a frame on screen, say): the time stops there,
    // not at its exit.
    while (r.sortie.find('\n') == std::string::npos && (lus = read(tube[0], tampon, sizeof tampon)) > 0)
        r.sortie.append(tampon, static_cast<std::size_t>(lus));
    r.ms = millisecondes(Horloge::now() - debut);
    close(tube[0]);
    waitpid(enfant, &r.statut, 0);
    return r;
}

} // namespace banc
