#ifndef ORPA_LIMITESNIVEAU_HPP
#define ORPA_LIMITESNIVEAU_HPP

#include <cstdint>

/// The limits that a level must respect before the game builds anything on it.
namespace limites_niveau {
/// W x H at most: the game keeps about 12 bytes a cell, and 2048 x 2048 cells
/// peak at about 130 MiB in the game.
constexpr std::int64_t cases_max = 2048 * 2048;
/// W and H at least: the hero walks inside the outer ring.
constexpr std::int64_t cote_min = 3;
/// Tile width and height at most, in pixels.
constexpr int taille_tile_max = 4096;
/// W x tile width and H x tile height at most, in pixels: 2^24, beyond which a float pixel position
/// can no longer tell a pixel from its neighbour.
constexpr std::int64_t pixels_max = 16777216;

/// The longest tileset path the system opens (PATH_MAX on Linux).
constexpr std::int64_t chemin_max = 4096;
/// The longest field that a whole number of 32 bits needs: "-2147483648".
constexpr std::int64_t chiffres_max = 11;
/// The largest level file the game can accept, in bytes: the header (the longest path and four numbers,
/// their separators, CR LF), then H tile rows of W numbers and H presence rows of W one-character
/// fields, each row with its W - 1 separators and CR LF: 14 bytes a cell and 2 more per row, with
/// at most 4194304 cells and 4194304 / 3 rows (W is at least 3). A longer file needs padding that no
/// level needs, or is no level at all: the loader stops reading it.
constexpr std::int64_t octets_max = (chemin_max + 4 * chiffres_max + 4 + 2) + (chiffres_max + 1) * cases_max +
                                    2 * cases_max + 2 * (cases_max / cote_min);
static_assert(octets_max == 61520604, "the bound the README states");
} // namespace limites_niveau

#endif
