#include "CarteTiled.hpp"

#include <algorithm>

bool contientRefus(const std::vector<AvisTiled>& avis) {
    return std::any_of(avis.begin(), avis.end(), [](const AvisTiled& a) { return !a.probleme.avertissement; });
}

std::string nomCite(const char* sorte, const std::string& nom) {
    return std::string(sorte) + " " + cite(nom);
}
