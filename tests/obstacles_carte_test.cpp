// What blocks the hero in a Tiled map, from each source an author may use, judged by the area a shape covers
// in the map's pixels; and where the hero starts. Maps are written to a temporary folder; no image is opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CouvertureFormes.hpp"
#include "DossierTemp.hpp"
#include "LectureCarte.hpp"
#include "ObstaclesCarte.hpp"

namespace {

using Cases = std::set<std::pair<unsigned int, unsigned int>>;

Cases couvertes(const FormeBloquante& forme, unsigned int W = 4, unsigned int H = 4) {
    Cases cases;
    casesCouvertes(forme, W, H, 16, 16, [&](unsigned int x, unsigned int y) { cases.insert({x, y}); });
    return cases;
}

FormeBloquante polygone(std::vector<PointCarte> sommets) {
    FormeBloquante f;
    f.sommets = std::move(sommets);
    return f;
}

FormeBloquante cercle(double cx, double cy, double r) {
    FormeBloquante f;
    f.ellipse = true;
    f.disque = Affine{r, 0, cx, 0, r, cy};
    return f;
}

TEST(CouvertureFormes, AShapeCoversTheCellsItSharesAreaWith) {
    const struct {
        const char* nom;
        FormeBloquante forme;
        Cases attendues;
    } cas[] = {
        {"a rectangle on one cell", polygone({{16, 16}, {32, 16}, {32, 32}, {16, 32}}), {{1, 1}}},
        {"half a pixel over the edge", polygone({{16, 16}, {32.5, 16}, {32.5, 32}, {16, 32}}), {{1, 1}, {2, 1}}},
        {"a segment along an edge", polygone({{16, 16}, {32, 16}, {24, 16}}), {}},
        {"a triangle that misses a corner cell",
         polygone({{0, 0}, {32, 0}, {0, 32}}),
         {{0, 0}, {1, 0}, {0, 1}}},
        {"a diamond, turned 45 degrees", transforme(polygone({{16, 16}, {32, 16}, {32, 32}, {16, 32}}),
                                                     Affine::rotation(45, {24, 24})),
         {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}}},
        {"a circle inside one cell", cercle(8, 8, 8), {{0, 0}}},
        // Its box reaches the four corner cells, the curve does not.
        {"a circle over nine cells' boxes", cercle(24, 24, 11), {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
        {"a flat ellipse", [] { FormeBloquante f = cercle(24, 24, 8); f.disque.e = 0; return f; }(), {}},
        {"a shape outside the grid", polygone({{-40, -40}, {-20, -40}, {-20, -20}}), {}},
        {"a polygon drawn clockwise or not", polygone({{16, 32}, {32, 32}, {32, 16}, {16, 16}}), {{1, 1}}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(couvertes(c.forme), c.attendues) << c.nom;
}

// A map of 6 x 5 cells of 16 pixels.
std::string carte(const std::string& interieur, const std::string& proprietes = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="6" height="5" tilewidth="16" tileheight="16">
)" + (proprietes.empty() ? std::string() : " <properties>" + proprietes + "</properties>\n") +
           interieur + "</map>\n";
}

// Tile 0: plain; 1: collides true; 2: solid, the string true; 3: is_solid, an int; 4: collides false;
// 5: a collision rectangle on its right half; 6: bloque; 7: a collision ellipse in its top-left quarter.
const std::string tileset = R"( <tileset firstgid="1" name="sol" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="sol.png" width="64" height="32"/>
  <tile id="1"><properties><property name="collides" type="bool" value="true"/></properties></tile>
  <tile id="2"><properties><property name="solid" value="true"/></properties></tile>
  <tile id="3"><properties><property name="is_solid" type="int" value="1"/></properties></tile>
  <tile id="4"><properties><property name="collides" type="bool" value="false"/></properties></tile>
  <tile id="5"><objectgroup draworder="index"><object id="1" x="8" y="0" width="8" height="16"/></objectgroup></tile>
  <tile id="6"><properties><property name="bloque" type="bool" value="true"/></properties></tile>
  <tile id="7"><objectgroup draworder="index"><object id="1" x="0" y="0" width="8" height="8"><ellipse/></object></objectgroup></tile>
 </tileset>
)";

std::string couche(const std::string& nom, const std::string& csv, const std::string& attributs = "") {
    return " <layer name=\"" + nom + "\" width=\"6\" height=\"5\" " + attributs + "><data encoding=\"csv\">" + csv +
           "</data></layer>\n";
}

struct Lue {
    bool ok = false;
    Carte carte;
    std::vector<AvisTiled> avis;
    std::string textes; ///< every message, one per line
};

Lue lit(const std::string& texte, const char* nom = "carte.tmx") {
    outils::DossierTemp dossier;
    Lue lue;
    lue.ok = litCarte(dossier.ecrit(nom, texte).string(), lue.carte, lue.avis);
    for (const AvisTiled& a : lue.avis)
        lue.textes += a.probleme.lieu + ": " + a.probleme.message + "\n";
    return lue;
}

Cases bloquees(const Carte& c) {
    Cases cases;
    for (std::size_t k = 0; k < c.presences.size(); ++k)
        if (c.presences[k])
            cases.insert({static_cast<unsigned int>(k % c.largeur), static_cast<unsigned int>(k / c.largeur)});
    return cases;
}

// Row 1 holds tiles 0 to 5 (gids 1 to 6), row 3 tiles 6 and 7.
const std::string csv = "0,0,0,0,0,0,"
                        "1,2,3,4,5,6,"
                        "0,0,0,0,0,0,"
                        "0,7,8,0,0,0,"
                        "0,0,0,0,0,0";

TEST(ObstaclesCarte, OnlyBloqueBlocksWithoutTheMapPropertyThatNamesOthers) {
    const Lue lue = lit(carte(tileset + couche("sol", csv)));
    ASSERT_TRUE(lue.ok) << lue.textes;
    // bloque (gid 7), and the shapes of gids 6 (right half) and 8 (top-left quarter).
    EXPECT_EQ(bloquees(lue.carte), (Cases{{5, 1}, {1, 3}, {2, 3}}));
    EXPECT_EQ(lue.textes.find("collides"), std::string::npos) << lue.textes;
}

TEST(ObstaclesCarte, OrpaBloqueNamesTheTilePropertiesThatBlock) {
    const Lue lue =
        lit(carte(tileset + couche("sol", csv), R"(<property name="orpa.bloque" value=" collides, solid ,is_solid"/>)"));
    ASSERT_TRUE(lue.ok) << lue.textes;
    EXPECT_EQ(bloquees(lue.carte), (Cases{{1, 1}, {2, 1}, {5, 1}, {1, 3}, {2, 3}}));
    EXPECT_EQ(lue.carte.raisons[1 + 6 * 1], raison_obstacle::propriete | raison_obstacle::montre_bloquante);
    EXPECT_EQ(lue.carte.raisons[5 + 6 * 1], raison_obstacle::forme_tuile | raison_obstacle::montre_bloquante);
    // The int is warned about; the bool false is the author's no, said in so many words.
    EXPECT_NE(lue.textes.find("property \"is_solid\" on 1 tiles is neither a bool nor the string true"),
              std::string::npos)
        << lue.textes;
    EXPECT_EQ(lue.textes.find("\"collides\""), std::string::npos) << lue.textes;
}

// A name orpa.bloque lists that blocks no cell says why: no tile carries it as true (a typo), or only tiles the
// map does not draw, as on a map whose solid tiles wait unused in a tileset. A tile object counts as drawn.
TEST(ObstaclesCarte, ANameOfOrpaBloqueThatBlocksNoCellIsWarnedAbout) {
    const std::string sans_collides = "0,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    const std::string proprietes = R"(<property name="orpa.bloque" value="collides,colides,solid"/>)";
    const Lue lue = lit(carte(tileset + couche("sol", sans_collides), proprietes));
    ASSERT_TRUE(lue.ok) << lue.textes;
    EXPECT_EQ(bloquees(lue.carte), (Cases{{2, 1}}));
    EXPECT_EQ(lue.textes, "map property orpa.bloque: \"collides\" is true on 1 tiles of the map's tilesets, none of "
                          "which the map draws; it blocks no cell\n"
                          "map property orpa.bloque: \"colides\" is true on no tile of the map's tilesets nor on a "
                          "tile layer that holds tiles, expected the name of a tile or layer property that is true on "
                          "what blocks; it blocks no cell\n");
    const std::string objet = R"( <objectgroup name="decor"><object id="1" gid="2" x="16" y="48" width="16" height="16"/></objectgroup>
)";
    const Lue dessinee = lit(carte(tileset + couche("sol", sans_collides) + objet, proprietes));
    EXPECT_EQ(bloquees(dessinee.carte), (Cases{{1, 2}, {2, 1}}));
    EXPECT_EQ(dessinee.textes.find("\"collides\""), std::string::npos) << dessinee.textes;
}

// Maps made for other games often mark a whole tile layer as what blocks (a layer "Solid" with solid = true), or
// the group that holds it. Every tile of such a layer blocks as it is drawn, hidden or not; a group marks what it
// holds, as its visibility does, whatever the layer itself says.
TEST(ObstaclesCarte, ALayerOrGroupPropertyOrpaBloqueNamesBlocksTheLayersTiles) {
    // Plain tiles (gid 1) on cells (2, 2) and (3, 2).
    const std::string tuiles = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    const auto solide = [&](const std::string& proprietes, const std::string& attributs = "") {
        return " <layer name=\"Solid\" width=\"6\" height=\"5\" " + attributs + ">" +
               (proprietes.empty() ? "" : "<properties>" + proprietes + "</properties>") + "<data encoding=\"csv\">" +
               tuiles + "</data></layer>\n";
    };
    const std::string vrai = R"(<property name="solid" type="bool" value="true"/>)";
    const std::string faux = R"(<property name="solid" type="bool" value="false"/>)";
    const auto groupe = [](const std::string& proprietes, const std::string& calques,
                           const std::string& attributs = "") {
        return " <group name=\"Murs\" " + attributs + "><properties>" + proprietes + "</properties>\n" + calques +
               " </group>\n";
    };
    const Cases deux{{2, 2}, {3, 2}};
    const std::uint8_t montree = raison_obstacle::calque_propriete | raison_obstacle::montre_bloquante;
    // Tile 2 of the tileset says solid too, but the map draws it nowhere: warned about unless a layer blocks.
    const std::string sans_effet = "map property orpa.bloque: \"solid\" is true on 1 tiles of the map's tilesets, "
                                   "none of which the map draws; it blocks no cell\n";
    const struct {
        const char* nom;
        std::string calques;
        Cases attendues;
        std::uint8_t raison; ///< of cell (2, 2)
        std::string textes;
    } cas[] = {
        {"bool true", solide(vrai), deux, montree, ""},
        {"bool false", solide(faux), {}, 0, sans_effet},
        {"the string true", solide(R"(<property name="solid" value="true"/>)"), deux, montree, ""},
        {"an int",
         solide(R"(<property name="solid" type="int" value="1"/>)"),
         {},
         0,
         "layer \"Solid\": property \"solid\" is neither a bool nor the string true, expected true to block the "
         "hero; its tiles do not block by it\n" +
             sans_effet},
        {"a name orpa.bloque does not list",
         solide(R"(<property name="collides" type="bool" value="true"/>)"),
         {},
         0,
         sans_effet},
        // Collision layers are often hidden; most engines collide with them all the same.
        {"a hidden layer", solide(vrai, "visible=\"0\""), deux, raison_obstacle::calque_propriete, ""},
        {"a group holding the layer", groupe(vrai, solide("")), deux, montree, ""},
        {"a hidden group, its layer saying false", groupe(vrai, solide(faux), "visible=\"0\""), deux,
         raison_obstacle::calque_propriete, ""},
        {"a group saying false", groupe(faux, solide("")), {}, 0, sans_effet},
        // Drawn 8 pixels right, each tile covers half of the next cell.
        {"an offset layer", solide(vrai, "offsetx=\"8\""), {{2, 2}, {3, 2}, {4, 2}}, montree, ""},
        // Drawn from its offset rounded to a whole pixel, halves up: 15.5 as 16, a cell further; -0.5 as 0.
        {"an offset of 15.5 pixels", solide(vrai, "offsetx=\"15.5\""), {{3, 2}, {4, 2}},
         raison_obstacle::montre_bloquante, ""},
        {"an offset of -0.5 pixels", solide(vrai, "offsetx=\"-0.5\""), deux, montree, ""},
    };
    for (const auto& c : cas) {
        const Lue lue = lit(carte(tileset + c.calques, R"(<property name="orpa.bloque" value="solid"/>)"));
        ASSERT_TRUE(lue.ok) << c.nom << "\n" << lue.textes;
        EXPECT_EQ(bloquees(lue.carte), c.attendues) << c.nom;
        EXPECT_EQ(lue.carte.raisons[2 + 6 * 2], c.raison) << c.nom;
        EXPECT_EQ(lue.textes, c.textes) << c.nom;
    }
    // Hidden, it is read all the same: cells that cannot be read refuse the map, as on a shown layer.
    const std::string deux_cases = " <layer name=\"Solid\" width=\"6\" height=\"5\" visible=\"0\"><properties>" + vrai +
                                   "</properties><data encoding=\"csv\">1,1</data></layer>\n";
    const Lue illisible = lit(carte(tileset + deux_cases, R"(<property name="orpa.bloque" value="solid"/>)"));
    EXPECT_FALSE(illisible.ok);
    EXPECT_EQ(illisible.textes.rfind("layer \"Solid\": 2 cells of data, expected 6 x 5 = 30\n", 0), 0u)
        << illisible.textes;
}

// The JSON readers keep the layers' and groups' properties as the XML ones do.
TEST(ObstaclesCarte, JsonLayerAndGroupPropertiesBlockToo) {
    const std::string json = R"({"type": "map", "orientation": "orthogonal", "width": 6, "height": 5,
 "tilewidth": 16, "tileheight": 16, "properties": [{"name": "orpa.bloque", "type": "string", "value": "solid"}],
 "tilesets": [{"firstgid": 1, "name": "sol", "tilewidth": 16, "tileheight": 16, "tilecount": 8, "columns": 4,
   "image": "sol.png", "imagewidth": 64, "imageheight": 32}],
 "layers": [
   {"type": "tilelayer", "name": "Solid", "width": 6, "height": 5, "visible": false, "opacity": 1,
    "properties": [{"name": "solid", "type": "bool", "value": true}],
    "data": [0,0,0,0,0,0, 1,0,0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,0,0]},
   {"type": "group", "name": "Murs", "visible": true, "opacity": 1,
    "properties": [{"name": "solid", "type": "string", "value": "true"}], "layers": [
     {"type": "tilelayer", "name": "Haut", "width": 6, "height": 5, "visible": true, "opacity": 1,
      "data": [0,0,0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,2,0, 0,0,0,0,0,0]}]}]})";
    const Lue lue = lit(json, "carte.json");
    ASSERT_TRUE(lue.ok) << lue.textes;
    EXPECT_EQ(bloquees(lue.carte), (Cases{{0, 1}, {4, 3}}));
    EXPECT_EQ(lue.textes, "");
}

TEST(ObstaclesCarte, ATileLargerThanTheGridBlocksWhereItsShapeLies) {
    // A 32 x 32 tile drawn on cell (1, 3) covers cells 1..2 x 2..3; its shape is its right half, flipped
    // horizontally it is its left half.
    const std::string grand = R"( <tileset firstgid="1" name="grand" tilewidth="32" tileheight="32" tilecount="1" columns="1">
  <image source="grand.png" width="32" height="32"/>
  <tile id="0"><objectgroup><object id="1" x="16" y="0" width="16" height="32"/></objectgroup></tile>
 </tileset>
)";
    const std::string ligne3 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
    const Lue droite = lit(carte(grand + couche("sol", ligne3 + "1,0,0,0,0,0,0,0,0,0,0")));
    EXPECT_EQ(bloquees(droite.carte), (Cases{{2, 2}, {2, 3}}));
    const Lue miroir = lit(carte(grand + couche("sol", ligne3 + "2147483649,0,0,0,0,0,0,0,0,0,0")));
    EXPECT_EQ(bloquees(miroir.carte), (Cases{{1, 2}, {1, 3}}));
}

TEST(ObstaclesCarte, CollisionObjectLayersAndTileObjectsBlockWhatTheyCover) {
    const std::string objets = R"( <objectgroup name="Collisions" visible="0">
  <object id="1" x="16" y="0" width="32" height="8"/>
  <object id="2" x="80" y="64"><polygon points="0,0 8,0 8,8"/></object>
  <object id="3" x="0" y="64" width="10" height="10"><ellipse/></object>
  <object id="4" x="40" y="40"><polyline points="0,0 30,30"/></object>
  <object id="5" x="40" y="40"><point/></object>
 </objectgroup>
 <objectgroup name="decor">
  <object id="6" gid="6" x="48" y="48" width="32" height="32"/>
  <object id="7" x="0" y="0" width="80" height="80"/>
 </objectgroup>
)";
    const Lue lue = lit(carte(tileset + couche("sol", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0") +
                              objets));
    ASSERT_TRUE(lue.ok) << lue.textes;
    // The hidden layer's rectangle, polygon and ellipse; a polyline and a point cover no area; a rectangle on
    // another layer blocks nothing; the tile object's shape, its right half drawn 32 x 32 from (48, 16).
    EXPECT_EQ(bloquees(lue.carte), (Cases{{1, 0}, {2, 0}, {5, 4}, {0, 4}, {4, 1}, {4, 2}}));
    EXPECT_EQ(lue.carte.raisons[1], raison_obstacle::calque_objets);
    EXPECT_EQ(lue.carte.raisons[4 + 6 * 1], raison_obstacle::forme_tuile);
}

// Every source blocks where its layer is drawn, from the layer's offset rounded to a whole pixel, halves up:
// moved by -0.5 and 15.5, what lies on cell (2, 2) is drawn on cell (2, 3), not across four cells.
TEST(ObstaclesCarte, AFractionalLayerOffsetBlocksAsItIsDrawn) {
    const std::string decale = "offsetx=\"-0.5\" offsety=\"15.5\"";
    const std::string vide = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    const struct {
        const char* nom;
        std::string calques;
    } cas[] = {
        {"a tile layer", couche("sol", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", decale)},
        {"a tile object",
         couche("sol", vide) + " <objectgroup name=\"decor\" " + decale +
             "><object id=\"1\" gid=\"7\" x=\"32\" y=\"48\" width=\"16\" height=\"16\"/></objectgroup>\n"},
        {"a collision layer",
         couche("sol", vide) + " <objectgroup name=\"collision\" " + decale +
             "><object id=\"1\" x=\"32\" y=\"32\" width=\"16\" height=\"16\"/></objectgroup>\n"},
    };
    for (const auto& c : cas) {
        const Lue lue = lit(carte(tileset + c.calques));
        ASSERT_TRUE(lue.ok) << c.nom << "\n" << lue.textes;
        EXPECT_EQ(bloquees(lue.carte), (Cases{{2, 3}})) << c.nom;
    }
}

TEST(ObstaclesCarte, JsonMapsMarkTheSameObstacles) {
    const std::string json = R"({"type": "map", "orientation": "orthogonal", "width": 6, "height": 5,
 "tilewidth": 16, "tileheight": 16, "properties": [{"name": "orpa.bloque", "type": "string", "value": "collides"}],
 "tilesets": [{"firstgid": 1, "name": "sol", "tilewidth": 16, "tileheight": 16, "tilecount": 8, "columns": 4,
   "image": "sol.png", "imagewidth": 64, "imageheight": 32, "tiles": [
     {"id": 1, "properties": [{"name": "collides", "type": "bool", "value": true}]},
     {"id": 5, "objectgroup": {"objects": [{"id": 1, "x": 8, "y": 0, "width": 8, "height": 16}]}}]}],
 "layers": [
   {"type": "tilelayer", "name": "sol", "width": 6, "height": 5, "visible": true, "opacity": 1,
    "data": [0,0,0,0,0,0, 2,0,0,0,0,6, 0,0,0,0,0,0, 0,0,0,0,0,0, 0,0,0,0,0,0]},
   {"type": "objectgroup", "name": "collision", "visible": false, "opacity": 1, "objects": [
     {"id": 2, "x": 80, "y": 64, "polygon": [{"x": 0, "y": 0}, {"x": 8, "y": 0}, {"x": 8, "y": 8}]},
     {"id": 3, "name": "depart", "x": 37, "y": 48, "point": true}]}]})";
    const Lue lue = lit(json, "carte.json");
    ASSERT_TRUE(lue.ok) << lue.textes;
    EXPECT_EQ(bloquees(lue.carte), (Cases{{0, 1}, {5, 1}, {5, 4}}));
    EXPECT_TRUE(lue.carte.a_depart);
    EXPECT_EQ(lue.carte.depart, sf::Vector2f(2.25f, 3.f));
}

// A tile object turned about its position blocks the cells it is drawn on, wherever its tileset's alignment puts
// that position on the tile; so does one on a collision layer, by the rectangle it covers. The tile is drawn
// 32 x 16 with its position on (64, 64), a cell corner of a grid of 16 pixels; each case gives the rectangle
// Tiled draws it in: its side w x h put on (64, 64) by the alignment, then turned about (64, 64), clockwise,
// y down.
TEST(ObstaclesCarte, ATurnedTileObjectBlocksWhereItsAlignmentDrawsIt) {
    const struct {
        const char* alignement;
        int rotation;
        int gid; ///< 7: bloque, the whole tile; 6: the shape on its right half; 1: a plain tile
        Cases attendues;
        const char* calque = "decor";
    } cas[] = {
        // x 64..96, y 48..64.
        {"bottomleft", 0, 7, {{4, 3}, {5, 3}}},
        // x 64..96, y 64..80: the alignment alone, not turned.
        {"topleft", 0, 7, {{4, 4}, {5, 4}}},
        // Down from the position: x 64..80, y 64..96.
        {"bottomleft", 90, 7, {{4, 4}, {4, 5}}},
        // Left of the position: x 48..64, y 64..96.
        {"topleft", 90, 7, {{3, 4}, {3, 5}}},
        // x 48..64, y 48..80.
        {"top", 90, 7, {{3, 3}, {3, 4}}},
        // x 56..72, y 64..96.
        {"right", 270, 7, {{3, 4}, {4, 4}, {3, 5}, {4, 5}}},
        // Turned on itself: x 48..80, y 56..72.
        {"center", 180, 7, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}},
        // x 64..96, y 64..80.
        {"bottomright", 180, 7, {{4, 4}, {5, 4}}},
        // Its right half, x 64..80 of the unturned tile, ends below the position: x 56..72, y 64..80.
        {"center", 90, 6, {{3, 4}, {4, 4}}},
        // Its right half, x 48..64 of a tile drawn x 32..64 and y 64..80, turned over to x 64..80, y 48..64.
        {"topright", 180, 6, {{4, 3}}},
        // On a collision layer, a plain tile: x 48..64, y 64..96, then x 48..80, y 56..72, as above.
        {"topleft", 90, 1, {{3, 4}, {3, 5}}, "collision"},
        {"center", 180, 1, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}, "collision"},
    };
    for (const auto& c : cas) {
        std::string aligne = tileset;
        aligne.insert(aligne.find(" columns="), std::string(" objectalignment=\"") + c.alignement + "\"");
        const std::string objet = " <objectgroup name=\"" + std::string(c.calque) + "\"><object id=\"1\" gid=\"" +
                                  std::to_string(c.gid) +
                                  "\" x=\"64\" y=\"64\" width=\"32\" height=\"16\" rotation=\"" +
                                  std::to_string(c.rotation) + "\"/></objectgroup>\n";
        const std::string texte = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="8" height="8" tilewidth="16" tileheight="16">
)" + aligne + objet + "</map>\n";
        const Lue lue = lit(texte);
        ASSERT_TRUE(lue.ok) << lue.textes;
        EXPECT_EQ(bloquees(lue.carte), c.attendues)
            << c.calque << ": " << c.alignement << ", " << c.rotation << " degrees, gid " << c.gid;
    }
}

// A tileset that only a template names, the map not listing it, blocks as the map's own do: by bloque, by a
// property orpa.bloque names, and by its tiles' collision shapes.
TEST(ObstaclesCarte, ATilesetOnlyATemplateNamesBlocksAsTheMapsOwn) {
    outils::DossierTemp dossier;
    dossier.ecrit("murs.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="murs" tilewidth="16" tileheight="16" tilecount="4" columns="4">
 <image source="murs.png" width="64" height="16"/>
 <tile id="0"><properties><property name="bloque" type="bool" value="true"/></properties></tile>
 <tile id="1"><properties><property name="collides" type="bool" value="true"/></properties></tile>
 <tile id="2"><objectgroup draworder="index"><object id="1" x="0" y="0" width="8" height="16"/></objectgroup></tile>
</tileset>
)");
    for (int id = 0; id < 3; ++id)
        dossier.ecrit("mur" + std::to_string(id) + ".tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="murs.tsx"/>
 <object gid=")" + std::to_string(id + 1) + R"(" width="16" height="16"/>
</template>
)");
    // Tiles 0, 1 and 2 of murs on cells (1, 1), (3, 1) and (2, 3); the shape of tile 2 is its left half.
    const std::string objets = R"( <objectgroup name="decor">
  <object id="1" template="mur0.tx" x="16" y="32"/>
  <object id="2" template="mur1.tx" x="48" y="32"/>
  <object id="3" template="mur2.tx" x="24" y="64"/>
 </objectgroup>
)";
    const std::string chemin =
        dossier.ecrit("carte.tmx", carte(tileset + objets, R"(<property name="orpa.bloque" value="collides"/>)"))
            .string();
    Carte lue_carte;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(litCarte(chemin, lue_carte, avis));
    EXPECT_EQ(bloquees(lue_carte), (Cases{{1, 1}, {3, 1}, {1, 3}}));
    for (const AvisTiled& a : avis)
        ADD_FAILURE() << a.probleme.lieu << ": " << a.probleme.message;
}

// A map whose layer joueur holds `objets`, with the layer's `attributs`, its tileset aligning objects as
// `alignement` says (Tiled's default when empty).
std::string avecDepart(const std::string& objets, const std::string& alignement = "",
                       const std::string& attributs = "") {
    std::string aligne = tileset;
    if (!alignement.empty())
        aligne.insert(aligne.find(" columns="), " objectalignment=\"" + alignement + "\"");
    return carte(aligne + couche("sol", csv) + " <objectgroup name=\"joueur\" " + attributs + ">\n" + objets +
                 " </objectgroup>\n");
}

TEST(ObstaclesCarte, DepartPlacesTheHeroOnHisQuarterLattice) {
    const struct {
        const char* objets;
        sf::Vector2f depart;
        const char* alignement = ""; ///< the tileset's object alignment
        const char* calque = "";     ///< attributes of the object layer
    } cas[] = {
        // 37 / 16 = 2.3125 is nearest 2.25; 45 / 16 = 2.8125, 2.75.
        {R"(<object id="1" name="depart" x="37" y="45"><point/></object>)", {2.25f, 2.75f}},
        // A rectangle's top-left corner.
        {R"(<object id="1" name="depart" x="16" y="32" width="40" height="8"/>)", {1.f, 2.f}},
        // A tile object's top-left corner as drawn: its (x, y) is its bottom-left by default, its top-left when
        // its tileset says so.
        {R"(<object id="1" name="depart" gid="1" x="48" y="64" width="16" height="16"/>)", {3.f, 3.f}},
        {R"(<object id="1" name="depart" gid="1" x="48" y="32" width="16" height="16"/>)", {3.f, 2.f}, "topleft"},
        // Centred on (48, 40) and turned a quarter clockwise, its top-left corner (32, 32) comes to (56, 24).
        {R"(<object id="1" name="depart" gid="1" x="48" y="40" width="32" height="16" rotation="90"/>)",
         {3.5f, 1.5f},
         "center"},
        // On a layer drawn from its offset rounded to a whole pixel: at 18, 1.125 cells, snapped up to 1.25.
        {R"(<object id="1" name="depart" x="18" y="32"><point/></object>)", {1.25f, 2.f}, "", R"(offsetx="-0.5")"},
        // The last row and column he may stand on.
        {R"(<object id="1" name="depart" x="64" y="48"><point/></object>)", {4.f, 3.f}},
    };
    for (const auto& c : cas) {
        const Lue lue = lit(avecDepart(c.objets, c.alignement, c.calque));
        ASSERT_TRUE(lue.ok) << lue.textes;
        EXPECT_TRUE(lue.carte.a_depart);
        EXPECT_EQ(lue.carte.depart, c.depart) << c.objets;
    }
    const Lue sans = lit(avecDepart(""));
    EXPECT_FALSE(sans.carte.a_depart);
    EXPECT_EQ(sans.carte.depart, sf::Vector2f(1.f, 1.f));
}

TEST(ObstaclesCarte, ADepartOutsideTheInteriorOrTwiceIsRefused) {
    const struct {
        const char* objets;
        const char* debut;
    } cas[] = {
        {R"(<object id="1" name="depart" x="10" y="20"><point/></object>)",
         "object \"depart\": at pixel (10, 20), expected a start inside the outer ring of cells: columns 1 to 4 and "
         "rows 1 to 3"},
        {R"(<object id="1" name="depart" x="66" y="20"><point/></object>)", "object \"depart\": at pixel (66, 20)"},
        {R"(<object id="1" name="depart" x="20" y="20"><point/></object>
  <object id="2" name="depart" x="30" y="20"><point/></object>)",
         "object \"depart\": a second start (the first, \"depart\", on line"},
    };
    for (const auto& c : cas) {
        const Lue lue = lit(avecDepart(c.objets));
        EXPECT_FALSE(lue.ok);
        EXPECT_NE(lue.textes.find(c.debut), std::string::npos) << lue.textes;
    }
}

// A map made for another game names its start otherwise: orpa.depart lists the names that stand for depart.
TEST(ObstaclesCarte, OrpaDepartNamesTheObjectTheHeroStartsOn) {
    const std::string point = R"(<object id="1" name="Spawn Point" x="37" y="48"><point/></object>
)";
    const std::string autre = R"(<object id="2" name="player-start" x="20" y="20"><point/></object>
)";
    const auto avec = [](const std::string& objets, const std::string& noms) {
        return carte(tileset + couche("sol", csv) + " <objectgroup name=\"joueur\">\n" + objets + " </objectgroup>\n",
                     noms.empty() ? "" : "<property name=\"orpa.depart\" value=\"" + noms + "\"/>");
    };
    const Lue nommee = lit(avec(point, "player-start, Spawn Point"));
    ASSERT_TRUE(nommee.ok) << nommee.textes;
    EXPECT_EQ(nommee.textes, "");
    EXPECT_TRUE(nommee.carte.a_depart);
    EXPECT_EQ(nommee.carte.nom_depart, "Spawn Point");
    EXPECT_EQ(nommee.carte.depart, sf::Vector2f(2.25f, 3.f));

    const Lue sans_propriete = lit(avec(point, ""));
    EXPECT_FALSE(sans_propriete.carte.a_depart);

    const Lue deux = lit(avec(autre + point, "player-start,Spawn Point"));
    EXPECT_FALSE(deux.ok);
    EXPECT_NE(deux.textes.find("object \"Spawn Point\": a second start (the first, \"player-start\", on line "),
              std::string::npos)
        << deux.textes;
    EXPECT_NE(deux.textes.find("expected one object named depart or listed in orpa.depart"), std::string::npos);

    const Lue aucune = lit(avec(point, "Spawn"));
    ASSERT_TRUE(aucune.ok) << aucune.textes;
    EXPECT_FALSE(aucune.carte.a_depart);
    EXPECT_EQ(aucune.textes, "map property orpa.depart: \"Spawn\" names no object of the map, expected the name of "
                             "the object the hero starts on; he starts on cell (1, 1)\n");
}

TEST(ObstaclesCarte, AStartOnABlockedCellIsFound) {
    // Cell (1, 3) is blocked by bloque; a hero at (1, 2.5) overlaps it, one at (1, 2) does not.
    const Lue bord = lit(avecDepart(R"(<object id="1" name="depart" x="16" y="32"><point/></object>)"));
    EXPECT_EQ(caseBloqueeAuDepart(bord.carte), -1);
    const Lue chevauche = lit(avecDepart(R"(<object id="1" name="depart" x="16" y="40"><point/></object>)"));
    EXPECT_EQ(caseBloqueeAuDepart(chevauche.carte), 1 + 6 * 3);
    EXPECT_EQ(avisDepartBloque(chevauche.carte, 1 + 6 * 3, true).probleme.message,
              "the hero starts on blocked cell (1, 3), expected a start on free cells");
}

} // namespace
