#include <SFML/Graphics.hpp>
#include <iostream>
#include <string>

#include "Demarrage.hpp"
#include "LigneCommande.hpp"
#include "Partie.hpp"

// Reads the command line, which may end the program with its own status, refuses to start without
// a display, then opens a 720 x 336 window and returns what joue() returns for the chosen level.
int main(int argc, char** argv) {
    const LigneCommande ligne = litLigneCommande(argc, argv);
    if (!ligne.continuer)
        return ligne.statut;
    // SFML aborts when it finds no display: say so in one line instead.
    const std::string sans_affichage = raisonSansAffichage();
    if (!sans_affichage.empty()) {
        std::cerr << "orpa: " << sans_affichage
                  << "; the game needs a graphical session, or a virtual one such as xvfb-run -a orpa" << std::endl;
        return 1;
    }
    sf::RenderWindow window(sf::VideoMode(720, 336, 32), sf::String(titre_jeu), sf::Style::Default,
                            sf::ContextSettings());
    return joue(window, ligne.niveau, ligne.recharge);
}
