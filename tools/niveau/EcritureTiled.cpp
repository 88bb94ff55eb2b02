/*
 * Builds the text of a Tiled map from a CarteExportee as one string, as TMX through ecritTmx or as
 * TMJ through ecritTmj. Both write fixed attributes in a fixed order, then the cells of the two
 * layers. They share helpers: premierGidObstacle places the one-tile obstacle tileset right after
 * the art tileset's gids, ajouteCsv and ajouteTableau turn each cell into a gid, and xml and json
 * escape strings. verifieTexteCarte uses the same UTF-8 decoder as json to tell whether a string
 * can go into a map. The writers only read the map, and bloquees must have at least as many
 * entries as tuiles, which ajouteCsv indexes up to largeur × hauteur.
 */
#include "EcritureTiled.hpp"

#include <charconv>
#include <cstdint>

#include "TexteNiveau.hpp"

// Defined outside the anonymous namespace so that the header's extern declarations reach them;
// both formats write these same names.
const char* const nom_tileset_obstacle = "obstacle";
const char* const nom_calque_tuiles = "tiles";
const char* const nom_calque_obstacles = "obstacles";

namespace {

// The first gid of the obstacle tileset: Tiled numbers tilesets one after the other from 1.
int premierGidObstacle(const CarteExportee& carte) {
    // With an art tileset of 24 tiles at firstgid 1, holding gids 1 to 24, the obstacle tile is
    // gid 25.
    return 1 + carte.nombre_tuiles;
}

// An attribute's value as Qt's XML writer escapes it.
std::string xml(const std::string& texte) {
    // Only these five characters are replaced; line feeds, other bytes and UTF-8 sequences pass as
    // they are, and "'" is left alone because every attribute is written between double quotes.
    std::string resultat;
    for (const char c : texte) {
        switch (c) {
        case '&':
            resultat += "&amp;";
            break;
        case '<':
            resultat += "&lt;";
            break;
        case '>':
            resultat += "&gt;";
            break;
        case '"':
            resultat += "&quot;";
            break;
        case '\t':
            resultat += "&#9;";
            break;
        default:
            resultat += c;
        }
    }
    return resultat;
}

// Reads the code point of the UTF-8 sequence at `i`, moving `i` past it; -1 for a malformed sequence.
std::int32_t pointDeCode(const std::string& texte, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(texte[i++]);
    if (c < 0x80)
        return c;
    // suite counts the continuation bytes after the lead byte, and minimum is the smallest code
    // point that length may encode. For "é" (C3 A9), point starts at 0x03 and becomes (0x03 << 6)
    // | 0x29 = 0xE9, which is at least 0x80 and accepted; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    int suite = 0;
    std::int32_t point = 0;
    std::int32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
        suite = 1, point = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        suite = 2, point = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        suite = 3, point = c & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    for (int k = 0; k < suite; ++k) {
        // A sequence cut short by the end of the text, or broken by a byte that is not 10xxxxxx,
        // fails without consuming that byte, so the caller's next read starts on it.
        if (i >= texte.size() || (static_cast<unsigned char>(texte[i]) & 0xC0) != 0x80)
            return -1;
        point = (point << 6) | (static_cast<unsigned char>(texte[i++]) & 0x3F);
    }
    // Surrogate halves and values past U+10FFFF are not characters, even when their bytes are well
    // formed.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return -1;
    return point;
}

void ajouteU(std::string& resultat, std::int32_t unite) {
    const char* chiffres = "0123456789abcdef";
    resultat += "\\u";
    for (int decalage = 12; decalage >= 0; decalage -= 4)
        resultat += chiffres[(unite >> decalage) & 0xF];
}

// A JSON string as Tiled writes it: "/" escaped, everything beyond ASCII as \uXXXX (surrogate pairs beyond
// the first plane).
std::string json(const std::string& texte) {
    std::string resultat = "\"";
    for (std::size_t i = 0; i < texte.size();) {
        const std::int32_t point = pointDeCode(texte, i);
        switch (point) {
        case '"':
            resultat += "\\\"";
            break;
        case '\\':
            resultat += "\\\\";
            break;
        case '/':
            resultat += "\\/";
            break;
        case '\t':
            resultat += "\\t";
            break;
        default:
            if (point >= 0x10000) {
                ajouteU(resultat, 0xD800 + ((point - 0x10000) >> 10));
                ajouteU(resultat, 0xDC00 + ((point - 0x10000) & 0x3FF));
            } else if (point >= 0x80 || point < 0x20) {
                ajouteU(resultat, point < 0 ? 0xFFFD : point);
            } else {
                resultat += static_cast<char>(point);
            }
        }
    }
    return resultat + "\"";
}

void ajouteNombre(std::string& resultat, int n) {
    // 16 bytes hold any int (11 at most, for -2147483648); to_chars writes no terminator, so only
    // the bytes up to its returned pointer are appended.
    char tampon[16];
    resultat.append(tampon, std::to_chars(tampon, tampon + sizeof tampon, n).ptr);
}

// A layer's cells as CSV in TMX: a row per line, each ending with "," but the last.
void ajouteCsv(std::string& resultat, const CarteExportee& carte, bool obstacles) {
    const std::size_t W = static_cast<std::size_t>(carte.largeur);
    const std::size_t H = static_cast<std::size_t>(carte.hauteur);
    const int obstacle = premierGidObstacle(carte);
    for (std::size_t y = 0; y < H; ++y) {
        for (std::size_t x = 0; x < W; ++x) {
            const std::size_t k = y * W + x;
            // Tile number 0 becomes gid 1 because the art tileset starts at 1; a blocked cell gets
            // the obstacle gid and a free one 0, an empty cell in Tiled.
            ajouteNombre(resultat, obstacles ? (carte.bloquees[k] ? obstacle : 0) : carte.tuiles[k] + 1);
            // Every cell but the map's very last one is followed by a comma, even at the end of a
            // row: a 2 × 2 map gives "1,2,\n3,4\n".
            if (x + 1 < W || y + 1 < H)
                resultat += ',';
        }
        resultat += '\n';
    }
}

// A layer's cells as a JSON array on one line: "[1, 2, 3]".
void ajouteTableau(std::string& resultat, const CarteExportee& carte, bool obstacles) {
    const int obstacle = premierGidObstacle(carte);
    resultat += '[';
    // Counts cells from tuiles.size() rather than from width × height, reading bloquees at the
    // same index.
    for (std::size_t k = 0; k < carte.tuiles.size(); ++k) {
        if (k)
            resultat += ", ";
        ajouteNombre(resultat, obstacles ? (carte.bloquees[k] ? obstacle : 0) : carte.tuiles[k] + 1);
    }
    resultat += ']';
}

std::string nombre(int n) {
    return std::to_string(n);
}

} // namespace

std::string verifieTexteCarte(const std::string& texte) {
    for (std::size_t i = 0; i < texte.size();) {
        const std::size_t debut = i;
        const std::int32_t point = pointDeCode(texte, i);
        // debut is the offset of the sequence's first byte, which is the byte the message names.
        if (point < 0)
            return "is not UTF-8 text (byte " + std::to_string(debut) + ")";
        // C0 controls other than the tab, and DEL, are refused; the scan stops at the first
        // character at fault, so only that one is reported.
        if ((point < 0x20 && point != '\t') || point == 0x7F)
            return "holds the control character " + texte_niveau::affichable(std::string(1, static_cast<char>(point)));
    }
    return "";
}

std::string ecritTmx(const CarteExportee& carte) {
    const std::string W = nombre(carte.largeur), H = nombre(carte.hauteur);
    const std::string tw = nombre(carte.largeur_tuile), th = nombre(carte.hauteur_tuile);
    std::string t;
    // A size guess for both CSV layers and the fixed text; the string still grows if the guess is
    // short.
    t.reserve(carte.tuiles.size() * 8 + 2048);
    t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t += "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
         W + "\" height=\"" + H + "\" tilewidth=\"" + tw + "\" tileheight=\"" + th +
         "\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"1\">\n";
    t += " <properties>\n";
    t += "  <property name=\"orpa.tileset\" value=\"" + xml(carte.chemin_tileset) + "\"/>\n";
    t += " </properties>\n";
    // With a tileset file the map only points to it; otherwise the art tileset is embedded with
    // its image, count and columns.
    if (!carte.source_tsx.empty()) {
        t += " <tileset firstgid=\"1\" source=\"" + xml(carte.source_tsx) + "\"/>\n";
    } else {
        t += " <tileset firstgid=\"1\" name=\"" + xml(carte.nom_tileset) + "\" tilewidth=\"" + tw + "\" tileheight=\"" +
             th + "\" tilecount=\"" + nombre(carte.nombre_tuiles) + "\" columns=\"" + nombre(carte.colonnes) + "\">\n";
        t += "  <image source=\"" + xml(carte.image) + "\" width=\"" + nombre(carte.largeur_image) + "\" height=\"" +
             nombre(carte.hauteur_image) + "\"/>\n";
        t += " </tileset>\n";
    }
    // The obstacle tileset reuses the map's tile size for both its tile and its single image.
    t += " <tileset firstgid=\"" + nombre(premierGidObstacle(carte)) + "\" name=\"" + nom_tileset_obstacle +
         "\" tilewidth=\"" + tw + "\" tileheight=\"" + th + "\" tilecount=\"1\" columns=\"1\">\n";
    t += "  <image source=\"" + xml(carte.image_obstacle) + "\" width=\"" + tw + "\" height=\"" + th + "\"/>\n";
    t += " </tileset>\n";
    const char* const noms[2] = {nom_calque_tuiles, nom_calque_obstacles};
    // Layer 1 holds the art tiles and layer 2 the obstacles; i == 1 makes ajouteCsv write obstacle
    // gids instead of tiles.
    for (int i = 0; i < 2; ++i) {
        t +=
            " <layer id=\"" + nombre(i + 1) + "\" name=\"" + noms[i] + "\" width=\"" + W + "\" height=\"" + H + "\">\n";
        t += "  <data encoding=\"csv\">\n";
        ajouteCsv(t, carte, i == 1);
        t += "</data>\n";
        t += " </layer>\n";
    }
    t += "</map>\n";
    return t;
}

std::string ecritTmj(const CarteExportee& carte) {
    const std::string W = nombre(carte.largeur), H = nombre(carte.hauteur);
    const std::string tw = nombre(carte.largeur_tuile), th = nombre(carte.hauteur_tuile);
    std::string t;
    t.reserve(carte.tuiles.size() * 10 + 2048);
    // The keys follow in alphabetical order at every level, with Tiled's fixed indentation written
    // out literally.
    t += "{ \"compressionlevel\":-1,\n";
    t += " \"height\":" + H + ",\n";
    t += " \"infinite\":false,\n";
    t += " \"layers\":[\n";
    const char* const noms[2] = {nom_calque_tuiles, nom_calque_obstacles};
    for (int i = 0; i < 2; ++i) {
        t += "        {\n";
        t += "         \"data\":";
        ajouteTableau(t, carte, i == 1);
        t += ",\n";
        t += "         \"height\":" + H + ",\n";
        t += "         \"id\":" + nombre(i + 1) + ",\n";
        t += std::string("         \"name\":\"") + noms[i] + "\",\n";
        t += "         \"opacity\":1,\n";
        t += "         \"type\":\"tilelayer\",\n";
        t += "         \"visible\":true,\n";
        t += "         \"width\":" + W + ",\n";
        t += "         \"x\":0,\n";
        t += "         \"y\":0\n";
        // The first layer object is closed with "}, " and the second one closes the layers array
        // as well.
        t += i == 0 ? "        }, \n" : "        }],\n";
    }
    t += " \"nextlayerid\":3,\n";
    t += " \"nextobjectid\":1,\n";
    t += " \"orientation\":\"orthogonal\",\n";
    t += " \"properties\":[\n";
    t += "        {\n";
    t += "         \"name\":\"orpa.tileset\",\n";
    t += "         \"type\":\"string\",\n";
    // json adds the surrounding quotes itself, so the value is written without any of its own.
    t += "         \"value\":" + json(carte.chemin_tileset) + "\n";
    t += "        }],\n";
    t += " \"renderorder\":\"right-down\",\n";
    t += " \"tiledversion\":\"1.8.2\",\n";
    t += " \"tileheight\":" + th + ",\n";
    t += " \"tilesets\":[\n";
    t += "        {\n";
    // Same choice as in TMX: a tileset file referenced by firstgid and source, or the embedded
    // tileset's keys in sorted order.
    if (!carte.source_tsx.empty()) {
        t += "         \"firstgid\":1,\n";
        t += "         \"source\":" + json(carte.source_tsx) + "\n";
    } else {
        t += "         \"columns\":" + nombre(carte.colonnes) + ",\n";
        t += "         \"firstgid\":1,\n";
        t += "         \"image\":" + json(carte.image) + ",\n";
        t += "         \"imageheight\":" + nombre(carte.hauteur_image) + ",\n";
        t += "         \"imagewidth\":" + nombre(carte.largeur_image) + ",\n";
        t += "         \"margin\":0,\n";
        t += "         \"name\":" + json(carte.nom_tileset) + ",\n";
        t += "         \"spacing\":0,\n";
        t += "         \"tilecount\":" + nombre(carte.nombre_tuiles) + ",\n";
        t += "         \"tileheight\":" + th + ",\n";
        t += "         \"tilewidth\":" + tw + "\n";
    }
    t += "        }, \n";
    t += "        {\n";
    t += "         \"columns\":1,\n";
    t += "         \"firstgid\":" + nombre(premierGidObstacle(carte)) + ",\n";
    t += "         \"image\":" + json(carte.image_obstacle) + ",\n";
    t += "         \"imageheight\":" + th + ",\n";
    t += "         \"imagewidth\":" + tw + ",\n";
    t += "         \"margin\":0,\n";
    t += std::string("         \"name\":\"") + nom_tileset_obstacle + "\",\n";
    t += "         \"spacing\":0,\n";
    t += "         \"tilecount\":1,\n";
    t += "         \"tileheight\":" + th + ",\n";
    t += "         \"tilewidth\":" + tw + "\n";
    t += "        }],\n";
    t += " \"tilewidth\":" + tw + ",\n";
    t += " \"type\":\"map\",\n";
    t += " \"version\":\"1.8\",\n";
    t += " \"width\":" + W + "\n";
    // No line feed after the final brace, as the header promises.
    t += "}";
    return t;
}
