// `orpa-niveau check MAP`: a Tiled map read as the game reads it, what it does not draw yet, its obstacles, and
// where the hero can go on the level the game plays from it.

#include "Commandes.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <iostream>

#include "Accessibilite.hpp"
#include "Demarrage.hpp"
#include "LectureCarte.hpp"
#include "ObstaclesCarte.hpp"
#include "RapportNiveau.hpp"
#include "Regles.hpp"
#include "TexteNiveau.hpp"

namespace {

using texte_niveau::compte;
using texte_niveau::texte;

// 2, 2.25, 2.5: a position on the hero's quarter lattice.
std::string nombre(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// The cells whose raisons match `garde`, as entries x + W * y.
template <typename Garde>
std::vector<std::int64_t> casesOu(const Carte& carte, Garde garde) {
    std::vector<std::int64_t> cases;
    for (std::size_t k = 0; k < carte.raisons.size(); ++k)
        if (garde(carte.raisons[k], carte.presences[k]))
            cases.push_back(static_cast<std::int64_t>(k));
    return cases;
}

// What the map's obstacles say that its author may not mean: a blocking tile shown on a free cell, and a cell
// that only the layer obstacles blocks while its drawn tiles block nothing.
void avertissementsObstacles(const Carte& carte, std::vector<ProblemeNiveau>& problemes) {
    const std::int64_t W = carte.largeur;
    const std::vector<std::int64_t> libres = casesOu(carte, [](std::uint8_t r, bool bloquee) {
        return !bloquee && (r & raison_obstacle::montre_bloquante);
    });
    if (!libres.empty())
        problemes.push_back(texte_niveau::avertissement(
            0, "obstacles",
            compte(static_cast<std::int64_t>(libres.size()), "free cell") + " showing a tile that blocks: " +
                listeCases(libres, W) + "; its shape or offset covers other cells, expected it to block where it is shown"));
    const std::vector<std::int64_t> murs = casesOu(carte, [](std::uint8_t r, bool) {
        return (r & raison_obstacle::sources) == raison_obstacle::calque_obstacles &&
               !(r & raison_obstacle::montre_bloquante);
    });
    if (!murs.empty())
        problemes.push_back(texte_niveau::avertissement(
            0, "layer \"obstacles\"",
            compte(static_cast<std::int64_t>(murs.size()), "cell") + " blocked only by this layer while the tiles drawn there block nothing: " +
                listeCases(murs, W) + "; an invisible wall, expected a tile there that shows the obstacle, or the cell freed"));
}

// What the analysis warns about on a map, whose cells the game shows 48 x 48, from the hero's start.
std::vector<ProblemeNiveau> avertissementsCarte(const Carte& carte, const Accessibilite& analyse, const Bilan& bilan) {
    std::vector<ProblemeNiveau> problemes;
    const std::int64_t W = carte.largeur;
    avertissementsObstacles(carte, problemes);
    const long long bloquee = caseBloqueeAuDepart(carte);
    if (bloquee >= 0)
        problemes.push_back(avisDepartBloque(carte, bloquee, false).probleme);
    if (analyse.immobile)
        problemes.push_back(texte_niveau::avertissement(
            0, "hero start", "the hero cannot move at all: every step from his start is refused, expected a way out"));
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

// "12 by tile properties, 0 by layer properties, 0 by tile collision shapes, 40 by collision objects, 3 by the
// layer obstacles".
std::string parSource(const Carte& carte) {
    const struct {
        std::uint8_t bit;
        const char* nom;
    } sources[] = {{raison_obstacle::propriete, "by tile properties"},
                   {raison_obstacle::calque_propriete, "by layer properties"},
                   {raison_obstacle::forme_tuile, "by tile collision shapes"},
                   {raison_obstacle::calque_objets, "by collision objects"},
                   {raison_obstacle::calque_obstacles, "by the layer obstacles"}};
    std::string texte_sources;
    for (const auto& s : sources) {
        const std::int64_t n = std::count_if(carte.raisons.begin(), carte.raisons.end(),
                                             [&](std::uint8_t r) { return (r & s.bit) != 0; });
        texte_sources += (texte_sources.empty() ? "" : ", ") + texte(n) + " " + s.nom;
    }
    return texte_sources;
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
                                      raisonImageIllisible(t.image)));
            lue = false;
        }
    for (const AvisTiled& a : avis)
        std::cout << formateProbleme(affichable(a.fichier), a.probleme) << "\n";
    if (!lue)
        return statut_outil::refus;

    const float cote = static_cast<float>(demarrage::cote_heros);
    const Plateau plateau =
        plateauCalcule(cote, cote, static_cast<int>(carte.largeur), static_cast<int>(carte.hauteur), carte.presences);
    const Accessibilite analyse = analyseAccessibilite(plateau, false, carte.depart);
    const PlageCases depart{static_cast<int>(carte.depart.x), static_cast<int>(carte.depart.y),
                            static_cast<int>(std::ceil(carte.depart.x + 1.f)) - 1,
                            static_cast<int>(std::ceil(carte.depart.y + 1.f)) - 1};
    const Bilan bilan = bilanAccessibilite(carte.largeur, carte.hauteur, depart, carte.presences, analyse);
    const std::vector<ProblemeNiveau> problemes = avertissementsCarte(carte, analyse, bilan);
    ecritProblemes(std::cout, fichier, problemes);

    const std::int64_t W = carte.largeur, H = carte.hauteur;
    const std::int64_t tw = carte.taille_tuile.x, th = carte.taille_tuile.y;
    const std::int64_t bloquees = std::count(carte.presences.begin(), carte.presences.end(), true);
    std::cout << fichier << ": " << W << " x " << H << " cells, " << W * tw << " x " << H * th << " pixels, tiles of "
              << tw << " x " << th << " pixels shown 48 x 48, "
              << compte(static_cast<std::int64_t>(carte.tilesets.size()), "tileset") << ", "
              << compte(static_cast<std::int64_t>(carte.calques.size()), "layer") << " drawn, "
              << compte(bloquees, "blocked cell") << " (" << parSource(carte) << "), hero start "
              << (carte.a_depart ? "at cell (" + nombre(carte.depart.x) + ", " + nombre(carte.depart.y) + ") from object " + cite(carte.nom_depart)
                                 : std::string("cell (1, 1)"))
              << (caseBloqueeAuDepart(carte) >= 0 ? " blocked" : " free") << ", " << resumeAccessibilite(bilan)
              << std::endl;
    // A start the author placed on a blocked cell is refused by the game, so by a strict check too.
    if (strict && carte.a_depart && caseBloqueeAuDepart(carte) >= 0)
        return statut_outil::refus;
    const bool avertie = !problemes.empty() ||
                         std::any_of(avis.begin(), avis.end(), [](const AvisTiled& a) { return a.probleme.avertissement; });
    return strict && avertie ? statut_outil::refus : statut_outil::ok;
}
