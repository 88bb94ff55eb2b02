#ifndef ORPA_NIVEAUJOUE_HPP
#define ORPA_NIVEAUJOUE_HPP

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Time.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Carte.hpp"
#include "Regles.hpp"
#include "RenduCarte.hpp"
#include "TileMap.hpp"

/// A level the game plays, from a level text file or a Tiled map: what draws it, what the rules know of it,
/// and the files it was made from. It does not move once loaded: its plateau refers to what it holds.
class NiveauJoue {
public:
    /// Reads and loads `fichier`: a Tiled map when its extension says so, a level text file otherwise.
    /// Writes its warnings and, when it is refused, its first refusal on `erreurs`, one line each, and
    /// returns that refusal's line; returns an empty string when the level can be played.
    std::string charge(const std::string& fichier, std::ostream& erreurs);

    /// What the rules know of the level; only once charge() has accepted it.
    const Plateau& plateau() const { return *m_plateau; }

    /// Whether the author placed the hero's start (an object depart of a map); otherwise he starts at cell (1, 1).
    bool aDepart() const { return m_est_carte && m_carte.a_depart; }

    /// The hero's top-left corner at the start, in cells, on quarters; only when aDepart().
    sf::Vector2f depart() const { return m_carte.depart; }

    /// Draws the level into `cible` through its view, its animated tiles as they are `depuis_debut` after the
    /// game began.
    void dessine(sf::RenderTarget& cible, sf::Time depuis_debut);

    /// Every file that went into the level, or that charge() read before refusing it: the level or map,
    /// tilesets' own files and images, as the game opens them.
    std::vector<std::string> fichiers() const;

private:
    std::string chargeNiveau(const std::string& fichier, std::ostream& erreurs);
    std::string chargeCarte(const std::string& fichier, std::ostream& erreurs);

    std::string m_fichier;
    bool m_est_carte = false;
    // A text level.
    ArrayMap m_niveau;
    std::vector<bool> m_presences;
    TileMap m_grille;
    // A Tiled map, played at 48 world pixels a cell.
    Carte m_carte;
    RenduCarte m_rendu;
    sf::RenderStates m_monde;
    std::unique_ptr<Plateau> m_plateau;
};

#endif
