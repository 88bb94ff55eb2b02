/*
 * Turns a tile layer's cell data into 32-bit gids and builds the messages the format readers
 * report when it cannot. litDonneesCsv scans comma-separated decimal text, reading each value with
 * litGid. litDonneesBase64 decodes base64, passes the bytes to decompresse with the exact size
 * expected, and assembles each gid from four little-endian bytes. Both refuse any number of cells
 * other than largeur x hauteur. decodeurEnErreur wraps a fixed message as a DecodeurCalque for
 * layers that cannot be decoded at all.
 */
#include "DonneesCalque.hpp"

#include "Base64.hpp"
#include "TexteNiveau.hpp"

#include <charconv>

namespace {

// The same six characters that isspace accepts in the C locale, tested without depending on the
// locale or on the sign of char.
bool estBlanc(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

bool litGid(std::string_view texte, std::uint32_t& gid) {
    // Ten digits is the longest a value up to 4294967295 can be, so the 64-bit parse below cannot
    // overflow; leading zeros count toward the ten. An empty text, a sign or any other character
    // is refused before parsing.
    if (texte.empty() || texte.size() > 10 || texte.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    std::uint64_t valeur = 0;
    // The result of from_chars is left unchecked because the text is already known to be 1 to 10
    // digits.
    std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    // Example: 4294967296 has ten digits and passes the first test, but is refused here.
    if (valeur > 0xFFFFFFFFu)
        return false;
    gid = static_cast<std::uint32_t>(valeur);
    return true;
}

// An empty value gets its own wording, since there is no text to quote; any other text is quoted
// through texte_niveau::cite.
std::string messageGidIllisible(std::string_view texte) {
    if (texte.empty())
        return "an empty value, expected a gid (a whole number from 0 to 4294967295)";
    return texte_niveau::cite(texte, 24) + " is not a gid, expected a whole number from 0 to 4294967295";
}

std::string celluleNumero(std::size_t k, std::size_t largeur) {
    // Cells run row by row: with largeur 5, k = 12 is column 2 of row 2.
    return texte_niveau::cellule(static_cast<std::int64_t>(k % largeur), static_cast<std::int64_t>(k / largeur));
}

std::string messageNombreDeCases(std::size_t trouvees, bool trop, std::size_t largeur, std::size_t hauteur) {
    const std::size_t cases = largeur * hauteur;
    // Example with a 3 x 2 layer: trouvees 1 gives "1 cell of data, expected 3 x 2 = 6"; trop
    // gives "more than 6 cells of data, expected 3 x 2 = 6".
    return (trop ? "more than " + std::to_string(cases) : std::to_string(trouvees)) +
           (trop || trouvees != 1 ? " cells" : " cell") + " of data, expected " + std::to_string(largeur) + " x " +
           std::to_string(hauteur) + " = " + std::to_string(cases);
}

std::string messageCompressionInconnue(const std::string& nom) {
    return "compression " + texte_niveau::cite(nom) + ", expected zlib, gzip, zstd or none";
}

DecodeurCalque decodeurEnErreur(std::string erreur) {
    // The message is moved into the lambda; each call copies it into the error output and fails,
    // ignoring the size and gids.
    return [erreur = std::move(erreur)](std::size_t, std::size_t, std::vector<std::uint32_t>&, std::string& sortie) {
        sortie = erreur;
        return false;
    };
}

bool litDonneesCsv(std::string_view texte, std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                   std::string& erreur) {
    // cases is the exact count to reach; reserving it avoids regrowth while gids are appended.
    const std::size_t cases = largeur * hauteur;
    gids.clear();
    gids.reserve(cases);
    std::size_t i = 0;
    const std::size_t n = texte.size();
    auto sautBlancs = [&] {
        while (i < n && estBlanc(texte[i]))
            ++i;
    };
    sautBlancs();
    // Text that is empty or only blanks is reported as zero cells, not as an empty gid.
    if (i == n) {
        erreur = messageNombreDeCases(0, false, largeur, hauteur);
        return false;
    }
    while (true) {
        const std::size_t debut = i;
        // A value runs up to a comma or white space; an empty value, as between two commas, is
        // refused by litGid below.
        while (i < n && texte[i] != ',' && !estBlanc(texte[i]))
            ++i;
        const std::string_view valeur = texte.substr(debut, i - debut);
        sautBlancs();
        // After a value and its blanks, only a comma or the end of the text may follow.
        if (i < n && texte[i] != ',') {
            // "1 2": two values with no comma between them.
            const std::size_t fin = texte.find_first_of(",", i);
            // The quoted text runs from the value to the next comma, so "1 2" is shown whole
            // rather than as "1".
            erreur = celluleNumero(gids.size(), largeur) + ": " +
                     messageGidIllisible(texte.substr(debut, (fin == std::string_view::npos ? n : fin) - debut));
            return false;
        }
        std::uint32_t gid = 0;
        if (!litGid(valeur, gid)) {
            erreur = celluleNumero(gids.size(), largeur) + ": " + messageGidIllisible(valeur);
            return false;
        }
        // Checked before appending, so gids never grows past cases and the first extra value is
        // reported as "more than".
        if (gids.size() == cases) {
            erreur = messageNombreDeCases(cases, true, largeur, hauteur);
            return false;
        }
        gids.push_back(gid);
        if (i == n)
            break;
        ++i; // the comma
        sautBlancs();
        // After the comma and its blanks, reaching the end means one trailing comma, which is
        // allowed; another comma instead gives an empty value on the next round.
        if (i == n)
            break; // one comma after the last value
    }
    // Fewer values than cells are refused with the count actually found.
    if (gids.size() != cases) {
        erreur = messageNombreDeCases(gids.size(), false, largeur, hauteur);
        return false;
    }
    return true;
}

bool litDonneesBase64(std::string_view texte, Compression compression, std::size_t largeur, std::size_t hauteur,
                      std::vector<std::uint32_t>& gids, std::string& erreur) {
    // Four bytes per gid: a 10 x 8 layer expects 320 bytes.
    const std::size_t octets_attendus = largeur * hauteur * 4;
    const std::string attendu = std::to_string(octets_attendus) + " bytes (4 for each of " + std::to_string(largeur) +
                                " x " + std::to_string(hauteur) + " cells)";
    std::string octets;
    // Uncompressed data is the cells themselves; compressed data is at most as long as the text holding it.
    const bool brut = compression == Compression::aucune;
    if (!decodeBase64(texte, brut ? octets_attendus : texte.size(), octets, erreur)) {
        // decodeBase64's own message stays in erreur and is wrapped with what was expected, which
        // differs between raw and compressed data.
        erreur = "base64 data: " + erreur + ", expected " +
                 (brut ? attendu : std::string("base64 text (A-Z, a-z, 0-9, + and /, \"=\" at the end)"));
        return false;
    }
    std::string donnees;
    // For uncompressed data decompresse only checks the size and copies, so its "holds N bytes"
    // comes out as "base64 data holds N bytes".
    if (!decompresse(compression, octets, octets_attendus, donnees, erreur)) {
        erreur = std::string(brut ? "base64" : nomCompression(compression)) + " data " + erreur + ", expected " +
                 attendu + (brut ? "" : " once decompressed");
        return false;
    }
    // decompresse succeeded, so donnees is exactly 4 bytes per cell and every read below stays
    // inside it.
    gids.resize(largeur * hauteur);
    for (std::size_t k = 0; k < gids.size(); ++k) {
        const unsigned char* o = reinterpret_cast<const unsigned char*>(donnees.data()) + 4 * k;
        // Little-endian: bytes 01 00 00 00 give gid 1, and 05 00 00 80 give 0x80000005.
        gids[k] = static_cast<std::uint32_t>(o[0]) | static_cast<std::uint32_t>(o[1]) << 8 |
                  static_cast<std::uint32_t>(o[2]) << 16 | static_cast<std::uint32_t>(o[3]) << 24;
    }
    return true;
}
