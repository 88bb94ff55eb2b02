/*
 * Helpers for the Tiled import: finding a refusal among its notices, quoting a name after its
 * kind, and reading Tiled's hexadecimal colours.
 */
#include "CarteTiled.hpp"

#include <algorithm>

bool contientRefus(const std::vector<AvisTiled>& avis) {
    return std::any_of(avis.begin(), avis.end(), [](const AvisTiled& a) { return !a.probleme.avertissement; });
}

std::string nomCite(const char* sorte, const std::string& nom) {
    return std::string(sorte) + " " + cite(nom);
}

bool litCouleurTiled(const std::string& texte, double rgba[4]) {
    const std::string chiffres = !texte.empty() && texte[0] == '#' ? texte.substr(1) : texte;
    // Every digit is checked first, so std::stoi below always gets two hex digits.
    if ((chiffres.size() != 6 && chiffres.size() != 8) ||
        chiffres.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const auto octet = [&](std::size_t i) { return std::stoi(chiffres.substr(i, 2), nullptr, 16) / 255.0; };
    // In "#aarrggbb" alpha comes first: "#80ff0000" gives red 1, green 0, blue 0, alpha 128 / 255,
    // about 0.5.
    const std::size_t debut = chiffres.size() == 8 ? 2 : 0;
    rgba[0] = octet(debut);
    rgba[1] = octet(debut + 2);
    rgba[2] = octet(debut + 4);
    rgba[3] = chiffres.size() == 8 ? octet(0) : 1.0;
    return true;
}
