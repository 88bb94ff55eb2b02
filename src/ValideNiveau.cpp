/*
 * Turns a loaded level (an ArrayMap) into a list of located problems and builds the messages the
 * game prints about its level, tileset and hero sheet. Each problem is an error or a warning tied
 * to a one-based file line. verifieNiveau checks the file state, then the header, then the
 * unreadable numbers, then the tile and presence blocks, and sorts the result by line. The block
 * checks run only when the header's five values are complete and within limits, since those values
 * size the blocks. verifieNiveauEtTileset adds the tileset check only to a list without errors,
 * and contientErreur, formateProbleme and signalePremiereErreur read the result.
 */
#include "ValideNiveau.hpp"

#include <filesystem>

#include "TexteNiveau.hpp"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>

namespace {

// Declarations, not a directive: they overload with the local texte(float) instead of hiding behind it.
using texte_niveau::avertissement;
using texte_niveau::cellule;
using texte_niveau::cite;
using texte_niveau::compte;
using texte_niveau::erreur;
using texte_niveau::texte;

const char* const gabarit_entete = "tileset path|tile width|tile height|W|H";
// Indexed by header field number, from 0 for the path to 4 for H, and used as the location of a
// problem on that field.
const char* const noms_entete[5] = {"tileset path", "tile width", "tile height", "W", "H"};

// A float as short as it reads: 6, 0.75, 6.85714.
std::string texte(float v) {
    // Default stream formatting keeps six significant digits, so 48 / 7 prints as 6.85714 and a
    // whole float such as 6 prints without a point.
    std::ostringstream flux;
    flux << v;
    return flux.str();
}

std::string messageChampInvalide(const ChampInvalide& champ, const char* attendu) {
    // A field flagged out of range gets the int range in its message; any other unreadable field
    // is named with what the caller expects there, such as a whole number of pixels.
    if (champ.hors_limites)
        return cite(champ.texte) + " is out of range, expected a whole number from -2147483648 to 2147483647";
    return cite(champ.texte) + " is not a number, expected " + attendu;
}

// Why the level file itself could not be read.
std::string messageFichier(const ArrayMap& carte) {
    const std::string attendu = ", expected a level text file";
    // Each state but lu returns its own reason; lu, or a state the switch does not list, falls
    // through to the generic "cannot be read".
    switch (carte.getEtatFichier()) {
    case EtatFichier::lu:
        break;
    case EtatFichier::introuvable:
        // getErreurSysteme goes to strerror, so it is read as an errno value.
        return "cannot be opened (" + std::string(std::strerror(carte.getErreurSysteme())) +
               "), expected a readable text file";
    case EtatFichier::dossier:
        return "is a directory" + attendu;
    case EtatFichier::pas_regulier:
        return "is not a regular file (" + carte.getNatureFichier() + ")" + attendu;
    case EtatFichier::trop_grand: {
        // A file that grew while it was read is known only to pass the bound.
        const std::int64_t taille = static_cast<std::int64_t>(carte.getTailleFichier());
        // A size exactly one past the bound is shown as "more than" the bound, since the reader
        // knows only that it passed it; any other size is printed as it is.
        const std::string longueur =
            taille == limites_niveau::octets_max + 1 ? "more than " + texte(limites_niveau::octets_max) : texte(taille);
        return "is " + longueur + " bytes long, expected at most " + texte(limites_niveau::octets_max) +
               " bytes, the size of the largest level the game accepts";
    }
    }
    return "cannot be read" + attendu;
}

// A byte-order mark before the header: editors hide it, and the tileset path would then begin with it.
void verifieMarqueOrdre(const std::string& chemin, std::vector<ProblemeNiveau>& problemes) {
    const struct {
        const char* octets;
        const char* nom;
        const char* conseil;
    } marques[] = {
        {"\xEF\xBB\xBF", "a UTF-8 byte-order mark (bytes EF BB BF)",
         "expected the tileset path at the very start; save the file as UTF-8 without a byte-order mark"},
        {"\xFF\xFE", "a UTF-16 byte-order mark (bytes FF FE)", "expected UTF-8 or ASCII text; save the file as UTF-8"},
        {"\xFE\xFF", "a UTF-16 byte-order mark (bytes FE FF)", "expected UTF-8 or ASCII text; save the file as UTF-8"},
    };
    for (const auto& m : marques) {
        // rfind from position 0 can match only at the start, so this is a prefix test; the first
        // mark found is the only one reported, and a path without one adds nothing.
        if (chemin.rfind(m.octets, 0) == 0) {
            problemes.push_back(erreur(1, "header", std::string("starts with ") + m.nom + ", " + m.conseil));
            return;
        }
    }
}

bool estInvalide(const ArrayMap& carte, int ligne, int champ) {
    // A linear scan over every flagged field; ligne 0 is the header.
    for (const ChampInvalide& c : carte.getChampsInvalides())
        if (c.ligne == ligne && c.champ == champ)
            return true;
    return false;
}

// The header line: its shape, its numbers and the limits they must respect. Returns true when all
// five values are there, readable and within their limits, so that the rows can be checked against them.
bool verifieEntete(const ArrayMap& carte, std::vector<ProblemeNiveau>& problemes) {
    // Index 0 is the header line; verifieNiveau calls this only once the file has at least one
    // line.
    const int nombre = carte.getChampsParLigne()[0];
    bool complet = true;
    // A single empty field is a blank header line: it gets one error and stops here rather than
    // also counting fields and an empty path.
    if (nombre == 1 && carte.m_chemin_tileset.empty()) {
        problemes.push_back(erreur(1, "header", std::string("empty line, expected ") + gabarit_entete));
        return false;
    }
    verifieMarqueOrdre(carte.m_chemin_tileset, problemes);
    if (nombre < 5) {
        problemes.push_back(erreur(1, "header", compte(nombre, "field") + ", expected 5: " + gabarit_entete));
        complet = false;
    }
    if (carte.m_chemin_tileset.empty())
        problemes.push_back(erreur(1, "tileset path", "empty, expected the path of the tileset image"));

    // The path counts as read; a numeric field is readable only when the line has it and the
    // loader did not flag it, so a missing or unreadable value never reaches the limit checks
    // below and is reported just once.
    bool lisible[5] = {true, false, false, false, false};
    for (int i = 1; i < 5 && i < nombre; ++i)
        lisible[i] = !estInvalide(carte, 0, i);
    for (const ChampInvalide& c : carte.getChampsInvalides()) {
        if (c.ligne != 0)
            continue;
        // Fields 1 and 2 are the tile sizes in pixels, 3 and 4 the grid sides in cells.
        const char* attendu = c.champ <= 2 ? "a whole number of pixels" : "a whole number of cells";
        problemes.push_back(erreur(1, noms_entete[c.champ], messageChampInvalide(c, attendu)));
        complet = false;
    }

    const float tailles[2] = {carte.m_largeur_tile, carte.m_hauteur_tile};
    for (int i = 0; i < 2; ++i) {
        // The sizes are floats: 0 or a size above taille_tile_max is refused, and the message
        // shows it cut to a whole number.
        if (lisible[1 + i] && (tailles[i] < 1.f || tailles[i] > static_cast<float>(limites_niveau::taille_tile_max))) {
            problemes.push_back(erreur(1, noms_entete[1 + i],
                                       texte(static_cast<std::int64_t>(tailles[i])) + ", expected 1 to " +
                                           texte(std::int64_t{limites_niveau::taille_tile_max}) + " pixels"));
            complet = false;
        }
    }
    const int cases[2] = {carte.m_largeur_map_en_tiles, carte.m_hauteur_map_en_tiles};
    for (int i = 0; i < 2; ++i) {
        // With fewer than 3 cells on a side there is no inner cell for the hero.
        if (lisible[3 + i] && cases[i] < 3) {
            problemes.push_back(erreur(1, noms_entete[3 + i],
                                       texte(std::int64_t{cases[i]}) +
                                           ", expected at least 3 cells (the hero walks inside the outer ring)"));
            complet = false;
        }
    }
    // The products and the start below would rest on values that are absent or already reported,
    // so they are skipped.
    if (!complet)
        return false;

    // 64-bit products: 65536 x 65536 cells or 1048576 x 4096 pixels wrap to 0 in 32 bits.
    const std::int64_t W = carte.m_largeur_map_en_tiles;
    const std::int64_t H = carte.m_hauteur_map_en_tiles;
    const std::int64_t tw = static_cast<std::int64_t>(carte.m_largeur_tile);
    const std::int64_t th = static_cast<std::int64_t>(carte.m_hauteur_tile);
    // All three size checks run even after one fails, so a level too large in every way gets each
    // message.
    if (W * H > limites_niveau::cases_max) {
        problemes.push_back(erreur(1, "W x H",
                                   texte(W) + " x " + texte(H) + " = " + texte(W * H) + " cells, expected at most " +
                                       texte(limites_niveau::cases_max) + " (2048 x 2048)"));
        complet = false;
    }
    const struct {
        const char* lieu;
        std::int64_t cases, taille;
    } cotes[2] = {{"W x tile width", W, tw}, {"H x tile height", H, th}};
    for (const auto& cote : cotes) {
        if (cote.cases * cote.taille > limites_niveau::pixels_max) {
            problemes.push_back(erreur(1, cote.lieu,
                                       texte(cote.cases) + " x " + texte(cote.taille) + " = " +
                                           texte(cote.cases * cote.taille) + " pixels, expected at most " +
                                           texte(limites_niveau::pixels_max)));
            complet = false;
        }
    }

    // The start in tiles exactly as the movement rules compute it, in single precision: outside
    // columns 1 to W - 2 or rows 1 to H - 2 the cells they look at leave the grid.
    const float perso_x = demarrage::depart_heros / carte.m_largeur_tile;
    const float perso_y = demarrage::depart_heros / carte.m_hauteur_tile;
    const float bord_x = static_cast<float>(W - 2);
    const float bord_y = static_cast<float>(H - 2);
    if (!(perso_x >= 1.f && perso_x <= bord_x && perso_y >= 1.f && perso_y <= bord_y)) {
        const std::string depart = texte(demarrage::depart_heros);
        problemes.push_back(erreur(1, "hero start",
                                   "pixel (" + depart + ", " + depart + ") falls on column " + texte(perso_x) +
                                       ", row " + texte(perso_y) + " with " + texte(tw) + " x " + texte(th) +
                                       " tiles, expected columns 1 to " + texte(W - 2) + " and rows 1 to " +
                                       texte(H - 2) + ", inside the outer ring"));
        complet = false;
    }
    return complet;
}

// One block of H rows (tile rows or presence rows) that starts on loader line `premiere`: the first
// row that leaves the level short of W x H entries is an error, every other row of another length a
// warning, since the grid reads the entries in order and the cells after it shift.
void verifieBloc(const ArrayMap& carte, std::int64_t premiere, std::size_t total, const char* nom, const char* unite,
                 std::vector<ProblemeNiveau>& problemes) {
    const std::int64_t W = carte.m_largeur_map_en_tiles;
    const std::int64_t H = carte.m_hauteur_map_en_tiles;
    const std::vector<int>& champs = carte.getChampsParLigne();
    const std::int64_t lignes = static_cast<std::int64_t>(champs.size());
    // court is true when the block as read holds fewer than W x H entries, the only case in which
    // a short or missing row leaves cells unfilled; otherwise every mismatch is a warning.
    const bool court = static_cast<std::int64_t>(total) < W * H;
    bool signale = false;

    std::int64_t y = 0;
    for (; y < H && premiere + y < lignes; ++y) {
        // Example with W = 10 and a short block: rows of 10 pass, the first row of 8 is the error,
        // and a later row of 12 or 8 is a warning.
        const std::int64_t n = champs[static_cast<std::size_t>(premiere + y)];
        if (n == W)
            continue;
        const std::string lieu = std::string(nom) + " row " + texte(y);
        const std::string message = compte(n, unite) + ", expected " + texte(W) + " (W)";
        if (court && n < W && !signale) {
            // premiere + y is the loader line, counted from 0 with the header at 0, so premiere +
            // y + 1 is the file line.
            problemes.push_back(erreur(premiere + y + 1, lieu, message));
            signale = true;
        } else {
            problemes.push_back(avertissement(premiere + y + 1, lieu, message + "; the cells after it shift",
                                              std::string(nom) + " rows of another length than W"));
        }
    }
    // The loop stopped at the file's end before H rows: the missing row is placed on the line
    // after the last one, and it is an error only when the block is short and no row of it was
    // reported as one yet.
    if (y < H) {
        const std::string lieu = std::string(nom) + " row " + texte(y);
        const std::string message = "missing, the file ends after line " + texte(lignes) + ", expected " + texte(H) +
                                    " " + nom + " rows (H) of " + compte(W, unite);
        if (court && !signale)
            problemes.push_back(erreur(lignes + 1, lieu, message));
        else
            problemes.push_back(avertissement(lignes + 1, lieu, message));
    }
}

} // namespace

std::vector<ProblemeNiveau> verifieNiveau(const ArrayMap& carte) {
    std::vector<ProblemeNiveau> problemes;
    if (!carte.estOuvert()) {
        problemes.push_back(erreur(0, "level file", messageFichier(carte)));
        return problemes;
    }
    if (carte.getNombreLignes() == 0) {
        problemes.push_back(erreur(1, "header", std::string("the file is empty, expected ") + gabarit_entete));
        return problemes;
    }

    const bool entete_ok = verifieEntete(carte, problemes);

    // Flagged fields after the header are tile or presence entries; cellule gets the field and the
    // row counted from 0 after the header. They are reported even when the header failed.
    for (const ChampInvalide& c : carte.getChampsInvalides())
        if (c.ligne > 0)
            problemes.push_back(erreur(c.ligne + 1, cellule(c.champ, c.ligne - 1),
                                       "tile number " + messageChampInvalide(c, "a whole number")));

    if (entete_ok) {
        const std::int64_t H = carte.m_hauteur_map_en_tiles;
        verifieBloc(carte, 1, carte.getLevel().size(), "tile", "tile number", problemes);
        verifieBloc(carte, H + 1, carte.getPresences().size(), "presence", "field", problemes);
        const std::int64_t fin = 2 * H + 1; // loader line after the last presence row
        const std::int64_t lignes = carte.getNombreLignes();
        if (lignes > fin)
            problemes.push_back(
                avertissement(fin + 1, "after presence row " + texte(H - 1),
                              compte(lignes - fin, "more line") + ", expected none; the game never reads them"));
    }

    std::stable_sort(problemes.begin(), problemes.end(),
                     [](const ProblemeNiveau& a, const ProblemeNiveau& b) { return a.ligne < b.ligne; });
    return problemes;
}

std::vector<ProblemeNiveau> verifieTileset(const ArrayMap& carte, sf::Vector2u taille_image) {
    std::vector<ProblemeNiveau> problemes;
    const std::string chemin = cite(carte.m_chemin_tileset);
    // A 0 x 0 size is taken as an image that could not be loaded, and raisonImageIllisible tells a
    // missing path from an unreadable file.
    if (taille_image.x == 0 && taille_image.y == 0) {
        problemes.push_back(erreur(1, "tileset path", raisonImageIllisible(carte.m_chemin_tileset)));
        return problemes;
    }
    const float largeur = static_cast<float>(taille_image.x);
    const float hauteur = static_cast<float>(taille_image.y);
    // The ">= 1" guards skip a tile size below its valid range, which verifieNiveau reports
    // instead; a narrow image is an error, a short one only a warning, since its tiles are still
    // cut, partly outside it.
    if (carte.m_largeur_tile >= 1.f && largeur < carte.m_largeur_tile)
        problemes.push_back(erreur(1, "tileset path",
                                   chemin + " is " + texte(std::int64_t{taille_image.x}) +
                                       " pixels wide, expected at least one tile width, " +
                                       texte(static_cast<std::int64_t>(carte.m_largeur_tile)) + " pixels"));
    if (carte.m_hauteur_tile >= 1.f && hauteur < carte.m_hauteur_tile)
        problemes.push_back(avertissement(1, "tileset path",
                                          chemin + " is " + texte(std::int64_t{taille_image.y}) +
                                              " pixels high, expected at least one tile height, " +
                                              texte(static_cast<std::int64_t>(carte.m_hauteur_tile)) +
                                              " pixels; every tile is cut partly outside the image"));
    return problemes;
}

std::vector<ProblemeNiveau> verifieNiveauEtTileset(const ArrayMap& carte, sf::Vector2u taille_image) {
    std::vector<ProblemeNiveau> problemes = verifieNiveau(carte);
    // The tileset checks read the tile sizes from the header, so they run only when the level has
    // no error.
    if (!contientErreur(problemes)) {
        const std::vector<ProblemeNiveau> tileset = verifieTileset(carte, taille_image);
        problemes.insert(problemes.end(), tileset.begin(), tileset.end());
    }
    return problemes;
}

bool contientErreur(const std::vector<ProblemeNiveau>& problemes) {
    return std::any_of(problemes.begin(), problemes.end(), [](const ProblemeNiveau& p) { return !p.avertissement; });
}

std::string formateProbleme(const std::string& fichier, const ProblemeNiveau& probleme) {
    std::string ligne = fichier + ":";
    if (probleme.ligne > 0)
        ligne += std::to_string(probleme.ligne) + ":";
    ligne += " ";
    if (probleme.avertissement)
        ligne += "warning: ";
    return ligne + probleme.lieu + ": " + probleme.message;
}

bool signalePremiereErreur(const std::vector<ProblemeNiveau>& problemes, const std::string& fichier,
                           std::ostream& flux) {
    // The first error in list order, which after verifieNiveau is the lowest line; warnings are
    // never written, and std::endl flushes the line at once.
    for (const ProblemeNiveau& p : problemes) {
        if (!p.avertissement) {
            flux << formateProbleme(fichier, p) << std::endl;
            return true;
        }
    }
    return false;
}

std::string messageFeuilleHeros(const std::string& chemin) {
    // Passing 0 x 0 always yields the message for an image that cannot be loaded.
    return verifieFeuilleHeros(chemin, sf::Vector2u(0, 0));
}

std::string verifieFeuilleHeros(const std::string& chemin, sf::Vector2u taille) {
    // 64-bit products, so the required size cannot wrap before it is compared.
    const std::int64_t largeur = std::int64_t{demarrage::colonnes_feuille} * demarrage::largeur_cadre;
    const std::int64_t hauteur = std::int64_t{demarrage::lignes_feuille} * demarrage::hauteur_cadre;
    const std::string attendu = texte(largeur) + " x " + texte(hauteur) + " pixels (" +
                                texte(std::int64_t{demarrage::colonnes_feuille}) + " columns and " +
                                texte(std::int64_t{demarrage::lignes_feuille}) + " rows of " +
                                texte(std::int64_t{demarrage::largeur_cadre}) + " x " +
                                texte(std::int64_t{demarrage::hauteur_cadre}) + " frames)";
    // Either side short of the sheet fails; an empty string means the sheet is large enough.
    if (taille.x == 0 && taille.y == 0)
        return chemin + ": hero sprite sheet: the image cannot be loaded, expected an image of at least " + attendu;
    if (taille.x < largeur || taille.y < hauteur)
        return chemin + ": hero sprite sheet: " + texte(std::int64_t{taille.x}) + " x " +
               texte(std::int64_t{taille.y}) + " pixels, expected at least " + attendu;
    return "";
}

std::string messageNiveauIntrouvable(const std::string& fichier, int erreur_systeme, const std::string& dossier) {
    return fichier + ": level file: cannot be opened (" + std::strerror(erreur_systeme) + "), looked for in " +
           dossier +
           ": the game reads its level relative to the folder it is started from, so start it from the "
           "folder that holds map/ and tilesets/";
}

std::string raisonImageIllisible(const std::string& chemin) {
    std::error_code erreur;
    const std::filesystem::path p(chemin);
    // The error_code overloads do not throw; an empty path skips the existence test and gets the
    // generic message, and the folder shown is the absolute, normalised parent, so a relative path
    // names where it was looked for.
    if (!chemin.empty() && !std::filesystem::exists(p, erreur)) {
        const std::filesystem::path dossier = std::filesystem::absolute(p, erreur).lexically_normal().parent_path();
        return cite(chemin) + " does not exist, looked for in " + cite(dossier.string());
    }
    return cite(chemin) + " cannot be loaded, expected an image file that SFML reads (PNG, JPEG, BMP, TGA, GIF, PSD, "
                          "HDR or PIC)";
}
