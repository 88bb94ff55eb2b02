#ifndef ORPA_OUTIL_COMMANDES_HPP
#define ORPA_OUTIL_COMMANDES_HPP

// The level tool's subcommands, each with what its command line gave it and its help text; the
// command line itself is read in orpa_niveau.cpp. Each returns the tool's exit status.

#include <SFML/System/Vector2.hpp>
#include <iosfwd>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "ValideNiveau.hpp"

/// Exit statuses of the tool.
namespace statut_outil {
constexpr int ok = 0;    ///< the level is playable, the file written
constexpr int refus = 1; ///< the level is refused, or a file cannot be read or written
constexpr int usage = 2; ///< a command line that cannot be understood
} // namespace statut_outil

/// Reads the level `fichier` into `carte` as the game does, without the loader's line on standard output
/// for a file it cannot open: the report says that in its own words.
void litNiveau(ArrayMap& carte, const std::string& fichier);

/// Writes each of `problemes` of the level `fichier` on a line of its own to `flux`; a kind of warning that
/// comes more than three times is summed up in one line.
void ecritProblemes(std::ostream& flux, const std::string& fichier, const std::vector<ProblemeNiveau>& problemes);

/// Writes "orpa-niveau: <fichier>: <raison>" on standard error and returns the status of a refusal.
int refuse(const std::string& fichier, const std::string& raison);

/// Writes `texte` byte for byte as the whole file `chemin`; false when it cannot.
bool ecritTexte(const std::string& chemin, const std::string& texte);

/// The tool's usage, a line for each command as that command's own usage gives it, and the help that --help
/// shows below it.
extern const char* const aide_outil;
extern const char* const usage_outil;

/// `check [--strict] FILE...`: lists every problem of each level, and describes in one line each that the
/// game plays.
struct OptionsCheck {
    std::vector<std::string> fichiers;
    bool strict = false; ///< warnings count as refusals in the exit status
};
extern const char* const aide_check;
extern const char* const usage_check;
int commandeCheck(const OptionsCheck& options);

/// check for one Tiled map `fichier`: its refusals and warnings, then its summary; returns its status.
int commandeCheckCarte(const std::string& fichier, bool strict);

/// The size of the tileset image of the level read into `carte`, as the game's checks take it: 0 x 0 when the
/// level file could not be read or the image cannot be.
sf::Vector2u tailleTileset(const ArrayMap& carte);

/// What check prints about the level `fichier`, already read into `carte`, from `problemes`, its report
/// (rapportNiveau) with its tileset image of `image` pixels (tailleTileset): its problems, its summary when the
/// game plays it; returns its status.
int rapporteNiveau(const std::string& fichier, const ArrayMap& carte, sf::Vector2u image,
                   std::vector<ProblemeNiveau> problemes, bool strict);

/// `preview FILE OUT.png [--scale S] [--no-marks] [--hide-layer NAME]...`: draws the whole level into a PNG image.
struct OptionsPreview {
    std::string fichier;
    std::string sortie;
    double echelle = 1.0;
    bool sans_marques = false;                ///< the level's pixels alone, for a comparison with Tiled's own drawing
    std::vector<std::string> calques_caches; ///< a map's layers left out, by name
};
extern const char* const aide_preview;
extern const char* const usage_preview;
int commandePreview(const OptionsPreview& options);

/// The same for a Tiled map, drawn as the game draws it, at scale 1 in the map's own pixels.
int commandePreviewCarte(const OptionsPreview& options);

/// `export LEVEL MAP`: writes the level as a map of the Tiled map editor (.tmx or .tmj), with its obstacle
/// tile beside it.
struct OptionsExport {
    std::string niveau;
    std::string carte;
    bool force = false; ///< replace a map that holds what a level cannot hold
};
extern const char* const aide_export;
extern const char* const usage_export;
int commandeExport(const OptionsExport& options);

/// `import MAP LEVEL`: writes the level a Tiled map describes, then checks it as `check` does.
struct OptionsImport {
    std::string carte;
    std::string niveau;
};
extern const char* const aide_import;
extern const char* const usage_import;
int commandeImport(const OptionsImport& options);

#endif
