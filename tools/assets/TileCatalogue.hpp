#ifndef ORPA_ASSETS_TILECATALOGUE_HPP
#define ORPA_ASSETS_TILECATALOGUE_HPP

// tilesets/Decor.tsx: the tileset of the Tiled map editor for tilesets/Decor.png, so that a level author
// painting in Tiled sees what each tile is and which ones stop the hero.

#include <string>

namespace assets {

/// Returns the text of tilesets/Decor.tsx, byte for byte as Tiled 1.8 saves it (so that saving it again in
/// Tiled changes nothing): every tile with its name (tileName) as its type, the one text Tiled 1.8 shows for
/// a tile, and the bool property "bloque" set to true on the tiles whose drawing character blocks the hero,
/// and on no other.
std::string tileCatalogue();

} // namespace assets

#endif
