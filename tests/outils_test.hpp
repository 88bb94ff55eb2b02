#ifndef ORPA_TESTS_OUTILS_TEST_HPP
#define ORPA_TESTS_OUTILS_TEST_HPP

// What only the GoogleTest executables share: readable SFML values in failure messages, one GL context
// for the whole run, and test names from case names. The files and programs they work with come from
// the fixture library (tests/fixtures), which the benchmark and the fuzzer link too.

#include <gtest/gtest.h>

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Context.hpp>

#include <cctype>
#include <ostream>
#include <string>

// Readable failure messages for the SFML values that the tests compare; found by argument-dependent lookup.
namespace sf {
template <typename T> void PrintTo(const Vector2<T>& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
template <typename T> void PrintTo(const Rect<T>& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace sf

namespace outils {

/// Holds one OpenGL context, and with it SFML's connection to the X display, from the first call to the
/// end of the run. Without it every texture load that finds no active context builds one of its own,
/// which takes a tenth of a second under a virtual X server; and SFML closes its connection whenever
/// the last texture goes, which a server started without -noreset answers with a reset that drops
/// whoever connects meanwhile.
inline void gardeContexte() {
    static sf::Context contexte;
    (void)contexte;
}

/// A test name from a case's `nom`: every character that GoogleTest does not take in a name becomes '_'.
template <typename Cas> std::string nomDuCas(const ::testing::TestParamInfo<Cas>& info) {
    std::string nom;
    for (const char c : std::string(info.param.nom))
        nom += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return nom;
}

} // namespace outils

#endif
