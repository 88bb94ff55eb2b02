// `orpa-niveau check`: the level read exactly as the game reads it, and every problem in it.

#include "Commandes.hpp"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "Accessibilite.hpp"
#include "ArrayMap.hpp"
#include "CatalogueTiled.hpp"
#include "LectureCarte.hpp"
#include "RapportNiveau.hpp"
#include "ValideNiveau.hpp"

// Only the one-line usage; the full help below repeats it as its first line.
const char* const usage_check = "usage: orpa-niveau check [--strict] FILE...";

const char* const aide_check = R"(usage: orpa-niveau check [--strict] FILE...

Reads each level FILE as the game would and prints every problem found, one a line: "FILE:LINE:
where: what is wrong, expected what". Lines count from 1 as editors show them; rows, columns and
cells count from 0. For a level the game plays, one more line describes it: size in cells and
pixels, tile size, tileset, number of blocked cells, whether the hero's start cell is free, and
how many of the free cells inside the outer ring the hero can reach.

Warnings, marked "warning:", are what the game plays through but is rarely meant: rows whose
length differs from W (later cells shift), lines and header fields the game ignores, a presence
row ending with "|", tile numbers outside the tileset image, the hero starting on a blocked cell;
and, from every position the hero's steps can reach, found with the game's own movement rules:
free cells inside the outer ring that he can never reach, blocked cells that his bounds enter
(tiles smaller than his 48 x 48 box let him over obstacles), and a hero who cannot move at all;
free cells whose tile the tileset's catalogue for Tiled (the .tsx file of the image's name beside
it) marks bloque. A kind of warning that comes more than three times is summed up in one line with
its count and first places.

  --strict   warnings count as problems in the exit status: for level packs checked in CI

FILE may be a Tiled map (.tmx, .tmj or .json): it is read as the game reads it, and the report is
that of the level the game plays from it, each of its tiles a cell of 48 x 48 pixels of the world.
Its warnings also name what the game does not draw of it yet. A cell is blocked when a drawn tile
whose bool property bloque, or a property the map's string property orpa.bloque names
("collides,solid"), is true covers it; or any tile of a tile layer, shown or hidden, on which, or
on whose group, such a named property is true; or a tile's collision shape; or a shape on an object
layer named obstacles or collision(s); or any tile on the layer "obstacles". The summary counts the
cells of each. The hero starts on the object named depart, or one that the map's string property
orpa.depart names ("Spawn Point"), else on cell (1, 1).

Exit status: 0 when the game plays every level (without a warning, with --strict), 1 otherwise.
)";

// Prints `problemes` and, for a level the game plays, the accessibility and catalogue warnings and
// a one-line summary. It returns refus on any error, and under `strict` on any warning too.
int rapporteNiveau(const std::string& fichier, const ArrayMap& carte, sf::Vector2u image,
                   std::vector<ProblemeNiveau> problemes, bool strict) {
    // Accessibility needs a level the game plays, so a level with an error stops here: no analysis
    // and no summary line.
    if (contientErreur(problemes)) {
        ecritProblemes(std::cout, fichier, problemes);
        return statut_outil::refus;
    }
    // The presences are read once and shared by the analysis and its warnings, so both see the
    // same blocked cells.
    const std::vector<bool> presences = carte.getPresences();
    const Accessibilite analyse = analyseAccessibilite(carte, presences);
    const std::vector<ProblemeNiveau> acces = avertissementsAccessibilite(carte, presences, analyse);
    problemes.insert(problemes.end(), acces.begin(), acces.end());
    const std::vector<ProblemeNiveau> catalogue = avertissementsCatalogue(carte);
    problemes.insert(problemes.end(), catalogue.begin(), catalogue.end());
    // A stable sort puts every message in file order. Messages on the same line keep their order,
    // so the level's own checks stay before the accessibility and catalogue warnings added after
    // them.
    std::stable_sort(problemes.begin(), problemes.end(),
                     [](const ProblemeNiveau& a, const ProblemeNiveau& b) { return a.ligne < b.ligne; });
    ecritProblemes(std::cout, fichier, problemes);
    // The summary is given the analysis already run, so the counts it prints match the warnings
    // above.
    std::cout << resumeNiveau(fichier, carte, image, &analyse) << std::endl;
    // Errors returned earlier, so whatever is left here is a warning, and `strict` alone decides
    // whether warnings refuse.
    return strict && !problemes.empty() ? statut_outil::refus : statut_outil::ok;
}

// The status is the worst over all files: one refused file among ten makes the whole run exit 1,
// as the help says.
int commandeCheck(const OptionsCheck& options) {
    int statut = statut_outil::ok;
    for (const std::string& fichier : options.fichiers) {
        // A Tiled map has its own reading and report, so it never reaches the text-level path
        // below.
        if (estCarteTiled(fichier)) {
            statut = std::max(statut, commandeCheckCarte(fichier, options.strict));
            continue;
        }
        ArrayMap carte;
        litNiveau(carte, fichier);
        const sf::Vector2u image = tailleTileset(carte);
        // `rapportNiveau(carte, image)` gives the game's checks of the level and its image;
        // `rapporteNiveau` then adds the rest and prints.
        statut = std::max(statut, rapporteNiveau(fichier, carte, image, rapportNiveau(carte, image), options.strict));
    }
    return statut;
}
