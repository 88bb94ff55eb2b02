#include "Demarrage.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Err.hpp>
#include <cstdlib>
#include <unistd.h>

#include <X11/Xlib.h>

bool chargeGrille(TileMap& map, const ArrayMap& carte, const std::vector<int>& level) {
    const sf::Vector2u tileSize(static_cast<unsigned int>(carte.m_largeur_tile),
                                static_cast<unsigned int>(carte.m_hauteur_tile));
    return map.load(carte.m_chemin_tileset, tileSize, level.data(),
                    static_cast<unsigned int>(carte.m_largeur_map_en_tiles),
                    static_cast<unsigned int>(carte.m_hauteur_map_en_tiles));
}

bool chargeHeros(Hero& perso, const std::string& feuille) {
    // Column 1, row 2 of the sheet: standing, facing down; one frame shown 48 x 48.
    using demarrage::hauteur_cadre;
    using demarrage::largeur_cadre;
    if (!perso.load(feuille, 1 * largeur_cadre, 2 * hauteur_cadre, static_cast<float>(largeur_cadre),
                    static_cast<float>(hauteur_cadre), demarrage::cote_heros, demarrage::cote_heros))
        return false;
    perso.setPosition(demarrage::depart_heros, demarrage::depart_heros);
    return true;
}

sf::Vector2u tailleImage(const std::string& chemin) {
    // Without a word on SFML's error stream: callers give their own message.
    std::streambuf* const tampon = sf::err().rdbuf(nullptr);
    sf::Image image;
    const bool lue = image.loadFromFile(chemin);
    sf::err().rdbuf(tampon);
    sf::err().clear();
    return lue ? image.getSize() : sf::Vector2u(0, 0);
}

std::string raisonSansAffichage() {
    // The connection stays open until the program ends: a server whose last client leaves resets itself
    // (Xvfb under xvfb-run does), and would refuse SFML's own connection, made right after this one.
    static const struct Connexion {
        Display* affichage;
        ~Connexion() {
            if (affichage)
                XCloseDisplay(affichage);
        }
    } connexion{XOpenDisplay(nullptr)};
    if (connexion.affichage)
        return "";
    const char* nom = std::getenv("DISPLAY");
    if (!nom || !*nom)
        return "no X display (DISPLAY is not set)";
    return std::string("cannot open the X display \"") + nom + "\"";
}

std::string dossierCourant() {
    std::string dossier(4096, '\0');
    if (!getcwd(dossier.data(), dossier.size()))
        return "the current folder (which the system cannot name)";
    dossier.resize(dossier.find('\0'));
    return dossier;
}
