#ifndef ORPA_REGLES_HPP
#define ORPA_REGLES_HPP

#include <SFML/Graphics/View.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <functional>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Hero.hpp"
#include "HorlogePas.hpp"
#include "TileMap.hpp"

/// The loop state that the movement and view-follow rules read and change.
struct EtatBoucle {
    sf::View view{sf::Vector2f(360.f, 168.f), sf::Vector2f(720.f, 336.f)}; ///< the game view
    float echelle_x = 1.f;                                                 ///< window width / 720 as of the last resize
    float echelle_y = 1.f;            ///< window height / 336 as of the last resize
    float local_x = 1.f;              ///< the hero's column relative to the view, in tiles
    float local_y = 1.f;              ///< the hero's row relative to the view, in tiles
    float cran_x = 0.f;               ///< one step across, in pixels: a quarter of the tile width
    float cran_y = 0.f;               ///< one step down, in pixels: a quarter of the tile height
    HorlogePas clock;                 ///< the step clock; starts when the state is made
    sf::Time timer;                   ///< the step clock's reading for the current frame or last restart
    std::string direction_precedente; ///< the word of the last press that passed the repeat gate
};

/// What the rules look at in the world. The references must outlive every call that uses them.
struct Monde {
    Hero& perso;                        ///< the hero, moved and animated by the rules
    const TileMap& map;                 ///< the tile grid, for the overlap test
    const std::vector<bool>& presences; ///< the presence grid: entry x + W * y, true = blocked
    const ArrayMap& carte;              ///< the level: tile size, W and H
};

/// The four directions of travel, in the order their handlers are tried.
enum class Direction { Droite, Gauche, Haut, Bas };

/// What the rules know of a level, as data: the size of its cells in world pixels, its width W and height H in
/// cells, its presence grid, and whether a rectangle overlaps a cell with positive area. The text level gives
/// its own tile size and its tile grid's overlap test; a Tiled map gives cells of 48 x 48 world pixels.
struct Plateau {
    float largeur_tile = 0.f;           ///< width of one cell in world pixels
    float hauteur_tile = 0.f;           ///< height of one cell in world pixels
    int largeur = 0;                    ///< W, in cells
    int hauteur = 0;                    ///< H, in cells
    const std::vector<bool>& presences; ///< entry x + W * y, true = blocked; must outlive the plateau
    /// Whether the rectangle overlaps cell (x, y) with positive area; false outside the grid.
    std::function<bool(sf::FloatRect, unsigned int, unsigned int)> chevauche;
};

/// The plateau of a text level: its header's sizes, its presence grid, and the overlap test of its tile grid.
Plateau plateauDuNiveau(const TileMap& map, const std::vector<bool>& presences, const ArrayMap& carte);

/// The plateau of a grid of W x H cells of `largeur_tile` x `hauteur_tile` world pixels (whole numbers), each
/// overlap computed by chevaucheCase: no texture and no display needed.
Plateau plateauCalcule(float largeur_tile, float hauteur_tile, int largeur, int hauteur,
                       const std::vector<bool>& presences);

/// Whether the hero may stand at `position` (world pixels) on `plateau`: inside the border guard, and on no
/// cell of the presence grid that his square would cover. A reloaded level keeps him there when it holds.
bool positionPermise(sf::Vector2f position, const Plateau& plateau);

/// Makes the loop state for cells of `largeur_tile` x `hauteur_tile` world pixels: steps of a quarter cell,
/// and the step clock `horloge` started now.
EtatBoucle creeEtatBoucle(float largeur_tile, float hauteur_tile, HorlogePas horloge = HorlogePas());

/// Handles one key press on `plateau`, as the other gereAppui does on a text level's world.
void gereAppui(sf::Keyboard::Key code, EtatBoucle& etat, Hero& perso, const Plateau& plateau,
               sf::Vector2u taille_fenetre);

/// The step decision of pasAccepte, on `plateau`.
bool pasAccepte(Direction direction, sf::Vector2f position, sf::FloatRect boite, const Plateau& plateau);

/// Makes the loop state for a level: steps of a quarter tile, and the step clock `horloge` (by default
/// the system's) started now.
EtatBoucle creeEtatBoucle(const ArrayMap& carte, HorlogePas horloge = HorlogePas());

/// Handles one key press: the arrow's repeat gate, border guard, blocking test, step, view
/// follow, then animation and clock restart. `taille_fenetre` is the window's size in pixels.
void gereAppui(sf::Keyboard::Key code, EtatBoucle& etat, Monde& monde, sf::Vector2u taille_fenetre);

/// Handles one key release: the standing frame when it is the last direction's arrow; every
/// release restarts the step clock.
void gereRelache(sf::Keyboard::Key code, EtatBoucle& etat, Hero& perso);

/// Records a new window size in the scale factors that the view-follow rule reads.
void gereRedimensionnement(unsigned int largeur, unsigned int hauteur, EtatBoucle& etat);

/// Whether a key press in `direction` that passed the repeat gate moves the hero standing at `position`
/// (world pixels) with the bounds `boite`: the border guard, then the blocking test, which looks at the
/// cells ahead in `presences` and at their overlap with `boite` as `map.collision` tells it. This is the
/// decision gereAppui takes; it changes nothing.
bool pasAccepte(Direction direction, sf::Vector2f position, sf::FloatRect boite, const TileMap& map,
                const std::vector<bool>& presences, const ArrayMap& carte);

/// The same decision, each overlap computed by chevaucheCase on the grid the level describes (its tile
/// size truncated to whole pixels, W x H cells): the same answer as on the loaded tile grid, with no
/// texture and no display.
bool pasAccepte(Direction direction, sf::Vector2f position, sf::FloatRect boite, const std::vector<bool>& presences,
                const ArrayMap& carte);

/// After an accepted step in `direction`, moves the view by the same step when the hero is near
/// the view's edge and the level goes on that way, or else moves local_x or local_y by a quarter.
/// `perso_x` and `perso_y` are the hero's position in tiles from before the step.
void suitVue(Direction direction, float perso_x, float perso_y, EtatBoucle& etat, const ArrayMap& carte,
             sf::Vector2u taille_fenetre);

/// The same rule on `plateau`'s cell size, W and H.
void suitVue(Direction direction, float perso_x, float perso_y, EtatBoucle& etat, const Plateau& plateau,
             sf::Vector2u taille_fenetre);

/// Gives `etat` the view and the hero's place in it (local_x, local_y) that the view-follow rule leads to when
/// the hero walks from cell (1, 1) to `depart` (his top-left corner, in cells, on quarters): across first, then
/// down or up, one quarter step at a time, every step accepted. Calls suitVue for each step as the key-press
/// handling does, in a window of `taille_fenetre`; needs no window.
void suitVueJusquAuDepart(sf::Vector2f depart, EtatBoucle& etat, const Plateau& plateau,
                          sf::Vector2u taille_fenetre);

#endif
