// The level tool's analysis of where the hero can go agrees with the game: on random levels, every
// position it finds is where the real key-press handling takes the hero when its way there is pressed,
// and every step it takes or refuses from there, the key-press handling takes or refuses too. The game's
// tile grid and hero hold textures, hence an X server.

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Accessibilite.hpp"
#include "ServeurX.hpp"
#include "fixture_niveau.hpp"

namespace {

using fixture::Niveau;

const struct {
    Direction direction;
    sf::Keyboard::Key touche;
} fleches[] = {{Direction::Droite, sf::Keyboard::Right},
               {Direction::Gauche, sf::Keyboard::Left},
               {Direction::Haut, sf::Keyboard::Up},
               {Direction::Bas, sf::Keyboard::Down}};

sf::Keyboard::Key touche(Direction d) {
    for (const auto& f : fleches)
        if (f.direction == d)
            return f.touche;
    return sf::Keyboard::Unknown;
}

// A press that passes the repeat gate, whatever came before.
void appuiLibre(Niveau& n, sf::Keyboard::Key code) {
    n.etat.timer = sf::milliseconds(101);
    n.appui(code);
}

TEST(AccessibiliteEtJeu, ChaquePositionTrouveeEstAtteinteEtChaquePasDecideCommeLeJeu) {
    outils::assureAffichage();
    std::mt19937 alea(20261212u);
    auto tirage = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(alea); };
    // Sizes of 10 and 47 pixels make steps of half and quarter pixels.
    const unsigned tailles[] = {48, 32, 24, 16, 12, 10, 47};
    const int derniere = static_cast<int>(std::size(tailles)) - 1;
    std::int64_t positions = 0, pas = 0, refus = 0, chemins = 0;

    for (int essai = 0; essai < 40; ++essai) {
        const unsigned tw = tailles[tirage(0, derniere)];
        const unsigned th = tirage(0, 2) ? tw : tailles[tirage(0, derniere)];
        const int W = static_cast<int>(48 / tw) + tirage(2, 5);
        const int H = static_cast<int>(48 / th) + tirage(2, 5);
        fixture::Cellules bloquees;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (x == 0 || y == 0 || x == W - 1 || y == H - 1 || tirage(0, 3) == 0)
                    bloquees.insert({x, y});
        SCOPED_TRACE("level " + std::to_string(W) + " x " + std::to_string(H) + ", tiles of " + std::to_string(tw) +
                     " x " + std::to_string(th) + ", try " + std::to_string(essai));
        Niveau n(W, H, bloquees, tw, th);
        const Accessibilite a = analyseAccessibilite(n.carte, n.presences, true);
        ASSERT_TRUE(a.exacte);
        const Treillis& t = a.treillis;

        std::vector<std::pair<std::int64_t, std::int64_t>> trouvees;
        for (std::int64_t j = 0; j < t.lignes; ++j)
            for (std::int64_t i = 0; i < t.colonnes; ++i)
                if (a.positions[static_cast<std::size_t>(i + t.colonnes * j)])
                    trouvees.emplace_back(i, j);
        ASSERT_EQ(static_cast<std::int64_t>(trouvees.size()), a.nombre_positions);

        // Every step from every position found, pressed for real from there.
        for (const auto& [i, j] : trouvees) {
            const sf::Vector2f p = t.position(i, j);
            for (const auto& f : fleches) {
                n.perso.setPosition(p.x, p.y);
                ASSERT_EQ(n.perso.getCaseBox(), boiteHeros(p)) << "the hero's bounds, by arithmetic";
                const bool accepte = pasAccepte(f.direction, p, boiteHeros(p), n.presences, n.carte);
                ASSERT_EQ(accepte, pasAccepte(f.direction, p, n.perso.getCaseBox(), n.map, n.presences, n.carte))
                    << "the overlaps by arithmetic and on the tile grid differ at (" << p.x << ", " << p.y << ")";
                appuiLibre(n, f.touche);
                ASSERT_EQ(n.perso.getPosition() != p, accepte)
                    << "the analysis and the key press differ from pixel (" << p.x << ", " << p.y << ")";
                ++pas;
                refus += !accepte;
            }
        }
        positions += static_cast<std::int64_t>(trouvees.size());

        // The way to some of them, pressed from the start as a player would.
        std::shuffle(trouvees.begin(), trouvees.end(), alea);
        trouvees.resize(std::min<std::size_t>(trouvees.size(), 40));
        for (const auto& [i, j] : trouvees) {
            n.perso.setPosition(t.position(t.i0, t.j0).x, t.position(t.i0, t.j0).y);
            for (const Direction d : cheminVers(a, i, j))
                appuiLibre(n, touche(d));
            ASSERT_EQ(n.perso.getPosition(), t.position(i, j)) << "the way found does not lead there";
            ++chemins;
        }
    }
    RecordProperty("positions", static_cast<int>(positions));
    RecordProperty("steps", static_cast<int>(pas));
    RecordProperty("refused", static_cast<int>(refus));
    RecordProperty("ways", static_cast<int>(chemins));
    EXPECT_GT(refus, 0);
    EXPECT_GT(pas - refus, 0);
}

// The overlap by arithmetic gives what the tile grid's own test gives, on any rectangle, for any cell:
// edges that touch, fractions of a pixel, positions where a float rounds, cells outside the grid.
TEST(AccessibiliteEtJeu, LeChevauchementCalculeEstCeluiDeLaGrille) {
    outils::assureAffichage();
    const struct {
        unsigned tw, th;
        int W, H;
    } grilles[] = {{48, 48, 12, 9}, {16, 24, 30, 20}, {5, 7, 50, 40}, {1, 3, 200, 100}};
    std::mt19937 alea(42u);
    for (const auto& g : grilles) {
        Niveau n(g.W, g.H, {}, g.tw, g.th);
        std::uniform_real_distribution<float> en_x(-60.f, static_cast<float>(g.W * g.tw) + 60.f);
        std::uniform_real_distribution<float> en_y(-60.f, static_cast<float>(g.H * g.th) + 60.f);
        std::uniform_int_distribution<int> cote(0, 100);
        for (int k = 0; k < 20000; ++k) {
            // Half of the rectangles start on a cell edge, where the strict test matters.
            float x = en_x(alea), y = en_y(alea);
            if (k % 2) {
                x = std::round(x / g.tw) * g.tw;
                y = std::round(y / g.th) * g.th;
            }
            const sf::FloatRect r(x, y, static_cast<float>(cote(alea)) * (k % 3 ? 1.f : 0.5f),
                                  static_cast<float>(cote(alea)));
            const unsigned cx = static_cast<unsigned>(std::uniform_int_distribution<int>(0, g.W)(alea));
            const unsigned cy = static_cast<unsigned>(std::uniform_int_distribution<int>(0, g.H)(alea));
            ASSERT_EQ(chevaucheCase(r, cx, cy, sf::Vector2u(g.tw, g.th), static_cast<unsigned>(g.W),
                                    static_cast<unsigned>(g.H)),
                      n.map.collision(r, cx, cy))
                << "rectangle (" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "), cell (" << cx
                << ", " << cy << ")";
        }
    }
}

} // namespace
