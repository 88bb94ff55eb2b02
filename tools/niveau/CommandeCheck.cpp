// `orpa-niveau check`: the level read exactly as the game reads it, and every problem in it.

#include "Commandes.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "CatalogueTiled.hpp"
#include "Demarrage.hpp"
#include "RapportNiveau.hpp"
#include "ValideNiveau.hpp"

const char* const usage_check = "usage: orpa-niveau check FILE";

const char* const aide_check = R"(usage: orpa-niveau check FILE

Reads the level FILE as the game would and prints either one line that describes it (size in cells
and pixels, tile size, tileset, number of blocked cells, whether the hero's start cell is free) or
every problem found, one a line: "FILE:LINE: where: what is wrong, expected what". Lines count from
1 as editors show them; rows, columns and cells count from 0.

Warnings, marked "warning:", are quirks that the game plays through but that are rarely meant: rows
whose length differs from W (later cells shift), lines and header fields the game ignores, a
presence row ending with "|", tile numbers outside the tileset image, the hero starting on a
blocked cell, free cells whose tile the tileset's catalogue for Tiled (the .tsx file of the image's
name beside it) marks bloque. They do not change the exit status.

Exit status: 0 when the game plays the level, 1 when it refuses it.
)";

int commandeCheck(const OptionsCheck& options) {
    const std::string& fichier = options.fichier;
    ArrayMap carte;
    litNiveau(carte, fichier);
    const sf::Vector2u image = carte.estOuvert() ? tailleImage(carte.m_chemin_tileset) : sf::Vector2u(0, 0);
    std::vector<ProblemeNiveau> problemes = rapportNiveau(carte, image);
    const std::vector<ProblemeNiveau> catalogue = avertissementsCatalogue(carte);
    problemes.insert(problemes.end(), catalogue.begin(), catalogue.end());
    ecritProblemes(std::cout, fichier, problemes);
    if (contientErreur(problemes))
        return statut_outil::refus;
    std::cout << resumeNiveau(fichier, carte, image) << std::endl;
    return statut_outil::ok;
}
