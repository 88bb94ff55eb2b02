/*
 * Builds the game's Carte from a level read from a text file: one tileset from gid 1 cut to the
 * level's tile size, one layer named tiles, and the level's presence grid.
 */
#include "CarteNiveau.hpp"

#include <algorithm>

Carte carteDuNiveau(const ArrayMap& niveau) {
    Carte carte;
    carte.largeur = static_cast<unsigned int>(niveau.m_largeur_map_en_tiles);
    carte.hauteur = static_cast<unsigned int>(niveau.m_hauteur_map_en_tiles);
    carte.taille_tuile = sf::Vector2u(static_cast<unsigned int>(niveau.m_largeur_tile),
                                      static_cast<unsigned int>(niveau.m_hauteur_tile));
    TilesetCarte tileset;
    tileset.image = niveau.m_chemin_tileset;
    tileset.taille_tuile = carte.taille_tuile;
    carte.tilesets.push_back(tileset);

    const std::size_t cases = std::size_t(carte.largeur) * carte.hauteur;
    const std::vector<int> numeros = niveau.getLevel();
    const std::vector<bool> presences = niveau.getPresences();
    CalqueCarte calque;
    calque.nom = "tiles";
    calque.gids.assign(cases, 0);
    // Only the first W x H numbers are read, and cells past the end of a short list stay 0. Gid 0
    // means an empty cell, so tile n becomes gid n + 1: tile 0 is gid 1, the first tile of the
    // only tileset.
    for (std::size_t k = 0; k < cases && k < numeros.size(); ++k)
        if (numeros[k] >= 0)
            calque.gids[k] = static_cast<std::uint32_t>(numeros[k]) + 1;
    carte.calques.push_back(std::move(calque));
    // The presences are cut to W x H. A short list is padded with true, so any cell it does not
    // cover blocks the hero.
    carte.presences.assign(presences.begin(), presences.begin() + static_cast<std::ptrdiff_t>(std::min(cases, presences.size())));
    carte.presences.resize(cases, true);
    return carte;
}
