#ifndef ORPA_OUTIL_APERCU_HPP
#define ORPA_OUTIL_APERCU_HPP

// The picture of a whole level that `orpa-niveau preview` writes: the game's own tile grid, with the
// obstacles, where the hero cannot go and where obstacles do not hold him marked over it.

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <vector>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "TileMap.hpp"

/// The size in pixels of the whole level drawn at `echelle`, each side rounded to the nearest pixel.
/// Kept in double so that an absurd scale still compares sanely with a limit.
struct TailleApercu {
    double largeur, hauteur;
};
TailleApercu tailleApercu(const ArrayMap& carte, double echelle);

/// Draws the whole level into `cible`, stretched to fill it: the tile grid through a view that covers
/// every cell, then a translucent overlay with a 1-pixel outline on the cells worth seeing (see
/// marques_apercu), then a yellow frame around the hero's start box. Without an exact `analyse`, every
/// blocked cell is marked alike and free cells are not marked.
void dessineApercu(sf::RenderTarget& cible, const TileMap& map, const ArrayMap& carte,
                   const std::vector<bool>& presences, const Accessibilite* analyse);

struct PlageCases;

/// The marks alone, over a level of W x H cells of `tw` x `th` pixels drawn to fill `cible`: the overlays of
/// dessineApercu, the cells `depart` counting as the start's, and the frame around `boite_depart`, in the
/// level's pixels.
void dessineMarques(sf::RenderTarget& cible, std::int64_t W, std::int64_t H, float tw, float th,
                    const std::vector<bool>& presences, const Accessibilite* analyse, const PlageCases& depart,
                    sf::FloatRect boite_depart);

/// How one kind of cell is marked: a translucent overlay over all of it and an opaque 1-pixel outline.
struct Marque {
    sf::Color voile;
    sf::Color bord;
};

/// The colours of the marks, shared with whoever reads the picture back.
namespace marques_apercu {
/// A blocked cell that holds the hero: red.
const Marque bloquee{sf::Color(255, 0, 0, 96), sf::Color(255, 0, 0, 255)};
/// A blocked cell whose area the hero's bounds enter at some position he reaches: orange.
const Marque bloquee_entree{sf::Color(255, 150, 0, 96), sf::Color(255, 150, 0, 255)};
/// A free cell inside the outer ring that the hero never reaches: blue.
const Marque hors_d_atteinte{sf::Color(40, 90, 255, 96), sf::Color(40, 90, 255, 255)};
const sf::Color cadre_heros(255, 255, 0, 255); ///< 2 pixels inside the edge of the hero's start box
constexpr int epaisseur_cadre = 2;
} // namespace marques_apercu

#endif
