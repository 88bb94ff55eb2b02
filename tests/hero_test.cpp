/*
 * Hero is checked against a generated sheet of 3 columns by 4 rows, every frame one solid colour
 * of its own, so the frame on show can be told from its pixels alone. Each test writes a fresh
 * sheet into its own temporary folder and loads it as the game does. cadreAffiche turns the hero's
 * texture back into the frame's pixel origin on the sheet. The tests follow the hero through
 * loading, on-screen scale and position, the word-to-row choice, the walk counter, blocked steps,
 * and failed loads or reloads that must leave the previous frame in place.
 */
#include "Hero.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "outils_test.hpp"

namespace fs = std::filesystem;

namespace {

using outils::couleurCadre;

// The test sheet: 3 columns x 4 rows of 24 x 32 frames, each frame one solid colour of its own.
const unsigned int largeur_cadre = outils::FeuilleHeros().cadre().x;
// Taken from the sheet description itself, so the expected origins stay right if the test sheet's
// frame size changes.
const unsigned int hauteur_cadre = outils::FeuilleHeros().cadre().y;

// The sheet position (x, y) of the frame on show, or (-1, -1) when the hero's texture is not
// exactly one whole frame of the sheet.
sf::Vector2i cadreAffiche(const Hero& perso) {
    // No texture until a load succeeds; FailedLoadLeavesTheHeroUnchanged relies on this giving
    // (-1, -1).
    const sf::Texture* texture = perso.getSprite().getTexture();
    if (texture == nullptr)
        return {-1, -1};
    const sf::Image image = texture->copyToImage();
    const sf::Color couleur = image.getPixel(0, 0);
    // Every pixel must share the first one's colour, so a cut that straddles two frames, or takes
    // only part of one next to another, is not taken for a whole frame.
    for (unsigned int y = 0; y < image.getSize().y; ++y)
        for (unsigned int x = 0; x < image.getSize().x; ++x)
            if (image.getPixel(x, y) != couleur)
                return {-1, -1};
    // The colour gives column and row, then the origin in pixels; for example column 1, row 2
    // gives (24 * 1, 32 * 2) = (24, 64).
    for (int ligne = 0; ligne < 4; ++ligne)
        for (int colonne = 0; colonne < 3; ++colonne)
            if (couleur == couleurCadre(colonne, ligne))
                return {static_cast<int>(largeur_cadre) * colonne, static_cast<int>(hauteur_cadre) * ligne};
    return {-1, -1};
}

class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new sheet per test, so removing it in SheetGoneAfterLoadKeepsThePreviousFrame cannot
        // reach another test.
        outils::gardeContexte();
        m_planche = outils::ecritFeuilleHeros(m_dossier.chemin() / "planche.png").string();
    }

    // Loads the hero the way the game does: the standing frame facing down, shown 48 x 48.
    void chargeCommeLeJeu(Hero& perso) { ASSERT_TRUE(perso.load(m_planche, 24, 64, 24, 32, 48, 48)); }

    outils::DossierTemp m_dossier;
    std::string m_planche;
};

// Origin (24, 64) is column 1, row 2; a 24 x 32 frame shown at 48 x 48 gives the scale 48/24 = 2
// by 48/32 = 1.5.
TEST_F(HeroTest, LoadsTheGameFrameAndPlacesTheHero) {
    Hero perso;
    chargeCommeLeJeu(perso);
    EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(24, 64));
    EXPECT_EQ(perso.getSprite().getTexture()->getSize(), sf::Vector2u(24, 32));
    EXPECT_EQ(perso.getSprite().getScale(), sf::Vector2f(2.f, 1.5f));
    EXPECT_EQ(perso.getFrameActuelle(), 1);
    EXPECT_EQ(perso.getPosition(), sf::Vector2f(0.f, 0.f));

    // The case box is the position with the 48 x 48 on-screen size; deplace adds to it: 48 + 12 =
    // 60, then 60 - 4 = 56 and 48 + 12 = 60.
    perso.setPosition(48.f, 48.f);
    EXPECT_EQ(perso.getPosition(), sf::Vector2f(48.f, 48.f));
    EXPECT_EQ(perso.getCaseBox(), sf::FloatRect(48.f, 48.f, 48.f, 48.f));
    perso.deplace(12.f, 0.f);
    EXPECT_EQ(perso.getPosition(), sf::Vector2f(60.f, 48.f));
    perso.deplace(-4.f, 12.f);
    EXPECT_EQ(perso.getCaseBox(), sf::FloatRect(56.f, 60.f, 48.f, 48.f));
}

// At (10, 20) the 48 x 48 frame covers x 10 to 57 and y 20 to 67; every other pixel must stay
// black.
TEST_F(HeroTest, DrawsTheFrameAtItsOnScreenSize) {
    Hero perso;
    chargeCommeLeJeu(perso);
    perso.setPosition(10.f, 20.f);
    sf::RenderTexture cible;
    ASSERT_TRUE(cible.create(80, 80));
    cible.clear(sf::Color::Black);
    perso.dessine(cible);
    cible.display();
    const sf::Image image = cible.getTexture().copyToImage();
    for (unsigned int y = 0; y < 80; ++y)
        for (unsigned int x = 0; x < 80; ++x) {
            // The bounds are exclusive at 58 and 68, so a sprite drawn even one pixel larger or
            // shifted fails here.
            const bool dedans = x >= 10 && x < 58 && y >= 20 && y < 68;
            ASSERT_EQ(image.getPixel(x, y), dedans ? couleurCadre(1, 2) : sf::Color::Black)
                << "pixel (" << x << ", " << y << ")";
        }
}

// Only the four exact lowercase words choose their row; anything else, including the empty word,
// other capitals or a trailing space, falls back to row 3.
TEST_F(HeroTest, DirectionWordChoosesTheSheetRow) {
    const struct {
        const char* mot;
        int ligne;
    } cas[] = {
        {"haut", 0}, {"droite", 1}, {"bas", 2}, {"gauche", 3}, {"", 3},
        {"Haut", 3}, {"DROITE", 3}, {"Bas", 3}, {"bas ", 3},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string("\"") + c.mot + "\"");
        Hero perso;
        // Start on column 0, which neither the standing frame nor the next walk frame uses.
        ASSERT_TRUE(perso.load(m_planche, 0, 0, 24, 32, 48, 48));

        // The standing frame is column 1 of the row and sets the counter to 1, so the next walk
        // step shows column 2 (x 48).
        EXPECT_TRUE(perso.arretSprite(c.mot));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(24, 32 * c.ligne));
        EXPECT_EQ(perso.getFrameActuelle(), 1);

        EXPECT_TRUE(perso.anime(c.mot, false));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(48, 32 * c.ligne));
    }
}

// After the load the counter is 1; each step moves it 1 to 2 to 0 to 1 to 2, and the column shown
// is the counter, so x = 24 * counter.
TEST_F(HeroTest, WalkCycleGoesThroughColumnsTwoZeroOne) {
    Hero perso;
    chargeCommeLeJeu(perso);
    const struct {
        sf::Vector2i cadre;
        int compteur;
    } attendus[] = {{{48, 32}, 2}, {{0, 32}, 0}, {{24, 32}, 1}, {{48, 32}, 2}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        EXPECT_TRUE(perso.anime("droite", false));
        EXPECT_EQ(cadreAffiche(perso), attendus[k].cadre);
        EXPECT_EQ(perso.getFrameActuelle(), attendus[k].compteur);
        // The scale must not drift across the reloads each step makes.
        EXPECT_EQ(perso.getSprite().getScale(), sf::Vector2f(2.f, 1.5f));
    }
}

TEST_F(HeroTest, BlockedStepShowsTheStandingFrameAndResetsTheCounter) {
    for (int pas = 0; pas < 3; ++pas) { // counter 1, 2, then 0 before the blocked call
        SCOPED_TRACE(pas);
        Hero perso;
        chargeCommeLeJeu(perso);
        for (int k = 0; k < pas; ++k)
            ASSERT_TRUE(perso.anime("haut", false));
        // Whatever the counter was, a blocked step shows the standing column of the row for gauche
        // (row 3, y 96) and puts the counter back to 1, so the next free step shows column 2.
        EXPECT_TRUE(perso.anime("gauche", true));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(24, 96));
        EXPECT_EQ(perso.getFrameActuelle(), 1);
        EXPECT_TRUE(perso.anime("gauche", false));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(48, 96));
    }
}

// arretSprite shows the standing frame without touching the counter, so the walk resumes at 2 to 0
// and shows column 0.
TEST_F(HeroTest, StandingFrameLeavesTheWalkCounter) {
    Hero perso;
    chargeCommeLeJeu(perso);
    ASSERT_TRUE(perso.anime("bas", false)); // counter now 2
    EXPECT_TRUE(perso.arretSprite("bas"));
    EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(24, 64));
    EXPECT_EQ(perso.getFrameActuelle(), 2);
    // The walk goes on from where it stopped.
    EXPECT_TRUE(perso.anime("bas", false));
    EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(0, 64));
    EXPECT_EQ(perso.getFrameActuelle(), 0);
}

// A fractional frame width is cut down to whole pixels for the texture (24.5 and 24.99 both give
// 24), while the scale uses the exact width, e.g. 48 / 24.5, about 1.959; the case box is then 24
// times that scale.
TEST_F(HeroTest, FractionalFrameSizeCutsWholePixelsAndScalesByTheExactSize) {
    for (const float largeur : {24.5f, 24.99f}) {
        SCOPED_TRACE(largeur);
        Hero perso;
        ASSERT_TRUE(perso.load(m_planche, 24, 64, largeur, 32.f, 48.f, 48.f));
        EXPECT_EQ(perso.getSprite().getTexture()->getSize(), sf::Vector2u(24, 32));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(24, 64));
        EXPECT_FLOAT_EQ(perso.getSprite().getScale().x, 48.f / largeur);
        EXPECT_FLOAT_EQ(perso.getSprite().getScale().y, 1.5f);
        EXPECT_FLOAT_EQ(perso.getCaseBox().width, 24.f * (48.f / largeur));

        // The reloads cut the same whole-pixel frame.
        ASSERT_TRUE(perso.anime("droite", false));
        EXPECT_EQ(perso.getSprite().getTexture()->getSize(), sf::Vector2u(24, 32));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(48, 32));
        EXPECT_FLOAT_EQ(perso.getSprite().getScale().x, 48.f / largeur);
    }
}

// A first load that fails leaves no texture and an empty box at the origin.
TEST_F(HeroTest, FailedLoadLeavesTheHeroUnchanged) {
    const std::string absent = (m_dossier.chemin() / "absent.png").string();
    {
        Hero perso;
        EXPECT_FALSE(perso.load(absent, 24, 64, 24, 32, 48, 48));
        EXPECT_EQ(perso.getSprite().getTexture(), nullptr);
        EXPECT_EQ(perso.getCaseBox(), sf::FloatRect(0.f, 0.f, 0.f, 0.f));
    }
    const struct {
        const char* nom;
        std::string chemin;
        unsigned int tile_x;
    } cas[] = {{"missing sheet", absent, 24}, {"area right of the sheet", m_planche, 72}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Hero perso;
        chargeCommeLeJeu(perso);
        perso.setPosition(48.f, 48.f);
        // A failed reload with another size and origin must keep the frame, box, sheet path and
        // frame size of the first load.
        EXPECT_FALSE(perso.load(c.chemin, c.tile_x, 0, 12, 16, 96, 96));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(24, 64));
        EXPECT_EQ(perso.getCaseBox(), sf::FloatRect(48.f, 48.f, 48.f, 48.f));
        // The sheet path and the frame size are still the first load's.
        EXPECT_TRUE(perso.anime("haut", false));
        EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(48, 0));
        EXPECT_EQ(perso.getSprite().getTexture()->getSize(), sf::Vector2u(24, 32));
        EXPECT_EQ(perso.getSprite().getScale(), sf::Vector2f(2.f, 1.5f));
    }
}

// Once the sheet file is removed, anime and arretSprite fail, which shows that each frame change
// reads the file again.
TEST_F(HeroTest, SheetGoneAfterLoadKeepsThePreviousFrame) {
    Hero perso;
    chargeCommeLeJeu(perso);
    ASSERT_TRUE(perso.anime("droite", false)); // (48, 32), counter 2
    // Pixels are copied as 4 bytes (RGBA) each, so the texture can be compared byte for byte after
    // the failed calls.
    const sf::Image avant = perso.getSprite().getTexture()->copyToImage();
    const std::vector<sf::Uint8> pixels_avant(avant.getPixelsPtr(),
                                              avant.getPixelsPtr() + 4 * avant.getSize().x * avant.getSize().y);
    fs::remove(m_planche);

    EXPECT_FALSE(perso.anime("haut", false));
    // The counter still advances from 2 to 0 although no frame was loaded, and the failed
    // arretSprite then leaves it at 0.
    EXPECT_EQ(perso.getFrameActuelle(), 0); // advanced all the same
    EXPECT_FALSE(perso.arretSprite("bas"));
    EXPECT_EQ(perso.getFrameActuelle(), 0);

    const sf::Image apres = perso.getSprite().getTexture()->copyToImage();
    EXPECT_EQ(apres.getSize(), avant.getSize());
    const std::vector<sf::Uint8> pixels_apres(apres.getPixelsPtr(),
                                              apres.getPixelsPtr() + 4 * apres.getSize().x * apres.getSize().y);
    EXPECT_EQ(pixels_apres, pixels_avant);
    EXPECT_EQ(cadreAffiche(perso), sf::Vector2i(48, 32));
    EXPECT_EQ(perso.getSprite().getScale(), sf::Vector2f(2.f, 1.5f));
}

} // namespace
