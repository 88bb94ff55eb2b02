#include "CarteTiled.hpp"

#include <algorithm>

bool contientRefus(const std::vector<AvisTiled>& avis) {
    return std::any_of(avis.begin(), avis.end(), [](const AvisTiled& a) { return !a.probleme.avertissement; });
}

std::string nomCite(const char* sorte, const std::string& nom) {
    const std::size_t longueur_max = 60;
    std::string resultat = std::string(sorte) + " \"";
    for (std::size_t i = 0; i < nom.size() && i < longueur_max; ++i) {
        const unsigned char c = static_cast<unsigned char>(nom[i]);
        if (c < 0x20 || c == 0x7f) {
            const char* chiffres = "0123456789abcdef";
            resultat += "\\x";
            resultat += chiffres[c >> 4];
            resultat += chiffres[c & 15];
        } else {
            resultat += static_cast<char>(c);
        }
    }
    return resultat + (nom.size() > longueur_max ? "...\"" : "\"");
}
