// Orpa asset generator: draws the overworld tileset, the hero's sprite sheet and the level file.
// Everything is computed here, deterministically, so the output is byte-identical on every run.
//
// Usage: genere_assets [output_root]   (default ".")
// Writes output_root/tilesets/Decor.png, output_root/tilesets/Pelmur.png and output_root/map/base_map.txt.
//
// Where things are: Pixels and Palettes hold what every painter draws with; Meadow, TreesAndRocks,
// PathAndWater (with Autotile) and BridgesAndWalls paint the tiles; TileLayout numbers them and Tileset lays
// them out; HeroSheet draws the hero; Level checks the level's drawing and writes the level file.

#include "HeroSheet.hpp"
#include "Level.hpp"
#include "Tileset.hpp"

#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

void save(const sf::Image& img, const fs::path& path) {
    if (!img.saveToFile(path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc > 2)
            throw std::runtime_error("usage: genere_assets [output_root]");
        const fs::path root = argc == 2 ? fs::path(argv[1]) : fs::path(".");
        const assets::Level level = assets::checkedLevel();
        const std::string text = assets::levelText(level);
        fs::create_directories(root / "tilesets");
        fs::create_directories(root / "map");
        save(assets::buildTileset(), root / "tilesets" / "Decor.png");
        save(assets::buildHero(), root / "tilesets" / "Pelmur.png");
        std::ofstream out(root / "map" / "base_map.txt", std::ios::binary);
        out << text;
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + (root / "map" / "base_map.txt").string());
    } catch (const std::exception& e) {
        std::cerr << "genere_assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
