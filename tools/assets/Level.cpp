#include "Level.hpp"

#include "Autotile.hpp"
#include "Pixels.hpp"
#include "TileLayout.hpp"

#include <array>
#include <cstdint>
#include <queue>
#include <stdexcept>

namespace assets {

namespace {

// Legend: '.' grass, ',' flowers, '#' path, '=' bridge, '~' water, 'T' oak, 'A' pine, 'F' apple tree, 'Y' birch,
// 'b' bush, 'o' rock, 'q' stones, 's' stump, 'W' stone wall, 'l' lily pads, 'r' rock in the water.
// clang-format off
const std::vector<std::string> kLevel = {
    "TTTATATTTTATTTTATATTATTT~~TTTTAATTTATTAT",
    "A...,,,...TTA.....b..T.b~~...oo......TTT",
    "T..,,,.............,,.,.~~.....WWW,WW.TA",
    "T.####...,....TTYT......~~~.b..W,,,,W.AT",
    "T....#..,,....TFTTT......~~....W,,,,W..T",
    "A....#####.....TTTF.#####==###.........T",
    "T...b....####.TTYT..#,...~~..##.....AA.A",
    "T.....,,..b.#..TT..##.,.~~~~..#....AAA.T",
    "T..Y...,,...#......#...~~~~~~q#..b..A..T",
    "A...........#####..#..~~~~~~~~##....Y..T",
    "T.TT.....Y..#...####.~~~~~~~r~.###.....A",
    "T.TTA......##.....,,.~~l~T~~~~~..#.,.q.T",
    "T.AT.......#......,,.~~~~~~~~~~o.##,AAAT",
    "A....b..#######.......~~~~~l~~o...#.AAAT",
    "T.......#.....####..bbo~~~~~~.....#...AA",
    "T..WWWWW#WWWWW...#......~~~~..WWWW#WWWWT",
    "T..W..,,#,,,,W,,.#..YY..b~~~....,.#....T",
    "A..W.F,.#.F.,W.,.##.......~~..,,..#....T",
    "T..W...,.,,..W....########==####..#,,,.A",
    "TT.W.q...,,s.W............~~...####,,,,T",
    "TT.W,,.......W,,...,,..s..~~~.....##,,,T",
    "A..WWWWWWWWWWW..~~~........~~......#.b,T",
    "T.,,...TT......~~l~~.......~~..Y,,.##,,A",
    "TT,,,..TAT...bb.~~~..oo....~~~.,,,....TT",
    "TTT.....T.............T.b...~~......ATTT",
    "ATTATATTTTATTTTATATTATTTAATT~~AATTTATTAT",
};
// clang-format on

bool isWaterChar(char c) {
    return c == '~' || c == 'l' || c == 'r';
}

// Neighbour mask of cell (x, y) for cells satisfying `same`; cells beyond the border count as the cell itself.
template <typename Pred> int neighbourMask(const Level& lv, int x, int y, Pred same) {
    const int dirs[8][3] = {{kN, 0, -1},  {kE, 1, 0},  {kS, 0, 1},   {kW, -1, 0},
                            {kNE, 1, -1}, {kSE, 1, 1}, {kSW, -1, 1}, {kNW, -1, -1}};
    int m = 0;
    for (const auto& d : dirs) {
        const int nx = x + d[1], ny = y + d[2];
        const bool outside = nx < 0 || ny < 0 || nx >= lv.w || ny >= lv.h;
        if (outside ? same(lv.at(x, y)) : same(lv.at(nx, ny)))
            m |= d[0];
    }
    return m;
}

} // namespace

bool blocks(char c) {
    return !(c == '.' || c == ',' || c == '#' || c == '=');
}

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
    case 'T':
        return kOak;
    case 'A':
        return kPineTree;
    case 'F':
        return kAppleTree;
    case 'Y':
        return kBirch;
    case 'b':
        return kBush;
    case 'o':
        return kRock;
    case 'q':
        return kStones;
    case 's':
        return kStump;
    case 'l':
        return kLilyTile;
    case 'r':
        return kWaterRock;
    case 'W':
        return kWallTile + (neighbourMask(lv, x, y, [](char n) { return n == 'W'; }) & 15);
    case '#':
        return kPathTile + blobIndex(neighbourMask(lv, x, y, [](char n) { return n == '#' || n == '='; }));
    case '~':
        return kWaterTile + blobIndex(neighbourMask(lv, x, y, [](char n) { return isWaterChar(n) || n == '='; }));
    case '=': {
        auto waterish = [&](int nx, int ny) {
            if (nx < 0 || ny < 0 || nx >= lv.w || ny >= lv.h)
                return true;
            const char n = lv.at(nx, ny);
            return isWaterChar(n) || n == '=';
        };
        // A bridge is walked across the water: along the row when water lies above and below it.
        const bool vertical = !(waterish(x, y - 1) && waterish(x, y + 1));
        const bool landA = vertical ? !waterish(x, y - 1) : !waterish(x - 1, y);
        const bool landB = vertical ? !waterish(x, y + 1) : !waterish(x + 1, y);
        return kBridgeTile + (vertical ? 4 : 0) + (landA ? 1 : 0) + (landB ? 2 : 0);
    }
    default:
        throw std::runtime_error(std::string("unknown level character '") + c + "'");
    }
}

Level checkedLevel() {
    Level lv;
    lv.cells = kLevel;
    lv.h = static_cast<int>(lv.cells.size());
    lv.w = lv.h > 0 ? static_cast<int>(lv.cells[0].size()) : 0;
    if (lv.w < 30 || lv.h < 20)
        throw std::runtime_error("level too small");
    for (int y = 0; y < lv.h; ++y)
        if (static_cast<int>(lv.cells[static_cast<std::size_t>(y)].size()) != lv.w)
            throw std::runtime_error("level row " + std::to_string(y) + " has the wrong width");
    for (int y = 0; y < lv.h; ++y)
        for (int x = 0; x < lv.w; ++x)
            if ((x == 0 || y == 0 || x == lv.w - 1 || y == lv.h - 1) && !blocks(lv.at(x, y)))
                throw std::runtime_error("border cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is open");
    if (blocks(lv.at(1, 1)))
        throw std::runtime_error("the start cell (1, 1) is blocked");
    // Every open cell must be reachable from the start.
    std::vector<bool> seen(static_cast<std::size_t>(lv.w * lv.h));
    std::queue<std::array<int, 2>> todo;
    todo.push({1, 1});
    seen[static_cast<std::size_t>(lv.w + 1)] = true;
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
                throw std::runtime_error("cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                         ") cannot be reached from the start");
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
