#ifndef ORPA_RAPPORTNIVEAU_HPP
#define ORPA_RAPPORTNIVEAU_HPP

#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "ValideNiveau.hpp"

/// What the level tool tells an author about a level, on top of the game's own checks: the quirks
/// that the game plays through without a word, and where the hero can go.

/// A block of cells, corners included; empty when `x1 < x0` or `y1 < y0`.
struct PlageCases {
    int x0, y0, x1, y1;
    /// Whether the block holds no cell.
    bool vide() const { return x1 < x0 || y1 < y0; }
    /// Whether cell (x, y) is in the block.
    bool contient(std::int64_t x, std::int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

/// What the reachability analysis says about the cells: the free ones inside the outer ring and how many of
/// them the hero reaches, those he never reaches, and the blocked ones whose area he enters (not at his start).
struct Bilan {
    std::int64_t libres = 0;
    std::int64_t atteintes = 0;
    std::vector<std::int64_t> hors_d_atteinte; ///< entries x + W * y
    std::vector<std::int64_t> entrees;         ///< entries x + W * y
};

/// The bilan of the analysis `a` of a level of W x H cells whose start covers the cells `depart`.
Bilan bilanAccessibilite(std::int64_t W, std::int64_t H, const PlageCases& depart, const std::vector<bool>& presences,
                         const Accessibilite& a);

/// "the hero reaches A of the F free cells inside the outer ring".
std::string resumeAccessibilite(const Bilan& bilan);

/// The first few of `cases` (entries x + W * y), then how many more.
std::string listeCases(const std::vector<std::int64_t>& cases, std::int64_t W);

/// Where an entry of a block of rows comes from: the loader reads the entries of a block's lines in file order,
/// whatever each line's length, so entry k is not always on the row k / W.
struct Origine {
    std::int64_t ligne; ///< loader line, 0 for the header
    std::int64_t champ;
};

/// The origin of each of the first `nombre` entries that the loader reads from lines `premiere` to `derniere`
/// (0 being the header): for the tile rows, 1 to H; for the presence rows, H + 1 to the last line.
std::vector<Origine> origines(const ArrayMap& carte, std::int64_t premiere, std::int64_t derniere, std::size_t nombre);

/// The cells that the hero's box covers (with positive area) where the game places him, clipped to
/// the grid. Empty for a header whose tile size or level size is unusable.
PlageCases casesDepartHeros(const ArrayMap& carte);

/// The warnings the game's checks do not give: header fields after the fifth, presence rows ending
/// with "|", tile numbers outside the tileset (needs the image's size; 0 x 0 skips them) and the hero
/// starting on a blocked cell. Checks only what the header lets it read safely.
std::vector<ProblemeNiveau> avertissementsAuteur(const ArrayMap& carte, sf::Vector2u taille_image);

/// Every problem of the level: the game's checks of the file and of its tileset, then the warnings
/// above, in line order.
std::vector<ProblemeNiveau> rapportNiveau(const ArrayMap& carte, sf::Vector2u taille_image);

/// The same from `du_jeu`, the game's checks of the level and its tileset already run (verifieNiveauEtTileset,
/// when they find no error): the warnings above added, in line order.
std::vector<ProblemeNiveau> rapportNiveau(const ArrayMap& carte, sf::Vector2u taille_image,
                                          std::vector<ProblemeNiveau> du_jeu);

/// The one line that describes a level the game accepts: sizes, tileset, blocked cells and the start, and
/// with an `analyse`, how many of the free cells inside the outer ring the hero reaches.
std::string resumeNiveau(const std::string& fichier, const ArrayMap& carte, sf::Vector2u taille_image,
                         const Accessibilite* analyse = nullptr);

/// What the analysis of a level the game accepts tells its author: free cells inside the outer ring that
/// the hero never reaches, blocked cells whose area his bounds enter at a position he reaches (apart from
/// those he starts on, which have their own warning), a hero who cannot move at all, or a level whose
/// positions could not be analysed exactly. All warnings.
std::vector<ProblemeNiveau> avertissementsAccessibilite(const ArrayMap& carte, const std::vector<bool>& presences,
                                                        const Accessibilite& analyse);

#endif
