#include "Partie.hpp"

#include <SFML/Window/Event.hpp>
#include <functional>
#include <iostream>
#include <vector>

#include "ArrayMap.hpp"
#include "Carte.hpp"
#include "Demarrage.hpp"
#include "Hero.hpp"
#include "LectureCarte.hpp"
#include "ObstaclesCarte.hpp"
#include "Regles.hpp"
#include "RenduCarte.hpp"
#include "TileMap.hpp"
#include "ValideNiveau.hpp"

namespace {

// The hero, loaded from his sheet and placed at the start; false after the line that says why.
bool prepareHeros(Hero& perso) {
    // A sheet too small for the frames the walk cuts would fail frame by frame later: refuse it now.
    const std::string feuille = verifieFeuilleHeros(demarrage::feuille_heros, tailleImage(demarrage::feuille_heros));
    if (!feuille.empty() || !chargeHeros(perso, demarrage::feuille_heros)) {
        std::cerr << (feuille.empty() ? messageFeuilleHeros(demarrage::feuille_heros) : feuille) << std::endl;
        return false;
    }
    return true;
}

// The frame loop, until the window is closed: events to the rules on `plateau`, then the level (`dessine`)
// and the hero over it.
void boucle(sf::RenderWindow& window, EtatBoucle& etat, Hero& perso, const Plateau& plateau,
            const std::function<void(sf::RenderWindow&)>& dessine) {
    while (window.isOpen()) {
        etat.timer = etat.clock.getElapsedTime();
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed)
                window.close();
            else if (event.type == sf::Event::KeyPressed)
                gereAppui(event.key.code, etat, perso, plateau, window.getSize());
            else if (event.type == sf::Event::KeyReleased)
                gereRelache(event.key.code, etat, perso);
            else if (event.type == sf::Event::Resized)
                gereRedimensionnement(event.size.width, event.size.height, etat);
        }
        window.clear(sf::Color(0, 0, 0, 255));
        window.setView(etat.view);
        dessine(window);
        perso.dessine(window);
        window.display();
    }
}

} // namespace

int joueNiveau(sf::RenderWindow& window, const std::string& fichier_niveau) {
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
    const std::vector<int> vector_level = carte.getLevel();
    const std::vector<bool> vector_presences = carte.getPresences();
    const std::vector<int> level(vector_level.begin(), vector_level.end());

    TileMap map;
    if (!chargeGrille(map, carte, level)) {
        signalePremiereErreur(verifieTileset(carte, tailleImage(carte.m_chemin_tileset)), fichier_niveau, std::cerr);
        return -1;
    }
    Hero perso;
    if (!prepareHeros(perso))
        return -1;

    EtatBoucle etat = creeEtatBoucle(carte);
    const Plateau plateau = plateauDuNiveau(map, vector_presences, carte);
    boucle(window, etat, perso, plateau, [&map](sf::RenderWindow& cible) { map.dessine(cible); });
    return 0;
}

int joueCarte(sf::RenderWindow& window, const std::string& fichier) {
    Carte carte;
    std::vector<AvisTiled> avis;
    const bool lue = litCarte(fichier, carte, avis);
    // Every warning, for what is not drawn yet; of the refusals, the first.
    for (const AvisTiled& a : avis)
        if (a.probleme.avertissement)
            std::cerr << formateProbleme(affichable(a.fichier), a.probleme) << "\n";
    const auto refuse = [&avis]() {
        for (const AvisTiled& a : avis)
            if (!a.probleme.avertissement) {
                std::cerr << formateProbleme(affichable(a.fichier), a.probleme) << std::endl;
                break;
            }
        return -1;
    };
    if (!lue)
        return refuse();
    RenduCarte rendu;
    avis.clear();
    if (!rendu.charge(carte, avis))
        return refuse();
    Hero perso;
    if (!prepareHeros(perso))
        return -1;

    // One tile of the map, whatever its size, covers one cell of a 48-pixel level.
    const float cote = static_cast<float>(demarrage::cote_heros);
    sf::RenderStates monde;
    monde.transform.scale(cote / static_cast<float>(carte.taille_tuile.x),
                          cote / static_cast<float>(carte.taille_tuile.y));
    EtatBoucle etat = creeEtatBoucle(cote, cote);
    const Plateau plateau = plateauCalcule(cote, cote, static_cast<int>(carte.largeur), static_cast<int>(carte.hauteur),
                                           carte.presences);
    if (carte.a_depart) {
        // A start that the author placed must be one the hero can stand on; cell (1, 1) keeps the text
        // level's leniency.
        const long long bloquee = caseBloqueeAuDepart(carte);
        if (bloquee >= 0) {
            std::cerr << formateProbleme(affichable(carte.fichier), avisDepartBloque(carte, bloquee, true).probleme)
                      << std::endl;
            return -1;
        }
        suitVueJusquAuDepart(carte.depart, etat, plateau, window.getSize());
        perso.setPosition(carte.depart.x * cote, carte.depart.y * cote);
    }
    boucle(window, etat, perso, plateau, [&rendu, &monde](sf::RenderWindow& cible) { rendu.dessine(cible, monde); });
    return 0;
}
