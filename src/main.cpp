#include <SFML/Graphics.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "Hero.hpp"
#include "Regles.hpp"
#include "TileMap.hpp"
#include "ValideNiveau.hpp"

int main() {
    // SFML aborts when it finds no display: say so in one line instead.
    const std::string sans_affichage = raisonSansAffichage();
    if (!sans_affichage.empty()) {
        std::cerr << "orpa: " << sans_affichage
                  << "; the game needs a graphical session, or a virtual one such as xvfb-run -a orpa" << std::endl;
        return 1;
    }
    sf::RenderWindow window(sf::VideoMode(720, 336, 32), sf::String("Orpa SFML"), sf::Style::Default,
                            sf::ContextSettings());

    const std::string fichier_niveau = "map/base_map.txt";
    ArrayMap carte;
    carte.genereMap(fichier_niveau);
    // A file that cannot be opened has had its line from genereMap, and gets one more here that says
    // where it was looked for; a level that would make the grid or the rules read outside what it
    // describes gets one line and is never built.
    if (carte.getEtatFichier() == EtatFichier::introuvable) {
        std::cerr << messageNiveauIntrouvable(fichier_niveau, carte.getErreurSysteme(), dossierCourant()) << std::endl;
        return -1;
    }
    if (signalePremiereErreur(verifieNiveau(carte), fichier_niveau, std::cerr))
        return -1;
    // The loader's own tile numbers and presences, read where they are: on a 2048 x 2048 level each copy
    // would cost 16 MB and a few milliseconds.
    const std::vector<int>& vector_level = carte.getLevel();
    const std::vector<bool>& vector_presences = carte.getPresences();

    TileMap map;
    if (!chargeGrille(map, carte, vector_level)) {
        signalePremiereErreur(verifieTileset(carte, tailleImage(carte.m_chemin_tileset)), fichier_niveau, std::cerr);
        return -1;
    }

    // A sheet too small for the frames the walk cuts would fail frame by frame later: refuse it now.
    Hero perso;
    const std::string feuille = verifieFeuilleHeros(demarrage::feuille_heros, tailleImage(demarrage::feuille_heros));
    if (!feuille.empty() || !chargeHeros(perso, demarrage::feuille_heros)) {
        std::cerr << (feuille.empty() ? messageFeuilleHeros(demarrage::feuille_heros) : feuille) << std::endl;
        return -1;
    }

    EtatBoucle etat = creeEtatBoucle(carte);
    Monde monde{perso, map, vector_presences, carte};

    while (window.isOpen()) {
        etat.timer = etat.clock.getElapsedTime();
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed)
                window.close();
            else if (event.type == sf::Event::KeyPressed)
                gereAppui(event.key.code, etat, monde, window.getSize());
            else if (event.type == sf::Event::KeyReleased)
                gereRelache(event.key.code, etat, perso);
            else if (event.type == sf::Event::Resized)
                gereRedimensionnement(event.size.width, event.size.height, etat);
        }
        window.clear(sf::Color(0, 0, 0, 255));
        window.setView(etat.view);
        map.dessine(window);
        perso.dessine(window);
        window.display();
    }
    return 0;
}
