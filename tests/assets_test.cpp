// The committed assets: genere_assets rebuilds them byte for byte, and they have the shape the game reads.

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "CatalogueTiled.hpp"
#include "DossierTemp.hpp"
#include "Processus.hpp"
#include "ValideNiveau.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = ORPA_SOURCE_DIR;
const std::set<unsigned> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
const std::set<std::string> kGenerated = [] {
    std::set<std::string> names = {"map/base_map.txt", "tilesets/Decor.png", "tilesets/Decor.tsx",
                                   "tilesets/Pelmur.png"};
    for (const unsigned size : kIconSizes)
        names.insert("packaging/icons/orpa-" + std::to_string(size) + ".png");
    return names;
}();

using outils::litFichier;

// Splits on `sep`, keeping empty fields, so "1||2" and "1|2|" show up as malformed.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

bool isNumber(const std::string& s) {
    return !s.empty() && s.size() < 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Runs the generator with `args` in `dir`, capturing its output.
outils::Execution runGenerator(const std::vector<std::string>& args, const fs::path& dir) {
    return outils::execute(ORPA_GENERE_ASSETS, args, dir);
}

TEST(GenereAssets, RegeneratesTheCommittedFilesByteForByte) {
    outils::DossierTemp tmp;
    const fs::path root = tmp.chemin() / "fresh" / "root"; // does not exist yet: the generator makes it
    const outils::Execution run = runGenerator({root.string()}, tmp.chemin());
    ASSERT_EQ(run.statut, 0) << run.erreurs;
    EXPECT_EQ(run.sortie, "");
    EXPECT_EQ(run.erreurs, "");

    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            written.insert(fs::relative(entry.path(), root).generic_string());
    EXPECT_EQ(written, kGenerated);
    for (const std::string& name : kGenerated) {
        const std::string committed = litFichier(kRoot / name);
        ASSERT_FALSE(committed.empty()) << name << " is missing from the project";
        EXPECT_TRUE(litFichier(root / name) == committed) << name << " differs from the committed file: regenerate it";
    }
}

TEST(GenereAssets, FailsLoudlyWhenItCannotWrite) {
    outils::DossierTemp tmp;
    tmp.ecrit("plain_file", "x");
    const std::vector<std::string> cases[] = {
        {(tmp.chemin() / "plain_file").string()},           // the root is a file
        {(tmp.chemin() / "plain_file" / "below").string()}, // the root is under a file
        {tmp.chemin().string(), "extra"},                   // one argument too many
    };
    for (const std::vector<std::string>& args : cases) {
        const outils::Execution run = runGenerator(args, tmp.chemin());
        EXPECT_NE(run.statut, 0) << ::testing::PrintToString(args);
        EXPECT_NE(run.erreurs, "") << ::testing::PrintToString(args);
    }
}

// The rows of a level drawing of `w` x `h` cells: oaks all round, grass inside, then the cells of `changes`
// drawn over it as {column, row, character}.
std::vector<std::string> grid(int w, int h, const std::vector<std::tuple<int, int, char>>& changes = {}) {
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (std::string& row : rows)
        row.front() = row.back() = 'T';
    rows.front() = rows.back() = std::string(static_cast<std::size_t>(w), 'T');
    for (const auto& [x, y, c] : changes)
        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    return rows;
}

// The drawing file of `rows`, each line ended with `lineEnd`: a comment line full of legend characters and a
// blank line come first, so that row r is on line r + 3.
std::string drawing(const std::vector<std::string>& rows, const std::string& lineEnd = "\n") {
    std::string text = "; .  grass   #  path   T  oak   o  rock" + lineEnd + lineEnd;
    for (const std::string& row : rows)
        text += row + lineEnd;
    return text;
}

// The drawing given with --dessin is the one read, saved with Unix line ends or with Windows ones: both give
// the same level.
TEST(GenereAssets, ReadsTheDrawingGivenWithDessin) {
    std::map<std::string, std::string> levels; // line end -> the level written
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "\\n line ends" : "\\r\\n line ends");
        outils::DossierTemp tmp;
        const fs::path file = tmp.ecrit("autre.txt", drawing(grid(32, 21, {{5, 4, 'o'}}), lineEnd));
        const fs::path root = tmp.chemin() / "root";
        const outils::Execution run = runGenerator({"--dessin", file.string(), root.string()}, tmp.chemin());
        ASSERT_EQ(run.statut, 0) << run.erreurs;
        EXPECT_EQ(run.erreurs, "");

        const std::string& level = levels[lineEnd] = litFichier(root / "map" / "base_map.txt");
        const std::vector<std::string> lines = split(level, '\n');
        ASSERT_EQ(lines.size(), 1u + 2u * 21u + 1u); // the file ends with a line end
        EXPECT_EQ(lines[0], "tilesets/Decor.png|48|48|32|21");
        EXPECT_EQ(split(lines[1], '|')[0], "8");      // an oak in the corner
        EXPECT_EQ(split(lines[1 + 4], '|')[5], "13"); // the rock at column 5, row 4
        EXPECT_EQ(split(lines[1 + 21 + 4], '|')[5], "1");
        EXPECT_EQ(split(lines[1 + 21 + 1], '|')[1], "0"); // the start
        EXPECT_TRUE(fs::exists(root / "tilesets" / "Decor.png"));
    }
    EXPECT_EQ(levels["\r\n"], levels["\n"]);
}

// A drawing the game could not play is refused before anything is written, with its file and the line, row and
// column where it goes wrong.
TEST(GenereAssets, RefusesABadDrawingNamingItsFileAndPlace) {
    const struct {
        const char* what;
        std::string text;
        std::string message; // follows the drawing's path
    } cases[] = {
        {"unknown character", drawing(grid(30, 20, {{7, 3, 'x'}})), ":6: row 3, column 7: unknown character 'x'"},
        {"ragged row", drawing([] {
             std::vector<std::string> rows = grid(30, 20);
             rows[5].pop_back();
             return rows;
         }()),
         ":8: row 5: 29 characters"},
        {"open border", drawing(grid(30, 20, {{12, 0, '#'}})), ":3: row 0, column 12: the outer ring is open"},
        {"blocked start", drawing(grid(30, 20, {{1, 1, 'o'}})), ":4: row 1, column 1: the hero's start is blocked"},
        {"walled-in cell", drawing(grid(30, 20, {{19, 10, 'W'}, {21, 10, 'W'}, {20, 9, 'W'}, {20, 11, 'W'}})),
         ":13: row 10, column 20: this free cell ('.') cannot be reached"},
        {"too small", drawing(grid(30, 19)), ": 30 x 19 cells, expected at least 30 x 20"},
        {"too narrow", drawing(grid(29, 20)), ": 29 x 20 cells, expected at least 30 x 20"},
    };
    for (const auto& c : cases) {
        outils::DossierTemp tmp;
        const fs::path file = tmp.ecrit("dessin.txt", c.text);
        const outils::Execution run =
            runGenerator({"--dessin", file.string(), (tmp.chemin() / "root").string()}, tmp.chemin());
        EXPECT_EQ(run.statut, 1) << c.what;
        EXPECT_NE(run.erreurs.find(file.string() + c.message), std::string::npos) << c.what << ": " << run.erreurs;
        EXPECT_FALSE(fs::exists(tmp.chemin() / "root")) << c.what;
    }
    outils::DossierTemp tmp;
    const outils::Execution run = runGenerator({"--dessin", "absent.txt"}, tmp.chemin());
    EXPECT_EQ(run.statut, 1);
    EXPECT_NE(run.erreurs.find("absent.txt: cannot be read"), std::string::npos) << run.erreurs;
}

// The committed level, cut into its header, tile rows and presence rows.
struct LevelFile {
    std::string text;
    std::vector<std::string> lines;
    std::vector<std::string> header;
    int w = 0, h = 0;
    std::vector<std::vector<std::string>> tiles, presence;
    bool blocked(int x, int y) const {
        return presence[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == "1";
    }
};

class CommittedLevel : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LevelFile& lv = level();
        lv.text = litFichier(kRoot / "map" / "base_map.txt");
        std::string body = lv.text;
        if (!body.empty() && body.back() == '\n')
            body.pop_back();
        lv.lines = split(body, '\n');
        lv.header = split(lv.lines[0], '|');
        if (lv.header.size() == 5 && isNumber(lv.header[3]) && isNumber(lv.header[4])) {
            lv.w = std::stoi(lv.header[3]);
            lv.h = std::stoi(lv.header[4]);
        }
        for (std::size_t i = 1; i < lv.lines.size(); ++i)
            (static_cast<int>(i) <= lv.h ? lv.tiles : lv.presence).push_back(split(lv.lines[i], '|'));
    }
    static LevelFile& level() {
        static LevelFile lv;
        return lv;
    }
};

TEST_F(CommittedLevel, HeaderNamesTheTilesetAndASizeThatScrolls) {
    const LevelFile& lv = level();
    ASSERT_EQ(lv.header.size(), 5u) << lv.lines[0];
    EXPECT_EQ(lv.header[0], "tilesets/Decor.png");
    EXPECT_EQ(lv.header[1], "48");
    EXPECT_EQ(lv.header[2], "48");
    EXPECT_GE(lv.w, 30);
    EXPECT_GE(lv.h, 20);
}

TEST_F(CommittedLevel, HasExactlyHRowsOfWFieldsOfEachKind) {
    const LevelFile& lv = level();
    EXPECT_EQ(lv.text.find('\r'), std::string::npos);
    ASSERT_FALSE(lv.text.empty());
    EXPECT_EQ(lv.text.back(), '\n');
    EXPECT_EQ(lv.text.find("\n\n"), std::string::npos);
    ASSERT_EQ(lv.lines.size(), 1u + 2u * static_cast<std::size_t>(lv.h));

    const sf::Vector2u size = [] {
        sf::Image img;
        return img.loadFromFile((kRoot / "tilesets" / "Decor.png").string()) ? img.getSize() : sf::Vector2u();
    }();
    const int tileCount = static_cast<int>((size.x / 48) * (size.y / 48));
    ASSERT_GT(tileCount, 0);
    for (int y = 0; y < lv.h; ++y) {
        const auto& row = lv.tiles[static_cast<std::size_t>(y)];
        ASSERT_EQ(row.size(), static_cast<std::size_t>(lv.w)) << "tile row " << y;
        for (const std::string& f : row) {
            ASSERT_TRUE(isNumber(f)) << "tile row " << y << ": '" << f << "'";
            EXPECT_LT(std::stoi(f), tileCount) << "tile row " << y << " names a tile outside the tileset";
        }
        const auto& pres = lv.presence[static_cast<std::size_t>(y)];
        ASSERT_EQ(pres.size(), static_cast<std::size_t>(lv.w)) << "presence row " << y;
        for (const std::string& f : pres)
            ASSERT_TRUE(f == "0" || f == "1") << "presence row " << y << ": '" << f << "'";
    }
}

TEST_F(CommittedLevel, StartIsFreeAndTheOuterRingIsBlocked) {
    const LevelFile& lv = level();
    ASSERT_EQ(lv.presence.size(), static_cast<std::size_t>(lv.h));
    EXPECT_FALSE(lv.blocked(1, 1));
    for (int x = 0; x < lv.w; ++x) {
        EXPECT_TRUE(lv.blocked(x, 0)) << "cell (" << x << ", 0)";
        EXPECT_TRUE(lv.blocked(x, lv.h - 1)) << "cell (" << x << ", " << lv.h - 1 << ")";
    }
    for (int y = 0; y < lv.h; ++y) {
        EXPECT_TRUE(lv.blocked(0, y)) << "cell (0, " << y << ")";
        EXPECT_TRUE(lv.blocked(lv.w - 1, y)) << "cell (" << lv.w - 1 << ", " << y << ")";
    }
}

// Walked to as the game moves the hero: the level tool's analysis, from his start with the game's own steps.
TEST_F(CommittedLevel, EveryFreeCellCanBeWalkedToFromTheStart) {
    ArrayMap carte;
    carte.genereMap((kRoot / "map" / "base_map.txt").string());
    ASSERT_TRUE(carte.estOuvert());
    ASSERT_FALSE(contientErreur(verifieNiveau(carte))); // what the analysis asks of a level
    const std::vector<bool> presences = carte.getPresences();
    const Accessibilite analyse = analyseAccessibilite(carte, presences);
    ASSERT_TRUE(analyse.exacte);
    const int W = carte.m_largeur_map_en_tiles, H = carte.m_hauteur_map_en_tiles;
    ASSERT_EQ(analyse.cases.size(), static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = static_cast<std::size_t>(x + W * y);
            if (!presences[i]) {
                EXPECT_TRUE(analyse.cases[i]) << "cell (" << x << ", " << y << ") is free but walled in";
            }
        }
}

// A tile's picture either shows an obstacle or it does not: the same tile number is never free in one cell
// and blocked in another.
TEST_F(CommittedLevel, EachTileNumberIsAlwaysFreeOrAlwaysBlocked) {
    const LevelFile& lv = level();
    ASSERT_EQ(lv.tiles.size(), static_cast<std::size_t>(lv.h));
    std::map<std::string, std::string> seen; // tile number -> presence value and where it was first seen
    for (int y = 0; y < lv.h; ++y)
        for (int x = 0; x < lv.w; ++x) {
            const std::string& tile = lv.tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const std::string here = std::string(lv.blocked(x, y) ? "blocked" : "free") + " at (" + std::to_string(x) +
                                     ", " + std::to_string(y) + ")";
            const auto [it, fresh] = seen.emplace(tile, here);
            if (!fresh) {
                EXPECT_EQ(it->second.substr(0, 4), here.substr(0, 4))
                    << "tile " << tile << ": " << it->second << " but " << here;
            }
        }
}

// The catalogue marks bloque on the tiles the level blocks: every cell it blocks shows one, and no free cell
// does, so that a map painted from the catalogue alone gives the level back.
TEST_F(CommittedLevel, CatalogueMarksBloqueExactlyWhereTheLevelBlocks) {
    const LevelFile& lv = level();
    ASSERT_EQ(lv.tiles.size(), static_cast<std::size_t>(lv.h));
    TilesetTiled catalogue;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(litCatalogue((kRoot / "tilesets" / "Decor.tsx").string(), catalogue, avis));
    EXPECT_EQ(catalogue.image, "Decor.png");
    EXPECT_EQ(catalogue.largeur_tuile, 48);
    EXPECT_EQ(catalogue.hauteur_tuile, 48);
    const std::set<std::uint32_t> bloque(catalogue.tuiles_bloque.begin(), catalogue.tuiles_bloque.end());
    for (int y = 0; y < lv.h; ++y)
        for (int x = 0; x < lv.w; ++x) {
            const std::uint32_t tile = static_cast<std::uint32_t>(
                std::stoi(lv.tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
            EXPECT_EQ(bloque.count(tile) == 1, lv.blocked(x, y))
                << "cell (" << x << ", " << y << "), tile " << tile << (lv.blocked(x, y) ? ", blocked" : ", free");
        }
}

TEST(CommittedTileset, IsAnOpaqueGridOf48PixelTiles) {
    sf::Image img;
    ASSERT_TRUE(img.loadFromFile((kRoot / "tilesets" / "Decor.png").string()));
    const sf::Vector2u size = img.getSize();
    EXPECT_EQ(size.x % 48, 0u);
    EXPECT_EQ(size.y % 48, 0u);
    ASSERT_GE(size.x, 48u);
    ASSERT_GE(size.y, 48u);
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            if (img.getPixel(x, y).a != 255)
                FAIL() << "see-through pixel at (" << x << ", " << y << ")";
}

class CommittedHero : public ::testing::Test {
protected:
    static const sf::Image& sheet() {
        static const sf::Image img = [] {
            sf::Image i;
            i.loadFromFile((kRoot / "tilesets" / "Pelmur.png").string());
            return i;
        }();
        return img;
    }
    // True when frames (colA, rowA) and (colB, rowB) match on the frame lines fromY..toY-1.
    static bool sameFrames(int colA, int rowA, int colB, int rowB, int fromY, int toY) {
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < 24; ++x)
                if (sheet().getPixel(static_cast<unsigned>(colA * 24 + x), static_cast<unsigned>(rowA * 32 + y)) !=
                    sheet().getPixel(static_cast<unsigned>(colB * 24 + x), static_cast<unsigned>(rowB * 32 + y)))
                    return false;
        return true;
    }
};

TEST_F(CommittedHero, SheetHoldsThreeColumnsByFourRowsOf24By32) {
    EXPECT_EQ(sheet().getSize(), sf::Vector2u(72, 128));
}

// Each frame is a figure standing free on transparency: nothing touches the frame's sides or top, so no frame
// bleeds into its neighbour when the game cuts it out.
TEST_F(CommittedHero, EachFrameIsAFigureOnATransparentBackground) {
    ASSERT_EQ(sheet().getSize(), sf::Vector2u(72, 128));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            int opaque = 0, clear = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 24; ++x) {
                    const sf::Uint8 a =
                        sheet().getPixel(static_cast<unsigned>(col * 24 + x), static_cast<unsigned>(row * 32 + y)).a;
                    opaque += a == 255;
                    clear += a == 0;
                    if ((x == 0 || x == 23 || y == 0) && a != 0)
                        ADD_FAILURE() << "frame (" << col << ", " << row << ") touches its edge at (" << x << ", " << y
                                      << ")";
                }
            EXPECT_EQ(opaque + clear, 24 * 32) << "frame (" << col << ", " << row << ") has half-transparent pixels";
            EXPECT_GT(opaque, 150) << "frame (" << col << ", " << row << ") is nearly empty";
            EXPECT_GT(clear, 300) << "frame (" << col << ", " << row << ") has no background";
        }
}

// Columns 0 and 2 are the two steps around the standing column 1: the legs differ in each of them.
TEST_F(CommittedHero, WalkFramesMoveTheLegsInEveryDirection) {
    ASSERT_EQ(sheet().getSize(), sf::Vector2u(72, 128));
    for (int row = 0; row < 4; ++row) {
        EXPECT_FALSE(sameFrames(0, row, 1, row, 20, 32)) << "row " << row << ": step 0 shows the standing legs";
        EXPECT_FALSE(sameFrames(2, row, 1, row, 20, 32)) << "row " << row << ": step 2 shows the standing legs";
        EXPECT_FALSE(sameFrames(0, row, 2, row, 20, 32)) << "row " << row << ": both steps are the same";
    }
    // Up, right, down and left are four different drawings.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(sameFrames(1, a, 1, b, 0, 32)) << "rows " << a << " and " << b << " stand alike";
}

// Each icon is a square of the size its name gives (the icon theme's folders are named after it), showing the hero
// himself: every pixel is either transparent or a colour of the standing frame it is cut from.
TEST_F(CommittedHero, IconsAreSquaresOfTheHerosOwnColours) {
    std::set<std::tuple<int, int, int>> heroColours;
    for (unsigned y = 64; y < 96; ++y)
        for (unsigned x = 24; x < 48; ++x)
            if (const sf::Color c = sheet().getPixel(x, y); c.a == 255)
                heroColours.insert({c.r, c.g, c.b});
    for (const unsigned size : kIconSizes) {
        const std::string name = "packaging/icons/orpa-" + std::to_string(size) + ".png";
        sf::Image icon;
        ASSERT_TRUE(icon.loadFromFile((kRoot / name).string())) << name;
        ASSERT_EQ(icon.getSize(), sf::Vector2u(size, size)) << name;
        int opaque = 0;
        for (unsigned y = 0; y < size; ++y)
            for (unsigned x = 0; x < size; ++x) {
                const sf::Color c = icon.getPixel(x, y);
                if (c.a == 0)
                    continue;
                ++opaque;
                ASSERT_EQ(c.a, 255) << name << " at (" << x << ", " << y << ")";
                ASSERT_EQ(heroColours.count({c.r, c.g, c.b}), 1u)
                    << name << " at (" << x << ", " << y << "): a colour the hero's standing frame does not have";
            }
        // The head and shoulders fill at least a quarter of the square, and the background shows around them.
        EXPECT_GT(opaque, static_cast<int>(size * size / 4)) << name;
        EXPECT_LT(opaque, static_cast<int>(size * size)) << name;
    }
}

} // namespace
