// verifie_fenetre: watches a running game from outside, as its player would see it. Waits for the window
// titled "Orpa SFML" on $DISPLAY, checks that it shows the level of a given folder at the start (its tiles
// from the top-left corner, the hero standing at (48, 48)), then asks the window to close, as a window
// manager does for its close button. The game may run anywhere that reaches the same X server: in another
// folder, or inside a throwaway Debian root where the package was installed.
//
// Usage: verifie_fenetre LEVEL_FOLDER [SECONDS]   (SECONDS to wait for the picture, 60 by default)
// Exit status: 0 when the picture was the level's and the close was asked; 1 otherwise, with the reason.

#include <SFML/Graphics/Image.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Status, Bool...) would clash with the C++ headers above.
#include "FenetreX.hpp"

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

namespace {

const char* const titre = "Orpa SFML";
const unsigned largeur_vue = 720, hauteur_vue = 336;
// The hero's box on the first frame: the standing frame facing down (column 1, row 2 of the sheet, 24 x 32)
// drawn 48 x 48 at world pixel (48, 48), which the view shows at the same place.
const unsigned heros_x = 48, heros_y = 48, cote_heros = 48;

// The first frame the game should draw for the level of `dossier`: its tiles and its hero, black beyond
// the level.
sf::Image imageAttendue(const fs::path& dossier) {
    std::ifstream fichier(dossier / "map" / "base_map.txt");
    std::string entete;
    if (!std::getline(fichier, entete))
        throw std::runtime_error("cannot read " + (dossier / "map" / "base_map.txt").string());
    std::vector<std::string> champs;
    std::istringstream lecture(entete);
    for (std::string champ; std::getline(lecture, champ, '|');)
        champs.push_back(champ);
    if (champs.size() < 5)
        throw std::runtime_error("the level's header has fewer than five fields: " + entete);
    const unsigned tw = std::stoul(champs[1]), th = std::stoul(champs[2]);
    const unsigned w = std::stoul(champs[3]), h = std::stoul(champs[4]);
    std::vector<unsigned> tuiles;
    for (unsigned y = 0; y < h; ++y) {
        std::string ligne;
        std::getline(fichier, ligne);
        std::istringstream cases(ligne);
        for (std::string champ; std::getline(cases, champ, '|');)
            tuiles.push_back(std::stoul(champ));
    }
    if (tuiles.size() < std::size_t(w) * h)
        throw std::runtime_error("the level has fewer tile numbers than its header says");

    sf::Image tileset, feuille;
    if (!tileset.loadFromFile((dossier / champs[0]).string()) ||
        !feuille.loadFromFile((dossier / "tilesets" / "Pelmur.png").string()))
        throw std::runtime_error("cannot load the level's images");
    const unsigned colonnes = tileset.getSize().x / tw;

    sf::Image image;
    image.create(largeur_vue, hauteur_vue, sf::Color::Black);
    for (unsigned y = 0; y < hauteur_vue; ++y)
        for (unsigned x = 0; x < largeur_vue; ++x) {
            const unsigned cx = x / tw, cy = y / th;
            if (cx >= w || cy >= h)
                continue;
            const unsigned n = tuiles[cy * w + cx];
            image.setPixel(x, y, tileset.getPixel(n % colonnes * tw + x % tw, n / colonnes * th + y % th));
        }
    for (unsigned y = 0; y < cote_heros; ++y)
        for (unsigned x = 0; x < cote_heros; ++x) {
            // Pixel centres sampled in the 24 x 32 frame, as the nearest-texel drawing does.
            const unsigned fx = 24 + (2 * x + 1) * 24 / (2 * cote_heros), fy = 64 + (2 * y + 1) * 32 / (2 * cote_heros);
            const sf::Color c = feuille.getPixel(fx, fy);
            if (c.a == 255)
                image.setPixel(heros_x + x, heros_y + y, c);
        }
    return image;
}

// How the window's picture differs from `attendue`: the count of differing pixels among the tiles and in
// the hero's box. Empty picture or wrong size: nothing matches.
struct Ecart {
    unsigned tuiles = largeur_vue * hauteur_vue, heros = cote_heros * cote_heros;
    std::string taille;
};

Ecart compare(Display* d, Window w, const sf::Image& attendue) {
    Ecart ecart;
    const sf::Image vue = outils::lisFenetre(d, w);
    if (vue.getSize() != sf::Vector2u(largeur_vue, hauteur_vue)) {
        if (vue.getSize() != sf::Vector2u(0, 0))
            ecart.taille = std::to_string(vue.getSize().x) + " x " + std::to_string(vue.getSize().y);
        return ecart;
    }
    ecart.tuiles = ecart.heros = 0;
    for (unsigned y = 0; y < hauteur_vue; ++y)
        for (unsigned x = 0; x < largeur_vue; ++x) {
            if (vue.getPixel(x, y) == attendue.getPixel(x, y))
                continue;
            const bool dans_heros =
                x >= heros_x && x < heros_x + cote_heros && y >= heros_y && y < heros_y + cote_heros;
            ++(dans_heros ? ecart.heros : ecart.tuiles);
        }
    return ecart;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: verifie_fenetre LEVEL_FOLDER [SECONDS]\n";
        return 2;
    }
    try {
        const sf::Image attendue = imageAttendue(argv[1]);
        const auto fin = Horloge::now() + std::chrono::seconds(argc == 3 ? std::atoi(argv[2]) : 60);
        outils::ignoreErreursX();
        Display* d = XOpenDisplay(nullptr);
        if (!d)
            throw std::runtime_error("cannot open the X display");
        Window w = 0;
        Ecart ecart;
        // Every tile pixel exactly; in the hero's box, rows where the 1.5 stretch of his frame falls on a texel's
        // edge may round either way. Without the hero there, about 1400 of its 2304 pixels would differ.
        const unsigned tolerance_heros = cote_heros * cote_heros / 8;
        while ((ecart.tuiles != 0 || ecart.heros > tolerance_heros) && Horloge::now() < fin) {
            if (!w)
                w = outils::chercheFenetre(d, DefaultRootWindow(d), titre);
            if (w)
                ecart = compare(d, w, attendue);
            if (ecart.tuiles != 0 || ecart.heros > tolerance_heros)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!w) {
            std::cerr << "verifie_fenetre: no window titled \"" << titre << "\" appeared\n";
            return 1;
        }
        if (!ecart.taille.empty() || ecart.tuiles != 0 || ecart.heros > tolerance_heros) {
            std::cerr << "verifie_fenetre: the window does not show the level of " << argv[1] << ": "
                      << (ecart.taille.empty() ? "" : "it is " + ecart.taille + ", ") << ecart.tuiles
                      << " tile pixels and " << ecart.heros << " pixels of the hero's box differ\n";
            return 1;
        }
        std::cout << "verifie_fenetre: the window shows the level of " << argv[1] << " (" << ecart.heros
                  << " of the hero's pixels rounded the other way); closing it\n";
        outils::demandeFermeture(d, w);
        XCloseDisplay(d);
    } catch (const std::exception& e) {
        std::cerr << "verifie_fenetre: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
