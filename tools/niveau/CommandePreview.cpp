// `orpa-niveau preview`: the whole level drawn with the game's own tile grid, its obstacles and the
// hero's start marked, into a PNG image.

#include "Commandes.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Accessibilite.hpp"
#include "Apercu.hpp"
#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "EcritureSure.hpp"
#include "LectureCarte.hpp"
#include "RapportNiveau.hpp"
#include "TileMap.hpp"
#include "ValideNiveau.hpp"

// Turns a text level into a PNG preview, passing a Tiled map on to commandePreviewCarte instead.
// The level is read first, then refused if OUT.png is one of its inputs, if the game refuses the
// level, if there is no display, or if the image would not fit the driver's largest texture, all
// before any drawing is set up. The tile grid is then loaded and drawn into an off-screen render
// texture, with the reachability marks unless --no-marks was given. The image goes out through
// ecritEnEntier, so OUT.png is replaced only by a complete file. SFML's own error stream is muted
// around loading, texture creation and saving, and restored before this code prints its own
// messages.
const char* const usage_preview =
    "usage: orpa-niveau preview FILE OUT.png [--scale S] [--no-marks] [--hide-layer NAME]...";

const char* const aide_preview = R"(usage: orpa-niveau preview FILE OUT.png [--scale S] [--no-marks] [--hide-layer NAME]...

Draws every cell of the level FILE with the game's own tile grid into the PNG image OUT.png, then
marks the cells worth seeing with a translucent overlay and a 1-pixel outline, and frames the
hero's start box, pixels (48, 48) to (96, 96) of the level, in yellow. The marks:

  red      a blocked cell
  orange   a blocked cell that the hero's bounds enter at some position he can reach: the
           obstacle does not hold him (tiles smaller than his 48 x 48 box)
  blue     a free cell inside the outer ring that the hero can never reach

Where the hero can go is found from every position his steps reach, with the game's own movement
rules, as `orpa-niveau check` reports it. OUT.png is never one of the files the preview is made
from (the level, its tileset, the hero's sprite sheet): such an output is refused. The image is
written to a temporary file beside OUT.png and renamed over it once complete.

  --scale S   draw at S times the level's size in pixels, S a positive number (default 1);
              0.5 halves each side
  --no-marks  draw the tiles alone, without the marks and the start's frame
  --hide-layer NAME
              leave out the layers named NAME of a Tiled map (may be repeated), as
              tmxrasterizer's option of that name does

FILE may be a Tiled map (.tmx, .tmj or .json): it is drawn as the game draws it, every layer it
shows in order, at the map's own pixels times S, so that at scale 1 it compares pixel for pixel
with Tiled's tmxrasterizer. The marks are those of the level the game plays from it, whose cells
are the map's tiles.

The image is drawn off-screen through OpenGL, so an X display is needed (for example under
xvfb-run). Each side of the image may be at most the largest texture the graphics driver renders
(sf::Texture::getMaximumSize(), often 8192 or 16384 pixels): a larger level needs a smaller scale.

Exit status: 0 when the image is written, 1 when the level is refused or the image cannot be made.
)";

namespace {

// Default stream formatting gives six significant digits, so a scale of 0.5 prints as "0.5" and a
// very large number falls into exponent form.
std::string nombre(double v) {
    std::ostringstream flux;
    flux << v;
    return flux.str();
}

// A whole number of pixels, in full up to sizes anyone would ask for.
std::string pixels(double v) {
    // From 1e15 up, the fixed form would print a long run of digits, so the shorter general form
    // of nombre is used instead.
    if (v >= 1e15)
        return nombre(v);
    std::ostringstream flux;
    // Fixed form at precision 0 rounds to the nearest whole number, so 1234.6 prints as 1235.
    flux << std::fixed << std::setprecision(0) << v;
    return flux.str();
}

// The largest scale with three significant digits at which a side of `cote` pixels fits in `maximum`.
double echelleQuiTient(double cote, double maximum) {
    const double juste = maximum / cote;
    // pas is the unit of the third significant digit of juste, and flooring to it keeps the result
    // at or below juste so that the side still fits. Example: cote 100000 and maximum 16384 give
    // juste 0.16384, whose log10 floors to -1, so pas is 0.001 and the result is 0.163.
    const double pas = std::pow(10.0, std::floor(std::log10(juste)) - 2.0);
    return std::floor(juste / pas) * pas;
}

} // namespace

int commandePreview(const OptionsPreview& options) {
    const std::string& fichier = options.fichier;
    const std::string& sortie = options.sortie;
    const double echelle = options.echelle;
    // A Tiled map goes down its own path entirely; everything below this point reads the text
    // level format.
    if (estCarteTiled(fichier))
        return commandePreviewCarte(options);

    ArrayMap carte;
    // Read before the overwrite check, because that check needs the level's tileset path.
    litNiveau(carte, fichier);
    // The author's own files are never written over, whatever else is wrong.
    const std::string sur_une_entree =
        sortieSurUneEntree(sortie, {{fichier, "the level"},
                                    {carte.m_chemin_tileset, "the level's tileset"},
                                    {demarrage::feuille_heros, "the hero's sprite sheet"}});
    if (!sur_une_entree.empty()) {
        std::cerr << "orpa-niveau: preview: OUT.png " << sur_une_entree << std::endl;
        return statut_outil::refus;
    }
    // Only errors stop the preview here. Warnings alone go on, and they are printed later from
    // rapportNiveau's fuller report.
    std::vector<ProblemeNiveau> problemes = verifieNiveau(carte);
    if (contientErreur(problemes)) {
        ecritProblemes(std::cerr, fichier, problemes);
        std::cerr << "orpa-niveau: " << fichier << ": the game refuses this level, no preview written" << std::endl;
        return statut_outil::refus;
    }

    // A non-empty reason means there is no display to draw through, so the tool stops with a hint
    // before touching OpenGL.
    const std::string sans_affichage = raisonSansAffichage();
    if (!sans_affichage.empty()) {
        std::cerr << "orpa-niveau: preview: " << sans_affichage
                  << "; the image is drawn through OpenGL, run it under an X server, e.g. xvfb-run -a orpa-niveau "
                     "preview ..."
                  << std::endl;
        return statut_outil::refus;
    }

    // Refuse before anything is allocated: the largest levels are far beyond any texture.
    const TailleApercu taille = tailleApercu(carte, echelle);
    // The unsigned maximum is held as a double, so it compares directly with the double sizes and
    // prints through pixels.
    const double maximum = sf::Texture::getMaximumSize();
    if (taille.largeur > maximum || taille.hauteur > maximum) {
        // The suggested scale comes from the level's size at scale 1 and its longer side, so both
        // sides fit at that scale.
        const TailleApercu niveau = tailleApercu(carte, 1.0);
        std::cerr << "orpa-niveau: " << fichier << ": the preview at scale " << nombre(echelle) << " would be "
                  << pixels(taille.largeur) << " x " << pixels(taille.hauteur)
                  << " pixels, more than the largest texture the graphics driver renders, " << pixels(maximum)
                  << " pixels per side (sf::Texture::getMaximumSize()); try --scale "
                  << nombre(echelleQuiTient(std::max(niveau.largeur, niveau.hauteur), maximum)) << " or less"
                  << std::endl;
        return statut_outil::refus;
    }
    // A small scale can bring a side below one pixel, and an image with no pixels cannot be made.
    if (taille.largeur < 1.0 || taille.hauteur < 1.0) {
        std::cerr << "orpa-niveau: " << fichier << ": the preview at scale " << nombre(echelle) << " would be "
                  << pixels(taille.largeur) << " x " << pixels(taille.hauteur)
                  << " pixels, expected at least 1 pixel per side; use a larger --scale" << std::endl;
        return statut_outil::refus;
    }

    // SFML's own lines would repeat, less clearly, what the level checks say.
    std::streambuf* const tampon_sfml = sf::err().rdbuf(nullptr);
    // The previous buffer is kept so that every path below can restore it. While the buffer is
    // null, output to sf::err() is discarded.
    const std::vector<int> level = carte.getLevel();
    TileMap map;
    const bool chargee = chargeGrille(map, carte, level);
    // When the grid did not load, the tileset image is sized directly, so the report can still
    // give its dimensions.
    const sf::Vector2u image = chargee ? map.getTailleTileset() : tailleImage(carte.m_chemin_tileset);
    // The fuller report, warnings included, is printed whether or not the grid loaded.
    problemes = rapportNiveau(carte, image);
    ecritProblemes(std::cerr, fichier, problemes);
    if (!chargee) {
        // SFML output is restored before this tool prints its own lines on the failure path.
        sf::err().rdbuf(tampon_sfml);
        // An image that reads but is wider or higher than a texture may be.
        if (!contientErreur(problemes))
            std::cerr << "orpa-niveau: " << fichier << ": the tileset \"" << carte.m_chemin_tileset << "\" (" << image.x
                      << " x " << image.y << " pixels) cannot be made a texture, expected at most "
                      << sf::Texture::getMaximumSize() << " pixels per side" << std::endl;
        std::cerr << "orpa-niveau: " << fichier << ": no preview written" << std::endl;
        return statut_outil::refus;
    }

    sf::RenderTexture cible;
    // The casts are in range, because both sides were checked above to lie between 1 and the
    // maximum texture size.
    const bool creee =
        cible.create(static_cast<unsigned int>(taille.largeur), static_cast<unsigned int>(taille.hauteur));
    // Restored straight after creation, so any later SFML message is shown except during the save.
    sf::err().rdbuf(tampon_sfml);
    if (!creee) {
        std::cerr << "orpa-niveau: " << fichier << ": cannot make a " << pixels(taille.largeur) << " x "
                  << pixels(taille.hauteur) << " pixel image to draw into; try a smaller --scale" << std::endl;
        return statut_outil::refus;
    }
    // Black shows wherever no tile draws.
    cible.clear(sf::Color::Black);
    const std::vector<bool> presences = carte.getPresences();
    const Accessibilite analyse = analyseAccessibilite(carte, presences);
    if (options.sans_marques) {
        // The view spans the level in world pixels, tile count times tile size, so whatever the
        // scale, the whole level is stretched to fill the texture.
        cible.setView(sf::View(sf::FloatRect(0.f, 0.f, static_cast<float>(carte.m_largeur_map_en_tiles) * carte.m_largeur_tile,
                                             static_cast<float>(carte.m_hauteur_map_en_tiles) * carte.m_hauteur_tile)));
        map.dessine(cible);
    } else {
        // dessineApercu draws the grid together with the marks, using the analysis passed by
        // address.
        dessineApercu(cible, map, carte, presences, &analyse);
    }
    // display() completes the drawing into the texture; the pixels read back below come from it.
    cible.display();

    // Copies the rendered pixels back into memory, so the save does not depend on the render
    // texture.
    const sf::Image dessin = cible.getTexture().copyToImage();
    // Muted again so that a failed save prints only this tool's line, not SFML's.
    sf::err().rdbuf(nullptr);
    const std::string echec =
        ecritEnEntier(sortie, [&dessin](const std::string& temporaire) { return dessin.saveToFile(temporaire); });
    sf::err().rdbuf(tampon_sfml);
    if (!echec.empty()) {
        std::cerr << "orpa-niveau: " << echec << ", expected a writable path ending in .png" << std::endl;
        return statut_outil::refus;
    }
    // The summary goes to standard output, while every refusal goes to standard error.
    std::cout << sortie << ": " << dessin.getSize().x << " x " << dessin.getSize().y << " pixels, " << fichier
              << " at scale " << nombre(echelle) << std::endl;
    return statut_outil::ok;
}
