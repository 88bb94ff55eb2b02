#ifndef ORPA_VALIDENIVEAU_HPP
#define ORPA_VALIDENIVEAU_HPP

#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "ConstantesHeros.hpp"
#include "LimitesNiveau.hpp"

/// One thing wrong with a level, told the way its author should read it.
struct ProblemeNiveau {
    int ligne;           ///< line of the level file, counted from 1 as an editor does; 0 when no line applies
    std::string lieu;    ///< what is concerned: "tile width", "cell (4, 2)", "presence row 3", ...
    std::string message; ///< what is wrong and what was expected, e.g. "0, expected 1 to 4096 pixels"
    bool avertissement;  ///< true when the game still plays the level, only maybe not as its author meant
    /// For a warning that may come many times (one a cell or a row): what they all are, for a report that
    /// sums them up in one line; empty for the others.
    std::string sorte = {};
};

/// Lists every problem of the level that `carte` read, in file order: errors that the game refuses to
/// start with, and warnings about quirks it plays through. Needs no image and no window.
std::vector<ProblemeNiveau> verifieNiveau(const ArrayMap& carte);

/// Lists the problems of the tileset image that the level's header names, given the image's size in
/// pixels; a size of 0 x 0 stands for an image that could not be loaded.
std::vector<ProblemeNiveau> verifieTileset(const ArrayMap& carte, sf::Vector2u taille_image);

/// Why the image at `chemin` (relative to the folder the program runs in) cannot be loaded: "\"art/a.png\" does
/// not exist, looked for in \"/home/me/jeu/art\"" when there is no such file, otherwise that SFML cannot read it.
std::string raisonImageIllisible(const std::string& chemin);

/// The game's checks of the level that `carte` read and, once it passes them, of its tileset image, whose
/// size is `taille_image` (0 x 0 for an image that cannot be loaded): everything the game may refuse a level
/// for before it starts, with the level's warnings.
std::vector<ProblemeNiveau> verifieNiveauEtTileset(const ArrayMap& carte, sf::Vector2u taille_image);

/// True when at least one of `problemes` is an error rather than a warning.
bool contientErreur(const std::vector<ProblemeNiveau>& problemes);

/// One line for the level file `fichier`: "<file>:<line>: <where>: <what is wrong>, expected <what>",
/// with "warning: " before <where> for a warning and no "<line>:" when no line applies.
std::string formateProbleme(const std::string& fichier, const ProblemeNiveau& probleme);

/// Writes the first error of `problemes`, formatted for `fichier`, as one line on `flux`, and returns
/// true; returns false, writing nothing, when there is no error. Warnings are never written here.
bool signalePremiereErreur(const std::vector<ProblemeNiveau>& problemes, const std::string& fichier,
                           std::ostream& flux);

/// The line that says the hero's sprite sheet at `chemin` cannot be loaded.
std::string messageFeuilleHeros(const std::string& chemin);

/// The line that says what is wrong with the hero's sprite sheet at `chemin`, whose size is `taille`
/// (0 x 0 for an image that cannot be loaded): too small for the 3 x 4 frames the hero is cut from.
/// Empty when the sheet is large enough.
std::string verifieFeuilleHeros(const std::string& chemin, sf::Vector2u taille);

/// The line the game adds on standard error when its level file `fichier` cannot be opened: the system's
/// reason for `erreur_systeme` and the folder `dossier` it was looked for in, since the game reads its
/// level relative to the folder it is started from.
std::string messageNiveauIntrouvable(const std::string& fichier, int erreur_systeme, const std::string& dossier);

#endif
