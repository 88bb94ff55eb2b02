#include "CouvertureFormes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Areas below this share of a cell are rounding, not overlap: a shape drawn edge to edge with a cell touches it.
constexpr double part_negligeable = 1e-9;

double aire(const std::vector<PointCarte>& p) {
    double somme = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PointCarte& a = p[i];
        const PointCarte& b = p[(i + 1) % p.size()];
        somme += a.x * b.y - b.x * a.y;
    }
    return std::abs(somme) / 2;
}

// One step of Sutherland and Hodgman's clipping: what of `p` lies where `dedans` holds, the edge crossing
// found by `coupe`. Right for any simple polygon as far as the area goes.
template <typename Dedans, typename Coupe>
std::vector<PointCarte> decoupe(const std::vector<PointCarte>& p, Dedans dedans, Coupe coupe) {
    std::vector<PointCarte> resultat;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const PointCarte& a = p[i];
        const PointCarte& b = p[(i + 1) % p.size()];
        if (dedans(a)) {
            resultat.push_back(a);
            if (!dedans(b))
                resultat.push_back(coupe(a, b));
        } else if (dedans(b))
            resultat.push_back(coupe(a, b));
    }
    return resultat;
}

// The area of the polygon inside the rectangle [x0, x1] x [y0, y1].
double aireDans(std::vector<PointCarte> p, double x0, double y0, double x1, double y1) {
    const auto coupe_x = [](double x) {
        return [x](PointCarte a, PointCarte b) { return PointCarte{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    const auto coupe_y = [](double y) {
        return [y](PointCarte a, PointCarte b) { return PointCarte{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    p = decoupe(p, [x0](PointCarte q) { return q.x >= x0; }, coupe_x(x0));
    p = decoupe(p, [x1](PointCarte q) { return q.x <= x1; }, coupe_x(x1));
    p = decoupe(p, [y0](PointCarte q) { return q.y >= y0; }, coupe_y(y0));
    p = decoupe(p, [y1](PointCarte q) { return q.y <= y1; }, coupe_y(y1));
    return p.size() < 3 ? 0 : aire(p);
}

double distanceAuSegment(PointCarte p, PointCarte a, PointCarte b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Whether the ellipse (the unit disc's image by `disque`, invertible) and the rectangle share positive area:
// seen from the disc's side the rectangle is a parallelogram, and the two share area exactly when the disc's
// centre lies inside it or nearer to it than 1.
bool ellipseTouche(const Affine& disque, double x0, double y0, double x1, double y1) {
    const double det = disque.a * disque.e - disque.b * disque.d;
    const auto inverse = [&](PointCarte q) {
        const double u = q.x - disque.c, v = q.y - disque.f;
        return PointCarte{(disque.e * u - disque.b * v) / det, (-disque.d * u + disque.a * v) / det};
    };
    const PointCarte coins[4] = {inverse({x0, y0}), inverse({x1, y0}), inverse({x1, y1}), inverse({x0, y1})};
    bool positif = true, negatif = true;
    double plus_proche = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 4; ++i) {
        const PointCarte a = coins[i], b = coins[(i + 1) % 4];
        const double cote = (b.x - a.x) * (0 - a.y) - (b.y - a.y) * (0 - a.x);
        positif = positif && cote > 0;
        negatif = negatif && cote < 0;
        plus_proche = std::min(plus_proche, distanceAuSegment({0, 0}, a, b));
    }
    return positif || negatif || plus_proche < 1 - 1e-12;
}

struct Boite {
    double x0, y0, x1, y1;
};

Boite boiteDe(const FormeBloquante& forme) {
    if (forme.ellipse) {
        const Affine& m = forme.disque;
        const double rx = std::hypot(m.a, m.b), ry = std::hypot(m.d, m.e);
        return {m.c - rx, m.f - ry, m.c + rx, m.f + ry};
    }
    Boite b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const PointCarte& p : forme.sommets) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The cells [premiere, fin) that the span [debut, bout] reaches, within `nombre` cells of `cote` pixels.
std::pair<long, long> plage(double debut, double bout, double cote, unsigned int nombre) {
    if (!(debut < bout) || !std::isfinite(debut) || !std::isfinite(bout))
        return {0, 0};
    const double premiere = std::clamp(std::floor(debut / cote), 0.0, double(nombre));
    const double fin = std::clamp(std::ceil(bout / cote), 0.0, double(nombre));
    return {static_cast<long>(premiere), static_cast<long>(fin)};
}

} // namespace

Affine Affine::apres(const Affine& p) const {
    return {a * p.a + b * p.d, a * p.b + b * p.e, a * p.c + b * p.f + c,
            d * p.a + e * p.d, d * p.b + e * p.e, d * p.c + e * p.f + f};
}

Affine Affine::parTroisPoints(PointCarte o, PointCarte i, PointCarte j) {
    return {i.x - o.x, j.x - o.x, o.x, i.y - o.y, j.y - o.y, o.y};
}

Affine Affine::rotation(double degres, PointCarte centre) {
    const double r = degres * std::acos(-1.0) / 180.0;
    const double co = std::cos(r), si = std::sin(r);
    return {co, -si, centre.x - co * centre.x + si * centre.y, si, co, centre.y - si * centre.x - co * centre.y};
}

FormeBloquante transforme(const FormeBloquante& forme, const Affine& transformation) {
    FormeBloquante resultat = forme;
    resultat.disque = transformation.apres(forme.disque);
    for (PointCarte& p : resultat.sommets)
        p = transformation.applique(p);
    return resultat;
}

void casesCouvertes(const FormeBloquante& forme, unsigned int largeur, unsigned int hauteur, double cote_x,
                    double cote_y, const std::function<void(unsigned int, unsigned int)>& marque) {
    const double seuil = part_negligeable * cote_x * cote_y;
    if (forme.ellipse) {
        const Affine& m = forme.disque;
        if (std::abs(m.a * m.e - m.b * m.d) <= seuil)
            return;
    } else if (forme.sommets.size() < 3 || aire(forme.sommets) <= seuil)
        return;
    const Boite b = boiteDe(forme);
    const auto [x_premiere, x_fin] = plage(b.x0, b.x1, cote_x, largeur);
    const auto [y_premiere, y_fin] = plage(b.y0, b.y1, cote_y, hauteur);
    for (long y = y_premiere; y < y_fin; ++y)
        for (long x = x_premiere; x < x_fin; ++x) {
            const double x0 = double(x) * cote_x, y0 = double(y) * cote_y;
            const double x1 = x0 + cote_x, y1 = y0 + cote_y;
            const bool couvre = forme.ellipse ? ellipseTouche(forme.disque, x0, y0, x1, y1)
                                              : aireDans(forme.sommets, x0, y0, x1, y1) > seuil;
            if (couvre)
                marque(static_cast<unsigned int>(x), static_cast<unsigned int>(y));
        }
}
