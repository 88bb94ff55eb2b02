#ifndef ORPA_OUTIL_ACCESSIBILITE_HPP
#define ORPA_OUTIL_ACCESSIBILITE_HPP

// Where the hero can go on a level: every position that some sequence of accepted key presses takes
// him to from his start, found with the game's own step decision, and the cells his bounds cover there.
// Needs no texture and no display.

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Regles.hpp"

/// The positions the hero may stand at: every quarter-tile step from his start that stays inside the
/// level, position (i, j) being pixel (48 + (i - i0) * tile width / 4, 48 + (j - j0) * tile height / 4).
struct Treillis {
    std::int64_t colonnes = 0; ///< positions across
    std::int64_t lignes = 0;   ///< positions down
    std::int64_t i0 = 0;       ///< column of pixel 48, the text level's start
    std::int64_t j0 = 0;       ///< row of pixel 48, the text level's start
    std::int64_t i_depart = 0; ///< column of the hero's start
    std::int64_t j_depart = 0; ///< row of the hero's start
    double pas_x = 0.0;        ///< one step across, in pixels
    double pas_y = 0.0;        ///< one step down, in pixels

    /// The position (i, j) in world pixels, as the game's float additions reach it when they are exact.
    sf::Vector2f position(std::int64_t i, std::int64_t j) const;
};

/// What the analysis found.
struct Accessibilite {
    /// False when some position of the level cannot be held exactly in a float (odd tile sizes on levels
    /// of more than 4,194,304 pixels, sizes 4k + 2 on levels of more than 8,388,608): the game's additions
    /// then round, and nothing below is computed.
    bool exacte = false;
    Treillis treillis;
    std::vector<bool> positions; ///< position i + colonnes * j reached
    std::int64_t nombre_positions = 0;
    std::vector<bool> cases; ///< cell x + W * y covered with positive area at some reached position
    bool immobile = false;   ///< no step is accepted from the start
    /// When asked for: the direction of the step that first reached each position (the start's is unused).
    std::vector<Direction> arrivees;
};

/// Whether the game's float additions of quarter steps of a `tuile`-pixel tile (a whole number), from the
/// hero's start, reach every position up to `plus_grande` pixels exactly: each is a multiple of the whole,
/// half or quarter pixel that the step is made of, and a float holds 2^24 of that unit.
bool positionsExactes(double tuile, double plus_grande);

/// The hero's bounds at `position`, computed as his sprite's global bounds are: the corners of a 24 x 32
/// frame scaled to 48 x 48 and moved by the position, in float.
sf::FloatRect boiteHeros(sf::Vector2f position);

/// Searches every position the hero reaches from his start on the level `carte` (accepted by the level
/// checks) with the presence grid `presences`, trying each of the four steps from each position reached
/// with pasAccepte, exactly as the key-press handling decides them. `avec_arrivees` also records how each
/// position was first reached, for cheminVers.
Accessibilite analyseAccessibilite(const ArrayMap& carte, const std::vector<bool>& presences,
                                   bool avec_arrivees = false);

/// The same search on the plateau `carte` (its cell size, W, H, presence grid and overlap test), from the
/// hero's top-left corner on `depart` (in cells, on quarters): cell (1, 1) unless a map places him.
Accessibilite analyseAccessibilite(const Plateau& carte, bool avec_arrivees = false,
                                   sf::Vector2f depart = sf::Vector2f(1.f, 1.f));

/// The steps from the start to the reached position (i, j), found again from `arrivees`.
std::vector<Direction> cheminVers(const Accessibilite& analyse, std::int64_t i, std::int64_t j);

#endif
