#ifndef ORPA_BENCH_OUTILSBENCH_HPP
#define ORPA_BENCH_OUTILSBENCH_HPP

// What the benchmarks share: their clock and median, the process's peak memory, the game's window, and a
// launch of the benchmark itself in a child process, timed up to the first line the child reports.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Declared only, so that a benchmark that includes Xlib first, whose macros break SFML's headers, can use the rest.
namespace sf {
class RenderWindow;
}

namespace banc {

using Horloge = std::chrono::steady_clock;

/// `d` in milliseconds, fractions kept.
double millisecondes(Horloge::duration d);

/// The middle value of `valeurs`, or the mean of the two middle ones when their count is even; 0 for none.
double mediane(std::vector<double> valeurs);

/// The field `champ` of /proc/self/status, given in kB there ("VmHWM:  1234 kB" for the peak resident memory),
/// in MiB; 0 when the field is missing.
double memoireMo(const char* champ);

/// A window as the game opens its own: 720 x 336, 32 bits, titled "Orpa SFML".
std::unique_ptr<sf::RenderWindow> ouvreFenetre();

/// What a launch of the benchmark in a child process gave.
struct Lancement {
    bool lance = false;  ///< the child was started; false when the system refused
    double ms = 0;       ///< from just before the child's start to the end of its first line
    std::string sortie;  ///< what it wrote on its standard output, up to its first line feed at least
    int statut = -1;     ///< its wait status, as waitpid gives it
};

/// Starts this same program again with `arguments`, reads its standard output up to its first line feed (or
/// its end), then waits for it to end.
Lancement lanceSoi(const std::vector<std::string>& arguments);

} // namespace banc

#endif
