#ifndef ORPA_TEXTENIVEAU_HPP
#define ORPA_TEXTENIVEAU_HPP

// The words the level checks and the level tool build their messages from, so that both say a
// thing the same way.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ValideNiveau.hpp"

namespace texte_niveau {

inline ProblemeNiveau erreur(std::int64_t ligne, std::string lieu, std::string message) {
    return ProblemeNiveau{static_cast<int>(ligne), std::move(lieu), std::move(message), false};
}

inline ProblemeNiveau avertissement(std::int64_t ligne, std::string lieu, std::string message, std::string sorte = {}) {
    return ProblemeNiveau{static_cast<int>(ligne), std::move(lieu), std::move(message), true, std::move(sorte)};
}

inline std::string texte(std::int64_t n) {
    return std::to_string(n);
}

/// "1 field", "4 fields".
inline std::string compte(std::int64_t n, const std::string& unite) {
    return texte(n) + " " + unite + (n == 1 ? "" : "s");
}

/// "cell (4, 2)".
inline std::string cellule(std::int64_t x, std::int64_t y) {
    return "cell (" + texte(x) + ", " + texte(y) + ")";
}

/// `texte`, read from a file, as a message can show it on its one line: control characters as \xNN, so
/// that a stray carriage return cannot break the message, and a byte-order mark, which shows as nothing at
/// all, as its three bytes.
inline std::string affichable(std::string_view texte) {
    const char* chiffres = "0123456789abcdef";
    std::string resultat;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texte[i]);
        const bool marque = texte.substr(i, 3) == "\xEF\xBB\xBF";
        if (c < 0x20 || c == 0x7f || marque) {
            resultat += "\\x";
            resultat += chiffres[c >> 4];
            resultat += chiffres[c & 0xf];
            if (marque) {
                resultat += "\\xbb\\xbf";
                i += 2;
            }
        } else {
            resultat += static_cast<char>(c);
        }
    }
    return resultat;
}

/// `texte`, read from a file, between quotes and on one line, cut after `longueur_max` bytes.
inline std::string cite(std::string_view texte, std::size_t longueur_max = 60) {
    return "\"" + affichable(texte.substr(0, longueur_max)) + (texte.size() > longueur_max ? "...\"" : "\"");
}

/// Cells named in a message: `premieres`, entries x + W * y of a grid `largeur` cells wide, as
/// "(1, 0), (2, 2)", then " and 7 more" when `total` cells are meant.
inline std::string listeCases(const std::vector<std::int64_t>& premieres, std::int64_t largeur, std::int64_t total) {
    std::string liste;
    for (std::size_t n = 0; n < premieres.size(); ++n)
        liste += (n ? ", (" : "(") + texte(premieres[n] % largeur) + ", " + texte(premieres[n] / largeur) + ")";
    if (total > static_cast<std::int64_t>(premieres.size()))
        liste += " and " + texte(total - static_cast<std::int64_t>(premieres.size())) + " more";
    return liste;
}

} // namespace texte_niveau

#endif
