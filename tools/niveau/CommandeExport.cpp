// `orpa-niveau export`: a level written as a map of the Tiled map editor, which Tiled opens as it is.

#include "Commandes.hpp"

#include <SFML/System/Err.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ArrayMap.hpp"
#include "CarteTiled.hpp"
#include "FichierTiled.hpp"
#include "LectureTmj.hpp"
#include "LectureTmx.hpp"
#include "CatalogueTiled.hpp"
#include "Demarrage.hpp"
#include "EcritureSure.hpp"
#include "EcritureTiled.hpp"
#include "ImportTiled.hpp"
#include "RapportNiveau.hpp"
#include "TexteNiveau.hpp"
#include "TuileObstacle.hpp"
#include "ValideNiveau.hpp"

namespace fs = std::filesystem;

const char* const usage_export = "usage: orpa-niveau export LEVEL MAP [--force]";

const char* const aide_export = R"(usage: orpa-niveau export LEVEL MAP [--force]

Writes the level LEVEL as a map of the Tiled map editor, MAP ending in .tmx (XML) or .tmj (JSON),
that Tiled opens as it is: orthogonal, W x H cells of the level's tile size, a layer "tiles" with the
level's tiles and a layer "obstacles" with the obstacle tile on every blocked cell. LEVEL is read and
checked exactly as the game reads it: a level the game refuses is refused with the same messages.

The map's tileset is the tileset image's catalogue, the .tsx file of the same name beside the image
(tilesets/Decor.tsx for tilesets/Decor.png), when there is one: its tiles have names and carry the
bool property bloque where they block the hero. Otherwise the image itself is the tileset. The
obstacle tile, a translucent red square of the tile size, is written beside MAP as
obstacle-WxH.png (the tile's size); an image of that name and size already there is kept as it is.
Paths in the map are relative to MAP's folder, as Tiled writes them; the map property orpa.tileset
keeps the header's tileset path exactly as written, for import.

Refused: a tile number that a Tiled map cannot hold (negative, or beyond the tileset's last tile), a
tileset image shorter than one tile, a tileset path that is not UTF-8 text or holds control
characters, a MAP that is one of the files read, and a MAP already there that holds what a level
cannot hold (object, image or group layers, tile layers other than "tiles" and "obstacles", map
properties other than orpa.tileset, layer properties), or that is no map, unless --force is given.
Warned: free cells whose tile the catalogue marks bloque, which an import would block.

Exit status: 0 when the map is written, 1 when the level is refused or a file cannot be written.
)";

namespace {

// What the map already at `chemin` holds that a level cannot hold, and that writing a level over it would lose;
// empty when there is no file there or nothing to lose.
std::string ceQuiSeraitPerdu(const std::string& chemin) {
    std::error_code erreur;
    // With an error_code, `exists` does not throw; a path whose status cannot be read counts as
    // absent, so nothing is called lost.
    if (!fs::exists(chemin, erreur))
        return "";
    std::string contenu, raison;
    // The reason a file there cannot be read becomes the refusal text, so an unreadable file is
    // not overwritten without --force.
    if (!litFichierTiled(chemin, contenu, raison))
        return raison;
    CarteTiled carte;
    std::vector<AvisTiled> avis;
    // The format comes from the content, not the extension: "  <?xml" goes to litTmx. Anything
    // else, including a blank file, goes to litTmj.
    const std::size_t debut = contenu.find_first_not_of(" \t\r\n");
    const bool lue = debut != std::string::npos && contenu[debut] == '<'
                         ? litTmx(std::move(contenu), chemin, carte, avis)
                         : litTmj(contenu, chemin, carte, avis);
    if (!lue)
        return "is no map Tiled saved";
    std::vector<std::string> perdu;
    // Each layer that is not a tile layer is named as an object or image layer. Tile layers other
    // than "tiles" and "obstacles" are named too. For those two, each of their properties is
    // named.
    for (const CalqueTiled& c : carte.calques)
        if (c.sorte != SorteCalque::tuiles)
            perdu.push_back((c.sorte == SorteCalque::objets ? "object layer " : "image layer ") + cite(c.nom));
        else if (c.nom != "tiles" && c.nom != "obstacles")
            perdu.push_back("tile layer " + cite(c.nom));
        else
            for (const ProprieteTiled& p : c.proprietes)
                perdu.push_back("property " + cite(p.nom) + " of layer " + cite(c.nom));
    // Every group is listed, whatever it holds.
    for (const GroupeTiled& g : carte.groupes)
        perdu.push_back("group " + cite(g.nom));
    // orpa.tileset is the one map property export writes itself, so only the others are lost.
    for (const ProprieteTiled& p : carte.proprietes)
        if (p.nom != "orpa.tileset")
            perdu.push_back("map property " + cite(p.nom));
    if (perdu.empty())
        return "";
    std::string liste;
    // At most three are named: five losses read "a, b, c and 2 more".
    for (std::size_t k = 0; k < perdu.size() && k < 3; ++k)
        liste += (k ? ", " : "") + perdu[k];
    if (perdu.size() > 3)
        liste += " and " + std::to_string(perdu.size() - 3) + " more";
    // `commandeExport` tests for this "holds " prefix to add ", which a level cannot hold"; a read
    // failure's reason gets no such tail.
    return "holds " + liste;
}

// Cells named one by one before the rest are counted.
constexpr std::size_t cellules_nommees = 5;

// Every tile number must be a tile of the image: a Tiled map has no gid for any other.
bool verifieNumeros(const std::string& fichier, const ArrayMap& carte, const std::vector<int>& tuiles,
                    int nombre_tuiles, int colonnes) {
    std::vector<std::size_t> nommees;
    std::size_t total = 0;
    // `++total` runs only for an out-of-range number, so `total` counts every bad cell, while
    // `nommees` keeps only the first five.
    for (std::size_t k = 0; k < tuiles.size(); ++k)
        if ((tuiles[k] < 0 || tuiles[k] >= nombre_tuiles) && ++total <= cellules_nommees)
            nommees.push_back(k);
    if (total == 0)
        return true;
    // Only cells the level file holds can be wrong (the rest are tile 0), so each has its line.
    const std::vector<Origine> lieux = origines(carte, 1, carte.m_hauteur_map_en_tiles, nommees.back() + 1);
    // Entry k splits into column k % W and row k / W: with W = 20, entry 45 is cell (5, 2).
    const std::size_t W = static_cast<std::size_t>(carte.m_largeur_map_en_tiles);
    // `nombre_tuiles` is `colonnes` times the rows, so the division gives the rows exactly: 64
    // tiles in 8 columns print "8 x 8 tiles".
    const std::string tileset = cite(carte.m_chemin_tileset) + " (" + std::to_string(colonnes) + " x " +
                                std::to_string(nombre_tuiles / colonnes) + " tiles)";
    for (const std::size_t k : nommees) {
        const ProblemeNiveau p = texte_niveau::erreur(
            lieux[k].ligne + 1,
            texte_niveau::cellule(static_cast<std::int64_t>(k % W), static_cast<std::int64_t>(k / W)),
            "tile number " + std::to_string(tuiles[k]) + ", expected 0 to " + std::to_string(nombre_tuiles - 1) +
                ", a tile of " + tileset + ": a Tiled map holds only the tileset's tiles");
        std::cerr << formateProbleme(fichier, p) << "\n";
    }
    // With seven bad cells, five lines are printed above and this line counts all 7; the caller
    // turns false into the refusal status.
    refuse(fichier, std::to_string(total) + (total == 1 ? " cell holds" : " cells hold") +
                        " a tile number outside the tileset, no map written");
    return false;
}

// The catalogue beside the tileset image, read into `catalogue`, when it describes that image cut as the game
// cuts it.
bool catalogueUtilisable(const std::string& chemin_tsx, const ArrayMap& carte, TilesetTiled& catalogue) {
    // No catalogue is not worth a warning: the map then uses the image, and only a catalogue that
    // exists but cannot be used is reported.
    std::error_code absent;
    if (!fs::exists(chemin_tsx, absent))
        return false;
    std::vector<AvisTiled> avis;
    std::string raison;
    if (!litCatalogue(chemin_tsx, catalogue, avis)) {
        // Only the first reason `litCatalogue` gave is shown in the warning.
        raison = formateProbleme(avis.front().fichier, avis.front().probleme);
    } else {
        std::error_code erreur;
        // The catalogue names its image from its own folder. `equivalent` then compares it with
        // the level's tileset path as files, and fails, through `erreur`, when either is missing.
        const fs::path image = fs::path(chemin_tsx).parent_path() / catalogue.image;
        // A collection of images, or no image at all, cannot be the image the level cuts into
        // tiles.
        if (catalogue.collection || catalogue.image.empty() || !fs::equivalent(image, carte.m_chemin_tileset, erreur))
            raison = "its image is not " + cite(carte.m_chemin_tileset);
        else if (catalogue.largeur_tuile != static_cast<std::int64_t>(carte.m_largeur_tile) ||
                 catalogue.hauteur_tuile != static_cast<std::int64_t>(carte.m_hauteur_tile))
            raison = "its tiles are " + std::to_string(catalogue.largeur_tuile) + " x " +
                     std::to_string(catalogue.hauteur_tuile) + " pixels, not the level's";
        else if (catalogue.marge != 0 || catalogue.espacement != 0)
            raison = "it has a margin or spacing, which the game does not cut";
    }
    if (raison.empty())
        return true;
    // The catalogue is refused with a warning only: the export goes on with the image as the
    // tileset.
    std::cerr << "orpa-niveau: warning: " << chemin_tsx << ": tileset catalogue not used (" << raison
              << "); the map uses the image \"" << carte.m_chemin_tileset << "\" itself" << std::endl;
    return false;
}

// The obstacle tile beside the map: written when missing, kept when an image of the right size is there.
// Returns an empty string when it can be used, else why not.
std::string prepareTuileObstacle(const std::string& chemin, unsigned int tw, unsigned int th, bool& a_ecrire) {
    std::error_code absent;
    // A missing tile is to be written; `a_ecrire` tells the caller so.
    a_ecrire = !fs::exists(chemin, absent);
    if (a_ecrire)
        return "";
    const sf::Vector2u taille = tailleImage(chemin);
    // An image of the right size is kept as it is, whatever it shows.
    if (taille == sf::Vector2u(tw, th))
        return "";
    // `tailleImage` gives 0 x 0 for an image it cannot read, which is reported apart from a wrong
    // size.
    const std::string trouve = taille == sf::Vector2u(0, 0)
                                   ? std::string("not an image that can be read")
                                   : std::to_string(taille.x) + " x " + std::to_string(taille.y) + " pixels";
    return "\"" + chemin + "\" is already there and is " + trouve + ", expected the obstacle tile of " +
           std::to_string(tw) + " x " + std::to_string(th) + " pixels; move it away or export to another folder";
}

// The test ignores case: "out.TMJ" is JSON. Any other extension, ".json" included, is written as
// TMX.
bool estTmj(const std::string& chemin) {
    std::string extension = fs::path(chemin).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tmj";
}

} // namespace

// Each refusal below comes before anything is written. The obstacle tile is written before the
// map, and the map last.
int commandeExport(const OptionsExport& options) {
    const std::string& fichier = options.niveau;
    const std::string& sortie = options.carte;

    ArrayMap carte;
    litNiveau(carte, fichier);
    // A level with no tileset path has no catalogue path; its empty entry is passed with the other
    // inputs.
    const std::string chemin_tsx = carte.m_chemin_tileset.empty() ? "" : cheminCatalogue(carte.m_chemin_tileset);
    const std::vector<FichierLu> entrees = {{fichier, "the level"},
                                            {carte.m_chemin_tileset, "the level's tileset"},
                                            {chemin_tsx, "the tileset's catalogue"}};
    // MAP must not be the level, its image or the image's catalogue, which the export reads.
    const std::string sur_une_entree = sortieSurUneEntree(sortie, entrees);
    if (!sur_une_entree.empty())
        return refuse("export", "MAP " + sur_une_entree);
    if (!options.force) {
        const std::string perdu = ceQuiSeraitPerdu(sortie);
        if (!perdu.empty())
            return refuse(sortie, perdu + (perdu.rfind("holds ", 0) == 0 ? ", which a level cannot hold" : "") +
                                      ", expected a map export wrote; nothing written (--force replaces it)");
    }

    // The game's own reading and checks first: a level it refuses is no map.
    const sf::Vector2u image = tailleTileset(carte);
    // `verifieNiveauEtTileset` checks the level and its image as the game does. Only its errors
    // are printed; its warnings do not stop an export.
    const std::vector<ProblemeNiveau> problemes = verifieNiveauEtTileset(carte, image);
    if (contientErreur(problemes)) {
        for (const ProblemeNiveau& p : problemes)
            if (!p.avertissement)
                std::cerr << formateProbleme(fichier, p) << "\n";
        return refuse(fichier, "the game refuses this level, no map written");
    }

    // The header's tileset path goes into the map as orpa.tileset, so it must be text a map can
    // hold.
    const std::string texte_refuse = verifieTexteCarte(carte.m_chemin_tileset);
    if (!texte_refuse.empty()) {
        std::cerr << formateProbleme(fichier,
                                     texte_niveau::erreur(1, "tileset path",
                                                          texte_refuse + ", expected UTF-8 text without control "
                                                                         "characters, which a map can hold"))
                  << "\n";
        return refuse(fichier, "no map written");
    }

    // The casts come after the game's checks have accepted the level's tile size.
    const unsigned int tw = static_cast<unsigned int>(carte.m_largeur_tile);
    const unsigned int th = static_cast<unsigned int>(carte.m_hauteur_tile);
    CarteExportee exportee;
    exportee.chemin_tileset = carte.m_chemin_tileset;
    exportee.largeur_tuile = static_cast<int>(tw);
    exportee.hauteur_tuile = static_cast<int>(th);
    exportee.largeur = carte.m_largeur_map_en_tiles;
    exportee.hauteur = carte.m_hauteur_map_en_tiles;
    exportee.largeur_image = static_cast<int>(image.x);
    exportee.hauteur_image = static_cast<int>(image.y);
    // The game plays an image shorter than a tile (its check warns), every tile cut partly outside it; Tiled
    // numbers only whole tiles. One narrower than a tile the game refuses above.
    if (image.y < th)
        return refuse(fichier, "the tileset image " + cite(carte.m_chemin_tileset) + " is " + std::to_string(image.y) +
                                   " pixels high, shorter than one tile of " + std::to_string(th) +
                                   " pixels, so a Tiled map has no tile to number; no map written");
    // A gid has 28 bits for the tile: an image of 1-pixel tiles could hold more tiles than that.
    const std::int64_t tuiles_image = std::int64_t{image.x / tw} * (image.y / th);
    // The limit is the 268435454 that the refusal below names. A 20000 x 20000 image of 1 x 1
    // tiles holds 400000000 tiles and is refused.
    if (tuiles_image > 0x0FFFFFFE)
        return refuse(fichier, "the tileset image holds " + std::to_string(tuiles_image) +
                                   " tiles, more than the 268435454 a Tiled map can number; no map written");
    // The division drops a partial column: a 100-pixel-wide image with 48-pixel tiles has 2
    // columns. The count fits in an int because it is at most the limit above.
    exportee.colonnes = static_cast<int>(image.x / tw);
    exportee.nombre_tuiles = static_cast<int>(tuiles_image);

    // The grid exactly as the game reads it: entry x + W * y, whatever the rows' lengths.
    const std::size_t cases = static_cast<std::size_t>(exportee.largeur) * static_cast<std::size_t>(exportee.hauteur);
    std::vector<int> tuiles = carte.getLevel();
    // `resize` cuts extra entries or pads with 0, so the map holds exactly W x H tiles.
    tuiles.resize(cases);
    // The numbers are checked after padding, since a Tiled map needs each of the W x H entries to
    // be a tile of the image.
    if (!verifieNumeros(fichier, carte, tuiles, exportee.nombre_tuiles, exportee.colonnes))
        return statut_outil::refus;
    std::vector<bool> presences = carte.getPresences();
    // Padded entries are false: cells past the level's data are free.
    presences.resize(cases);
    exportee.tuiles = std::move(tuiles);
    exportee.bloquees = std::move(presences);

    // A bare MAP name lives in the current folder, and map paths are made relative to ".".
    const std::string dossier = fs::path(sortie).has_parent_path() ? fs::path(sortie).parent_path().string() : ".";
    TilesetTiled catalogue;
    // With a usable catalogue the map points to the .tsx. Otherwise it uses the image, named by
    // its stem: "tilesets/Decor.png" gives "Decor".
    if (catalogueUtilisable(chemin_tsx, carte, catalogue)) {
        exportee.source_tsx = cheminVu(chemin_tsx, dossier);
        // These warnings are printed only; they never stop the export or change its status.
        ecritProblemes(std::cerr, fichier, avertissementsCatalogue(carte, catalogue, chemin_tsx));
    } else {
        exportee.image = cheminVu(carte.m_chemin_tileset, dossier);
        exportee.nom_tileset = fs::path(carte.m_chemin_tileset).stem().string();
    }
    // One branch above sets `source_tsx`, the other `image` and `nom_tileset`, so the empty rest
    // leaves one check for either case.
    const std::string pour_la_carte = verifieTexteCarte(exportee.source_tsx + exportee.image + exportee.nom_tileset);
    if (!pour_la_carte.empty())
        return refuse(sortie, "the tileset's path as seen from the map's folder " + pour_la_carte +
                                  ", expected UTF-8 text; no map written");

    // The name carries the tile size, as in obstacle-48x48.png, so maps with different tile sizes
    // in one folder each get their own tile.
    exportee.image_obstacle = nomTuileObstacle(tw, th);
    const std::string chemin_obstacle = (fs::path(dossier) / exportee.image_obstacle).string();
    bool a_ecrire = false;
    // The obstacle tile is checked before writing, so a wrong-sized image already there refuses
    // the export before any file is touched.
    const std::string obstacle_refuse = prepareTuileObstacle(chemin_obstacle, tw, th, a_ecrire);
    if (!obstacle_refuse.empty())
        return refuse("export", obstacle_refuse + "; no map written");
    if (a_ecrire) {
        const sf::Image tuile = imageTuileObstacle(tw, th);
        // SFML's error stream is muted while the tile is saved and restored right after; a failure
        // is reported through `echec` instead.
        std::streambuf* const tampon_sfml = sf::err().rdbuf(nullptr);
        // The lambda writes to the temporary path it is given; a non-empty result from
        // `ecritEnEntier` is the failure's message.
        const std::string echec = ecritEnEntier(
            chemin_obstacle, [&tuile](const std::string& temporaire) { return tuile.saveToFile(temporaire); });
        sf::err().rdbuf(tampon_sfml);
        if (!echec.empty())
            return refuse("export", echec + ", the obstacle tile; no map written");
    }

    const std::string texte = estTmj(sortie) ? ecritTmj(exportee) : ecritTmx(exportee);
    const std::string echec =
        ecritEnEntier(sortie, [&texte](const std::string& temporaire) { return ecritTexte(temporaire, texte); });
    if (!echec.empty())
        return refuse("export", echec + ", expected a writable path ending in .tmx or .tmj");

    // Each true presence adds 1, so `bloquees` counts the obstacle tiles on the layer "obstacles".
    std::size_t bloquees = 0;
    for (const bool b : exportee.bloquees)
        bloquees += b;
    std::cout << sortie << ": " << exportee.largeur << " x " << exportee.hauteur << " cells of " << tw << " x " << th
              << " pixels from " << fichier << ", tileset \""
              << (exportee.source_tsx.empty() ? exportee.image : exportee.source_tsx) << "\", " << bloquees
              << " blocked cells on layer \"obstacles\" (tile \"" << exportee.image_obstacle << "\""
              << (a_ecrire ? ", written" : ", already there") << ")" << std::endl;
    // Writing the map leaves exit status 0, even when the catalogue warnings above were printed.
    return statut_outil::ok;
}
