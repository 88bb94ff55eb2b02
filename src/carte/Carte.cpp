#include "Carte.hpp"

#include <algorithm>

const TilesetCarte* tilesetDe(const Carte& carte, std::uint32_t gid) {
    const std::uint32_t nu = gid & ~drapeaux_gid::tous;
    if (nu == 0)
        return nullptr;
    // The last tileset whose first gid is not above the gid's, as Tiled maps gids to tilesets.
    const auto apres = std::upper_bound(carte.tilesets.begin(), carte.tilesets.end(), nu,
                                        [](std::uint32_t g, const TilesetCarte& t) { return g < t.premier_gid; });
    return apres == carte.tilesets.begin() ? nullptr : &*(apres - 1);
}
