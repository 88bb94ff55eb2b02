/*
 * Maps a gid to its tileset, picks an animation's frame at a given time, and turns parallax
 * factors and layer offsets into drawing displacements.
 */
#include "Carte.hpp"

#include <algorithm>
#include <cmath>

const TilesetCarte* tilesetDe(const Carte& carte, std::uint32_t gid) {
    // Clearing the four flip bits leaves the tile number; 0 is an empty cell, which no tileset
    // holds.
    const std::uint32_t nu = gid & ~drapeaux_gid::tous;
    if (nu == 0)
        return nullptr;
    // The last tileset whose first gid is not above the gid's, as Tiled maps gids to tilesets.
    const auto apres = std::upper_bound(carte.tilesets.begin(), carte.tilesets.end(), nu,
                                        [](std::uint32_t g, const TilesetCarte& t) { return g < t.premier_gid; });
    // This relies on `tilesets` being sorted by first gid. With tilesets from gids 1 and 50, gid
    // 50 gives end, so the one at 50 is returned; a gid below the first tileset's first gid gives
    // begin, hence null.
    return apres == carte.tilesets.begin() ? nullptr : &*(apres - 1);
}

std::uint32_t imageAnimee(const AnimationCarte& animation, std::uint64_t temps_ms) {
    // With no frames, or a loop of no length, the tile shows itself and no modulo by zero happens.
    if (animation.fins.empty() || animation.fins.back() == 0)
        return animation.tuile;
    const std::uint64_t dans_boucle = temps_ms % animation.fins.back();
    // The first frame that has not ended yet.
    const auto fin = std::upper_bound(animation.fins.begin(), animation.fins.end(), dans_boucle);
    return animation.images[static_cast<std::size_t>(fin - animation.fins.begin())];
}

sf::Vector2f decalageParallaxe(sf::Vector2f facteur, sf::Vector2f centre_vue, sf::Vector2f origine) {
    // With a factor of 0.5, a view centre at 200 and an origin at 0, the layer moves by 100.
    return sf::Vector2f((1.f - facteur.x) * (centre_vue.x - origine.x), (1.f - facteur.y) * (centre_vue.y - origine.y));
}

sf::Vector2f decalageArrondi(sf::Vector2f decalage) {
    // Adding 0.5 before flooring rounds halves up: 1.5 gives 2 and -0.5 gives 0.
    return sf::Vector2f(std::floor(decalage.x + 0.5f), std::floor(decalage.y + 0.5f));
}
