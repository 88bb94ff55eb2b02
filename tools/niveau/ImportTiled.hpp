#ifndef ORPA_OUTIL_IMPORTTILED_HPP
#define ORPA_OUTIL_IMPORTTILED_HPP

// A Tiled map turned into an Orpa level: which layer holds the tiles and which the obstacles, which
// tileset is the art, and everything about a map that the game could not show as Tiled shows it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CarteTiled.hpp"
#include "EcritureSure.hpp"
#include "FichierTiled.hpp"

/// Reads the whole file `chemin` into `contenu`; returns false with the reason in `erreur` otherwise.
using LecteurFichier = std::function<bool(const std::string& chemin, std::string& contenu, std::string& erreur)>;


/// The level a map describes.
struct NiveauImporte {
    std::string chemin_tileset; ///< for the header: orpa.tileset, or the art image as seen from the game's folder
    int largeur_tuile = 0, hauteur_tuile = 0;
    int largeur = 0, hauteur = 0;
    std::vector<int> tuiles;    ///< W x H tile numbers, row by row from the top
    std::vector<bool> bloquees; ///< W x H presence entries: true where the hero is blocked
    std::vector<FichierLu> lus; ///< the files it was read from: the map, the art tileset's file and image
    int ligne_carte = 0;        ///< the line of the map element, where the header's values come from
    std::string fichier_image;  ///< the file that names the art image, and the line where it does
    int ligne_image = 0;
};

/// Turns the map `texte`, the content of the file `fichier` (TMX when it starts with "<", else TMJ), into
/// `niveau`, a level to be played by the game started in `dossier_jeu` (see dossierDeJeu), from which its
/// tileset path is written and orpa.tileset read. External tilesets are read through `lit`, relative to the
/// map's folder. Appends to `avis` every refusal and warning, in the order met, and returns false when there
/// is a refusal: then `niveau` is not to be used. Sizes are checked before any layer is decoded.
bool importeCarte(const std::string& texte, const std::string& fichier, const LecteurFichier& lit,
                  const std::string& dossier_jeu, NiveauImporte& niveau, std::vector<AvisTiled>& avis);

/// The level file of `niveau`, as the game reads it: the header, H tile rows and H presence rows of 0 and 1,
/// fields separated by "|", every line ending with a line feed.
std::string texteNiveau(const NiveauImporte& niveau);

/// The path of `chemin` as seen from the folder `dossier`: relative where it can be, without "." or "..",
/// in the way Tiled writes paths.
std::string cheminVu(const std::string& chemin, const std::string& dossier);

#endif
