/*
 * Writes the Tiled tileset text as one string. A header is sized from kTile, kColumns and kRows.
 * Then each tile number gets a tile element whose type is its escaped tileName. Only when
 * blocks(drawnWith(n)) holds does the element open to carry the bool property "bloque".
 */
#include "TileCatalogue.hpp"

#include "Level.hpp"
#include "Pixels.hpp"
#include "TileLayout.hpp"

namespace assets {

namespace {

// An attribute's value as Tiled escapes it.
std::string escaped(const std::string& text) {
    // Only the characters that could break a double-quoted attribute are replaced; every other
    // byte is copied unchanged.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string tileCatalogue() {
    const std::string tile = std::to_string(kTile);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The tile count and the image size come from the full grid, kColumns * kRows, which is 8 * 17
    // = 136 here.
    out += "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"Decor\" tilewidth=\"" + tile + "\" tileheight=\"" +
           tile + "\" tilecount=\"" + std::to_string(kColumns * kRows) + "\" columns=\"" + std::to_string(kColumns) +
           "\">\n";
    out += " <image source=\"Decor.png\" width=\"" + std::to_string(kColumns * kTile) + "\" height=\"" +
           std::to_string(kRows * kTile) + "\"/>\n";
    for (int n = 0; n < kTileCount; ++n) {
        out += " <tile id=\"" + std::to_string(n) + "\" type=\"" + escaped(tileName(n)) + "\"";
        // A tile that does not block stays a single self-closed element with no properties.
        if (!blocks(drawnWith(n))) {
            out += "/>\n";
            continue;
        }
        out += ">\n";
        out += "  <properties>\n";
        out += "   <property name=\"bloque\" type=\"bool\" value=\"true\"/>\n";
        out += "  </properties>\n";
        out += " </tile>\n";
    }
    out += "</tileset>\n";
    return out;
}

} // namespace assets
