// The drawing of a map: the shipped level drawn as a map is the tile grid's picture, pixel for pixel, and flip
// flags turn a tile as Tiled says they do (the diagonal flip first, then the horizontal and vertical ones), for
// margin and spacing as for tiles edge to edge, and a tileset's offset moves it. No corpus needed: the
// comparison with tmxrasterizer on real maps is comparaison_tiled_test.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>

#include "ArrayMap.hpp"
#include "CarteNiveau.hpp"
#include "Demarrage.hpp"
#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "RenduCarte.hpp"
#include "TileMap.hpp"

namespace {

sf::Image dessine(sf::Vector2u taille, const sf::View& vue, const std::function<void(sf::RenderTarget&)>& f) {
    sf::RenderTexture cible;
    EXPECT_TRUE(cible.create(taille.x, taille.y));
    cible.clear(sf::Color::Black);
    cible.setView(vue);
    f(cible);
    cible.display();
    return cible.getTexture().copyToImage();
}

TEST(RenduCarte, TheShippedLevelDrawsAsTheTileGridDrawsIt) {
    ArrayMap niveau;
    niveau.genereMap("map/base_map.txt");
    const std::vector<int> numeros = niveau.getLevel();
    TileMap map;
    ASSERT_TRUE(chargeGrille(map, niveau, numeros));
    const Carte carte = carteDuNiveau(niveau);
    RenduCarte rendu;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(rendu.charge(carte, avis));

    // The whole level, and the game's window on a view part-way along, where only some cells show.
    const sf::Vector2u tout(carte.largeur * carte.taille_tuile.x, carte.hauteur * carte.taille_tuile.y);
    const sf::View vues[] = {sf::View(sf::FloatRect(0.f, 0.f, static_cast<float>(tout.x), static_cast<float>(tout.y))),
                             sf::View(sf::Vector2f(360.f + 12.f * 37, 168.f + 12.f * 21), sf::Vector2f(720.f, 336.f))};
    const sf::Vector2u tailles[] = {tout, sf::Vector2u(720, 336)};
    for (int k = 0; k < 2; ++k) {
        const sf::Image grille = dessine(tailles[k], vues[k], [&](sf::RenderTarget& c) { map.dessine(c); });
        const sf::Image dessin = dessine(tailles[k], vues[k], [&](sf::RenderTarget& c) { rendu.dessine(c); });
        ASSERT_EQ(grille.getSize(), dessin.getSize());
        const std::size_t octets = std::size_t(grille.getSize().x) * grille.getSize().y * 4;
        EXPECT_TRUE(std::equal(grille.getPixelsPtr(), grille.getPixelsPtr() + octets, dessin.getPixelsPtr()))
            << "view " << k;
    }
}

// Every pixel of a tile says where in the tile it is: red its column, green its row, blue the tile.
const outils::PeintureTuile motif = [](unsigned n, unsigned px, unsigned py) {
    return sf::Color(static_cast<sf::Uint8>(10 * px), static_cast<sf::Uint8>(10 * py),
                     static_cast<sf::Uint8>(100 + n), 255);
};

struct Retournement {
    const char* nom;
    std::uint32_t drapeaux;
    /// The tile pixel shown at pixel (x, y) of the cell, for tiles of `c` pixels.
    std::function<sf::Vector2u(unsigned x, unsigned y, unsigned c)> source;
    sf::Vector2i decalage{}; ///< the tileset's tile offset, by which the tile is moved from its cell
};

class RetournementCarte : public testing::TestWithParam<Retournement> {};

TEST_P(RetournementCarte, TurnsTheTileAsTiledSays) {
    const Retournement& r = GetParam();
    const unsigned c = 8;
    outils::DossierTemp dossier;
    // The tileset with a margin of 2 and a spacing of 3, as an image of its own; a second tile so that the
    // cut shows.
    sf::Image bord;
    bord.create(2 + 2 * c + 3 + 2, 2 + c + 2, sf::Color(255, 0, 255));
    for (unsigned n = 0; n < 2; ++n)
        for (unsigned y = 0; y < c; ++y)
            for (unsigned x = 0; x < c; ++x)
                bord.setPixel(2 + n * (c + 3) + x, 2 + y, motif(n, x, y));
    const std::string image = (dossier.chemin() / "t.png").string();
    ASSERT_TRUE(bord.saveToFile(image));

    Carte carte;
    carte.largeur = 3;
    carte.hauteur = 3;
    carte.taille_tuile = sf::Vector2u(c, c);
    TilesetCarte t;
    t.image = image;
    t.taille_tuile = sf::Vector2u(c, c);
    t.marge = 2;
    t.espacement = 3;
    t.decalage = r.decalage;
    carte.tilesets.push_back(t);
    CalqueCarte calque;
    calque.gids.assign(9, 0);
    calque.gids[4] = 2u | r.drapeaux; // the second tile, at the middle cell
    calque.gids[0] = 3u;              // one past the last tile: nothing drawn
    carte.calques.push_back(calque);
    carte.presences.assign(9, false);

    RenduCarte rendu;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(rendu.charge(carte, avis));
    const sf::Image dessin = dessine(sf::Vector2u(3 * c, 3 * c), sf::View(sf::FloatRect(0, 0, 3.f * c, 3.f * c)),
                                     [&](sf::RenderTarget& cible) { rendu.dessine(cible); });
    for (unsigned y = 0; y < c; ++y)
        for (unsigned x = 0; x < c; ++x) {
            const sf::Vector2u s = r.source(x, y, c);
            ASSERT_EQ(dessin.getPixel(c + r.decalage.x + x, c + r.decalage.y + y), motif(1, s.x, s.y))
                << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(dessin.getPixel(0, 0), sf::Color::Black);
}

INSTANTIATE_TEST_SUITE_P(
    Drapeaux, RetournementCarte,
    testing::Values(
        Retournement{"aucun", 0, [](unsigned x, unsigned y, unsigned) { return sf::Vector2u(x, y); }},
        Retournement{"horizontal", 0x80000000u, [](unsigned x, unsigned y, unsigned c) { return sf::Vector2u(c - 1 - x, y); }},
        Retournement{"vertical", 0x40000000u, [](unsigned x, unsigned y, unsigned c) { return sf::Vector2u(x, c - 1 - y); }},
        Retournement{"diagonal", 0x20000000u, [](unsigned x, unsigned y, unsigned) { return sf::Vector2u(y, x); }},
        // A quarter turn clockwise: diagonal, then horizontal.
        Retournement{"quart_horaire", 0xA0000000u,
                     [](unsigned x, unsigned y, unsigned c) { return sf::Vector2u(y, c - 1 - x); }},
        Retournement{"quart_antihoraire", 0x60000000u,
                     [](unsigned x, unsigned y, unsigned c) { return sf::Vector2u(c - 1 - y, x); }},
        Retournement{"demi_tour", 0xC0000000u,
                     [](unsigned x, unsigned y, unsigned c) { return sf::Vector2u(c - 1 - x, c - 1 - y); }},
        // Tiled moves a tile right and down by its tileset's offset.
        Retournement{"decale", 0, [](unsigned x, unsigned y, unsigned) { return sf::Vector2u(x, y); }, {2, 3}}),
    [](const testing::TestParamInfo<Retournement>& info) { return std::string(info.param.nom); });

// An animated tile shows its frames in turn, each for its duration, looping: in every cell of every layer and
// in tile objects at once; at time 0, and before the clock is ever given, its first frame.
TEST(RenduCarte, AnimatedTilesShowTheFrameOfTheTimeGiven) {
    const unsigned c = 8;
    outils::DossierTemp dossier;
    const std::string image = outils::ecritTileset(dossier.chemin() / "eau.png", 4, 1, sf::Vector2u(c, c)).string();
    Carte carte;
    carte.largeur = 4;
    carte.hauteur = 3;
    carte.taille_tuile = sf::Vector2u(c, c);
    TilesetCarte t;
    t.image = image;
    t.taille_tuile = sf::Vector2u(c, c);
    AnimationCarte a;
    a.tuile = 0;
    a.images = {1, 2, 3};
    a.fins = {100, 150, 400};
    t.animations.push_back(a);
    carte.tilesets.push_back(t);
    CalqueCarte sol;
    sol.gids.assign(12, 0);
    sol.gids[0] = sol.gids[11] = 1;
    sol.gids[5] = 4; // a frame's own tile, still
    CalqueCarte dessus = sol;
    dessus.gids.assign(12, 0);
    dessus.gids[2] = 1u | drapeaux_gid::horizontal;
    CalqueCarte objets;
    objets.sorte = SorteCalqueCarte::objets;
    ObjetCarte objet;
    objet.gid = 1;
    objet.position = sf::Vector2f(c, 3.f * c);
    objet.taille = sf::Vector2f(c, c);
    objets.objets.push_back(objet);
    carte.calques = {sol, dessus, objets};
    carte.presences.assign(12, false);

    RenduCarte rendu;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(rendu.charge(carte, avis));
    const auto photo = [&]() {
        return dessine(sf::Vector2u(4 * c, 3 * c), sf::View(sf::FloatRect(0, 0, 4.f * c, 3.f * c)),
                       [&](sf::RenderTarget& cible) { rendu.dessine(cible); });
    };
    const auto verifie = [&](const sf::Image& dessin, unsigned image_attendue, const std::string& quand) {
        const sf::Vector2u cellules[] = {{0, 0}, {3, 2}, {2, 0}, {1, 2}};
        for (const sf::Vector2u& cellule : cellules)
            EXPECT_EQ(dessin.getPixel(cellule.x * c + 3, cellule.y * c + 3), outils::couleurTuile(image_attendue))
                << quand << ", cell (" << cellule.x << ", " << cellule.y << ")";
        EXPECT_EQ(dessin.getPixel(1 * c + 3, 1 * c + 3), outils::couleurTuile(3)) << quand << ", the still tile";
    };
    verifie(photo(), 1, "never animated");
    const std::pair<int, unsigned> cas[] = {{0, 1}, {99, 1}, {100, 2}, {149, 2}, {150, 3}, {399, 3}, {400, 1}, {1310, 2}};
    for (const auto& [ms, image_attendue] : cas) {
        rendu.anime(sf::milliseconds(ms));
        verifie(photo(), image_attendue, std::to_string(ms) + " ms");
    }
}

// A cell under an animated tile is hidden only while the frame on show covers it: when the frame turns
// transparent, the layer below shows again.
TEST(RenduCarte, AnAnimatedTileCoversItsCellOnlyWhileItsFrameIsOpaque) {
    const unsigned c = 8;
    outils::DossierTemp dossier;
    // Tile 2 is transparent; the others are flat colours.
    const std::string image = outils::ecritTileset(dossier.chemin() / "eau.png", 4, 1, sf::Vector2u(c, c),
                                                   outils::aplat([](unsigned n) {
                                                       return n == 2 ? sf::Color::Transparent : outils::couleurTuile(n);
                                                   }))
                                  .string();
    Carte carte;
    carte.largeur = carte.hauteur = 3;
    carte.taille_tuile = sf::Vector2u(c, c);
    TilesetCarte t;
    t.image = image;
    t.taille_tuile = sf::Vector2u(c, c);
    AnimationCarte a;
    a.tuile = 1;
    a.images = {1, 2};
    a.fins = {100, 200};
    t.animations.push_back(a);
    carte.tilesets.push_back(t);
    CalqueCarte sol, dessus;
    sol.gids.assign(9, 4);   // tile 3 everywhere
    dessus.gids.assign(9, 0);
    dessus.gids[4] = 2;      // the animated tile 1, at the middle
    carte.calques = {sol, dessus};
    carte.presences.assign(9, false);

    RenduCarte rendu;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(rendu.charge(carte, avis));
    const auto milieu = [&]() {
        return dessine(sf::Vector2u(3 * c, 3 * c), sf::View(sf::FloatRect(0, 0, 3.f * c, 3.f * c)),
                       [&](sf::RenderTarget& cible) { rendu.dessine(cible); })
            .getPixel(c + 3, c + 3);
    };
    EXPECT_EQ(milieu(), outils::couleurTuile(1));
    rendu.anime(sf::milliseconds(150));
    EXPECT_EQ(milieu(), outils::couleurTuile(3));
    rendu.anime(sf::milliseconds(250));
    EXPECT_EQ(milieu(), outils::couleurTuile(1));
}

} // namespace

namespace {

// A parallax layer is drawn moved by (1 - factor) x (view centre - parallax origin), and in place when the
// drawing leaves parallax out, as Tiled's images do.
TEST(RenduCarte, AParallaxLayerFollowsTheViewAtItsOwnPace) {
    const unsigned c = 8;
    outils::DossierTemp dossier;
    Carte carte;
    carte.largeur = 4;
    carte.hauteur = 3;
    carte.taille_tuile = sf::Vector2u(c, c);
    carte.origine_parallaxe = sf::Vector2f(16.f, 4.f);
    TilesetCarte t;
    t.image = outils::ecritTileset(dossier.chemin() / "sol.png", 2, 1, sf::Vector2u(c, c)).string();
    t.taille_tuile = sf::Vector2u(c, c);
    carte.tilesets.push_back(t);
    CalqueCarte sol;
    sol.gids.assign(12, 1);
    CalqueCarte loin;
    loin.gids.assign(12, 0);
    loin.gids[1] = 2; // cell (1, 0)
    loin.parallaxe = sf::Vector2f(0.5f, 0.f);
    carte.calques = {sol, loin};
    carte.presences.assign(12, false);

    RenduCarte rendu;
    std::vector<AvisTiled> avis;
    ASSERT_TRUE(rendu.charge(carte, avis));
    // The view's centre at (24, 12): the layer moves by (0.5 x 8, 1 x 8) = (4, 8), its tile to x 12 to 20, y 8 to 16.
    const sf::View vue(sf::Vector2f(24.f, 12.f), sf::Vector2f(32.f, 24.f));
    const auto photo = [&]() {
        return dessine(sf::Vector2u(32, 24), vue, [&](sf::RenderTarget& cible) { rendu.dessine(cible); });
    };
    const sf::Image suit = photo();
    // World (x, y) shows at image (x - 8, y).
    EXPECT_EQ(suit.getPixel(12 - 8 + 1, 8 + 1), outils::couleurTuile(1));
    EXPECT_EQ(suit.getPixel(20 - 8 - 1, 16 - 1), outils::couleurTuile(1));
    EXPECT_EQ(suit.getPixel(12 - 8 - 1, 8 + 1), outils::couleurTuile(0));
    EXPECT_EQ(suit.getPixel(12 - 8 + 1, 8 - 1), outils::couleurTuile(0));
    rendu.appliqueParallaxe(false);
    const sf::Image en_place = photo();
    EXPECT_EQ(en_place.getPixel(8 - 8 + 1, 1), outils::couleurTuile(1));
    EXPECT_EQ(en_place.getPixel(12 - 8 + 1, 8 + 1), outils::couleurTuile(0));
}

} // namespace
