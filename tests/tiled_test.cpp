// The Tiled library of the level tool on in-memory documents: base64, decompression, layer data, and maps
// read into levels and written back, with no file and no other program.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Base64.hpp"
#include "Decompression.hpp"
#include "DonneesCalque.hpp"
#include "EcritureTiled.hpp"
#include "ImportTiled.hpp"
#include "encodage_tiled.hpp"

namespace {

using namespace encodage_tiled;

// ---------------------------------------------------------------------------------------------
// Base64

TEST(Base64, DecodesWhatEncodersWriteWithOrWithoutPaddingAndAcrossLines) {
    // Four bytes given with an explicit length, so the NUL is kept, plus five letters: 9 bytes.
    // Prefixes of 0 to 9 bytes cover every remainder modulo 3. That gives encodings ending in two
    // "=", one "=" or none.
    const std::string octets = std::string("\x00\x01\xfe\xff", 4) + "Orpa!";
    for (std::size_t n = 0; n <= octets.size(); ++n) {
        const std::string attendu = octets.substr(0, n);
        // The encoder's output for the prefix serves as the input, so each padding shape comes
        // from the same encoder the import data would come from.
        std::string texte = base64(attendu);
        // lu and erreur are reused by both decodes of a prefix; each assertion reads them right
        // after its own call.
        std::string lu, erreur;
        // At the bound itself: exactly the bytes it may decode to.
        ASSERT_TRUE(decodeBase64(texte, attendu.size(), lu, erreur)) << texte << ": " << erreur;
        EXPECT_EQ(lu, attendu);
        // Stripping every trailing "=" leaves unpadded text of 2 or 3 characters in its last
        // group, which the second decode must still accept.
        while (!texte.empty() && texte.back() == '=')
            texte.pop_back();
        // A bound of 100 is far above the 9 bytes, so here only the whitespace matters. That is a
        // newline and spaces before and after, as around the text of a data element.
        ASSERT_TRUE(decodeBase64("\n   " + texte + "\n  ", 100, lu, erreur)) << texte << ": " << erreur;
        EXPECT_EQ(lu, attendu);
    }
}

// Each case pairs text with a byte bound and a fragment that the error must contain. Numbers for
// the last two: "AAAAAAAA" is two groups of four, 6 bytes, over 5. "AAAAAAA" is one group (3
// bytes) plus three characters (2 bytes), 5 bytes, over 4.
TEST(Base64, RefusesWhatNoEncoderWritesAndStopsAtTheBound) {
    const struct {
        const char* texte;
        std::size_t maximum;
        const char* message;
    } cas[] = {
        {"AAAA@AAA", 100, "'@' at position 4 is not base64"},
        {"AA==AAAA", 100, "'A' at position 4 comes after the \"=\" padding"},
        {"AAAAA", 100, "ends in the middle of a group of four"},
        {"A===", 100, "ends in the middle of a group of four"},
        {"AAAAAAAA", 5, "decodes to more than 5 bytes"},
        {"AAAAAAA", 4, "decodes to more than 4 bytes"},
    };
    // "AAAAA" leaves one character in its last group, and "A===" has one character before its
    // padding. No encoder writes either, since one character cannot make a byte.
    for (const auto& c : cas) {
        std::string lu, erreur;
        EXPECT_FALSE(decodeBase64(c.texte, c.maximum, lu, erreur)) << c.texte;
        EXPECT_NE(erreur.find(c.message), std::string::npos) << c.texte << ": " << erreur;
        // Even when refusing, the output must not have grown past the bound. This is the "stops at
        // the bound" half of the test name.
        EXPECT_LE(lu.size(), c.maximum);
    }
}

// ---------------------------------------------------------------------------------------------
// Decompression

const Compression compressions[] = {Compression::zlib, Compression::gzip, Compression::zstd};

// Round trips in all three compressions with the exact size given, then the same bytes split into
// two streams.
TEST(Decompression, UndoesEachCompressionToExactlyTheExpectedSize) {
    // i * 7 % 251 runs through all 251 residues before repeating, since 7 and 251 share no factor.
    // The 5000 bytes are neither constant nor random.
    std::string octets;
    for (int i = 0; i < 5000; ++i)
        octets += static_cast<char>(i * 7 % 251);
    for (const Compression c : compressions) {
        std::string sortie, erreur;
        // The expected size passed is exactly octets.size(), so the round trip must land on it
        // exactly.
        ASSERT_TRUE(decompresse(c, compresse(c, octets), octets.size(), sortie, erreur))
            << nomCompression(c) << ": " << erreur;
        EXPECT_EQ(sortie, octets) << nomCompression(c);
        // Several gzip members or zstd frames follow each other.
        if (c != Compression::zlib) {
            // Two independently compressed parts (100 bytes, then 4900) are concatenated. The
            // output must still be the 5000 original bytes. zlib is left out: the trailing-data
            // case below refuses bytes after a zlib stream like any other compression.
            ASSERT_TRUE(decompresse(c, compresse(c, octets.substr(0, 100)) + compresse(c, octets.substr(100)),
                                    octets.size(), sortie, erreur))
                << nomCompression(c) << ": " << erreur;
            EXPECT_EQ(sortie, octets) << nomCompression(c);
        }
    }
}

// 16 MiB of zeros that compress to a few kilobytes: asked for 48 bytes, the decompression stops past them.
TEST(Decompression, StopsACompressionBombJustPastTheExpectedSize) {
    // 16u << 20 is 16,777,216 bytes.
    const std::string zeros(16u << 20, '\0');
    for (const Compression c : compressions) {
        const std::string bombe = compresse(c, zeros);
        // This first checks that the input really is a bomb: under 256u << 10 = 262,144 bytes for
        // some 16 MiB of output.
        ASSERT_LT(bombe.size(), 256u << 10) << nomCompression(c);
        std::string sortie, erreur;
        // Only 48 bytes are asked for. The error text is compared whole, not as a fragment.
        EXPECT_FALSE(decompresse(c, bombe, 48, sortie, erreur)) << nomCompression(c);
        EXPECT_EQ(erreur, "decompresses to more than 48 bytes") << nomCompression(c);
        // A capacity of at most 4096 shows the output buffer stayed near the bound. It was not
        // filled to 16 MiB and then cut back.
        EXPECT_LE(sortie.capacity(), 4096u) << nomCompression(c) << ": the output grew with the bomb";
    }
}

// For each compression, 400 compressed bytes of 'x' are decoded under six faults. Uncompressed
// input and compression names are checked after.
TEST(Decompression, RefusesShortTruncatedCorruptAndTrailingData) {
    const std::string octets(400, 'x');
    for (const Compression c : compressions) {
        const std::string donnees = compresse(c, octets);
        // "one byte short" asks for 401 and is told the stream holds 400. "one byte long" asks for
        // 399. "corrupt" replaces the first two bytes, where each format's header begins.
        // "trailing" expects a parenthesised detail after "cannot be decompressed".
        const struct {
            const char* nom;
            std::string entree;
            std::size_t taille;
            const char* message;
        } cas[] = {
            {"one byte short", donnees, 401, "decompresses to 400 bytes"},
            {"one byte long", donnees, 399, "decompresses to more than 399 bytes"},
            {"truncated", donnees.substr(0, donnees.size() - 3), 400, "ends before"},
            {"corrupt", std::string("\x13\x37") + donnees.substr(2), 400, "cannot be decompressed"},
            {"trailing", donnees + "garbage", 400, "cannot be decompressed ("},
            {"empty", "", 400, "ends before"},
        };
        // 3 compressions times 6 cases gives 18 refusals. Each error is matched by fragment, so
        // wording around the fragment may change.
        for (const auto& k : cas) {
            std::string sortie, erreur;
            EXPECT_FALSE(decompresse(c, k.entree, k.taille, sortie, erreur)) << nomCompression(c) << " " << k.nom;
            EXPECT_NE(erreur.find(k.message), std::string::npos) << nomCompression(c) << " " << k.nom << ": " << erreur;
        }
    }
    // Uncompressed data is taken as it is, one byte off either way refused.
    const struct {
        std::size_t taille;
        const char* message; ///< empty: accepted
    } brut[] = {{400, ""}, {401, "holds 400 bytes"}, {399, "holds more than 399 bytes"}};
    for (const auto& k : brut) {
        std::string sortie, erreur;
        // decompresse must return true exactly when the case's message is the empty C string. On
        // success, erreur must stay empty.
        EXPECT_EQ(decompresse(Compression::aucune, octets, k.taille, sortie, erreur), *k.message == '\0') << k.taille;
        EXPECT_EQ(erreur, k.message) << k.taille;
        if (!*k.message) {
            EXPECT_EQ(sortie, octets);
        }
    }
    // After the failed lookup of "lz4", c is not read. The empty name must map to aucune, the same
    // empty "compression" a TMJ layer may carry.
    Compression c;
    EXPECT_FALSE(compressionNommee("lz4", c));
    EXPECT_TRUE(compressionNommee("", c) && c == Compression::aucune);
}

// ---------------------------------------------------------------------------------------------
// Layer data

TEST(DonneesCalque, ReadsCsvAsTiledWritesAndReadsIt) {
    // 4294967295, the largest 32-bit unsigned value, must read as a gid. 4294967296 is refused in
    // the next test.
    const std::vector<std::uint32_t> attendu = {1, 2, 3, 4294967295u, 0, 6};
    // The four texts vary leading and trailing newlines, a trailing comma, spaces around values,
    // CRLF line ends and a tab. All must give the same six gids.
    for (const char* texte : {"\n1,2,3,\n4294967295,0,6\n", "1,2,3,4294967295,0,6", " 1 , 2 ,3,4294967295,0,6,\n",
                              "1,\r\n2,\r\n3,4294967295,\t0,6"}) {
        std::vector<std::uint32_t> gids;
        std::string erreur;
        // Width 3 and height 2 ask for exactly 6 cells.
        ASSERT_TRUE(litDonneesCsv(texte, 3, 2, gids, erreur)) << texte << ": " << erreur;
        EXPECT_EQ(gids, attendu) << texte;
    }
}

// Cell coordinates in the messages are column and row of the value's index, with width 3. The
// fourth value, index 3, is cell (3 % 3, 3 / 3) = (0, 1), as for "-4".
TEST(DonneesCalque, RefusesCsvThatIsNotWTimesHGids) {
    const struct {
        const char* texte;
        const char* message;
    } cas[] = {
        {"1,2,3,4,5", "5 cells of data, expected 3 x 2 = 6"},
        {"1,2,3,4,5,6,7", "more than 6 cells of data, expected 3 x 2 = 6"},
        {"", "0 cells of data"},
        {"1,2,x,4,5,6", "cell (2, 0): \"x\" is not a gid"},
        {"1,2,3,-4,5,6", "cell (0, 1): \"-4\" is not a gid"},
        {"1,2,3,4294967296,5,6", "cell (0, 1): \"4294967296\" is not a gid"},
        {"1,,3,4,5,6", "cell (1, 0): an empty value"},
        {"1,2 3,4,5,6", "cell (1, 0): \"2 3\" is not a gid"},
    };
    for (const auto& c : cas) {
        std::vector<std::uint32_t> gids;
        std::string erreur;
        // "1,2,3,4,5,6,7" is reported as "more than 6", so the reader stops at the seventh value
        // rather than counting them all.
        EXPECT_FALSE(litDonneesCsv(c.texte, 3, 2, gids, erreur)) << c.texte;
        EXPECT_NE(erreur.find(c.message), std::string::npos) << c.texte << ": " << erreur;
        // Even on refusal, gids never holds more than the 6 expected cells.
        EXPECT_LE(gids.size(), 6u);
    }
}

// The six gids cover a value with the top bit set, which Tiled uses for flip flags, and 65536,
// which needs a third byte. They are read back unchanged.
TEST(DonneesCalque, ReadsBase64InEveryCompressionAndRefusesAnotherSize) {
    const std::vector<std::uint32_t> gids = {1, 0x80000002u, 3, 137, 0, 65536};
    for (const Compression c : {Compression::aucune, Compression::zlib, Compression::gzip, Compression::zstd}) {
        std::vector<std::uint32_t> lus;
        std::string erreur;
        // The gids are turned to bytes, compressed, then base64-encoded, the reverse of the order
        // in which the layer reader undoes them.
        ASSERT_TRUE(litDonneesBase64(base64(compresse(c, octetsDe(gids))), c, 3, 2, lus, erreur))
            << nomCompression(c) << ": " << erreur;
        EXPECT_EQ(lus, gids) << nomCompression(c);
        // The same 24 bytes (6 gids times 4) are refused as a 2 x 2 layer, which expects 16.
        EXPECT_FALSE(litDonneesBase64(base64(compresse(c, octetsDe(gids))), c, 2, 2, lus, erreur)) << nomCompression(c);
        EXPECT_NE(erreur.find("expected 16 bytes (4 for each of 2 x 2 cells)"), std::string::npos) << erreur;
    }
}

// ---------------------------------------------------------------------------------------------
// Maps read into levels

// External files of a test, by path.
LecteurFichier fichiers(std::map<std::string, std::string> contenus) {
    // The map is captured by value, so the returned reader outlives the temporary map passed to
    // fichiers.
    return [contenus](const std::string& chemin, std::string& contenu, std::string& erreur) {
        // Paths are matched as exact strings. Test keys must be spelled as import builds them,
        // such as "m/../t/art.tsj" with its ".." left in.
        const auto it = contenus.find(chemin);
        if (it == contenus.end()) {
            // The text imitates a system error for a missing file.
            erreur = "cannot be opened (No such file or directory)";
            return false;
        }
        contenu = it->second;
        return true;
    };
}

// One import's results, kept together so tests can assert on the level and on the notices.
struct Lu {
    // What importeCarte returned. The map may carry warnings and still be accepted.
    bool accepte;
    NiveauImporte niveau;
    std::vector<AvisTiled> avis;
    std::string avis_texte; ///< every line, for messages
};

// By default no external file exists and the map is named "m/c.tmx". Relative paths in it
// therefore resolve under "m/", and notices name that file.
Lu importe(const std::string& texte, const LecteurFichier& lit = fichiers({}), const std::string& fichier = "m/c.tmx") {
    Lu lu;
    lu.accepte = importeCarte(texte, fichier, lit, ".", lu.niveau, lu.avis);
    // Each notice is formatted and ended by a newline. An import with no notices leaves avis_texte
    // empty, which many tests compare against "".
    for (const AvisTiled& a : lu.avis)
        lu.avis_texte += formateProbleme(a.fichier, a.probleme) + "\n";
    return lu;
}

// A 3 x 3 map of 16 x 24 tiles: the art tileset `tileset` (an element or a reference), layers `calques`.
std::string tmx(const std::string& tileset, const std::string& calques, const std::string& proprietes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"3\" height=\"3\" "
           "tilewidth=\"16\" tileheight=\"24\" infinite=\"0\">\n" +
           proprietes + tileset + calques + "</map>\n";
}

const std::string tileset_embarque =
    " <tileset firstgid=\"1\" name=\"art\" tilewidth=\"16\" tileheight=\"24\" tilecount=\"6\" columns=\"3\">\n"
    "  <image source=\"../img/art.png\" width=\"48\" height=\"48\"/>\n"
    "  <tile id=\"4\" type=\"water\"><properties><property name=\"bloque\" type=\"bool\" value=\"true\"/>"
    "</properties></tile>\n"
    " </tileset>\n";

std::string calqueCsv(const std::string& nom, const std::string& csv, const std::string& attributs = "") {
    return " <layer name=\"" + nom + "\" width=\"3\" height=\"3\"" + attributs + ">\n  <data encoding=\"csv\">\n" +
           csv + "\n</data>\n </layer>\n";
}

// Gids 1 to 6 and then three 1s, which become tile indices 0 to 5 and 0, 0, 0 once firstgid 1 is
// taken off.
const std::string tuiles_csv = "1,2,3,\n4,5,6,\n1,1,1";

// `texte` with its first `avant` replaced by `apres`; a test fails if there is none.
std::string avecTexte(std::string texte, const std::string& avant, const std::string& apres) {
    const std::size_t i = texte.find(avant);
    // EXPECT rather than ASSERT, so the helper can still return a string. The text comes back
    // unchanged and the calling test fails.
    EXPECT_NE(i, std::string::npos) << avant;
    return i == std::string::npos ? texte : texte.replace(i, avant.size(), apres);
}

TEST(ImportCarte, ReadsTilesObstaclesAndBloqueTilesFromTmx) {
    // The obstacles layer is zero except at the last cell.
    const Lu lu =
        importe(tmx(tileset_embarque, calqueCsv("tiles", tuiles_csv) + calqueCsv("obstacles", "0,0,0,0,0,0,0,0,7")));
    ASSERT_TRUE(lu.accepte) << lu.avis_texte;
    EXPECT_EQ(lu.avis_texte, "");
    // Each tile index is its gid minus firstgid 1.
    EXPECT_EQ(lu.niveau.tuiles, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0}));
    // Tile 4 blocks through its property, cell (2, 2) through the obstacles layer.
    EXPECT_EQ(lu.niveau.bloquees, (std::vector<bool>{0, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The image path is joined to the map's directory "m/" without resolving "..", then passed
    // through cheminVu with the same "." given to importeCarte.
    EXPECT_EQ(lu.niveau.chemin_tileset, cheminVu("m/../img/art.png", "."));
    // The header is path, tile width, tile height, width and height, separated by "|". Three rows
    // of tile indices follow, then three rows of 0/1 blocked flags, row by row.
    EXPECT_EQ(texteNiveau(lu.niveau), lu.niveau.chemin_tileset + "|16|24|3|3\n0|1|2\n3|4|5\n0|0|0\n"
                                                                 "0|0|0\n0|1|0\n0|0|1\n");
}

// A bloque tile blocks wherever it lies, the first tile of the tileset and the highest one a layer uses included.
TEST(ImportCarte, BloqueTilesAtTheEdgesOfTheTileset) {
    // Case 1: gid 5 (tile 4) lies only at index 4, so only that cell blocks. The gid 4 cells at
    // indices 3 and 7 stay free. Case 2 moves bloque to tile 0. Gid 1 lies at indices 0, 6, 7 and
    // 8, which gives the expected flags.
    const struct {
        const char* nom;
        std::string tileset;
        std::string tuiles;
        std::vector<bool> bloquees;
    } cas[] = {
        {"tile 4, the highest the layer uses", tileset_embarque, "1,2,3,\n4,5,1,\n1,4,1", {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"tile 0, the first",
         avecTexte(tileset_embarque, "tile id=\"4\"", "tile id=\"0\""),
         tuiles_csv,
         {1, 0, 0, 0, 0, 0, 1, 1, 1}},
    };
    for (const auto& c : cas) {
        const Lu lu = importe(tmx(c.tileset, calqueCsv("tiles", c.tuiles)));
        ASSERT_TRUE(lu.accepte) << c.nom << "\n" << lu.avis_texte;
        EXPECT_EQ(lu.niveau.bloquees, c.bloquees) << c.nom;
    }
}

// The same map in TMJ, written the way a program other than Tiled might: no "visible" or "opacity" on the
// obstacles layer (Tiled reads it as hidden, which does not matter for obstacles), an external tileset in
// JSON at a firstgid other than 1 after an unused one, and the header's path in orpa.tileset.
TEST(ImportCarte, ReadsTmjWithExternalTilesetsAtAnyFirstgid) {
    // The layer gids 11 to 16 sit in the tileset at firstgid 11, giving indices 0 to 5. The
    // obstacles layer is base64 with an empty "compression", read as none. JSON writes "/" as
    // "\/".
    const std::string carte = R"({"orientation":"orthogonal","width":3,"height":3,"tilewidth":16,"tileheight":24,
        "infinite":false,"type":"map",
        "properties":[{"name":"orpa.tileset","type":"string","value":"tilesets\/art.png"}],
        "tilesets":[{"firstgid":1,"source":"..\/t\/autre.tsx"},{"firstgid":11,"source":"..\/t\/art.tsj"}],
        "layers":[{"type":"tilelayer","name":"tiles","width":3,"height":3,"visible":true,"opacity":1,
                   "data":[11,12,13,14,15,16,11,11,11]},
                  {"type":"tilelayer","name":"obstacles","width":3,"height":3,
                   "encoding":"base64","compression":"","data":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAABAAAA"}]})";
    // The external tileset also needs "type":"tileset". A tileset file of type map is refused in a
    // later test.
    const std::string art = R"({"type":"tileset","name":"art","tilewidth":16,"tileheight":24,"tilecount":6,
        "columns":3,"image":"art.png","imagewidth":48,"imageheight":48,"margin":0,"spacing":0,
        "tiles":[{"id":4,"type":"water","properties":[{"name":"bloque","type":"bool","value":true}]}]})";
    // The reader holds only the art tileset, under the unresolved path "m/../t/art.tsj", and not
    // "../t/autre.tsx". The import must still be accepted with no notice.
    const Lu lu = importe(carte, fichiers({{"m/../t/art.tsj", art}}), "m/c.tmj");
    ASSERT_TRUE(lu.accepte) << lu.avis_texte;
    EXPECT_EQ(lu.avis_texte, "");
    EXPECT_EQ(lu.niveau.tuiles, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(lu.niveau.bloquees, (std::vector<bool>{0, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The header path is the orpa.tileset property as written, with "\/" unescaped. It is not the
    // tileset image path resolved as in the TMX test.
    EXPECT_EQ(lu.niveau.chemin_tileset, "tilesets/art.png");
}

TEST(ImportCarte, WarnsAboutWhatDoesNotChangeTheLevelAndIgnoresIt) {
    // There are three tile layers: "decor" inside a group, the all-zero "vide" and the hidden
    // "cache". There is also an object layer and an image layer.
    const std::string calques =
        " <group name=\"g\">\n" + calqueCsv("decor", tuiles_csv) + "  <objectgroup name=\"objets\"/>\n </group>\n" +
        calqueCsv("vide", "0,0,0,0,0,0,0,0,0") + calqueCsv("cache", tuiles_csv, " visible=\"0\"") +
        " <imagelayer name=\"fond\"><image source=\"f.png\"/></imagelayer>\n";
    // With no layer named "tiles", the only tile layer that shows tiles... is one of three: refused.
    Lu lu = importe(tmx(tileset_embarque, calques));
    EXPECT_FALSE(lu.accepte);
    EXPECT_NE(lu.avis_texte.find("3 tile layers and none named \"tiles\""), std::string::npos) << lu.avis_texte;

    lu = importe(tmx(tileset_embarque, calqueCsv("tiles", tuiles_csv, " opacity=\"0.5\"") + calques));
    EXPECT_FALSE(lu.accepte);
    EXPECT_NE(lu.avis_texte.find("m/c.tmx:15: layer \"decor\": a visible tile layer with tiles on 9 cells"),
              std::string::npos)
        << lu.avis_texte;

    // Here "cache" is dropped and the group is hidden, so "decor" is hidden through its parent.
    // What is left draws nothing beside "tiles", and each extra only gets a warning.
    lu = importe(tmx(tileset_embarque, calqueCsv("tiles", tuiles_csv, " opacity=\"0.5\"") +
                                           " <group name=\"g\" visible=\"0\">\n" + calqueCsv("decor", tuiles_csv) +
                                           "  <objectgroup name=\"objets\"/>\n </group>\n" +
                                           calqueCsv("vide", "0,0,0,0,0,0,0,0,0") +
                                           " <imagelayer name=\"fond\"><image source=\"f.png\"/></imagelayer>\n"));
    ASSERT_TRUE(lu.accepte) << lu.avis_texte;
    for (const char* attendu :
         {"warning: layer \"tiles\": drawn translucent", "warning: layer \"decor\": a hidden tile",
          "warning: layer \"objets\": an object layer, ignored",
          "warning: layer \"vide\": an empty tile layer, ignored", "warning: layer \"fond\": an image layer, ignored"})
        EXPECT_NE(lu.avis_texte.find(attendu), std::string::npos) << attendu << "\n" << lu.avis_texte;
    // The translucent "tiles" layer still supplies the tiles, unchanged by its opacity.
    EXPECT_EQ(lu.niveau.tuiles, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(ImportCarte, WithoutObstacleInformationEveryCellIsFreeWithAWarning) {
    // This tileset has no tile with bloque, and the map has no "obstacles" layer.
    const std::string sans_bloque =
        " <tileset firstgid=\"1\" name=\"art\" tilewidth=\"16\" tileheight=\"24\" tilecount=\"6\" columns=\"3\">\n"
        "  <image source=\"art.png\" width=\"48\" height=\"48\"/>\n </tileset>\n";
    // The lone layer is named "seul", not "tiles", and is still taken as the tile layer.
    const Lu lu = importe(tmx(sans_bloque, calqueCsv("seul", tuiles_csv)));
    ASSERT_TRUE(lu.accepte) << lu.avis_texte;
    EXPECT_EQ(lu.niveau.bloquees, std::vector<bool>(9, false));
    EXPECT_NE(lu.avis_texte.find("m/c.tmx:2: warning: obstacles: no tile layer named \"obstacles\" and no tile of "
                                 "tileset \"art\" with the bool property bloque"),
              std::string::npos)
        << lu.avis_texte;
}

// Sizes far beyond any level are refused on the map's own numbers, whatever their product would be, and a
// tileset that does not say how many tiles it has is not counted past what a gid reaches.
TEST(ImportCarte, SizesAreRefusedBeforeAnythingIsDecoded) {
    // Twelve digits each. Their product, about 10^24, would overflow even a 64-bit unsigned value,
    // so the check must refuse on the two numbers before multiplying.
    const std::string enorme = "999999999999";
    std::string carte = tmx(tileset_embarque, calqueCsv("tiles", tuiles_csv));
    // 20 is the length of `width="3" height="3"`. The first match is the map's, which comes before
    // the layer's.
    carte.replace(carte.find("width=\"3\" height=\"3\""), 20, "width=\"" + enorme + "\" height=\"" + enorme + "\"");
    Lu lu = importe(carte);
    EXPECT_FALSE(lu.accepte);
    EXPECT_NE(lu.avis_texte.find("m/c.tmx:2: map: " + enorme + " x " + enorme + " cells, expected at most 4194304"),
              std::string::npos)
        << lu.avis_texte;

    // There is no tilecount and no columns, and the image's width and height are the twelve-digit
    // number.
    const std::string sans_nombre = " <tileset firstgid=\"1\" name=\"art\" tilewidth=\"16\" tileheight=\"24\">\n"
                                    "  <image source=\"art.png\" width=\"" +
                                    enorme + "\" height=\"" + enorme + "\"/>\n </tileset>\n";
    // The last cell uses 268435455, the largest gid the firstgid messages allow. Acceptance is
    // checked but not the notice text, since this tileset has no bloque tile.
    lu = importe(tmx(sans_nombre, calqueCsv("tiles", "1,2,3,4,5,6,1,1,268435455")));
    EXPECT_TRUE(lu.accepte) << lu.avis_texte;
}

// Each tile layer may need decoding: 32 are read, 33 refused before any is.
TEST(ImportCarte, AtMost32TileLayers) {
    // "tiles" and "obstacles" plus 30 empty layers make exactly 32.
    std::string calques = calqueCsv("tiles", tuiles_csv) + calqueCsv("obstacles", "0,0,0,0,0,0,0,0,7");
    for (int i = 0; i < 30; ++i)
        calques += calqueCsv("vide", "0,0,0,0,0,0,0,0,0");
    Lu lu = importe(tmx(tileset_embarque, calques));
    EXPECT_TRUE(lu.accepte) << lu.avis_texte;
    // One more empty layer makes 33.
    lu = importe(tmx(tileset_embarque, calques + calqueCsv("vide", "0,0,0,0,0,0,0,0,0")));
    EXPECT_FALSE(lu.accepte);
    // The whole output is this single map-level line. No layer notice appears, which shows the
    // count is refused before any layer is decoded.
    EXPECT_EQ(lu.avis_texte, "m/c.tmx:2: map: 33 tile layers, expected at most 32 (the game shows one, and obstacles "
                             "come from another)\n");
}

// The same 3 x 3 map in JSON, its art tileset embedded at `premier`, with the layers `calques` and the members
// `autres` (each followed by a comma).
std::string tmj(const std::string& calques, const std::string& premier = "1", const std::string& autres = "") {
    // Each member in `autres` must end with its own comma, since it is pasted straight before
    // "tilesets".
    return R"({"type":"map","orientation":"orthogonal","width":3,"height":3,"tilewidth":16,"tileheight":24,
        "infinite":false,)" +
           autres + R"("tilesets":[{"firstgid":)" + premier +
           R"(,"name":"art","tilewidth":16,"tileheight":24,"tilecount":6,
        "columns":3,"image":"..\/img\/art.png","imagewidth":48,"imageheight":48,"margin":0,"spacing":0,
        "tiles":[{"id":4,"type":"water","properties":[{"name":"bloque","type":"bool","value":true}]}]}],
        "layers":[)" +
           calques + "]}";
}

// The default layer members. Tiled reads a layer as hidden or transparent when these are absent.
const std::string visible_opaque = R"("visible":true,"opacity":1,)";

// `membres` is pasted before "data" and must end with a comma.
std::string calqueTmj(const std::string& nom, const std::string& gids, const std::string& membres = visible_opaque) {
    return R"({"type":"tilelayer","name":")" + nom + R"(","width":3,"height":3,)" + membres + R"("data":[)" + gids +
           "]}";
}

// The same gids as tuiles_csv, on one line for JSON.
const std::string tuiles_tmj = "1,2,3,4,5,6,1,1,1";

// Each limit of the readers and of import at its edge: the last value accepted, then the first refused. A value
// that passes one check may meet the next, whose message then shows that it passed.
TEST(ImportCarte, EachLimitAtItsEdge) {
    const std::string tiles = calqueCsv("tiles", tuiles_csv);
    const std::string tmx_ = tmx(tileset_embarque, tiles);
    // Matching the size together with the tilewidth that follows it picks the map's attributes and
    // never a layer's.
    auto tailleCarte = [&](const std::string& taille) {
        return avecTexte(tmx_, "width=\"3\" height=\"3\" tilewidth=\"16\"", taille + " tilewidth=\"16\"");
    };
    // Opening and closing tags all sit on one line, so the whole nest counts as one line of the
    // file.
    auto groupes = [](int n) {
        std::string t;
        for (int i = 0; i < n; ++i)
            t += "<group name=\"g\">";
        for (int i = 0; i < n; ++i)
            t += "</group>";
        return t + "\n";
    };
    // Only the embedded tileset's firstgid changes. The layer's gids must still fall in its range.
    auto premierGid = [&](const std::string& premier, const std::string& gids) {
        return tmx(avecTexte(tileset_embarque, "firstgid=\"1\"", "firstgid=\"" + premier + "\""),
                   calqueCsv("tiles", gids));
    };
    // Nine cells, all 268435455. With firstgid 268435455 every cell is the tileset's first tile.
    const std::string derniers = "268435455,268435455,268435455,268435455,268435455,268435455,268435455,268435455,"
                                 "268435455";
    const std::string tileset_sans_nombre =
        " <tileset firstgid=\"1\" name=\"art\" tilewidth=\"16\" tileheight=\"24\" columns=\"3\">\n"
        "  <image source=\"art.png\" width=\"50\" height=\"48\"/>\n </tileset>\n";
    const std::string firstgid = ", expected a whole number from 1 to 268435455";
    // Cell (2, 2) is the last of the nine, where the gid is raised to 7.
    const std::string au_dela =
        "m/c.tmx:7: layer \"tiles\": gids beyond the last tile of tileset \"art\" on cell (2, 2), "
        "expected gids 1 to 6 (its 6 tiles)";
    const struct {
        const char* nom;
        std::string texte;
        std::string refus; ///< every line said; empty: accepted without a word
    } cas[] = {
        {"firstgid 1", tmx_, ""},
        {"firstgid 0", premierGid("0", tuiles_csv), "m/c.tmx:3: tileset: firstgid \"0\"" + firstgid},
        {"firstgid 268435455", premierGid("268435455", derniers), ""},
        {"firstgid 268435456", premierGid("268435456", derniers),
         "m/c.tmx:3: tileset: firstgid \"268435456\"" + firstgid},
        {"TMJ firstgid 0", tmj(calqueTmj("tiles", tuiles_tmj), "0"), "m/c.tmj: tileset: firstgid 0" + firstgid},
        {"TMJ firstgid 268435455", tmj(calqueTmj("tiles", derniers), "268435455"), ""},
        {"TMJ firstgid 268435456", tmj(calqueTmj("tiles", derniers), "268435456"),
         "m/c.tmj: tileset: firstgid 268435456" + firstgid},
        {"width 3", tailleCarte("width=\"3\" height=\"3\""), ""},
        {"width -3", tailleCarte("width=\"-3\" height=\"3\""),
         "m/c.tmx:2: map: width -3 cells, expected at least 3 (the hero walks inside the outer ring)"},
        {"2048 x 2048 cells", tailleCarte("width=\"2048\" height=\"2048\""),
         "m/c.tmx:7: layer \"tiles\": 3 x 3 cells, expected the map's 2048 x 2048"},
        {"one cell more than 2048 x 2048", tailleCarte("width=\"838861\" height=\"5\""),
         "m/c.tmx:2: map: 838861 x 5 = 4194305 cells, expected at most 4194304 (2048 x 2048), the largest level the "
         "game plays"},
        {"tiles 1 pixel wide", avecTexte(tmx_, "tilewidth=\"16\"", "tilewidth=\"1\""),
         "m/c.tmx:3: tileset \"art\": tiles of 16 x 24 pixels, expected the map's 1 x 24"},
        {"tiles 0 pixels wide", avecTexte(tmx_, "tilewidth=\"16\"", "tilewidth=\"0\""),
         "m/c.tmx:2: map: tilewidth 0 pixels, expected 1 to 4096"},
        {"tiles 4096 pixels wide", avecTexte(tmx_, "tilewidth=\"16\"", "tilewidth=\"4096\""),
         "m/c.tmx:3: tileset \"art\": tiles of 16 x 24 pixels, expected the map's 4096 x 24"},
        {"tiles 4097 pixels wide", avecTexte(tmx_, "tilewidth=\"16\"", "tilewidth=\"4097\""),
         "m/c.tmx:2: map: tilewidth 4097 pixels, expected 1 to 4096"},
        {"gid 6, the last tile", tmx(tileset_embarque, calqueCsv("tiles", "1,2,3,\n4,5,6,\n1,1,6")), ""},
        {"gid 7, one past it", tmx(tileset_embarque, calqueCsv("tiles", "1,2,3,\n4,5,6,\n1,1,7")), au_dela},
        // Without tilecount, the tiles are counted from the image: the partial column of its 50 pixels is none.
        {"gid 6 counted from the image", tmx(tileset_sans_nombre, calqueCsv("tiles", "1,2,3,\n4,5,6,\n1,1,6")),
         "m/c.tmx:2: warning: obstacles: no tile layer named \"obstacles\" and no tile of tileset \"art\" with the "
         "bool property bloque, expected one of them; every cell is free"},
        {"gid 7 counted from the image", tmx(tileset_sans_nombre, calqueCsv("tiles", "1,2,3,\n4,5,6,\n1,1,7")),
         avecTexte(au_dela, ":7:", ":6:")},
        {"spacing alone", avecTexte(tmx_, "tilecount=", "spacing=\"1\" tilecount="),
         "m/c.tmx:3: tileset \"art\": margin 0 and spacing 1 pixels, expected 0 and 0 (the game cuts tiles edge to "
         "edge from the top-left corner)"},
        {"tile height alone", avecTexte(tmx_, "tileheight=\"24\" tilecount", "tileheight=\"25\" tilecount"),
         "m/c.tmx:3: tileset \"art\": tiles of 16 x 25 pixels, expected the map's 16 x 24"},
        {"groups 64 deep", tmx(tileset_embarque, tiles + groupes(64)), ""},
        {"groups 65 deep", tmx(tileset_embarque, tiles + groupes(65)),
         "m/c.tmx:14: group \"g\": groups nested more than 64 deep, expected fewer"},
        // The map's object and an extra member's 63 arrays.
        {"JSON 64 deep",
         tmj(calqueTmj("tiles", tuiles_tmj), "1", "\"x\":" + std::string(63, '[') + std::string(63, ']') + ","), ""},
        {"JSON 65 deep",
         tmj(calqueTmj("tiles", tuiles_tmj), "1", "\"x\":" + std::string(64, '[') + std::string(64, ']') + ","),
         "m/c.tmj: JSON: arrays and objects nested more than 64 deep, expected a file saved by Tiled"},
        {"brackets in a string",
         tmj(calqueTmj("tiles", tuiles_tmj), "1", "\"x\":\"\\\"" + std::string(100, '[') + "\","), ""},
    };
    for (const auto& c : cas) {
        // A case is JSON when its first byte is '{' and is then named "m/c.tmj". Its notices carry
        // no line number.
        const bool json = c.texte[0] == '{';
        const Lu lu = importe(c.texte, fichiers({}), json ? "m/c.tmj" : "m/c.tmx");
        // A case is accepted when it expects no notice or when its one expected line is a warning.
        EXPECT_EQ(lu.accepte, c.refus.empty() || c.refus.find(": warning: ") != std::string::npos) << c.nom;
        EXPECT_EQ(lu.avis_texte, c.refus.empty() ? "" : c.refus + "\n") << c.nom;
    }
}

// Tiled reads a JSON layer without "visible" as hidden and one without "opacity" as transparent: so does import.
TEST(ImportCarte, TmjLayersWithoutVisibleOrOpacityAreReadAsTiledShowsThem) {
    // A "tiles" layer missing either member is still used, with a warning about how Tiled shows
    // it. Another layer missing "visible" is read as hidden and ignored.
    const struct {
        const char* nom;
        std::string calques;
        std::string avis;
    } cas[] = {
        {"both", calqueTmj("tiles", tuiles_tmj), ""},
        {"tiles without opacity", calqueTmj("tiles", tuiles_tmj, R"("visible":true,)"),
         "m/c.tmj: warning: layer \"tiles\": drawn translucent in Tiled (opacity below 1), expected opaque: the "
         "game draws it opaque"},
        {"tiles without visible", calqueTmj("tiles", tuiles_tmj, R"("opacity":1,)"),
         "m/c.tmj: warning: layer \"tiles\": hidden in Tiled, expected it shown: the game shows it"},
        {"another tile layer without visible",
         calqueTmj("tiles", tuiles_tmj) + "," + calqueTmj("decor", tuiles_tmj, R"("opacity":1,)"),
         "m/c.tmj: warning: layer \"decor\": a hidden tile layer, ignored"},
    };
    for (const auto& c : cas) {
        // The embedded tileset sits at firstgid 1, so the expected indices are gids minus 1.
        const Lu lu = importe(tmj(c.calques), fichiers({}), "m/c.tmj");
        EXPECT_TRUE(lu.accepte) << c.nom << "\n" << lu.avis_texte;
        EXPECT_EQ(lu.avis_texte, c.avis.empty() ? "" : c.avis + "\n") << c.nom;
        EXPECT_EQ(lu.niveau.tuiles, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0})) << c.nom;
    }
}

// A file of another kind than the one expected, and layer data that no reader decodes, each have their line.
TEST(ImportCarte, RefusesFilesOfAnotherKindAndDataNoReaderDecodes) {
    // This prefix has no "type" and no tilesets. The layer cases close it in different ways, and
    // each expects only the layer's message.
    const std::string tmj_ = R"({"orientation":"orthogonal","width":3,"height":3,"tilewidth":16,"tileheight":24,
        "layers":[{"type":"tilelayer","name":"tiles","visible":true,"opacity":1)";
    const struct {
        std::string texte;
        const char* fichier;
        const char* message;
    } cas[] = {
        {"<?xml version=\"1.0\"?>\n<tileset name=\"t\"/>\n", "m/c.tmx",
         "m/c.tmx:2: XML: the root element is <tileset>, expected <map> as Tiled saves a map"},
        {R"({"type":"tileset"})", "m/c.tmj", "m/c.tmj: JSON: \"type\" \"tileset\", expected a map as Tiled saves it"},
        {"[1]", "m/c.tmj", "m/c.tmj: JSON: the document is [1], expected a map as Tiled saves it"},
        {tmx(" <tileset firstgid=\"1\" source=\"t.tsx\"/>\n", calqueCsv("tiles", tuiles_csv)), "m/c.tmx",
         "m/t.tsx:1: XML: the root element is <map>, expected <tileset> as Tiled saves a tileset"},
        {tmx(" <tileset firstgid=\"1\" source=\"t.tsj\"/>\n", calqueCsv("tiles", tuiles_csv)), "m/c.tmx",
         "m/t.tsj: JSON: \"type\" \"map\", expected a tileset as Tiled saves it"},
        {tmx(tileset_embarque, " <layer name=\"tiles\" width=\"3\" height=\"3\"/>\n"), "m/c.tmx",
         "m/c.tmx:7: layer \"tiles\": no <data> element, expected the layer's cells"},
        {tmx(tileset_embarque, " <layer name=\"tiles\"><data encoding=\"b64\">AAAA</data></layer>\n"), "m/c.tmx",
         "m/c.tmx:7: layer \"tiles\": encoding \"b64\", expected csv, base64 or none (XML)"},
        {tmj_ + "}]}", "m/c.tmj", "m/c.tmj: layer \"tiles\": no \"data\", expected the layer's cells"},
        {tmj_ + R"(,"encoding":"base64","compression":"lz4","data":"AAAA"}]})", "m/c.tmj",
         "m/c.tmj: layer \"tiles\": compression \"lz4\", expected zlib, gzip, zstd or none"},
        {tmj_ + R"(,"encoding":"b64","data":"AAAA"}]})", "m/c.tmj",
         "m/c.tmj: layer \"tiles\": encoding \"b64\", expected csv or base64"},
    };
    // Each external path holds a file of the wrong kind: a map where a tileset is wanted.
    const LecteurFichier lit = fichiers({{"m/t.tsx", "<map/>"}, {"m/t.tsj", R"({"type":"map"})"}});
    for (const auto& c : cas) {
        const Lu lu = importe(c.texte, lit, c.fichier);
        EXPECT_FALSE(lu.accepte) << c.texte;
        EXPECT_EQ(lu.avis_texte, std::string(c.message) + "\n") << c.texte;
    }
}

// Whatever a map holds, each message stays on its one line: text from the file shows its control characters
// escaped.
TEST(ImportCarte, MessagesFromTheFileStayOnOneLine) {
    const std::string tmx_ = tmx(tileset_embarque, calqueCsv("tiles", tuiles_csv));
    // Newlines reach the text as a JSON "\n" escape, as a raw CR LF inside a JSON string, and as
    // the XML character references &#10; and &#13;. They land in a value, an attribute and a
    // tileset file path.
    const std::string cas[] = {
        R"({"orientation":"orthogonal","width":3,"height":3,"tilewidth":16,"tileheight":24,
            "layers":[{"type":"tile\nlayer","name":"x"}]})",
        R"({"orientation":"ortho\r\ngonal","width":3,"height":3,"tilewidth":16,"tileheight":24})",
        std::string(tmx_).replace(tmx_.find("orthogonal"), 10, "ortho&#10;gonal"),
        std::string(tmx_).replace(tmx_.find("encoding=\"csv\""), 14, "encoding=\"c&#13;sv\""),
        std::string(tmx_).replace(tmx_.find("width=\"3\""), 9, "width=\"3&#10;\""),
        tmx(" <tileset firstgid=\"1\" source=\"a&#10;b.tsx\"/>\n", calqueCsv("tiles", tuiles_csv)),
    };
    for (const std::string& texte : cas) {
        // The escaped path "a&#10;b.tsx" reaches the reader with a real newline, so the key holds
        // one too. The file found has a newline in its name.
        const Lu lu = importe(texte, fichiers({{"m/a\nb.tsx", "<tileset name=\"t\nt\"/>"}}));
        EXPECT_FALSE(lu.accepte) << texte;
        ASSERT_FALSE(lu.avis.empty()) << texte;
        // The test escapes the file name with affichable but passes the problem text as import
        // left it. Import's own problem text must therefore already be free of CR and LF.
        for (const AvisTiled& a : lu.avis)
            EXPECT_EQ(formateProbleme(affichable(a.fichier), a.probleme).find_first_of("\r\n"), std::string::npos)
                << formateProbleme(affichable(a.fichier), a.probleme);
    }
}

// What export writes, import reads back: every tile and presence entry, and the header's path exactly as
// written, whatever characters a level's path may hold.
TEST(EcritureCarte, WhatExportWritesImportReadsBackInBothFormats) {
    CarteExportee carte;
    // U+0080 and U+10000: the first code points that JSON writes as one escape and as two.
    carte.chemin_tileset = " tiles/é &<\"x\">\\ 😀\t\xc2\x80\xf0\x90\x80\x80.png ";
    carte.largeur_tuile = 16;
    carte.hauteur_tuile = 24;
    carte.largeur = 4;
    carte.hauteur = 3;
    // 4 x 3 = 12 cells, row by row, like bloquees below.
    carte.tuiles = {0, 1, 2, 3, 4, 5, 0, 1, 5, 4, 3, 2};
    carte.bloquees = {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1};
    carte.image = "../img/art.png";
    carte.nom_tileset = "art";
    carte.largeur_image = 48;
    carte.hauteur_image = 48;
    carte.colonnes = 3;
    carte.nombre_tuiles = 6;
    carte.image_obstacle = "obstacle-16x24.png";
    // The path first passes the header check, so any failure below comes from writing or reading.
    EXPECT_EQ(verifieTexteCarte(carte.chemin_tileset), "");
    for (const bool json : {false, true}) {
        // Both texts are imported under the default name "m/c.tmx", and the TMJ one must still be
        // accepted.
        const Lu lu = importe(json ? ecritTmj(carte) : ecritTmx(carte));
        ASSERT_TRUE(lu.accepte) << lu.avis_texte;
        EXPECT_EQ(lu.avis_texte, "");
        // The path must match byte for byte, spaces and escapes included.
        EXPECT_EQ(lu.niveau.chemin_tileset, carte.chemin_tileset) << (json ? "TMJ" : "TMX");
        EXPECT_EQ(lu.niveau.tuiles, carte.tuiles);
        EXPECT_EQ(lu.niveau.bloquees, carte.bloquees);
    }
}

// What a map and the level's header can hold: UTF-8 text, the tab and every character from the blank on, but no
// other control character, no malformed sequence and no code point that is no character.
TEST(EcritureCarte, TextTheHeaderCanHold) {
    // "byte 1" counts from 0: 'a' is byte 0 and the bad sequence starts at byte 1. "\xc0\x80" is
    // an overlong form. "\xe2\x82" stops one byte early.
    const struct {
        const char* texte;
        const char* refus; ///< empty: accepted
    } cas[] = {
        {"a\tb ~", ""},
        {"\xc2\x80", ""},                 // U+0080, the first beyond ASCII
        {"\xed\x9f\xbf\xee\x80\x80", ""}, // U+D7FF and U+E000, either side of the surrogates
        {"\xf4\x8f\xbf\xbf", ""},         // U+10FFFF, the last code point
        {"a\x1f", "holds the control character \\x1f"},
        {"a\rb", "holds the control character \\x0d"},
        {"a\x7f", "holds the control character \\x7f"},
        {"a\xff", "is not UTF-8 text (byte 1)"},
        {"a\xc0\x80", "is not UTF-8 text (byte 1)"},         // a NUL in two bytes
        {"a\xe2\x82", "is not UTF-8 text (byte 1)"},         // cut short
        {"a\xed\xa0\x80", "is not UTF-8 text (byte 1)"},     // U+D800, a surrogate
        {"a\xed\xbf\xbf", "is not UTF-8 text (byte 1)"},     // U+DFFF, the last one
        {"a\xf4\x90\x80\x80", "is not UTF-8 text (byte 1)"}, // U+110000, beyond the last code point
    };
    for (const auto& c : cas)
        EXPECT_EQ(verifieTexteCarte(c.texte), c.refus) << affichable(c.texte);
}

} // namespace
