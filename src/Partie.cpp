#include "Partie.hpp"

#include <SFML/Window/Event.hpp>
#include <iostream>
#include <memory>

#include "Demarrage.hpp"
#include "Hero.hpp"
#include "HorlogePas.hpp"
#include "NiveauJoue.hpp"
#include "Regles.hpp"
#include "SurveillanceFichiers.hpp"
#include "ValideNiveau.hpp"

const char* const titre_jeu = "Orpa SFML";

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

// Puts the hero at the level's start, and the view and his place in it where the start-up sets them: as at
// cell (1, 1), then as the view-follow rule leaves them after a walk from there to a start the author placed.
void placeAuDepart(const NiveauJoue& niveau, Hero& perso, EtatBoucle& etat, sf::Vector2u fenetre) {
    const EtatBoucle depart;
    etat.view = depart.view;
    etat.local_x = depart.local_x;
    etat.local_y = depart.local_y;
    perso.setPosition(demarrage::depart_heros, demarrage::depart_heros);
    if (!niveau.aDepart())
        return;
    const Plateau& plateau = niveau.plateau();
    suitVueJusquAuDepart(niveau.depart(), etat, plateau, fenetre);
    perso.setPosition(niveau.depart().x * plateau.largeur_tile, niveau.depart().y * plateau.hauteur_tile);
}

// A game under way: the level, the hero and the loop state, and what watches the level's files.
struct Jeu {
    std::string fichier;
    std::unique_ptr<NiveauJoue> niveau;
    Hero& perso;
    EtatBoucle& etat;
    std::unique_ptr<SurveillanceFichiers> surveillance; ///< null with --no-reload
};

// Plays the level as saved now, or keeps the one played when the save is refused, saying why in the title.
void recharge(sf::RenderWindow& window, Jeu& jeu) {
    auto nouveau = std::make_unique<NiveauJoue>();
    const std::string refus = nouveau->charge(jeu.fichier, std::cerr);
    if (!refus.empty()) {
        // Watch what the refused save named too: fixing a tileset it names is a save of the level.
        std::vector<std::string> fichiers = jeu.niveau->fichiers();
        const std::vector<std::string> lus = nouveau->fichiers();
        fichiers.insert(fichiers.end(), lus.begin(), lus.end());
        jeu.surveillance->surveille(fichiers);
        const std::string titre = std::string(titre_jeu) + " \u2014 level refused: " + refus;
        window.setTitle(sf::String::fromUtf8(titre.begin(), titre.end()));
        return;
    }
    jeu.niveau = std::move(nouveau);
    jeu.surveillance->surveille(jeu.niveau->fichiers());
    window.setTitle(titre_jeu);
    // A text level saved with another tile size takes other steps: its cells are not where his were.
    const Plateau& plateau = jeu.niveau->plateau();
    const EtatBoucle pas = creeEtatBoucle(plateau.largeur_tile, plateau.hauteur_tile);
    const bool memes_pas = pas.cran_x == jeu.etat.cran_x && pas.cran_y == jeu.etat.cran_y;
    jeu.etat.cran_x = pas.cran_x;
    jeu.etat.cran_y = pas.cran_y;
    if (memes_pas && positionPermise(jeu.perso.getPosition(), plateau))
        return;
    placeAuDepart(*jeu.niveau, jeu.perso, jeu.etat, window.getSize());
}

// The frame loop, until the window is closed: a finished save of the level's files reloads it, then events go
// to the rules, then the level and the hero over it are drawn.
void boucle(sf::RenderWindow& window, Jeu& jeu) {
    const HorlogePas depuis_debut;
    EtatBoucle& etat = jeu.etat;
    while (window.isOpen()) {
        etat.timer = etat.clock.getElapsedTime();
        if (jeu.surveillance && jeu.surveillance->changementTermine(depuis_debut.getElapsedTime()))
            recharge(window, jeu);
        sf::Event event;
        while (window.pollEvent(event)) {
            if (event.type == sf::Event::Closed)
                window.close();
            else if (event.type == sf::Event::KeyPressed)
                gereAppui(event.key.code, etat, jeu.perso, jeu.niveau->plateau(), window.getSize());
            else if (event.type == sf::Event::KeyReleased)
                gereRelache(event.key.code, etat, jeu.perso);
            else if (event.type == sf::Event::Resized)
                gereRedimensionnement(event.size.width, event.size.height, etat);
        }
        window.clear(sf::Color(0, 0, 0, 255));
        window.setView(etat.view);
        jeu.niveau->dessine(window, depuis_debut.getElapsedTime());
        jeu.perso.dessine(window);
        window.display();
    }
}

} // namespace

int joue(sf::RenderWindow& window, const std::string& fichier, bool recharge) {
    auto niveau = std::make_unique<NiveauJoue>();
    if (!niveau->charge(fichier, std::cerr).empty())
        return -1;
    Hero perso;
    if (!prepareHeros(perso))
        return -1;
    EtatBoucle etat = creeEtatBoucle(niveau->plateau().largeur_tile, niveau->plateau().hauteur_tile);
    placeAuDepart(*niveau, perso, etat, window.getSize());
    Jeu jeu{fichier, std::move(niveau), perso, etat, nullptr};
    if (recharge) {
        jeu.surveillance = std::make_unique<SurveillanceFichiers>();
        jeu.surveillance->surveille(jeu.niveau->fichiers());
    }
    boucle(window, jeu);
    return 0;
}
