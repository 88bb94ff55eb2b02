// `orpa-niveau import`: the level a map of the Tiled map editor describes, written only when the game
// would play it, then checked as `check` checks a level.

#include "Commandes.hpp"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "Demarrage.hpp"
#include "DossierJeu.hpp"
#include "EcritureSure.hpp"
#include "ImportTiled.hpp"
#include "RapportNiveau.hpp"
#include "ValideNiveau.hpp"

const char* const usage_import = "usage: orpa-niveau import MAP LEVEL";

const char* const aide_import = R"(usage: orpa-niveau import MAP LEVEL

Writes the level file LEVEL from MAP, a map saved by the Tiled map editor (.tmx, .tmj or .json),
then checks LEVEL exactly as check does and prints the same report. The game reads a level's tileset
path from the folder it is started in, which must hold the hero's sheet tilesets/Pelmur.png: the path
is written from the nearest folder above LEVEL that holds tilesets/Pelmur.png (the folder that holds
map/ for a level in map/), or from the current folder when none does. An import run elsewhere is
warned about, naming the folder the level is to be played from.

  tiles      the tile layer named "tiles", or the only tile layer; every cell holds a tile, all from
             one tileset cut from one image in tiles of the map's size, no margin or spacing
  obstacles  a cell is blocked when the tile layer named "obstacles" has any tile on it, or when
             its tile carries the bool property bloque set to true in the tileset
  tileset    the map property orpa.tileset, which export writes, unless it names another image
             than the tileset's; otherwise the tileset's image as seen from the level's game folder

Every layer encoding Tiled writes is read (CSV, XML, base64 raw or with zlib, gzip or zstd), with
tilesets embedded or in their own .tsx or .tsj files. Refused, one line each, with nothing written:
maps that are not orthogonal or are infinite, flipped or rotated tiles, empty cells in the tiles
layer, tiles from more than one tileset, a collection of images as tileset, margin or spacing, a
tileset tile size other than the map's, gids beyond the tileset, layer data of another size than
the map's, data that cannot be read, visible tile layers besides tiles and obstacles that show
tiles, a tileset path that the level's header cannot hold (with "|", control characters, or not
UTF-8), and everything the game refuses (size limits, tile size, the hero's start...). Warned and
ignored: object and image layers, hidden or empty extra tile layers; a map with no obstacle layer
and no bloque tile makes every cell free, with a warning.

LEVEL is written only when the game plays the level, in one step: an existing LEVEL is never left
half written, and never overwritten by a level the game would refuse.

Exit status: 0 when LEVEL is written and the game plays it, 1 otherwise.
)";

namespace {

namespace fs = std::filesystem;

// Runs `f` in the folder `dossier`, where the game will be started to play the level: its tileset path, the
// image's catalogue and the folder a missing image is looked for in are then those the game would see.
template <class F>
void depuis(const fs::path& dossier, F&& f) {
    const fs::path ici = fs::current_path();
    fs::current_path(dossier);
    f();
    fs::current_path(ici);
}

// The line that says where a level imported away from its game folder is played from, and how: its folders
// whole, since the command it ends with is to be typed.
std::string avisDossierJeu(const std::string& niveau, const std::string& chemin, const fs::path& jeu) {
    const auto entier = [](const std::string& s) { return cite(s, s.size()); };
    return formateProbleme(
        niveau, ::texte_niveau::avertissement(
                    1, "tileset path",
                    cite(chemin) + " is written for the game started in " + entier(jeu.string()) +
                        ", the nearest folder above the level that holds the hero's sheet " +
                        demarrage::feuille_heros + ", not in " + entier(dossierCourant()) +
                        " where import ran; play the level from there: cd " + entier(jeu.string()) + " && orpa " +
                        entier(cheminVu(fs::absolute(niveau).string(), jeu.string()))));
}

// The game's checks of the level written at `chemin`, read into `carte`, and of its tileset image, measured
// into `image`: what the report that follows starts from.
std::vector<ProblemeNiveau> verifieCommeLeJeu(const std::string& chemin, ArrayMap& carte, sf::Vector2u& image) {
    litNiveau(carte, chemin);
    image = tailleTileset(carte);
    return verifieNiveauEtTileset(carte, image);
}

} // namespace

int commandeImport(const OptionsImport& options) {
    const std::string& carte = options.carte;
    const std::string& niveau = options.niveau;

    std::string texte, erreur;
    if (!litFichierTiled(carte, texte, erreur))
        return refuse(carte, "map: " + erreur + ", expected a map saved by Tiled; no level written");

    const fs::path ici = fs::current_path();
    const fs::path jeu = dossierDeJeu(niveau, ici);
    NiveauImporte importe;
    std::vector<AvisTiled> avis;
    const bool lu = importeCarte(texte, carte, litFichierTiled, jeu.string(), importe, avis);
    texte.clear();
    texte.shrink_to_fit();
    for (const AvisTiled& a : avis)
        std::cerr << formateProbleme(affichable(a.fichier), a.probleme) << "\n";
    if (!lu)
        return refuse(carte, "no level written");

    const std::string sur_une_entree = sortieSurUneEntree(niveau, importe.lus);
    if (!sur_une_entree.empty())
        return refuse("import", "LEVEL " + sur_une_entree);

    // The game's checks run on the text about to replace LEVEL, so that a level the game would refuse
    // never takes the place of one it plays. Its messages point into the map, where the values come from.
    const std::string texte_niveau = texteNiveau(importe);
    std::vector<ProblemeNiveau> problemes;
    ArrayMap ecrit;
    sf::Vector2u taille_image;
    const std::string echec = ecritEnEntier(niveau, [&](const std::string& temporaire) {
        if (!ecritTexte(temporaire, texte_niveau))
            return false;
        const std::string lu_de_partout = fs::absolute(temporaire).string();
        depuis(jeu, [&] { problemes = verifieCommeLeJeu(lu_de_partout, ecrit, taille_image); });
        return !contientErreur(problemes);
    });
    if (contientErreur(problemes)) {
        for (ProblemeNiveau p : problemes) {
            if (p.avertissement)
                continue;
            const bool image = p.lieu == "tileset path";
            p.ligne = image ? importe.ligne_image : importe.ligne_carte;
            std::cerr << formateProbleme(image ? affichable(importe.fichier_image) : carte, p) << "\n";
        }
        return refuse(carte, "the game would refuse this level, no level written");
    }
    if (!echec.empty())
        return refuse("import", echec + ", expected a writable path for the level file");
    // The level just written, reported exactly as `check` reports it, from what was read and checked before
    // the rename.
    std::cout << niveau << ": written from " << carte << std::endl;
    // The game reads a text level's tileset path from the folder it starts in. Away from the level's game folder,
    // say which folder that is. Without one, the path is written from here: one that climbs out ("../") is the
    // sign of an import run elsewhere, such as from map/, which the game started from the project root would
    // not resolve.
    std::error_code erreur_dossier;
    const bool a_dossier_jeu = fs::exists(jeu / demarrage::feuille_heros, erreur_dossier);
    if (a_dossier_jeu && !fs::equivalent(jeu, ici, erreur_dossier))
        std::cerr << avisDossierJeu(niveau, importe.chemin_tileset, jeu) << "\n";
    else if (!a_dossier_jeu && importe.chemin_tileset.rfind("../", 0) == 0)
        std::cerr << formateProbleme(niveau, ::texte_niveau::avertissement(
                                                 1, "tileset path",
                                                 cite(importe.chemin_tileset) + " climbs out of " +
                                                     cite(dossierCourant()) +
                                                     ", the folder import ran in; the game reads it from the folder "
                                                     "it starts in, expected import run there (the project root, "
                                                     "for map/ and tilesets/ side by side)"))
                  << "\n";
    int statut = statut_outil::ok;
    depuis(jeu, [&] {
        statut = rapporteNiveau(niveau, ecrit, taille_image, rapportNiveau(ecrit, taille_image, std::move(problemes)),
                                false);
    });
    return statut;
}
