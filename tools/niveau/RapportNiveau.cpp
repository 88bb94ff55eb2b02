/*
 * Builds the level tool's report on a loaded level. It takes the game's own checks from
 * verifieNiveau and verifieTileset, adds warnings about quirks the game plays through silently,
 * and sorts the merged list by file line. Every check first reads the header through litEntete and
 * stops when the tile or level sizes are out of range, so rows are never indexed against a W and H
 * that fail those checks. Entries are traced back to file lines with origines and ligneDePresence,
 * because the loader reads a block's fields in file order whatever each line's length. The
 * reachability functions turn an Accessibilite into a Bilan, then into a one-line summary and
 * warnings.
 */
#include "RapportNiveau.hpp"

#include "TexteNiveau.hpp"

#include <algorithm>
#include <cstdint>

namespace {

// Held as a 64-bit value so that sums and comparisons with tile sizes and pixel positions below
// stay in std::int64_t.
const std::int64_t cote_heros = static_cast<std::int64_t>(demarrage::cote_heros);

using texte_niveau::avertissement;
using texte_niveau::cellule;
using texte_niveau::compte;
using texte_niveau::texte;

// The header values the warnings below need, or nothing when they cannot be trusted: then the game's
// own checks have already refused the header, and reading rows against it would only add noise.
struct Entete {
    // W and H count cells; tw and th are pixels, truncated from the header's floats once those are
    // known to lie between 1 and taille_tile_max.
    std::int64_t W, H, tw, th;
};

// Fails on a closed or empty map, on a tile size outside 1 to taille_tile_max, and on a level with
// no row, no column or more than cases_max cells. Because the tile test is negated, a NaN size
// also fails it. `entete` may already be written when this fails.
bool litEntete(const ArrayMap& carte, Entete& entete) {
    if (!carte.estOuvert() || carte.getNombreLignes() == 0)
        return false;
    const float tw = carte.m_largeur_tile;
    const float th = carte.m_hauteur_tile;
    const float max = static_cast<float>(limites_niveau::taille_tile_max);
    if (!(tw >= 1.f && tw <= max && th >= 1.f && th <= max))
        return false;
    entete = Entete{carte.m_largeur_map_en_tiles, carte.m_hauteur_map_en_tiles, static_cast<std::int64_t>(tw),
                    static_cast<std::int64_t>(th)};
    return entete.W >= 1 && entete.H >= 1 && entete.W * entete.H <= limites_niveau::cases_max;
}

void verifieChampsEntete(const ArrayMap& carte, std::vector<ProblemeNiveau>& problemes) {
    if (carte.getNombreLignes() == 0)
        return;
    const int nombre = carte.getChampsParLigne()[0];
    if (nombre > 5)
        problemes.push_back(avertissement(
            1, "header", compte(nombre, "field") + ", expected 5; the game ignores the last " + texte(nombre - 5)));
}

void verifieFinsDeLigne(const ArrayMap& carte, const Entete& e, std::vector<ProblemeNiveau>& problemes) {
    const std::vector<int>& champs = carte.getChampsParLigne();
    const std::vector<bool>& fins = carte.getFinsParSeparateur();
    const std::int64_t lignes = static_cast<std::int64_t>(champs.size());
    // Rows past the H-th presence row are already reported as lines the game never reads.
    for (std::int64_t y = 0; y < e.H && e.H + 1 + y < lignes; ++y) {
        const std::size_t l = static_cast<std::size_t>(e.H + 1 + y);
        if (!fins[l])
            continue;
        std::string message = "ends with \"|\": its empty last field ";
        // With exactly W fields, the trailing empty field is the row's last cell. Otherwise it is
        // an extra entry that shifts every later entry, which the message mentions only when more
        // lines follow.
        if (champs[l] == e.W)
            message += "is " + cellule(e.W - 1, y) + ", which reads as blocked, expected 0 or 1 after the last \"|\"";
        else if (static_cast<std::int64_t>(l) + 1 < lignes)
            message += "is one more entry, read as blocked, and every later presence entry moves one place on, "
                       "expected no \"|\" after the last field";
        else
            message += "is one more entry, read as blocked, expected no \"|\" after the last field";
        // Loader lines count from 0, so l + 1 gives the file's line.
        problemes.push_back(avertissement(static_cast<std::int64_t>(l) + 1, "presence row " + texte(y), message,
                                          "presence rows ending with \"|\""));
    }
}

void verifieNumeros(const ArrayMap& carte, const Entete& e, sf::Vector2u taille_image,
                    std::vector<ProblemeNiveau>& problemes) {
    // The tile grid's own layout: C tiles per row, partial tiles at the right edge never used; rows
    // that the image holds in full. An image without one full tile has its own message already.
    const std::int64_t C = taille_image.x / e.tw;
    const std::int64_t R = taille_image.y / e.th;
    if (C < 1 || R < 1)
        return;
    const std::int64_t dernier = C * R - 1;
    const std::vector<int> level = carte.getLevel();
    const std::size_t cases = static_cast<std::size_t>(e.W * e.H);
    // Only entries the file actually gave, and at most W * H of them, get an origin, so k stays
    // below level.size() in the loop.
    const std::vector<Origine> lieux = origines(carte, 1, e.H, std::min(level.size(), cases));
    const std::string tileset = "\"" + carte.m_chemin_tileset + "\" holds " + texte(C) + " x " + texte(R) +
                                " tiles of " + texte(e.tw) + " x " + texte(e.th) + " pixels";
    for (std::size_t k = 0; k < lieux.size(); ++k) {
        const std::int64_t n = level[k];
        if (n >= 0 && n <= dernier)
            continue;
        // The cell named is where entry k lands in the grid, while the line comes from the entry's
        // origin. The two can differ when tile rows hold more or fewer than W fields.
        const std::int64_t x = static_cast<std::int64_t>(k) % e.W;
        const std::int64_t y = static_cast<std::int64_t>(k) / e.W;
        problemes.push_back(avertissement(lieux[k].ligne + 1, cellule(x, y),
                                          "tile number " + texte(n) + " is not in the tileset, expected 0 to " +
                                              texte(dernier) + " (" + tileset +
                                              "); the cell shows pixels from outside the image",
                                          "tile numbers not in the tileset"));
    }
}

void verifieDepart(const ArrayMap& carte, const Entete& e, std::vector<ProblemeNiveau>& problemes) {
    // The range is empty only when the header is unusable or the start lies past the grid; in both
    // cases there is nothing to test.
    const PlageCases depart = casesDepartHeros(carte);
    if (depart.vide())
        return;
    const std::vector<bool> presences = carte.getPresences();
    const std::size_t cases = static_cast<std::size_t>(e.W * e.H);
    const std::vector<Origine> lieux =
        origines(carte, e.H + 1, carte.getNombreLignes() - 1, std::min(presences.size(), cases));
    const std::string boite = texte(cote_heros) + " x " + texte(cote_heros) + " box at pixel (" +
                              texte(static_cast<std::int64_t>(demarrage::depart_heros)) + ", " +
                              texte(static_cast<std::int64_t>(demarrage::depart_heros)) + ")";
    for (int y = depart.y0; y <= depart.y1; ++y) {
        for (int x = depart.x0; x <= depart.x1; ++x) {
            const std::size_t k = static_cast<std::size_t>(x + e.W * y);
            // Cells beyond the presence entries the file gave have no line to report, so they are
            // skipped.
            if (k >= lieux.size() || !presences[k])
                continue;
            problemes.push_back(
                avertissement(lieux[k].ligne + 1, cellule(x, y),
                              "blocked, and the hero starts on it (his " + boite + " covers it), expected a free cell",
                              "blocked cells under the hero's start"));
        }
    }
}


// The line of the file that holds presence entry k: the presence rows start after line H, and every line
// gives as many entries as it has fields, whatever W is.
std::int64_t ligneDePresence(const ArrayMap& carte, const Entete& e, std::int64_t k) {
    const std::vector<int>& champs = carte.getChampsParLigne();
    std::int64_t vus = 0;
    for (std::size_t l = static_cast<std::size_t>(e.H + 1); l < champs.size(); ++l) {
        vus += champs[l];
        if (vus > k)
            return static_cast<std::int64_t>(l) + 1;
    }
    return 0;
}

} // namespace

std::string listeCases(const std::vector<std::int64_t>& cases, std::int64_t W) {
    // At most the first 5 cells are written out; the full count is passed so the rest can be
    // summed up.
    const std::vector<std::int64_t> premieres(cases.begin(), cases.begin() + std::min<std::ptrdiff_t>(cases.size(), 5));
    return texte_niveau::listeCases(premieres, W, static_cast<std::int64_t>(cases.size()));
}

// Walks lines premiere to derniere, clipped to the lines the loader kept, and gives one Origine
// per field until `nombre` are collected. Lines of 3 and 2 fields with nombre 4 give (l, 0), (l,
// 1), (l, 2), (l + 1, 0). Fewer come back when the lines hold fewer fields.
std::vector<Origine> origines(const ArrayMap& carte, std::int64_t premiere, std::int64_t derniere, std::size_t nombre) {
    const std::vector<int>& champs = carte.getChampsParLigne();
    std::vector<Origine> resultat;
    resultat.reserve(nombre);
    for (std::int64_t l = premiere; l <= derniere && l < static_cast<std::int64_t>(champs.size()); ++l)
        for (int f = 0; f < champs[static_cast<std::size_t>(l)] && resultat.size() < nombre; ++f)
            resultat.push_back(Origine{l, f});
    return resultat;
}

PlageCases casesDepartHeros(const ArrayMap& carte) {
    Entete e{};
    // x1 < x0 makes this the empty block.
    if (!litEntete(carte, e))
        return PlageCases{0, 0, -1, -1};
    // Cell k spans k * tw to (k + 1) * tw; it meets the box [d, d + cote) with positive area when
    // k * tw < d + cote and (k + 1) * tw > d.
    const std::int64_t d = static_cast<std::int64_t>(demarrage::depart_heros);
    // fin is the box's last pixel, so its cell is fin / tw. Were the start at 40 and the side 16
    // with tiles of 32, fin would be 55 and both ends would fall in cell 1. A start at or past the
    // grid's edge gives x0 = W above x1 = W - 1, which is an empty block.
    const std::int64_t fin = d + cote_heros - 1;
    return PlageCases{static_cast<int>(std::min(d / e.tw, e.W)), static_cast<int>(std::min(d / e.th, e.H)),
                      static_cast<int>(std::min(fin / e.tw, e.W - 1)), static_cast<int>(std::min(fin / e.th, e.H - 1))};
}

std::vector<ProblemeNiveau> avertissementsAuteur(const ArrayMap& carte, sf::Vector2u taille_image) {
    std::vector<ProblemeNiveau> problemes;
    if (!carte.estOuvert())
        return problemes;
    verifieChampsEntete(carte, problemes);
    Entete e{};
    if (!litEntete(carte, e))
        return problemes;
    verifieFinsDeLigne(carte, e, problemes);
    verifieNumeros(carte, e, taille_image, problemes);
    verifieDepart(carte, e, problemes);
    return problemes;
}

std::vector<ProblemeNiveau> rapportNiveau(const ArrayMap& carte, sf::Vector2u taille_image) {
    std::vector<ProblemeNiveau> problemes = verifieNiveau(carte);
    // The tileset is only worth looking at once the header names one.
    if (carte.estOuvert() && carte.getNombreLignes() > 0 && !carte.m_chemin_tileset.empty()) {
        const std::vector<ProblemeNiveau> image = verifieTileset(carte, taille_image);
        problemes.insert(problemes.end(), image.begin(), image.end());
    }
    // Delegates to the overload below, which adds the author's warnings and sorts the list.
    return rapportNiveau(carte, taille_image, std::move(problemes));
}

std::vector<ProblemeNiveau> rapportNiveau(const ArrayMap& carte, sf::Vector2u taille_image,
                                          std::vector<ProblemeNiveau> du_jeu) {
    const std::vector<ProblemeNiveau> auteur = avertissementsAuteur(carte, taille_image);
    du_jeu.insert(du_jeu.end(), auteur.begin(), auteur.end());
    // stable_sort keeps the game's problems ahead of the author's warnings on the same line, and
    // each group in its own order.
    std::stable_sort(du_jeu.begin(), du_jeu.end(),
                     [](const ProblemeNiveau& a, const ProblemeNiveau& b) { return a.ligne < b.ligne; });
    return du_jeu;
}

// `presences` and a.cases must each hold at least W * H entries, indexed x + W * y. A blocked cell
// that the analysis marks as reached counts as entered unless it lies under the start. Free cells
// on the outer ring are left out of every count, but blocked cells on the ring are not.
Bilan bilanAccessibilite(std::int64_t W, std::int64_t H, const PlageCases& depart, const std::vector<bool>& presences,
                         const Accessibilite& a) {
    Bilan bilan;
    for (std::int64_t y = 0; y < H; ++y) {
        for (std::int64_t x = 0; x < W; ++x) {
            const std::int64_t k = x + W * y;
            const std::size_t i = static_cast<std::size_t>(k);
            const bool interieur = x > 0 && y > 0 && x < W - 1 && y < H - 1;
            if (presences[i]) {
                if (a.cases[i] && !depart.contient(x, y))
                    bilan.entrees.push_back(k);
            } else if (interieur) {
                ++bilan.libres;
                if (a.cases[i])
                    ++bilan.atteintes;
                else
                    bilan.hors_d_atteinte.push_back(k);
            }
        }
    }
    return bilan;
}

std::string resumeAccessibilite(const Bilan& bilan) {
    return "the hero reaches " + texte(bilan.atteintes) + " of the " + compte(bilan.libres, "free cell") +
           " inside the outer ring";
}

Bilan bilanAccessibilite(const ArrayMap& carte, const std::vector<bool>& presences, const Accessibilite& a) {
    return bilanAccessibilite(carte.m_largeur_map_en_tiles, carte.m_hauteur_map_en_tiles, casesDepartHeros(carte),
                              presences, a);
}

std::string resumeNiveau(const std::string& fichier, const ArrayMap& carte, sf::Vector2u taille_image,
                         const Accessibilite* analyse) {
    Entete e{};
    if (!litEntete(carte, e))
        return fichier + ": the header cannot be read";
    const std::vector<bool> presences = carte.getPresences();
    // Only the first W * H entries are counted, even when the file gave more.
    const std::size_t cases = std::min(presences.size(), static_cast<std::size_t>(e.W * e.H));
    const std::int64_t bloquees =
        std::count(presences.begin(), presences.begin() + static_cast<std::ptrdiff_t>(cases), true);

    const PlageCases depart = casesDepartHeros(carte);
    bool libre = true;
    for (int y = depart.y0; y <= depart.y1; ++y)
        for (int x = depart.x0; x <= depart.x1; ++x)
            libre = libre && static_cast<std::size_t>(x + e.W * y) < cases && !presences[x + e.W * y];
    const bool une_case = depart.x0 == depart.x1 && depart.y0 == depart.y1;
    const std::string coin = "(" + texte(depart.x0) + ", " + texte(depart.y0) + ")";
    const std::string depart_texte =
        une_case ? "hero start cell " + coin
                 : "hero start cells " + coin + " to (" + texte(depart.x1) + ", " + texte(depart.y1) + ")";

    // The image's tile counts use the same integer division as verifieNumeros. The reachability
    // part is added only when an analysis is given and it is exact.
    return fichier + ": " + texte(e.W) + " x " + texte(e.H) + " cells, " + texte(e.W * e.tw) + " x " +
           texte(e.H * e.th) + " pixels, tiles of " + texte(e.tw) + " x " + texte(e.th) + " pixels from \"" +
           carte.m_chemin_tileset + "\" (" + texte(taille_image.x / e.tw) + " x " + texte(taille_image.y / e.th) +
           " tiles), " + compte(bloquees, "blocked cell") + ", " + depart_texte + (libre ? " free" : " blocked") +
           (analyse && analyse->exacte ? ", " + resumeAccessibilite(bilanAccessibilite(carte, presences, *analyse))
                                       : "");
}

std::vector<ProblemeNiveau> avertissementsAccessibilite(const ArrayMap& carte, const std::vector<bool>& presences,
                                                        const Accessibilite& analyse) {
    std::vector<ProblemeNiveau> problemes;
    Entete e{};
    if (!litEntete(carte, e))
        return problemes;
    // An inexact analysis yields this single warning and stops here, since the remaining warnings
    // would rest on that analysis.
    if (!analyse.exacte) {
        problemes.push_back(avertissement(
            1, "reachability",
            "not analysed: with tiles of " + texte(e.tw) + " x " + texte(e.th) + " pixels on a level of " +
                texte(e.W * e.tw) + " x " + texte(e.H * e.th) +
                " pixels, some of the hero's positions cannot be held exactly in a float and the game's steps "
                "round, expected a tile size that is a multiple of 4 on levels this large"));
        return problemes;
    }
    const Bilan bilan = bilanAccessibilite(carte, presences, analyse);
    const std::string depart = "pixel (" + texte(static_cast<std::int64_t>(demarrage::depart_heros)) + ", " +
                               texte(static_cast<std::int64_t>(demarrage::depart_heros)) + ")";
    if (analyse.immobile)
        problemes.push_back(avertissement(1, "hero start",
                                          "the hero cannot move at all: every step from " + depart +
                                              " is refused, expected a way out of the start"));
    // The warning points at the presence line of the first unreachable cell, as found by
    // ligneDePresence, or at 0 when no entry holds it.
    if (!bilan.hors_d_atteinte.empty())
        problemes.push_back(
            avertissement(ligneDePresence(carte, e, bilan.hors_d_atteinte.front()), "unreachable cells",
                          compte(static_cast<std::int64_t>(bilan.hors_d_atteinte.size()), "free cell") +
                              " inside the outer ring that the hero never reaches from his start: " +
                              listeCases(bilan.hors_d_atteinte, e.W) +
                              "; expected a way to every free cell, or the cells blocked if nobody is to stand there"));
    if (!bilan.entrees.empty()) {
        // The explanation depends on whether either tile side is smaller than the hero's box side.
        const bool petites = e.tw < cote_heros || e.th < cote_heros;
        const std::string pourquoi =
            petites ? "tiles of " + texte(e.tw) + " x " + texte(e.th) + " pixels are smaller than the hero's " +
                          texte(cote_heros) + " x " + texte(cote_heros) +
                          " box, and the game tests only the cells that his edge is about to enter"
                    : "the game lets the hero on where his box already overlaps the cells ahead";
        problemes.push_back(avertissement(
            ligneDePresence(carte, e, bilan.entrees.front()), "blocked cells entered",
            compte(static_cast<std::int64_t>(bilan.entrees.size()), "blocked cell") +
                " that the hero's bounds enter at positions he reaches: " + listeCases(bilan.entrees, e.W) + "; " +
                pourquoi + ", expected obstacles that hold him"));
    }
    return problemes;
}
