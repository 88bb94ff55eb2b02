// `orpa-niveau check MAP`: a Tiled map read as the game reads it, what it does not draw yet, its obstacles, and
// where the hero can go on the level the game plays from it.

#include "Commandes.hpp"

#include <algorithm>
#include <iostream>

#include "Accessibilite.hpp"
#include "Demarrage.hpp"
#include "LectureCarte.hpp"
#include "RapportNiveau.hpp"
#include "Regles.hpp"
#include "TexteNiveau.hpp"

namespace {

using texte_niveau::compte;
using texte_niveau::texte;

// What the analysis warns about on a map, whose cells the game shows 48 x 48 with the hero's start on (1, 1).
std::vector<ProblemeNiveau> avertissementsCarte(const Carte& carte, const Accessibilite& analyse, const Bilan& bilan) {
    std::vector<ProblemeNiveau> problemes;
    const std::int64_t W = carte.largeur;
    if (carte.presences[1 + carte.largeur])
        problemes.push_back(texte_niveau::avertissement(
            0, "cell (1, 1)", "blocked, and the hero starts on it, expected a free cell"));
    if (analyse.immobile)
        problemes.push_back(texte_niveau::avertissement(
            0, "hero start", "the hero cannot move at all: every step from cell (1, 1) is refused, expected a way out"));
    if (!bilan.hors_d_atteinte.empty())
        problemes.push_back(texte_niveau::avertissement(
            0, "unreachable cells",
            compte(static_cast<std::int64_t>(bilan.hors_d_atteinte.size()), "free cell") +
                " inside the outer ring that the hero never reaches from his start: " +
                listeCases(bilan.hors_d_atteinte, W) +
                "; expected a way to every free cell, or the cells blocked if nobody is to stand there"));
    if (!bilan.entrees.empty())
        problemes.push_back(texte_niveau::avertissement(
            0, "blocked cells entered",
            compte(static_cast<std::int64_t>(bilan.entrees.size()), "blocked cell") +
                " that the hero's bounds enter at positions he reaches: " + listeCases(bilan.entrees, W) +
                "; the game lets the hero on where his box already overlaps the cells ahead, expected obstacles "
                "that hold him"));
    return problemes;
}

} // namespace

int commandeCheckCarte(const std::string& fichier, bool strict) {
    Carte carte;
    std::vector<AvisTiled> avis;
    bool lue = litCarte(fichier, carte, avis);
    // The images, as the game will load them, without a display.
    for (const TilesetCarte& t : carte.tilesets)
        if (lue && tailleImage(t.image) == sf::Vector2u(0, 0)) {
            avis.push_back(refusTiled(fichier, 0, "tileset image",
                                      cite(t.image) + " cannot be loaded, expected an image file that SFML reads"));
            lue = false;
        }
    for (const AvisTiled& a : avis)
        std::cout << formateProbleme(affichable(a.fichier), a.probleme) << "\n";
    if (!lue)
        return statut_outil::refus;

    const float cote = static_cast<float>(demarrage::cote_heros);
    const Plateau plateau =
        plateauCalcule(cote, cote, static_cast<int>(carte.largeur), static_cast<int>(carte.hauteur), carte.presences);
    const Accessibilite analyse = analyseAccessibilite(plateau);
    const Bilan bilan = bilanAccessibilite(carte.largeur, carte.hauteur, PlageCases{1, 1, 1, 1}, carte.presences, analyse);
    const std::vector<ProblemeNiveau> problemes = avertissementsCarte(carte, analyse, bilan);
    ecritProblemes(std::cout, fichier, problemes);

    const std::int64_t W = carte.largeur, H = carte.hauteur;
    const std::int64_t tw = carte.taille_tuile.x, th = carte.taille_tuile.y;
    const std::int64_t bloquees = std::count(carte.presences.begin(), carte.presences.end(), true);
    std::cout << fichier << ": " << W << " x " << H << " cells, " << W * tw << " x " << H * th << " pixels, tiles of "
              << tw << " x " << th << " pixels shown 48 x 48, "
              << compte(static_cast<std::int64_t>(carte.tilesets.size()), "tileset") << ", "
              << compte(static_cast<std::int64_t>(carte.calques.size()), "layer") << " drawn, "
              << compte(bloquees, "blocked cell") << ", hero start cell (1, 1) "
              << (carte.presences[1 + carte.largeur] ? "blocked" : "free") << ", " << resumeAccessibilite(bilan)
              << std::endl;
    const bool avertie = !problemes.empty() ||
                         std::any_of(avis.begin(), avis.end(), [](const AvisTiled& a) { return a.probleme.avertissement; });
    return strict && avertie ? statut_outil::refus : statut_outil::ok;
}
