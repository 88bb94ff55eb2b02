/*
 * Shared helpers for reporting on Tiled files: a test for refusals among notices, and safe quoting
 * of names for messages.
 */
#include "CarteTiled.hpp"

#include <algorithm>

bool contientRefus(const std::vector<AvisTiled>& avis) {
    // Any notice that is not a warning is a refusal; an empty list has none.
    return std::any_of(avis.begin(), avis.end(), [](const AvisTiled& a) { return !a.probleme.avertissement; });
}

std::string affichable(const std::string& texte) {
    std::string resultat;
    for (const char c : texte) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control bytes become \x plus two lowercase hex digits (a tab gives "\x09"); bytes from
        // 0x80 pass unchanged.
        if (u < 0x20 || u == 0x7f) {
            const char* chiffres = "0123456789abcdef";
            resultat += "\\x";
            resultat += chiffres[u >> 4];
            resultat += chiffres[u & 15];
        } else {
            resultat += c;
        }
    }
    return resultat;
}

std::string cite(const std::string& texte) {
    const std::size_t longueur_max = 60;
    // Quotes at most the first 60 bytes; longer text ends with ... inside the quotes.
    return "\"" + affichable(texte.substr(0, longueur_max)) + (texte.size() > longueur_max ? "...\"" : "\"");
}

std::string nomCite(const char* sorte, const std::string& nom) {
    return std::string(sorte) + " " + cite(nom);
}
