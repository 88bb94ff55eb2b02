#ifndef ORPA_ASSETS_LEVEL_HPP
#define ORPA_ASSETS_LEVEL_HPP

// The level, map/base_map.txt: a drawing of one character per cell, checked so that the hero can play it,
// then turned into the game's level text with a tile number per cell (autotiled where cells join) and the
// cells that block him.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace assets {

/// The level as drawn: row y of `cells` holds the characters of cells (0, y) to (w - 1, y).
struct Level {
    std::string file;       ///< the drawing's file, as messages name it
    std::vector<int> lines; ///< the file's line (from 1) of each row, for messages
    int w = 0, h = 0;
    std::vector<std::string> cells;
    /// Returns the character of cell (x, y), which must lie in the level.
    char at(int x, int y) const { return cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; }
};

/// Returns true when the hero cannot walk onto a cell drawn with `c`.
bool blocks(char c);

/// Returns the drawing character whose cells levelText numbers with tile `n`: '.' for grass, '~' for water...
/// Throws std::out_of_range when n is not a tile number.
char drawnWith(int n);

/// Reads the level's drawing from the file `drawing` (its legend heads tools/assets/dessin_niveau.txt) and
/// returns it once checked: known characters, rows of one width, at least 30 x 20 cells, closed border, free
/// start, every free cell reachable. Otherwise throws std::runtime_error naming the file, and the line, row
/// and column where the drawing goes wrong.
Level checkedLevel(const std::filesystem::path& drawing);

/// Returns the level file: the header, H rows of tile numbers, then H rows of presence (1 blocks the hero).
std::string levelText(const Level& lv);

} // namespace assets

#endif
