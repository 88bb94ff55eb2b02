// The tileset's numbering in the asset generator: every tile number has a kind and a name of its own, so that
// a catalogue of the tiles can tell them all apart.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "TileLayout.hpp"

namespace {

using namespace assets;

// Walks every tile number from 0 to kTileCount - 1, checking that each has a non-empty kind and a
// name no other tile shares. It then checks that -1 and kTileCount, the numbers just outside that
// range, make both tileName and tileRun throw std::out_of_range.
TEST(TileLayout, EveryTileHasANameOfItsOwn) {
    std::set<std::string> names;
    for (int n = 0; n < kTileCount; ++n) {
        const std::string name = tileName(n);
        EXPECT_FALSE(std::string(tileRun(n).kind).empty()) << "tile " << n;
        // std::set::insert sets .second to false when the name is already in the set, so a repeat
        // is reported against the later tile number.
        EXPECT_TRUE(names.insert(name).second) << "tile " << n << " has the name of another: \"" << name << "\"";
    }
    for (int n : {-1, kTileCount}) {
        EXPECT_THROW(tileName(n), std::out_of_range) << n;
        EXPECT_THROW(tileRun(n), std::out_of_range) << n;
    }
}

// Direction bits build the numbers: kWallTile + (kN | kE | kW) names three joins. blobIndex(255),
// with every neighbour bit set, is plain path; blobIndex(0) has edges on all four sides.
TEST(TileLayout, NamesSayWhatTheTileShows) {
    const struct {
        int tile;
        const char* kind;
        const char* name;
    } cases[] = {
        {0, "grass", "grass"},
        {kFlowerTile + 1, "flowers", "yellow flowers"},
        {kStump, "stump", "stump"},
        {kWallTile, "wall", "wall standing alone"},
        {kWallTile + (kN | kE | kW), "wall", "wall joining north, east and west"},
        {kBridgeTile + 1, "bridge", "bridge east-west, land at west end"},
        {kBridgeTile + 7, "bridge", "bridge north-south, land at both ends"},
        {kPathTile + blobIndex(255), "path", "path"},
        {kPathTile + blobIndex(kS | kW | kSW), "path", "path edge north-east"},
        {kPathTile + blobIndex(0), "path", "path edges north, east, south and west"},
        {kWaterTile + blobIndex(kE | kS | kW | kSW), "water", "water edge north, inner corner south-east"},
        {kWaterTile + blobIndex(255 & ~kNE & ~kSW), "water", "water inner corners north-east and south-west"},
        {kWaterRock, "rock in water", "rock in water"},
    };
    for (const auto& c : cases) {
        // kind is a const char*, so EXPECT_STREQ compares the text and not the pointer.
        EXPECT_STREQ(tileRun(c.tile).kind, c.kind) << "tile " << c.tile;
        EXPECT_EQ(tileName(c.tile), c.name) << "tile " << c.tile;
    }
}

} // namespace
