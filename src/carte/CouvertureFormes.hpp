#ifndef ORPA_CARTE_COUVERTUREFORMES_HPP
#define ORPA_CARTE_COUVERTUREFORMES_HPP

// Which cells of a grid a shape covers with positive area: what decides the cells an obstacle drawn in Tiled
// blocks, judged in the map's own pixels.

#include <functional>
#include <vector>

/// A point in the map's pixels.
struct PointCarte {
    double x = 0, y = 0;
};

/// An affine map of the plane: (x, y) -> (a x + b y + c, d x + e y + f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;

    /// The image of `p`.
    PointCarte applique(PointCarte p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    /// This map after `premiere`: p -> this(premiere(p)).
    Affine apres(const Affine& premiere) const;
    /// The map that sends (0, 0), (1, 0) and (0, 1) to `o`, `i` and `j`.
    static Affine parTroisPoints(PointCarte o, PointCarte i, PointCarte j);
    /// A turn of `degres` clockwise (y down) about `centre`.
    static Affine rotation(double degres, PointCarte centre);
};

/// A shape that blocks what it covers: a polygon (a rectangle is one), or an ellipse given as the image of the
/// unit disc by an affine map.
struct FormeBloquante {
    bool ellipse = false;
    std::vector<PointCarte> sommets; ///< a polygon's, in order
    Affine disque;                   ///< an ellipse's: the unit disc's image
};

/// The shape transformed by `transformation` (an ellipse stays an ellipse).
FormeBloquante transforme(const FormeBloquante& forme, const Affine& transformation);

/// Calls `marque(x, y)` once for each cell of a grid of `largeur` x `hauteur` cells of `cote_x` x `cote_y`
/// pixels, its top-left corner on (0, 0), that `forme` overlaps with positive area. A shape of no area (a
/// segment, a point, a flat ellipse) marks nothing.
void casesCouvertes(const FormeBloquante& forme, unsigned int largeur, unsigned int hauteur, double cote_x,
                    double cote_y, const std::function<void(unsigned int, unsigned int)>& marque);

#endif
