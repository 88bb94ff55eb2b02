#include "PlacementTuile.hpp"

namespace {

// Tiled's placement of a tile of `t` drawn at `taille` with its bottom-left corner on `coin` (before the
// tileset's offset), flipped as `gid` says, then turned `rotation` degrees about `pivot`: the tile's image is
// scaled to `taille`, centred, flipped, and moved with its tileset's offset scaled alike.
Affine placement(const TilesetCarte& t, std::uint32_t gid, PointCarte coin, PointCarte taille, double rotation,
                 PointCarte pivot) {
    const double tw = t.taille_tuile.x, th = t.taille_tuile.y;
    // The centre of the image as drawn.
    double fx = coin.x + t.decalage.x * (taille.x / tw) + taille.x / 2;
    double fy = coin.y + t.decalage.y * (taille.y / th) + taille.y / 2 - taille.y;
    bool miroir_h = (gid & drapeaux_gid::horizontal) != 0;
    bool miroir_v = (gid & drapeaux_gid::vertical) != 0;
    const bool quart = (gid & drapeaux_gid::diagonal) != 0;
    if (quart) {
        // A diagonal flip is a quarter turn clockwise with the flips exchanged, as Tiled draws it; the turned
        // image keeps its bottom-left corner where the unturned one had it.
        const bool h = miroir_h;
        miroir_h = miroir_v;
        miroir_v = !h;
        fx += taille.y / 2 - taille.x / 2;
        fy += taille.y / 2 - taille.x / 2;
    }
    // A pixel (u, v) of the tile lies (u - tw / 2) kx, (v - th / 2) ky from the centre before the quarter turn.
    const double kx = (miroir_h ? -taille.x : taille.x) / tw;
    const double ky = (miroir_v ? -taille.y : taille.y) / th;
    const Affine place = quart ? Affine{0, -ky, fx + ky * th / 2, kx, 0, fy - kx * tw / 2}
                               : Affine{kx, 0, fx - kx * tw / 2, 0, ky, fy - ky * th / 2};
    return rotation == 0 ? place : Affine::rotation(rotation, pivot).apres(place);
}

} // namespace

Affine placementCase(const TilesetCarte& t, std::uint32_t gid, long colonne, long rangee, sf::Vector2u cellule) {
    const PointCarte coin{double(colonne) * cellule.x, double(rangee + 1) * cellule.y};
    return placement(t, gid, coin, {double(t.taille_tuile.x), double(t.taille_tuile.y)}, 0, coin);
}

Affine placementObjet(const TilesetCarte& t, const ObjetCarte& objet) {
    return placement(t, objet.gid, {objet.position.x, objet.position.y}, {objet.taille.x, objet.taille.y},
                     objet.rotation, {objet.pivot.x, objet.pivot.y});
}

ObjetCarte objetTuile(const TilesetCarte& t, const ObjetTiled& o) {
    ObjetCarte objet;
    objet.gid = o.gid;
    objet.pivot = sf::Vector2f(static_cast<float>(o.x), static_cast<float>(o.y));
    objet.taille = sf::Vector2f(static_cast<float>(o.largeur), static_cast<float>(o.hauteur));
    objet.rotation = static_cast<float>(o.rotation);
    // Its tileset's alignment puts its position on the tile; from there, its bottom-left corner.
    objet.position =
        objet.pivot + sf::Vector2f(-t.alignement.x * objet.taille.x, (1.f - t.alignement.y) * objet.taille.y);
    return objet;
}
