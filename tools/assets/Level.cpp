#include "Level.hpp"

#include "Autotile.hpp"
#include "ConstantesHeros.hpp"
#include "Pixels.hpp"
#include "TileLayout.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <queue>
#include <stdexcept>

namespace assets {

namespace {

// The hero's start cell, on both axes: the game puts him at the corner of this cell.
constexpr int kStart = static_cast<int>(demarrage::depart_heros) / kTile;
static_assert(kStart * kTile == demarrage::depart_heros, "the hero starts at a cell's corner");

bool isWaterChar(char c) {
    return c == '~' || c == 'l' || c == 'r';
}

// Water and the bridges over it: what water joins up with, and what a bridge spans.
bool isWaterOrBridge(char c) {
    return isWaterChar(c) || c == '=';
}

// Neighbour mask of cell (x, y) for cells satisfying `same`; cells beyond the border count as the cell itself.
template <typename Pred> int neighbourMask(const Level& lv, int x, int y, Pred same) {
    int m = 0;
    for (const Neighbour& d : kNeighbours) {
        const int nx = x + d.dx, ny = y + d.dy;
        const bool outside = nx < 0 || ny < 0 || nx >= lv.w || ny >= lv.h;
        if (outside ? same(lv.at(x, y)) : same(lv.at(nx, ny)))
            m |= d.bit;
    }
    return m;
}

// The drawing's legend: the character of each kind of tile, in the order messages list them.
struct LegendEntry {
    char c;
    int tile; ///< the kind's first tile, as kTileLayout numbers it
};
constexpr LegendEntry kLegend[] = {
    {'.', kGrassTile}, {',', kFlowerTile}, {'#', kPathTile}, {'=', kBridgeTile}, {'~', kWaterTile}, {'T', kOak},
    {'A', kPineTree},  {'F', kAppleTree},  {'Y', kBirch},    {'b', kBush},       {'o', kRock},      {'q', kStones},
    {'s', kStump},     {'W', kWallTile},   {'l', kLilyTile}, {'r', kWaterRock},
};

// Returns the character of the kind of tile whose first tile is `first`, or '\0' when the legend has none.
constexpr char legendChar(int first) {
    for (const LegendEntry& e : kLegend)
        if (e.tile == first)
            return e.c;
    return '\0';
}

constexpr bool everyKindIsDrawn() {
    for (const TileRun& run : kTileLayout)
        if (legendChar(run.first) == '\0')
            return false;
    return true;
}
static_assert(everyKindIsDrawn(), "every kind of tile of kTileLayout needs a character in the drawing's legend");

// Returns the legend's entry for `c`, or nullptr when c is not in the legend.
const LegendEntry* legendEntry(char c) {
    for (const LegendEntry& e : kLegend)
        if (e.c == c)
            return &e;
    return nullptr;
}

// The legend's characters, in its order.
std::string legendChars() {
    std::string out;
    for (const LegendEntry& e : kLegend)
        out += e.c;
    return out;
}

// A character as a message shows it: 'x', or \xNN for a byte that would not print.
std::string shown(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f)
        return std::string("'") + c + "'";
    const char* digits = "0123456789abcdef";
    return std::string("\\x") + digits[u >> 4] + digits[u & 15];
}

// ". , #" for ".,#".
std::string spaced(const std::string& chars) {
    std::string out;
    for (char c : chars)
        out += (out.empty() ? "" : " ") + std::string(1, c);
    return out;
}

// The characters of the legend that the hero walks on.
std::string freeChars() {
    std::string out;
    for (const LegendEntry& e : kLegend)
        if (!blocks(e.c))
            out += e.c;
    return out;
}

// "FILE:LINE: row Y, column X", lines counting from 1 as editors show them, rows and columns from 0.
std::string cellPlace(const Level& lv, int x, int y) {
    return lv.file + ":" + std::to_string(lv.lines[static_cast<std::size_t>(y)]) + ": row " + std::to_string(y) +
           ", column " + std::to_string(x);
}

// Reads the rows of the drawing, refusing a character outside the legend and rows of different widths.
Level readDrawing(const std::filesystem::path& path) {
    Level lv;
    lv.file = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path))
        throw std::runtime_error(lv.file + ": cannot be read, expected the level's drawing");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // a drawing saved with Windows line ends reads the same
        if (line.empty() || line[0] == ';')
            continue;
        lv.cells.push_back(line);
        lv.lines.push_back(number);
        lv.h = static_cast<int>(lv.cells.size());
        const int y = lv.h - 1;
        for (std::size_t x = 0; x < line.size(); ++x)
            if (!legendEntry(line[x]))
                throw std::runtime_error(cellPlace(lv, static_cast<int>(x), y) + ": unknown character " +
                                         shown(line[x]) + ", expected one of the legend: " + spaced(legendChars()));
        if (y == 0)
            lv.w = static_cast<int>(line.size());
        else if (static_cast<int>(line.size()) != lv.w)
            throw std::runtime_error(lv.file + ":" + std::to_string(number) + ": row " + std::to_string(y) + ": " +
                                     std::to_string(line.size()) + " characters, expected " + std::to_string(lv.w) +
                                     " like row 0");
    }
    if (in.bad())
        throw std::runtime_error(lv.file + ": cannot be read to its end");
    if (lv.w < 30 || lv.h < 20)
        throw std::runtime_error(lv.file + ": " + std::to_string(lv.w) + " x " + std::to_string(lv.h) +
                                 " cells, expected at least 30 x 20");
    return lv;
}

// Returns the tile number of cell (x, y): its kind, the variant its position picks, and for walls, path,
// water and bridges the shape its neighbours call for.
int tileFor(const Level& lv, int x, int y) {
    const char c = lv.at(x, y);
    const std::uint32_t h = hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 777);
    switch (c) {
    case '.': {
        const std::uint32_t r = h % 20;
        return kGrassTile + (r < 11 ? 0 : (r < 15 ? 1 : (r < 18 ? 2 : 3)));
    }
    case ',':
        return kFlowerTile + static_cast<int>(h % 4);
    case 'W':
        return kWallTile + (neighbourMask(lv, x, y, [](char n) { return n == 'W'; }) & 15);
    case '#':
        return kPathTile + blobIndex(neighbourMask(lv, x, y, [](char n) { return n == '#' || n == '='; }));
    case '~':
        return kWaterTile + blobIndex(neighbourMask(lv, x, y, isWaterOrBridge));
    case '=': {
        // A bridge is walked across the water: along the row when water lies above and below it. Beyond the
        // border counts as water, as the bridge itself is.
        const int wet = neighbourMask(lv, x, y, isWaterOrBridge);
        const bool vertical = !((wet & kN) && (wet & kS));
        const bool landA = vertical ? !(wet & kN) : !(wet & kW);
        const bool landB = vertical ? !(wet & kS) : !(wet & kE);
        return kBridgeTile + (vertical ? 4 : 0) + (landA ? 1 : 0) + (landB ? 2 : 0);
    }
    default: // a kind of a single tile
        if (const LegendEntry* e = legendEntry(c))
            return e->tile;
        throw std::runtime_error(std::string("unknown level character '") + c + "'");
    }
}

} // namespace

bool blocks(char c) {
    return !(c == '.' || c == ',' || c == '#' || c == '=');
}

char drawnWith(int n) {
    return legendChar(tileRun(n).first);
}

Level checkedLevel(const std::filesystem::path& drawing) {
    Level lv = readDrawing(drawing);
    for (int y = 0; y < lv.h; ++y)
        for (int x = 0; x < lv.w; ++x)
            if ((x == 0 || y == 0 || x == lv.w - 1 || y == lv.h - 1) && !blocks(lv.at(x, y)))
                throw std::runtime_error(cellPlace(lv, x, y) + ": the outer ring is open here (" + shown(lv.at(x, y)) +
                                         "), expected a cell that blocks the hero");
    if (blocks(lv.at(kStart, kStart)))
        throw std::runtime_error(cellPlace(lv, kStart, kStart) + ": the hero's start is blocked (" +
                                 shown(lv.at(kStart, kStart)) + "), expected one of " + spaced(freeChars()));
    // Every open cell must be reachable from the start.
    std::vector<bool> seen(static_cast<std::size_t>(lv.w * lv.h));
    std::queue<std::array<int, 2>> todo;
    todo.push({kStart, kStart});
    seen[static_cast<std::size_t>(kStart * lv.w + kStart)] = true;
    while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= lv.w || ny >= lv.h || blocks(lv.at(nx, ny)))
                continue;
            const std::size_t i = static_cast<std::size_t>(ny * lv.w + nx);
            if (!seen[i]) {
                seen[i] = true;
                todo.push({nx, ny});
            }
        }
    }
    for (int y = 0; y < lv.h; ++y)
        for (int x = 0; x < lv.w; ++x)
            if (!blocks(lv.at(x, y)) && !seen[static_cast<std::size_t>(y * lv.w + x)])
                throw std::runtime_error(cellPlace(lv, x, y) + ": this free cell (" + shown(lv.at(x, y)) +
                                         ") cannot be reached from the hero's start (row " + std::to_string(kStart) +
                                         ", column " + std::to_string(kStart) +
                                         "), expected a way to it over free cells");
    return lv;
}

std::string levelText(const Level& lv) {
    std::string out = "tilesets/Decor.png|" + std::to_string(kTile) + "|" + std::to_string(kTile) + "|" +
                      std::to_string(lv.w) + "|" + std::to_string(lv.h) + "\n";
    for (int y = 0; y < lv.h; ++y) {
        for (int x = 0; x < lv.w; ++x)
            out += (x ? "|" : "") + std::to_string(tileFor(lv, x, y));
        out += "\n";
    }
    for (int y = 0; y < lv.h; ++y) {
        for (int x = 0; x < lv.w; ++x)
            out += std::string(x ? "|" : "") + (blocks(lv.at(x, y)) ? "1" : "0");
        out += "\n";
    }
    return out;
}

} // namespace assets
