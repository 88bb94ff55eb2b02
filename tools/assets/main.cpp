// Orpa asset generator: draws the overworld tileset, the hero's sprite sheet, the level file and the game's icons.
// Everything is computed here, deterministically, so the output is byte-identical on every run.
//
// Usage: genere_assets [--dessin FILE] [output_root]
// Reads the level's drawing from FILE, by default tools/assets/dessin_niveau.txt in the sources (the build
// compiles its full path in, so the generator runs from any folder), and writes output_root/tilesets/Decor.png,
// its tile catalogue for the Tiled map editor output_root/tilesets/Decor.tsx, output_root/tilesets/Pelmur.png,
// output_root/map/base_map.txt and output_root/packaging/icons/orpa-N.png for each icon size N (output_root is
// "." by default). Nothing is written when the drawing is refused.
//
// Where things are: Pixels and Palettes hold what every painter draws with; Meadow, TreesAndRocks,
// PathAndWater (with Autotile) and BridgesAndWalls paint the tiles; TileLayout numbers them and Tileset lays
// them out; TileCatalogue names them for Tiled; HeroSheet draws the hero and HeroIcon cuts the icons from him;
// Level checks the level's drawing and writes the level file.

#include "ConstantesHeros.hpp"
#include "HeroIcon.hpp"
#include "HeroSheet.hpp"
#include "Level.hpp"
#include "TileCatalogue.hpp"
#include "Tileset.hpp"

#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kUsage = "usage: genere_assets [--dessin FILE] [output_root]";

void save(const sf::Image& img, const fs::path& path) {
    if (!img.saveToFile(path.string()))
        throw std::runtime_error("cannot write " + path.string());
}

void save(const std::string& text, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    try {
        fs::path drawing = ORPA_DESSIN_NIVEAU, root = ".";
        bool rootGiven = false;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--dessin" && i + 1 < argc)
                drawing = argv[++i];
            else if (arg.rfind("--", 0) == 0 || rootGiven)
                throw std::runtime_error(std::string(kUsage) + " (cannot use \"" + arg + "\")");
            else {
                root = arg;
                rootGiven = true;
            }
        }
        const assets::Level level = assets::checkedLevel(drawing);
        const std::string text = assets::levelText(level);
        fs::create_directories(root / "tilesets");
        fs::create_directories(root / "map");
        fs::create_directories(root / "packaging" / "icons");
        save(assets::buildTileset(), root / "tilesets" / "Decor.png");
        save(assets::tileCatalogue(), root / "tilesets" / "Decor.tsx");
        const sf::Image hero = assets::buildHero();
        save(hero, root / demarrage::feuille_heros);
        for (const unsigned size : assets::kIconSizes)
            save(assets::buildHeroIcon(hero, size),
                 root / "packaging" / "icons" / ("orpa-" + std::to_string(size) + ".png"));
        save(text, root / "map" / "base_map.txt");
    } catch (const std::exception& e) {
        std::cerr << "genere_assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
