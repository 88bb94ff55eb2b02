#ifndef ORPA_TESTS_FIXTURE_NIVEAU_HPP
#define ORPA_TESTS_FIXTURE_NIVEAU_HPP

// A small level on disk, loaded the way the game loads its own: the level file, a tileset and a
// hero sheet are written into a temporary folder, then read back through ArrayMap, TileMap and
// Hero, and the loop state comes from creeEtatBoucle. Textures need an X server.

#include <SFML/Graphics.hpp>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "DossierTemp.hpp"
#include "Hero.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Regles.hpp"
#include "TileMap.hpp"
#include "outils_test.hpp"

namespace fixture {

/// Cells (x, y) that the presence grid marks as blocked.
using outils::Cellules;

/// A frame of the hero sheet: column 0..2, row 0 "haut", 1 "droite", 2 "bas", 3 "gauche".
struct Cadre {
    int colonne;
    int ligne;
    bool operator==(const Cadre& autre) const { return colonne == autre.colonne && ligne == autre.ligne; }
};

inline std::ostream& operator<<(std::ostream& os, const Cadre& c) {
    return os << "(colonne " << c.colonne << ", ligne " << c.ligne << ")";
}

/// A W x H level with the given blocked cells, the hero standing at (1, 1) facing down. Its step clock
/// reads a time the test sets (`attends`), never the system's.
class Niveau {
public:
    Niveau(int largeur, int hauteur, const Cellules& bloquees = {}, unsigned tile_largeur = 48,
           unsigned tile_hauteur = 48)
        : monde{perso, map, presences, carte} {
        outils::gardeContexte();
        // Two tiles side by side: the grid only needs an image at least one tile wide. Every frame of the
        // hero sheet has its own colour, so the frame on show can be read back.
        const std::string tileset =
            outils::ecritTileset(dossier.chemin() / "decor.png", 2, 1, sf::Vector2u(tile_largeur, tile_hauteur))
                .string();
        const std::string feuille = outils::ecritFeuilleHeros(dossier.chemin() / "heros.png").string();
        outils::PlanNiveau plan{tileset, tile_largeur, tile_hauteur, largeur, hauteur};
        plan.tuile = [](int x, int y) { return (x + y) % 2; };
        plan.bloquee = outils::parmi(bloquees);
        const std::string fichier = outils::ecritNiveau(dossier.chemin() / "niveau.txt", plan).string();

        // From here on, the game's own start-up.
        carte.genereMap(fichier);
        const std::vector<int> level = carte.getLevel();
        presences = carte.getPresences();
        if (!chargeGrille(map, carte, level))
            throw std::runtime_error("the tile grid did not load");
        if (!chargeHeros(perso, feuille))
            throw std::runtime_error("the hero did not load");
        etat = creeEtatBoucle(carte, HorlogePas([this] { return temps; }));
    }

    Niveau(const Niveau&) = delete;
    Niveau& operator=(const Niveau&) = delete;

    /// Puts the hero's top-left corner at (x, y) tiles.
    void place(float x, float y) { perso.setPosition(x * carte.m_largeur_tile, y * carte.m_hauteur_tile); }

    /// The hero's position in tiles.
    sf::Vector2f position() const {
        const sf::Vector2f p = perso.getPosition();
        return {p.x / carte.m_largeur_tile, p.y / carte.m_hauteur_tile};
    }

    /// The frame on show, read from the hero's texture; (-1, -1) when it is no frame of the sheet.
    Cadre cadre() const {
        const sf::Image image = perso.getSprite().getTexture()->copyToImage();
        const sf::Color c = image.getPixel(image.getSize().x / 2, image.getSize().y / 2);
        for (int ligne = 0; ligne < 4; ++ligne)
            for (int colonne = 0; colonne < 3; ++colonne)
                if (c == outils::couleurCadre(colonne, ligne))
                    return {colonne, ligne};
        return {-1, -1};
    }

    /// Lets `duree` pass on the step clock.
    void attends(sf::Time duree) { temps += duree; }

    /// What the frame loop does at the start of a frame: timer takes the step clock's reading.
    void nouvelleTrame() { etat.timer = etat.clock.getElapsedTime(); }

    /// One key press as the frame loop hands it over.
    void appui(sf::Keyboard::Key code, sf::Vector2u fenetre = {720, 336}) { gereAppui(code, etat, monde, fenetre); }

    sf::Time temps; ///< what the step clock's source reads; only attends moves it
    outils::DossierTemp dossier;
    ArrayMap carte;
    std::vector<bool> presences;
    TileMap map;
    Hero perso;
    EtatBoucle etat;
    Monde monde;
};

} // namespace fixture

#endif
