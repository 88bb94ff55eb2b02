// A Tiled map read into the level the game plays: what it refuses, which layers it keeps and how their groups
// weigh on them, which cells block the hero, and where it finds tilesets and images. Maps are written to a
// temporary folder in TMX (and TMJ where the format matters); no image is opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

#include "DossierTemp.hpp"
#include "LectureCarte.hpp"

namespace {

namespace fs = std::filesystem;

// A map of W x H cells of 16 pixels with the given tilesets and layers (TMX text inside <map>).
std::string tmx(const std::string& interieur, int W = 4, int H = 3, const std::string& attributs = "") {
    // The caller's attributes go right after the map's tile size, so tests can add infinite,
    // parallax origins and the like; the map's own tilewidth/tileheight always come before
    // `interieur`, which lets tuilesDe and orientee find them as the first match in the text.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width=")" +
           std::to_string(W) + "\" height=\"" + std::to_string(H) + R"(" tilewidth="16" tileheight="16" )" +
           attributs + ">\n" + interieur + "</map>\n";
}

// A tileset of 16-pixel tiles whose tiles 1 and 3 (local ids) have bloque true.
const std::string tileset = R"(<tileset firstgid="1" name="sol" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="images/sol.png" trans="ff00ff" width="64" height="32"/>
  <tile id="1"><properties><property name="bloque" type="bool" value="true"/></properties></tile>
  <tile id="3"><properties><property name="bloque" type="bool" value="true"/></properties></tile>
 </tileset>
)";

// Every layer is 4 x 3 to match tmx's default size; `csv` is written as given, unchecked, so tests
// can pass too few cells or oversized gids on purpose.
std::string calque(const std::string& nom, const std::string& csv, const std::string& attributs = "") {
    return " <layer name=\"" + nom + "\" width=\"4\" height=\"3\" " + attributs + "><data encoding=\"csv\">" + csv +
           "</data></layer>\n";
}

// Twelve zero gids, one for each cell of a 4 x 3 layer, none holding a tile.
const std::string vide = "0,0,0,0,0,0,0,0,0,0,0,0";

// What one read gives back: litCarte's verdict, the map, every notice it raised (warnings and
// refusals), and the first refusal as "lieu: message", left empty when there is none.
struct Lu {
    bool ok;
    Carte carte;
    std::vector<AvisTiled> avis;
    std::string premier_refus;
};

// `nom` may hold a subfolder, as in "cartes/carte.tmx", which moves the folder relative images are
// found from; one DossierTemp can serve several reads under different names.
Lu lit(const outils::DossierTemp& dossier, const std::string& nom, const std::string& texte) {
    Lu lu;
    const std::string chemin = dossier.ecrit(nom, texte).string();
    lu.ok = litCarte(chemin, lu.carte, lu.avis);
    // Warnings are skipped and only the first refusal is kept, so tests compare the line that
    // explains a failure, not whatever came after it.
    for (const AvisTiled& a : lu.avis)
        if (!a.probleme.avertissement && lu.premier_refus.empty())
            lu.premier_refus = a.probleme.lieu + ": " + a.probleme.message;
    // A refused map still returns its notices, so callers can look at files and lines as well as
    // the message.
    return lu;
}

// A map whose tileset "eau" (8 tiles) animates tile `tuile` with `images` (TMX <frame> elements).
std::string animee(const std::string& images, int tuile = 1) {
    // The tileset holds local ids 0 to 7, but `tuile` is written as given so that a test can
    // animate tile 9; the layer uses gid 2, which is local 1, the default animated tile.
    return R"(<tileset firstgid="1" name="eau" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="eau.png" width="64" height="32"/>
  <tile id=")" + std::to_string(tuile) + R"("><animation>)" + images + R"(</animation></tile>
 </tileset>
)" + calque("sol", "2,2,0,0,0,0,0,0,0,0,0,2");
}

// One refused map, named for the generated test, with the text its first refusal must begin with.
struct Refus {
    const char* nom;
    std::string carte;
    const char* debut; ///< the start of the first refusal, "<where>: <what>"
};

// Runs IsRefusedWithOneLineThatSaysWhy once for each Refus listed in INSTANTIATE_TEST_SUITE_P.
class CarteRefusee : public testing::TestWithParam<Refus> {};

// Only the start of the refusal is compared: rfind(debut, 0) returns 0 exactly when premier_refus
// begins with debut, so the bounds that follow in the message may change without breaking these
// cases.
TEST_P(CarteRefusee, IsRefusedWithOneLineThatSaysWhy) {
    outils::DossierTemp dossier;
    const Lu lu = lit(dossier, "carte.tmx", GetParam().carte);
    EXPECT_FALSE(lu.ok);
    EXPECT_EQ(lu.premier_refus.rfind(GetParam().debut, 0), 0u) << lu.premier_refus;
}

// A map whose own tiles are `cote` pixels square.
std::string tuilesDe(int cote, int W, int H) {
    // No layer is written, since the refusals and the limit tested here come before any layer
    // would be read.
    std::string t = tmx(tileset, W, H);
    // 30 is the length of `tilewidth="16" tileheight="16"`; the first match is the map's, so the
    // tileset keeps its 16-pixel tiles and only the map's grid grows.
    t.replace(t.find("tilewidth=\"16\" tileheight=\"16\""), 30,
              "tilewidth=\"" + std::to_string(cote) + "\" tileheight=\"" + std::to_string(cote) + "\"");
    return t;
}

// The map with its tileset's spacing set to `espacement`.
std::string espacee(const char* espacement) {
    // A layer of empty cells is added so that the spacing is the map's only fault.
    std::string t = tmx(tileset + calque("sol", vide));
    // A replace of zero characters inserts: the spacing attribute lands before "columns=", which
    // only the tileset element carries.
    t.replace(t.find("columns="), 0, std::string("spacing=\"") + espacement + "\" ");
    return t;
}

// Swaps the 10-character "orthogonal" in the map header for another orientation, leaving the rest
// of the map valid.
std::string orientee(const char* orientation) {
    std::string t = tmx(tileset + calque("sol", vide));
    // Only the first match is replaced, and that one sits in the map element.
    t.replace(t.find("orthogonal"), 10, orientation);
    return t;
}

// Test names come from each case's `nom`, so they must be distinct and use only letters, digits
// and underscores; duree_absente shows a missing duration being reported as -1 ms, and
// trop_de_pixels is 4097 x 4096 = 16781312 pixels across and 3 x 4096 = 12288 high.
INSTANTIATE_TEST_SUITE_P(
    Cartes, CarteRefusee,
    testing::Values(
        Refus{"isometrique", orientee("isometric"), "map: orientation \"isometric\", expected orthogonal"},
        Refus{"hexagonale", orientee("hexagonal"), "map: orientation \"hexagonal\", expected orthogonal"},
        Refus{"decalee", orientee("staggered"), "map: orientation \"staggered\", expected orthogonal"},
        Refus{"infinie", tmx(tileset + calque("sol", vide), 4, 3, "infinite=\"1\""), "map: infinite, expected"},
        Refus{"collection",
              tmx(R"(<tileset firstgid="1" name="objets" tilewidth="32" tileheight="32" tilecount="1" columns="0">
  <tile id="0"><image source="arbre.png" width="32" height="32"/></tile>
 </tileset>
)" + calque("sol", vide)),
              "tileset \"objets\": a collection of images, expected one image cut in tiles"},
        Refus{"trop_petite", tmx(tileset, 2, 3), "map: width x height 2 x 3, expected at least 3 x 3 cells"},
        Refus{"trop_de_cases", tmx(tileset, 3000, 3000), "map: width x height 3000 x 3000 = 9000000 cells"},
        Refus{"trop_de_pixels", tuilesDe(4096, 4097, 3), "map: size in pixels 16781312 x 12288, expected at most"},
        Refus{"espacement_negatif", espacee("-1"), "tileset \"sol\": tile size 16 x 16, margin 0 and spacing -1"},
        Refus{"calque_de_travers", tmx(tileset + " <layer name=\"sol\" width=\"5\" height=\"3\"><data "
                                                 "encoding=\"csv\">0</data></layer>\n"),
              "layer \"sol\": size 5 x 3, expected the map's, 4 x 3"},
        Refus{"cases_manquantes", tmx(tileset + calque("sol", "1,2,3")), "layer \"sol\": 3 cells of data"},
        Refus{"image_hors_tileset", tmx(animee("<frame tileid=\"2\" duration=\"100\"/><frame tileid=\"8\" duration=\"100\"/>")),
              "tileset \"eau\": tile 1: animation: frame of tile 8, expected a tile of the tileset, 0 to 7"},
        Refus{"tuile_animee_hors_tileset", tmx(animee("<frame tileid=\"2\" duration=\"100\"/>", 9)),
              "tileset \"eau\": tile 9: animation: animated tile 9, expected a tile of the tileset, 0 to 7"},
        Refus{"duree_nulle", tmx(animee("<frame tileid=\"2\" duration=\"100\"/><frame tileid=\"3\" duration=\"0\"/>")),
              "tileset \"eau\": tile 1: animation: frame of tile 3 lasting 0 ms, expected 1 to 2147483647 ms"},
        Refus{"duree_negative", tmx(animee("<frame tileid=\"2\" duration=\"-5\"/>")),
              "tileset \"eau\": tile 1: animation: frame of tile 2 lasting -5 ms, expected 1 to 2147483647 ms"},
        Refus{"duree_absente", tmx(animee("<frame tileid=\"2\"/>")),
              "tileset \"eau\": tile 1: animation: frame of tile 2 lasting -1 ms, expected 1 to 2147483647 ms"},
        Refus{"tileset_absent", tmx("<tileset firstgid=\"1\" source=\"absent.tsx\"/>\n" + calque("sol", vide)),
              "tileset \"absent.tsx\": cannot be opened"}),
    [](const testing::TestParamInfo<Refus>& info) { return std::string(info.param.nom); });

// Each map is read from its own temporary folder, so files from one case never reach the next.
TEST(LectureCarte, AMapAtItsLimitsIsRead) {
    // The last accepted value of each limit: 3 x 3 cells, 2^24 pixels across.
    const std::string cartes[] = {tmx(tileset + R"( <layer name="sol" width="3" height="3"><data encoding="csv">)" +
                                          "0,0,0,0,0,0,0,0,0</data></layer>\n",
                                      3, 3),
                                  tuilesDe(4096, 4096, 3)};
    // Both maps sit one step inside the refusals above: 3 x 3 is the smallest size, and 4096 cells
    // of 4096 pixels is 16777216, the widest accepted.
    for (const std::string& carte : cartes) {
        outils::DossierTemp dossier;
        const Lu lu = lit(dossier, "carte.tmx", carte);
        EXPECT_TRUE(lu.ok) << lu.premier_refus;
    }
}

// 2048 x 2048 = 4194304 cells a layer; eight of them make 33554432, nine go over.
TEST(LectureCarte, ABoundOnTileLayersTimesCellsHolds) {
    // 2048 x 2048 cells: 8 tile layers are 2^25 cells of gids in all, the bound; a ninth is refused before any
    // layer is decoded (the layers here hold no data at all).
    outils::DossierTemp dossier;
    std::string calques;
    // Nine layers of the map's size with empty data: a refusal about missing cells here would mean
    // the layers were decoded before the bound was checked.
    for (int k = 0; k < 9; ++k)
        calques += " <layer name=\"c" + std::to_string(k) + "\" width=\"2048\" height=\"2048\"><data "
                   "encoding=\"csv\"></data></layer>\n";
    const Lu lu = lit(dossier, "carte.tmx", tmx(tileset + calques, 2048, 2048));
    // The message names the layer count, the cells in one layer and both limits.
    EXPECT_FALSE(lu.ok);
    EXPECT_EQ(lu.premier_refus,
              "map: 9 tile layers of 4194304 cells, expected at most 32 layers and 33554432 cells in all layers "
              "together");
}

// Hidden layers and groups drop out; a group multiplies its opacity and tint into its layers and
// adds its offset to theirs.
TEST(LectureCarte, KeepsTheDrawnLayersInOrderWithWhatTheirGroupsGiveThem) {
    outils::DossierTemp dossier;
    // Seven layers are written: fond, the hidden cache, dedans and sous_invisible inside groups,
    // an object group and an image layer; the test expects four of them to be drawn.
    const std::string carte = tmx(tileset + calque("fond", "1,1,1,1,1,1,1,1,1,1,1,1") +
                                  calque("cache", vide, "visible=\"0\"") +
                                  R"( <group name="g" opacity="0.5" offsetx="3" offsety="-2" tintcolor="#80ff0000">
  <layer name="dedans" width="4" height="3" opacity="0.5" offsetx="1" tintcolor="#ff00ff00"><data encoding="csv">)" +
                                  vide + R"(</data></layer>
  <group name="invisible" visible="0">)" +
                                  calque("sous_invisible", vide) + R"(</group>
 </group>
 <objectgroup name="objets">
  <object id="1" gid="2" x="0" y="40" width="16" height="16"/>
  <object id="2" x="5" y="5" width="10" height="10"/>
  <object id="3" gid="3" x="8" y="20" width="32" height="16" rotation="90"/>
  <object id="4" gid="4" x="0" y="10" width="16" height="16" visible="0"/>
 </objectgroup>
 <imagelayer name="ciel" offsetx="-4"><image source="ciel.png" trans="ff00ff"/></imagelayer>
)");
    // Written under "cartes/" so the test can check that relative images resolve from the map's
    // folder and not from the working one.
    const Lu lu = lit(dossier, "cartes/carte.tmx", carte);
    ASSERT_TRUE(lu.ok) << lu.premier_refus;
    const Carte& c = lu.carte;
    // Four are left, fond, dedans, objets and ciel: cache is hidden itself, and sous_invisible
    // sits in a hidden group.
    ASSERT_EQ(c.calques.size(), 4u);
    EXPECT_EQ(c.calques[0].nom, "fond");
    // fond keeps its twelve gids as written, and its opacity stays 1 since it has none of its own
    // and no group.
    EXPECT_EQ(c.calques[0].gids, std::vector<std::uint32_t>(12, 1u));
    EXPECT_EQ(c.calques[0].opacite, 1.f);

    const CalqueCarte& dedans = c.calques[1];
    EXPECT_EQ(dedans.nom, "dedans");
    // The layer's 0.5 times its group's 0.5.
    EXPECT_FLOAT_EQ(dedans.opacite, 0.25f);
    // The layer's offset (1, 0) plus its group's (3, -2).
    EXPECT_EQ(dedans.decalage, sf::Vector2f(4.f, -2.f));
    // Tints multiply: red at half alpha times opaque green.
    EXPECT_EQ(dedans.teinte, sf::Color(0, 0, 0, 128));

    // Shapes and hidden objects are not drawn; tile objects come by increasing y.
    const CalqueCarte& objets = c.calques[2];
    // Of the four objects, the shape (no gid) and the hidden one are dropped; object 3 at y 20
    // comes before object 1 at y 40.
    ASSERT_EQ(objets.objets.size(), 2u);
    EXPECT_EQ(objets.objets[0].gid, 3u);
    EXPECT_EQ(objets.objets[0].taille, sf::Vector2f(32.f, 16.f));
    EXPECT_EQ(objets.objets[0].rotation, 90.f);
    EXPECT_EQ(objets.objets[1].gid, 2u);

    // Images are found from the map's own folder, as Tiled finds them.
    EXPECT_EQ(c.calques[3].sorte, SorteCalqueCarte::image);
    // ciel.png, named plainly in the map, is looked for beside carte.tmx inside cartes.
    EXPECT_EQ(c.calques[3].image, (dossier.chemin() / "cartes" / "ciel.png").string());
    // trans="ff00ff" gives a colour key, which is magenta.
    EXPECT_TRUE(c.calques[3].a_transparente);
    EXPECT_EQ(c.calques[3].transparente, sf::Color(255, 0, 255));
    ASSERT_EQ(c.tilesets.size(), 1u);
    // The tileset's "images/sol.png" is resolved against the map's folder too, as the tileset is
    // embedded in it.
    EXPECT_EQ(c.tilesets[0].image, (dossier.chemin() / "cartes" / "images" / "sol.png").string());
    EXPECT_TRUE(c.tilesets[0].a_transparente);
    EXPECT_EQ(c.tilesets[0].transparente, sf::Color(255, 0, 255));
}

// Blocking comes from bloque on visible layers and from any tile at all on a layer named
// "obstacles", whether that layer is shown or not.
TEST(LectureCarte, BloqueTilesOnDrawnLayersAndAnyTileOnObstaclesBlock) {
    outils::DossierTemp dossier;
    // gid 2 (local 1) blocks, gid 3 (local 2) does not, gid 4 (local 3) blocks.
    const std::string carte = tmx(tileset + calque("sol", "2,3,0,0,0,0,0,0,0,0,0,0") +
                                  calque("cache", "0,0,4,0,0,0,0,0,0,0,0,0", "visible=\"0\"") +
                                  calque("dessus", "0,0,0,2147483652,0,0,0,0,0,0,0,0") +
                                  calque("obstacles", "0,0,0,0,0,0,0,0,0,0,0,7", "visible=\"0\""));
    const Lu lu = lit(dossier, "carte.tmx", carte);
    ASSERT_TRUE(lu.ok) << lu.premier_refus;
    // Cell 2 stays free: the hidden "cache" layer puts a bloque tile there, and hidden layers do
    // not block.
    std::vector<bool> attendues(12, false);
    attendues[0] = true;  // bloque, on a drawn layer
    attendues[3] = true;  // bloque, flipped
    attendues[11] = true; // any tile on "obstacles", even hidden
    // One entry per cell, row by row, as the layers' csv data runs.
    EXPECT_EQ(lu.carte.presences, attendues);
    // The obstacles layer is not drawn, nor the hidden one.
    ASSERT_EQ(lu.carte.calques.size(), 2u);
    // Only the visible, drawn layers remain, in file order.
    EXPECT_EQ(lu.carte.calques[0].nom, "sol");
    EXPECT_EQ(lu.carte.calques[1].nom, "dessus");

    // A later tileset's first gid takes over the earlier one's tiles from there: gid 4 is the first tile of
    // "murs", which does not block, not the bloque tile 3 of "sol".
    const Lu recouvert = lit(dossier, "recouvert.tmx",
                             tmx(tileset + R"(<tileset firstgid="4" name="murs" tilewidth="16" tileheight="16" tilecount="4" columns="4">
  <image source="murs.png" width="64" height="16"/>
 </tileset>
)" + calque("sol", "2,4,0,0,0,0,0,0,0,0,0,0")));
    // Both tilesets have 16-pixel tiles and sol's 8 tiles overlap murs from gid 4 on, which is
    // accepted.
    ASSERT_TRUE(recouvert.ok) << recouvert.premier_refus;
    // gid 2 is still sol's local 1, which has bloque.
    EXPECT_TRUE(recouvert.carte.presences[0]);
    // gid 4 is murs's local 0, with no properties, so the cell is free.
    EXPECT_FALSE(recouvert.carte.presences[1]);
}

// The same rules through JSON: renderorder, tileset margin, spacing, offset and animations, and
// group opacity and offset.
TEST(LectureCarte, JsonMapsReadLikeTheirTmx) {
    outils::DossierTemp dossier;
    // renderorder "left-up" reverses both axes, which sets droite_a_gauche and bas_en_haut below.
    const std::string json = R"({"type":"map","orientation":"orthogonal","width":4,"height":3,"tilewidth":16,
 "tileheight":16,"infinite":false,"renderorder":"left-up",
 "tilesets":[{"firstgid":1,"name":"sol","tilewidth":16,"tileheight":16,"image":"sol.png","imagewidth":64,
   "imageheight":32,"margin":1,"spacing":2,"transparentcolor":"#ff00ff","tileoffset":{"x":2,"y":-3},
   "tiles":[{"id":1,"properties":[{"name":"bloque","type":"bool","value":true}],
             "animation":[{"tileid":5,"duration":100},{"tileid":6,"duration":100}]}]}],
 "layers":[{"type":"tilelayer","name":"sol","width":4,"height":3,"visible":true,"opacity":0.5,
   "data":[2,0,0,0,0,0,0,0,0,0,0,0]},
  {"type":"group","name":"g","opacity":0.5,"offsetx":3,"offsety":-2,"visible":true,
   "layers":[{"type":"tilelayer","name":"dedans","width":4,"height":3,"visible":true,"opacity":0.5,"offsetx":1,
     "data":[0,0,0,0,0,0,0,0,0,0,0,0]}]}]})";
    const Lu lu = lit(dossier, "carte.tmj", json);
    ASSERT_TRUE(lu.ok) << lu.premier_refus;
    const Carte& c = lu.carte;
    EXPECT_TRUE(c.droite_a_gauche);
    EXPECT_TRUE(c.bas_en_haut);
    ASSERT_EQ(c.tilesets.size(), 1u);
    const TilesetCarte& t = c.tilesets[0];
    EXPECT_EQ(t.marge, 1u);
    EXPECT_EQ(t.espacement, 2u);
    EXPECT_EQ(t.decalage, sf::Vector2i(2, -3));
    ASSERT_EQ(t.animations.size(), 1u);
    EXPECT_EQ(t.animations[0].tuile, 1u);
    EXPECT_EQ(t.animations[0].images, (std::vector<std::uint32_t>{5u, 6u}));
    // fins holds running end times, not durations: 100, then 100 + 100 = 200.
    EXPECT_EQ(t.animations[0].fins, (std::vector<std::uint64_t>{100u, 200u}));
    ASSERT_EQ(c.calques.size(), 2u);
    EXPECT_FLOAT_EQ(c.calques[0].opacite, 0.5f);
    // dedans's 0.5 times its group's 0.5, as in TMX.
    EXPECT_FLOAT_EQ(c.calques[1].opacite, 0.25f);
    EXPECT_EQ(c.calques[1].decalage, sf::Vector2f(4.f, -2.f));
    // Cell 0 holds gid 2, local 1, which has bloque in the JSON properties.
    EXPECT_TRUE(c.presences[0]);
}

// Settings that are read but drawn differently give warnings, not refusals, and the map is still
// read.
TEST(LectureCarte, NamesWhatItDoesNotDrawYet) {
    outils::DossierTemp dossier;
    std::string grille = tileset;
    // Inserted before "columns=", the two attributes land on the tileset element.
    grille.replace(grille.find("columns="), 0, "tilerendersize=\"grid\" objectalignment=\"middle\" ");
    const Lu lu = lit(dossier, "carte.tmx", tmx(grille + calque("sol", vide)));
    ASSERT_TRUE(lu.ok) << lu.premier_refus;
    std::string avertissements;
    for (const AvisTiled& a : lu.avis)
        avertissements += a.probleme.lieu + ": " + a.probleme.message + "\n";
    EXPECT_NE(avertissements.find("tileset \"sol\": tiles rendered at the grid's size, drawn at their own"),
              std::string::npos)
        << avertissements;
    EXPECT_NE(avertissements.find("tileset \"sol\": object alignment \"middle\", drawn as bottomleft"),
              std::string::npos)
        << avertissements;
    // Despite the "middle" setting, objects are placed as bottomleft, which the alignement
    // fraction (0, 1) records: left edge, bottom edge.
    EXPECT_EQ(lu.carte.tilesets[0].alignement, sf::Vector2f(0.f, 1.f));

    // Gids below the first tileset's first one are no tile; that first gid is one: only the 4 is warned about.
    std::string plus_loin = tileset;
    // 12 is the length of `firstgid="1"`, so the tileset moves to start at gid 5.
    plus_loin.replace(plus_loin.find("firstgid=\"1\""), 12, "firstgid=\"5\"");
    // With sol starting at 5, the cells hold 4, which no tileset covers, then 5 twice, which is
    // sol's local 0.
    const Lu decale = lit(dossier, "decale.tmx", tmx(plus_loin + calque("sol", "4,5,5,0,0,0,0,0,0,0,0,0")));
    ASSERT_TRUE(decale.ok) << decale.premier_refus;
    // The one notice counts cells, here one, and is a warning, since decale.ok is asserted above.
    ASSERT_EQ(decale.avis.size(), 1u);
    EXPECT_EQ(decale.avis[0].probleme.message.rfind("1 cells whose gid no tileset holds", 0), 0u)
        << decale.avis[0].probleme.message;
}

// Animations read alike from TMX and JSON, embedded or in the tileset's own file: every frame with its
// duration, by tile; a refusal in an external tileset names that file.
TEST(LectureCarte, ReadsAnimationsFromEveryKindOfTileset) {
    // Four ways to read the same tileset must give the same animations, sorted by tile whatever
    // order the file lists them in.
    outils::DossierTemp dossier;
    const std::string tsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="eau" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <image source="eau.png" width="64" height="32"/>
 <tile id="5"><animation><frame tileid="6" duration="30"/><frame tileid="7" duration="70"/></animation></tile>
 <tile id="1"><animation><frame tileid="2" duration="100"/><frame tileid="3" duration="200"/><frame tileid="1" duration="300"/></animation></tile>
</tileset>
)";
    // The TSJ lists tile 5 before tile 1, as the TSX does, so the sorting is checked in both
    // formats.
    const std::string tsj = R"({"type":"tileset","name":"eau","tilewidth":16,"tileheight":16,"tilecount":8,"columns":4,
 "image":"eau.png","imagewidth":64,"imageheight":32,
 "tiles":[{"id":5,"animation":[{"tileid":6,"duration":30},{"tileid":7,"duration":70}]},
          {"id":1,"animation":[{"tileid":2,"duration":100},{"tileid":3,"duration":200},{"tileid":1,"duration":300}]}]})";
    dossier.ecrit("eau.tsx", tsx);
    dossier.ecrit("eau.tsj", tsj);
    // JSON cells hold gid 2 and gid 6, the two animated tiles, local 1 and 5.
    const std::string cases = "[2,0,0,0,0,0,0,0,0,0,0,6]";
    const auto json = [&](const std::string& tileset) {
        return R"({"type":"map","orientation":"orthogonal","width":4,"height":3,"tilewidth":16,"tileheight":16,
 "infinite":false,"tilesets":[)" + tileset + R"(],"layers":[{"type":"tilelayer","name":"sol","width":4,"height":3,
 "data":)" + cases + "}]}";
    };
    std::string embarque = tsj;
    // The 16-character `"type":"tileset"` becomes `"firstgid":1`, turning the tileset file into an
    // entry embedded in the map's tilesets array.
    embarque.replace(embarque.find("\"type\":\"tileset\""), 16, "\"firstgid\":1");
    const std::pair<const char*, std::string> cartes[] = {
        {"externe.tmx", tmx("<tileset firstgid=\"1\" source=\"eau.tsx\"/>\n" + calque("sol", vide))},
        {"tsj.tmx", tmx("<tileset firstgid=\"1\" source=\"eau.tsj\"/>\n" + calque("sol", vide))},
        {"embarque.tmj", json(embarque)},
        {"externe.tmj", json(R"({"firstgid":1,"source":"eau.tsx"})")},
    };
    // All four files are written in one folder, beside eau.tsx and eau.tsj, which they name
    // without a path.
    for (const auto& [nom, texte] : cartes) {
        const Lu lu = lit(dossier, nom, texte);
        ASSERT_TRUE(lu.ok) << nom << ": " << lu.premier_refus;
        ASSERT_EQ(lu.carte.tilesets.size(), 1u) << nom;
        const std::vector<AnimationCarte>& a = lu.carte.tilesets[0].animations;
        ASSERT_EQ(a.size(), 2u) << nom;
        EXPECT_EQ(a[0].tuile, 1u) << nom;
        EXPECT_EQ(a[0].images, (std::vector<std::uint32_t>{2, 3, 1})) << nom;
        // 100, then 100 + 200 = 300, then 300 + 300 = 600.
        EXPECT_EQ(a[0].fins, (std::vector<std::uint64_t>{100, 300, 600})) << nom;
        EXPECT_EQ(a[1].tuile, 5u) << nom;
        EXPECT_EQ(a[1].images, (std::vector<std::uint32_t>{6, 7})) << nom;
    }

    // `duration="70"` is 13 characters; setting it to 0 breaks tile 5's animation in the external
    // file only.
    dossier.ecrit("casse.tsx", std::string(tsx).replace(tsx.find("duration=\"70\""), 13, "duration=\"0\""));
    const Lu casse = lit(dossier, "casse.tmx", tmx("<tileset firstgid=\"1\" source=\"casse.tsx\"/>\n" + calque("sol", vide)));
    ASSERT_FALSE(casse.ok);
    // The first notice that is a refusal, not a warning, carries the file and line checked below.
    const auto refus = std::find_if(casse.avis.begin(), casse.avis.end(),
                                    [](const AvisTiled& x) { return !x.probleme.avertissement; });
    ASSERT_NE(refus, casse.avis.end());
    EXPECT_EQ(fs::path(refus->fichier).filename(), "casse.tsx");
    EXPECT_EQ(refus->probleme.ligne, 4);
    EXPECT_EQ(casse.premier_refus, "tileset \"eau\": tile 5: animation: frame of tile 7 lasting 0 ms, expected 1 to 2147483647 ms");
}

// The frame shown at a time, looping; and a warning for animations faster than a screen shows them.
TEST(LectureCarte, AnimationsLoopAndTooFastOnesAreWarnedAbout) {
    // Frames end at 100, 300 and 600 ms, so the loop lasts 600 ms.
    AnimationCarte a;
    a.tuile = 1;
    a.images = {2, 3, 1};
    a.fins = {100, 300, 600};
    const std::pair<std::uint64_t, std::uint32_t> cas[] = {{0, 2},   {99, 2},  {100, 3},  {299, 3},
                                                             {300, 1}, {599, 1}, {600, 2}, {6000000300, 1}};
    // Times wrap around the 600 ms loop: 600 is 0 again, and 6000000300 is 10000000 loops plus 300
    // ms, past what 32 bits hold, landing on the third frame.
    for (const auto& [temps, image] : cas)
        EXPECT_EQ(imageAnimee(a, temps), image) << temps << " ms";

    outils::DossierTemp dossier;
    // Two 10 ms frames change 2 times in 20 ms, 100 a second, at the limit: no warning.
    const Lu lent = lit(dossier, "lent.tmx", tmx(animee("<frame tileid=\"2\" duration=\"10\"/><frame tileid=\"3\" duration=\"10\"/>")));
    ASSERT_TRUE(lent.ok) << lent.premier_refus;
    // The streamed message is only evaluated when the check fails, that is when avis is not empty.
    EXPECT_TRUE(lent.avis.empty()) << lent.avis.front().probleme.message;
    // Two frames in 5 + 10 = 15 ms: 2 / 15 x 1000 is 133.3 changes a second, shown as 133, over
    // the limit of 100.
    const Lu vif = lit(dossier, "vif.tmx", tmx(animee("<frame tileid=\"2\" duration=\"5\"/><frame tileid=\"3\" duration=\"10\"/>")));
    ASSERT_TRUE(vif.ok) << vif.premier_refus;
    ASSERT_EQ(vif.avis.size(), 1u);
    EXPECT_TRUE(vif.avis[0].probleme.avertissement);
    EXPECT_EQ(vif.avis[0].probleme.lieu + ": " + vif.avis[0].probleme.message,
              "tileset \"eau\": 1 animations change frames more than 100 times a second (tile 1: 133 a second), "
              "expected at most 100: the screen shows only some of their frames");
}

// Only the extension counts: .tmx, .tmj and .json are maps, while a bare "tmx" with no dot and a
// .txt level are not.
TEST(LectureCarte, TellsAMapFromATextLevelByItsExtension) {
    EXPECT_TRUE(estCarteTiled("a/b.tmx"));
    EXPECT_TRUE(estCarteTiled("b.tmj"));
    EXPECT_TRUE(estCarteTiled("b.json"));
    EXPECT_FALSE(estCarteTiled("map/base_map.txt"));
    EXPECT_FALSE(estCarteTiled("tmx"));
}

} // namespace

namespace {

// Parallax factors multiply down the groups, in TMX as in JSON; the map's parallax origin is kept. Every layer,
// hidden ones and those in groups too, grows the margins Tiled draws around the map by its offset, rounded up.
TEST(LectureCarte, ParallaxFactorsAndOffsetMarginsComeFromEveryLayer) {
    // The group gives parallaxx 0.5 and offsetx -2.5, the layer inside it parallaxx 0.5, parallaxy
    // 3 and offsety 4; the hidden layer and the image layer only add offsets.
    outils::DossierTemp dossier;
    const std::string groupe = R"( <group name="g" parallaxx="0.5" offsetx="-2.5">
 )" + calque("dedans", vide, "parallaxx=\"0.5\" parallaxy=\"3\" offsety=\"4\"") + R"( </group>
)" + calque("cache", vide, "visible=\"0\" offsetx=\"7.25\" offsety=\"-1\"") +
                               R"( <imagelayer name="ciel" repeatx="1" offsety="-6"><image source="ciel.png"/></imagelayer>
)";
    // The map's parallaxorigin attributes go through tmx's `attributs`, onto the map element.
    const Lu tmx_lu = lit(dossier, "p.tmx", tmx(tileset + groupe, 4, 3, "parallaxoriginx=\"30\" parallaxoriginy=\"-8\""));
    ASSERT_TRUE(tmx_lu.ok) << tmx_lu.premier_refus;
    const Carte& c = tmx_lu.carte;
    ASSERT_EQ(c.calques.size(), 2u); // the hidden layer is not drawn
    // 0.5 x 0.5 = 0.25 across; 3 down, as the group sets no parallaxy.
    EXPECT_EQ(c.calques[0].parallaxe, sf::Vector2f(0.25f, 3.f));
    EXPECT_EQ(c.calques[1].parallaxe, sf::Vector2f(1.f, 1.f));
    EXPECT_TRUE(c.calques[1].repete_x);
    EXPECT_FALSE(c.calques[1].repete_y);
    EXPECT_EQ(c.origine_parallaxe, sf::Vector2f(30.f, -8.f));
    // Before the map: -2.5 across rounds up to 3, and the image layer's -6 down outweighs the
    // hidden layer's -1.
    EXPECT_EQ(c.marge_avant, sf::Vector2u(3u, 6u));
    // After the map: the hidden layer's 7.25 rounds up to 8, and dedans's 4 down gives 4.
    EXPECT_EQ(c.marge_apres, sf::Vector2u(8u, 4u));

    // Same group and layers in JSON, with the image repeating down instead of across.
    const std::string json = R"({"type":"map","orientation":"orthogonal","width":4,"height":3,"tilewidth":16,
 "tileheight":16,"parallaxoriginx":30,"parallaxoriginy":-8,
 "tilesets":[{"firstgid":1,"name":"sol","tilewidth":16,"tileheight":16,"image":"sol.png","imagewidth":64,"imageheight":32}],
 "layers":[{"type":"group","name":"g","parallaxx":0.5,"visible":true,"opacity":1,"layers":[
   {"type":"tilelayer","name":"dedans","width":4,"height":3,"visible":true,"opacity":1,"parallaxx":0.5,
    "parallaxy":3,"data":[0,0,0,0,0,0,0,0,0,0,0,0]}]},
  {"type":"imagelayer","name":"ciel","image":"ciel.png","repeaty":true,"visible":true,"opacity":1}]})";
    const Lu tmj_lu = lit(dossier, "p.tmj", json);
    ASSERT_TRUE(tmj_lu.ok) << tmj_lu.premier_refus;
    ASSERT_EQ(tmj_lu.carte.calques.size(), 2u);
    EXPECT_EQ(tmj_lu.carte.calques[0].parallaxe, sf::Vector2f(0.25f, 3.f));
    // The JSON image layer sets repeaty only, so repete_x stays false.
    EXPECT_FALSE(tmj_lu.carte.calques[1].repete_x);
    EXPECT_TRUE(tmj_lu.carte.calques[1].repete_y);
    EXPECT_EQ(tmj_lu.carte.origine_parallaxe, sf::Vector2f(30.f, -8.f));
}

// The layer's shift is (1 - factor) x (view centre - origin) per axis: for factor (0.25, 1.5),
// centre (100, 40) and origin (20, 60), that is 0.75 x 80 = 60 and -0.5 x -20 = 10.
TEST(Parallaxe, ALayerMovesBy1MinusItsFactorTimesTheViewsWayFromTheOrigin) {
    struct Cas {
        sf::Vector2f facteur, centre, origine, attendu;
    };
    for (const Cas& c : {Cas{{1.f, 1.f}, {500.f, -70.f}, {0.f, 0.f}, {0.f, 0.f}},      // moves with the map
                         Cas{{0.f, 0.f}, {500.f, -70.f}, {0.f, 0.f}, {500.f, -70.f}},  // fixed on the screen
                         Cas{{0.5f, 2.f}, {100.f, 40.f}, {0.f, 0.f}, {50.f, -40.f}},
                         Cas{{0.5f, 0.5f}, {94.f, 58.f}, {94.f, 58.f}, {0.f, 0.f}},   // at the origin: in place
                         Cas{{0.25f, 1.5f}, {100.f, 40.f}, {20.f, 60.f}, {60.f, 10.f}}})
        EXPECT_EQ(decalageParallaxe(c.facteur, c.centre, c.origine), c.attendu)
            << "factor (" << c.facteur.x << ", " << c.facteur.y << "), view centre (" << c.centre.x << ", "
            << c.centre.y << ")";
}

// A tile object's position is where its tileset's alignment says on the tile; it turns about that point.
TEST(LectureCarte, ATileObjectIsPlacedByItsTilesetsAlignment) {
    // Every alignment is checked on one object, 32 x 20 at (100, 50), turned by 90 degrees.
    struct Cas {
        const char* alignement;
        sf::Vector2f coin; ///< its bottom-left corner, for an object of 32 x 20 at (100, 50)
    };
    // An empty or "unspecified" alignment acts as bottomleft; for "center", the bottom-left corner
    // is (100 - 16, 50 + 10) = (84, 60).
    for (const Cas& c : {Cas{"", {100.f, 50.f}}, Cas{"unspecified", {100.f, 50.f}}, Cas{"bottomleft", {100.f, 50.f}},
                         Cas{"topleft", {100.f, 70.f}}, Cas{"top", {84.f, 70.f}}, Cas{"topright", {68.f, 70.f}},
                         Cas{"left", {100.f, 60.f}}, Cas{"center", {84.f, 60.f}}, Cas{"right", {68.f, 60.f}},
                         Cas{"bottom", {84.f, 50.f}}, Cas{"bottomright", {68.f, 50.f}}}) {
        outils::DossierTemp dossier;
        std::string aligne = tileset;
        // With an empty alignment the attribute is written as objectalignment="", which must read
        // like no attribute.
        aligne.replace(aligne.find("columns="), 0, std::string("objectalignment=\"") + c.alignement + "\" ");
        const Lu lu = lit(dossier, "a.tmx", tmx(aligne + R"( <objectgroup name="o">
  <object id="1" gid="3" x="100" y="50" width="32" height="20" rotation="90"/>
 </objectgroup>
)"));
        ASSERT_TRUE(lu.ok) << lu.premier_refus;
        ASSERT_EQ(lu.carte.calques.size(), 1u);
        // at(0) fails the test by throwing if the object was not kept.
        const ObjetCarte& o = lu.carte.calques[0].objets.at(0);
        EXPECT_EQ(o.position, c.coin) << c.alignement;
        // Whatever the alignment, the pivot stays at the object's own (x, y), the point it turns
        // about.
        EXPECT_EQ(o.pivot, sf::Vector2f(100.f, 50.f)) << c.alignement;
        EXPECT_EQ(o.rotation, 90.f);
    }
}

// The template's tileset, an external one, the map lists at firstgid 9 (`decale` moves it).
const std::string tileset_externe = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="arbres" tilewidth="16" tileheight="32" tilecount="4" columns="4">
 <image source="arbres.png" width="64" height="32"/>
</tileset>
)";

// The map's own tileset fills gids 1 to 8; the external arbres tileset, in a tilesets subfolder,
// is listed at 9 unless `liste_le_tileset` is false.
std::string carteAModeles(const std::string& objets, bool liste_le_tileset = true) {
    return tmx(tileset + (liste_le_tileset ? " <tileset firstgid=\"9\" source=\"tilesets/arbres.tsx\"/>\n" : "") +
               " <objectgroup name=\"o\">\n" + objets + " </objectgroup>\n");
}

// Objects made from a template (.tx or .tj, beside the map or elsewhere) take from it what they leave out: its
// tile, counted in the map's gids through the tileset's file, flips kept, its size, rotation, visibility and
// name; what they give themselves stays theirs. A template that shows no tile makes a shape, not drawn.
TEST(LectureCarte, ObjectsMadeFromATemplateTakeWhatTheyLeaveOutFromIt) {
    // Templates sit in a subfolder and at the root; each one names its tileset relative to its own
    // file, as "../tilesets/arbres.tsx" shows.
    outils::DossierTemp dossier;
    dossier.ecrit("tilesets/arbres.tsx", tileset_externe);
    dossier.ecrit("modeles/arbre.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../tilesets/arbres.tsx"/>
 <object name="arbre" gid="2147483651" width="32" height="20" rotation="90"/>
</template>
)");
    dossier.ecrit("modeles/buisson.tj",
                  R"({"type":"template","tileset":{"firstgid":5,"source":"../tilesets/arbres.tsx"},
 "object":{"name":"buisson","gid":6,"width":16,"height":32,"visible":true}})");
    // mur.tx gives no tile, so object 5 becomes a shape and is not drawn.
    dossier.ecrit("mur.tx", R"(<?xml version="1.0"?><template><object name="mur" width="30" height="9"/></template>)");
    const Lu lu = lit(dossier, "m.tmx", carteAModeles(R"(  <object id="1" template="modeles/arbre.tx" x="10" y="40"/>
  <object id="2" template="modeles/arbre.tx" x="20" y="40" gid="2" width="8" height="8" rotation="0"/>
  <object id="3" template="modeles/buisson.tj" x="30" y="48"/>
  <object id="4" template="modeles/arbre.tx" x="30" y="48" visible="0"/>
  <object id="5" template="mur.tx" x="1" y="1"/>
)"));
    // Objects 1 and 2 share y 40 and keep file order; object 3 follows at y 48.
    ASSERT_TRUE(lu.ok) << lu.premier_refus;
    ASSERT_EQ(lu.carte.calques.size(), 1u);
    const std::vector<ObjetCarte>& objets = lu.carte.calques[0].objets;
    // Of the five objects, object 4 is hidden and object 5 is a shape.
    ASSERT_EQ(objets.size(), 3u); // the hidden one and the shape are not drawn
    // Drawn top-down: by y, then in the file's order.
    EXPECT_EQ(objets[0].gid, 0x80000000u | 11u); // local 2 of the tileset at 9, flipped
    EXPECT_EQ(objets[0].taille, sf::Vector2f(32.f, 20.f));
    EXPECT_EQ(objets[0].rotation, 90.f);
    // Object 2 gives its own gid 2, counted in the map's gids, so it is sol's local 1 and not a
    // template tile.
    EXPECT_EQ(objets[1].gid, 2u);
    EXPECT_EQ(objets[1].taille, sf::Vector2f(8.f, 8.f));
    EXPECT_EQ(objets[1].rotation, 0.f);
    // The template's tileset starts at 5, so gid 6 is local 1; at 9 in the map that becomes 10.
    EXPECT_EQ(objets[2].gid, 10u); // local 1 (6 - 5) of the tileset at 9
    EXPECT_EQ(objets[2].pivot, sf::Vector2f(30.f, 48.f));

    // A tileset that only a template names is added after the map's gids (the map's tileset has 8 tiles).
    const Lu ajoute = lit(dossier, "n.tmx", carteAModeles("  <object id=\"1\" template=\"modeles/arbre.tx\" x=\"10\" y=\"40\"/>\n", false));
    ASSERT_TRUE(ajoute.ok) << ajoute.premier_refus;
    ASSERT_EQ(ajoute.carte.tilesets.size(), 2u);
    // Without an entry in the map, arbres is appended after sol's gids 1 to 8, so it starts at 9
    // and the object's gid comes out the same as above.
    EXPECT_EQ(ajoute.carte.tilesets[1].premier_gid, 9u);
    EXPECT_EQ(ajoute.carte.calques.at(0).objets.at(0).gid, 0x80000000u | 11u);
}

// Each case writes a map of the same name in one folder, overwriting the last.
TEST(LectureCarte, AMissingOrSelfNamingTemplateIsRefusedInOneLine) {
    outils::DossierTemp dossier;
    // soi.tx's object is made from soi.tx itself.
    dossier.ecrit("soi.tx", R"(<?xml version="1.0"?>
<template>
 <object template="soi.tx" width="4" height="4"/>
</template>
)");
    dossier.ecrit("vide.tx", R"(<?xml version="1.0"?><template></template>)");
    // A tileset file used as a template: the root element is wrong.
    dossier.ecrit("tileset.tx", tileset_externe);
    struct Cas {
        const char* objet;
        const char* fichier;  ///< of the refusal
        int ligne;
        const char* debut;   ///< "<where>: <what>"
    };
    for (const Cas& c :
         {Cas{"absent.tx", "m.tmx", 9, "layer \"o\": object made from the template \"absent.tx\": the file cannot be opened"},
          Cas{"soi.tx", "soi.tx", 3, "template: its object is made from the template \"soi.tx\", expected an object of its own"},
          Cas{"vide.tx", "vide.tx", 1, "template: no <object>, expected the object it makes"},
          Cas{"tileset.tx", "tileset.tx", 2, "XML: the root element is <tileset>, expected <template>"}}) {
        const Lu lu = lit(dossier, "m.tmx", carteAModeles(std::string("  <object id=\"1\" template=\"") + c.objet +
                                                          "\" x=\"0\" y=\"0\"/>\n", false));
        EXPECT_FALSE(lu.ok) << c.objet;
        ASSERT_FALSE(lu.avis.empty()) << c.objet;
        // The last notice is taken as the refusal, the one whose file and line are checked.
        const AvisTiled& refus = lu.avis.back();
        EXPECT_EQ(fs::path(refus.fichier).filename(), c.fichier) << c.objet;
        EXPECT_EQ(refus.probleme.ligne, c.ligne) << c.objet;
        EXPECT_EQ(lu.premier_refus.rfind(c.debut, 0), 0u) << lu.premier_refus;
    }
}

} // namespace
