#include "TileLayout.hpp"

#include <stdexcept>
#include <utility>
#include <vector>

namespace assets {

namespace {

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : (i + 1 == items.size() ? " and " : ", ")) + items[i];
    return out;
}

// The sides whose bit is set in `mask`, in the order north, east, south, west.
std::vector<std::string> sides(int mask) {
    std::vector<std::string> out;
    for (const auto& [bit, name] : {std::pair{kN, "north"}, {kE, "east"}, {kS, "south"}, {kW, "west"}})
        if (mask & bit)
            out.emplace_back(name);
    return out;
}

// An autotiled cell is named by what it shows: the sides where its terrain stops ("edge"), and the corners
// where only the diagonal neighbour differs ("inner corner"). Two touching edges make an outer corner, named
// like a compass point.
std::string blobName(const std::string& kind, int mask) {
    struct Corner {
        int bit, sides;
        const char* name;
    };
    const Corner corners[] = {{kNE, kN | kE, "north-east"},
                              {kSE, kS | kE, "south-east"},
                              {kSW, kS | kW, "south-west"},
                              {kNW, kN | kW, "north-west"}};
    const int edges = ~mask & (kN | kE | kS | kW);
    std::vector<std::string> parts;
    for (const Corner& c : corners)
        if (edges == c.sides)
            parts.push_back(std::string("edge ") + c.name);
    if (parts.empty() && edges != 0)
        parts.push_back((sides(edges).size() == 1 ? "edge " : "edges ") + listed(sides(edges)));
    std::vector<std::string> inner;
    for (const Corner& c : corners)
        if ((mask & c.sides) == c.sides && !(mask & c.bit))
            inner.emplace_back(c.name);
    if (!inner.empty())
        parts.push_back((inner.size() == 1 ? "inner corner " : "inner corners ") + listed(inner));
    std::string out = kind;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? " " : ", ") + parts[i];
    return out;
}

} // namespace

const TileRun& tileRun(int n) {
    for (const TileRun& run : kTileLayout)
        if (n >= run.first && n < run.first + run.count)
            return run;
    throw std::out_of_range("tile " + std::to_string(n) + " is not in the tileset");
}

std::string tileName(int n) {
    const TileRun& run = tileRun(n);
    const int offset = n - run.first;
    switch (run.first) {
    case kGrassTile: {
        const char* names[] = {"grass", "grass with tufts", "clover", "grass with pebbles"};
        return names[offset];
    }
    case kFlowerTile: {
        const char* names[] = {"red flowers", "yellow flowers", "violet flowers", "mixed flowers"};
        return names[offset];
    }
    case kWallTile:
        return offset == 0 ? "wall standing alone" : "wall joining " + listed(sides(offset));
    case kBridgeTile: {
        const bool vertical = offset & 4, landA = offset & 1, landB = offset & 2;
        std::string out = vertical ? "bridge north-south" : "bridge east-west";
        if (landA && landB)
            out += ", land at both ends";
        else if (landA)
            out += vertical ? ", land at north end" : ", land at west end";
        else if (landB)
            out += vertical ? ", land at south end" : ", land at east end";
        return out;
    }
    case kPathTile:
    case kWaterTile:
        return blobName(run.kind, blobMasks()[static_cast<std::size_t>(offset)]);
    default:
        return run.kind;
    }
}

} // namespace assets
