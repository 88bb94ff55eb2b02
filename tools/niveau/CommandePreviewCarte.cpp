// `orpa-niveau preview MAP OUT.png`: a Tiled map drawn as the game draws it, into a PNG image, with the marks of
// the level the game plays from it.

#include "Commandes.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "Accessibilite.hpp"
#include "Apercu.hpp"
#include "Demarrage.hpp"
#include "EcritureSure.hpp"
#include "LectureCarte.hpp"
#include "RapportNiveau.hpp"
#include "RenduCarte.hpp"
#include "Regles.hpp"

namespace {

// Every refusal and warning, one a line, in the game's form.
void ecritAvis(const std::vector<AvisTiled>& avis) {
    // Each notice carries its own file, so each line names the file the notice is about rather
    // than always the map.
    for (const AvisTiled& a : avis)
        std::cerr << formateProbleme(affichable(a.fichier), a.probleme) << "\n";
}

} // namespace

// Reads the map and prints its notices, refuses an output that is one of the map's files, drops
// the hidden layers, sizes the image including the layers' margins, draws it off-screen with the
// marks unless they are turned off, and writes the PNG.
int commandePreviewCarte(const OptionsPreview& options) {
    const std::string& fichier = options.fichier;
    Carte carte;
    std::vector<AvisTiled> avis;
    const bool lue = litCarte(fichier, carte, avis);
    ecritAvis(avis);
    if (!lue)
        return refuse(fichier, "the game refuses this map, no preview written");
    // Both checks compare against existing files only, so an OUT.png that does not exist yet
    // always passes.
    for (const TilesetCarte& t : carte.tilesets)
        if (!sortieSurUneEntree(options.sortie, {{t.image, "a tileset image of the map"}}).empty())
            return refuse(options.sortie, "is a tileset image of the map, expected another path for the preview");
    if (!sortieSurUneEntree(options.sortie, {{fichier, "the map"}}).empty())
        return refuse(options.sortie, "is the map, expected another path for the preview");
    // Hidden layers are removed by name before loading, so every layer sharing a repeated name
    // goes, and a name that matches no layer is ignored.
    carte.calques.erase(std::remove_if(carte.calques.begin(), carte.calques.end(),
                                       [&](const CalqueCarte& c) {
                                           return std::find(options.calques_caches.begin(),
                                                            options.calques_caches.end(),
                                                            c.nom) != options.calques_caches.end();
                                       }),
                        carte.calques.end());

    const std::string sans_affichage = raisonSansAffichage();
    if (!sans_affichage.empty())
        return refuse(fichier, sans_affichage + "; the image is drawn through OpenGL, run it under an X server");

    // The map, grown by how far its layers' offsets reach beyond it, as Tiled draws it into an image.
    const sf::Vector2f avant(carte.marge_avant), apres(carte.marge_apres);
    // Example: 20 x 15 tiles of 32 pixels, with a margin of 0 before and 16 after on x, gives a
    // width of 656 and a height of 480 when there is no y margin.
    const float largeur = static_cast<float>(carte.largeur * carte.taille_tuile.x) + avant.x + apres.x;
    const float hauteur = static_cast<float>(carte.hauteur * carte.taille_tuile.y) + avant.y + apres.y;
    // Rounded to whole pixels: at scale 0.5, a side of 656 becomes 328.
    const double cote_x = std::round(largeur * options.echelle), cote_y = std::round(hauteur * options.echelle);
    const double maximum = sf::Texture::getMaximumSize();
    // A single test covers both bounds, before any OpenGL resource is made.
    if (cote_x > maximum || cote_y > maximum || cote_x < 1.0 || cote_y < 1.0)
        return refuse(fichier, "the preview would be " + std::to_string(static_cast<long long>(cote_x)) + " x " +
                                   std::to_string(static_cast<long long>(cote_y)) +
                                   " pixels, expected 1 to sf::Texture::getMaximumSize() (" +
                                   std::to_string(static_cast<long long>(maximum)) + ") per side; try another --scale");

    RenduCarte rendu;
    // Parallax layers in place, as Tiled draws a map into an image.
    rendu.appliqueParallaxe(false);
    // The notices from reading were already printed, and clearing them stops a failed load from
    // printing them twice.
    avis.clear();
    if (!rendu.charge(carte, avis)) {
        ecritAvis(avis);
        return refuse(fichier, "the game refuses this map, no preview written");
    }
    sf::RenderTexture cible;
    if (!cible.create(static_cast<unsigned int>(cote_x), static_cast<unsigned int>(cote_y)))
        return refuse(fichier, "cannot make an image of that size to draw into; try a smaller --scale");
    cible.clear(sf::Color::Black);
    // The view starts at minus the front margins, so the map's origin lands that many pixels into
    // the image, and it spans the grown size that the texture stretches to its scaled sides.
    cible.setView(sf::View(sf::FloatRect(-avant.x, -avant.y, largeur, hauteur)));
    rendu.dessine(cible);
    if (!options.sans_marques) {
        // The level the game plays: cells of 48 x 48 world pixels, the hero's start where the map puts him.
        const float cote = static_cast<float>(demarrage::cote_heros);
        const Plateau plateau = plateauCalcule(cote, cote, static_cast<int>(carte.largeur),
                                               static_cast<int>(carte.hauteur), carte.presences);
        const Accessibilite analyse = analyseAccessibilite(plateau, false, carte.depart);
        const float tw = static_cast<float>(carte.taille_tuile.x), th = static_cast<float>(carte.taille_tuile.y);
        // The start's range runs from its truncated cell to ceil(coordinate + 1) - 1. For x = 3
        // that is 3 to 3, and for x = 3.5 it is 3 to 4, so a start between cells covers both of
        // them.
        const PlageCases depart{static_cast<int>(carte.depart.x), static_cast<int>(carte.depart.y),
                                static_cast<int>(std::ceil(carte.depart.x + 1.f)) - 1,
                                static_cast<int>(std::ceil(carte.depart.y + 1.f)) - 1};
        // The start's frame is one tile in size, placed at the start's position in map pixels.
        dessineMarques(cible, carte.largeur, carte.hauteur, tw, th, carte.presences, &analyse, depart,
                       sf::FloatRect(carte.depart.x * tw, carte.depart.y * th, tw, th));
    }
    cible.display();

    const sf::Image dessin = cible.getTexture().copyToImage();
    // SFML is muted only around the save; creation and drawing above leave sf::err() as it was.
    std::streambuf* const tampon_sfml = sf::err().rdbuf(nullptr);
    const std::string echec =
        ecritEnEntier(options.sortie, [&dessin](const std::string& temporaire) { return dessin.saveToFile(temporaire); });
    sf::err().rdbuf(tampon_sfml);
    if (!echec.empty()) {
        std::cerr << "orpa-niveau: " << echec << ", expected a writable path ending in .png" << std::endl;
        return statut_outil::refus;
    }
    // The scale prints in the default stream format, matching the summary of a text level.
    std::cout << options.sortie << ": " << dessin.getSize().x << " x " << dessin.getSize().y << " pixels, " << fichier
              << " at scale " << options.echelle << std::endl;
    return statut_outil::ok;
}
