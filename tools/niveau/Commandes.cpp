#include "Commandes.hpp"

#include <iostream>
#include <ostream>

void litNiveau(ArrayMap& carte, const std::string& fichier) {
    std::streambuf* const tampon = std::cout.rdbuf(nullptr);
    carte.genereMap(fichier);
    std::cout.rdbuf(tampon);
}

void ecritProblemes(std::ostream& flux, const std::string& fichier, const std::vector<ProblemeNiveau>& problemes) {
    for (const ProblemeNiveau& p : problemes)
        flux << formateProbleme(fichier, p) << "\n";
    flux.flush();
}
