/*
 * Draws a loaded map with SFML. charge() turns each tileset image and each image layer into a
 * texture, keeping the total pixel count under the map limit. It also notes which tiles are fully
 * opaque and how far any tile may reach beyond its cell. anime() picks each animated tile's
 * current frame from the elapsed time. dessine() then walks the layers in order: it shifts each
 * one by its rounded offset and its parallax, sets its tint, and hands it to the tile, object or
 * image drawer. The map passed to charge() is kept by address, so it must outlive the drawing, and
 * charge() must succeed before anime() or dessine() are called.
 */
#include "RenduCarte.hpp"
#include "ValideNiveau.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <cmath>

#include "LectureCarte.hpp"
#include "PlacementTuile.hpp"

namespace {

using texte_niveau::texte;

// Loads `chemin` into `image`, without SFML's own line on its error stream: the caller says what failed.
bool litImage(const std::string& chemin, sf::Image& image) {
    // SFML's error stream is detached while loading and then put back. Writing to a stream with no
    // buffer sets its bad bit, so clear() resets the stream and later errors print again.
    std::streambuf* const tampon = sf::err().rdbuf(nullptr);
    const bool lue = image.loadFromFile(chemin);
    sf::err().rdbuf(tampon);
    sf::err().clear();
    return lue;
}

// What a layer's tint does to each pixel, as Tiled tints: a multiply by the tint's colour, weighed by its alpha.
sf::Color couleurCalque(const CalqueCarte& calque) {
    // Each channel blends white toward the tint by the tint's alpha. With alpha 128 (a about
    // 0.502), a channel of 0 gives 127 and a channel of 255 gives 255. With alpha 0 the layer is
    // left untinted. The colour's own alpha is the layer's opacity.
    const auto canal = [&](sf::Uint8 t) {
        const double a = calque.teinte.a / 255.0;
        return static_cast<sf::Uint8>(std::lround(255.0 * (1.0 - a + a * t / 255.0)));
    };
    return sf::Color(canal(calque.teinte.r), canal(calque.teinte.g), canal(calque.teinte.b),
                     static_cast<sf::Uint8>(std::lround(255.0 * calque.opacite)));
}

// The range of cells [premiere, fin) of a line of `nombre` cells of `taille` pixels that may show something in
// the span [debut, bout], a tile reaching at most `debord` pixels beyond its cell on either side.
struct Plage {
    long premiere = 0, fin = 0;
};

// Example: a span of 100 to 400, cells of 32, 20 cells and no overhang give floor(3.125) = 3 and
// ceil(12.5) = 13, so cells 3 to 12. With an overhang of 32 the range becomes 2 to 14. Clamping to
// [0, nombre] makes a span wholly off the map an empty range, with premiere equal to fin.
Plage plage(float debut, float bout, unsigned int taille, unsigned int nombre, float debord) {
    const double premiere = std::floor((static_cast<double>(debut) - debord) / taille);
    const double fin = std::ceil((static_cast<double>(bout) + debord) / taille);
    Plage p;
    p.premiere = static_cast<long>(std::clamp(premiere, 0.0, static_cast<double>(nombre)));
    p.fin = static_cast<long>(std::clamp(fin, 0.0, static_cast<double>(nombre)));
    return p;
}

} // namespace

// Clears what a previous load left behind. `pixels` sums every image of this load, from both
// tilesets and image layers, against one limit.
bool RenduCarte::charge(const Carte& carte, std::vector<AvisTiled>& avis) {
    m_carte = &carte;
    m_tilesets.clear();
    m_images.clear();
    std::int64_t pixels = 0;
    // Loads one image, keyed if asked, into a texture; refuses it with `lieu` otherwise.
    const auto charge_image = [&](const std::string& chemin, bool a_cle, sf::Color cle, const std::string& lieu,
                                  std::unique_ptr<sf::Texture>& texture, sf::Image& image) {
        if (!litImage(chemin, image)) {
            avis.push_back(refusTiled(carte.fichier, 0, lieu, "image " + raisonImageIllisible(chemin)));
            return false;
        }
        const sf::Vector2u taille = image.getSize();
        // The running total includes the image that goes over the limit, and it is checked before
        // any texture is made from that image.
        pixels += std::int64_t(taille.x) * taille.y;
        if (pixels > limites_carte::pixels_images_max) {
            avis.push_back(refusTiled(carte.fichier, 0, lieu,
                                      "image " + cite(chemin) + " brings the map's images to " + texte(pixels) +
                                          " pixels, expected at most " + texte(limites_carte::pixels_images_max)));
            return false;
        }
        // Keyed pixels get alpha 0 before the texture is made and before the opacity scan below,
        // so a tile containing the key colour never counts as opaque.
        if (a_cle)
            image.createMaskFromColor(cle, 0);
        texture = std::make_unique<sf::Texture>();
        if (!texture->loadFromImage(image)) {
            avis.push_back(refusTiled(carte.fichier, 0, lieu,
                                      "image " + cite(chemin) + " is " + texte(taille.x) + " x " + texte(taille.y) +
                                          " pixels, expected at most " + texte(sf::Texture::getMaximumSize()) +
                                          " each, the largest texture the graphics driver takes"));
            return false;
        }
        return true;
    };

    m_debord = sf::Vector2f(0.f, 0.f);
    // A diagonal flip turns a tile a quarter: only a square one stays within its cell.
    m_sans_chevauchement = carte.taille_tuile.x == carte.taille_tuile.y;
    for (const TilesetCarte& t : carte.tilesets) {
        m_sans_chevauchement = m_sans_chevauchement && t.taille_tuile == carte.taille_tuile &&
                               t.decalage == sf::Vector2i(0, 0);
        TilesetCharge charge;
        sf::Image image;
        if (!charge_image(t.image, t.a_transparente, t.transparente, "tileset image", charge.texture, image))
            return false;
        const sf::Vector2u taille = charge.texture->getSize();
        // As Tiled counts them: the margin once, a spacing after every tile but the last.
        const auto compte = [&](unsigned int image, unsigned int tuile) -> unsigned int {
            // Example: an image 100 pixels wide with a margin of 2, a spacing of 1 and tiles of 32
            // gives (100 - 2 + 1) / 33 = 3 tiles. A margin larger than the image gives a negative
            // count, which is clamped to 0.
            const std::int64_t n = (std::int64_t(image) - t.marge + t.espacement) / (std::int64_t(tuile) + t.espacement);
            return static_cast<unsigned int>(std::max<std::int64_t>(n, 0));
        };
        charge.colonnes = compte(taille.x, t.taille_tuile.x);
        charge.nombre = charge.colonnes * compte(taille.y, t.taille_tuile.y);
        charge.opaques.assign(charge.nombre, true);
        // A tile is opaque only when every pixel of its rectangle has alpha 255, and the scan
        // stops at its first see-through pixel. When colonnes is 0, nombre is 0 too, so this loop
        // never divides by it.
        for (unsigned int n = 0; n < charge.nombre; ++n) {
            const unsigned int u0 = t.marge + (n % charge.colonnes) * (t.taille_tuile.x + t.espacement);
            const unsigned int v0 = t.marge + (n / charge.colonnes) * (t.taille_tuile.y + t.espacement);
            for (unsigned int v = v0; v < v0 + t.taille_tuile.y && charge.opaques[n]; ++v)
                for (unsigned int u = u0; u < u0 + t.taille_tuile.x && charge.opaques[n]; ++u)
                    charge.opaques[n] = image.getPixel(u, v).a == 255;
        }
        // A tile turned a quarter shows its height across: either side may reach as far as the larger one.
        const float cote = static_cast<float>(std::max(t.taille_tuile.x, t.taille_tuile.y));
        // The overhang is the largest tile side plus the offset's size, on each axis. Example:
        // tiles of 16 by 48 with offset (0, -8) give 48 across and 56 down.
        m_debord.x = std::max(m_debord.x, cote + static_cast<float>(std::abs(t.decalage.x)));
        m_debord.y = std::max(m_debord.y, cote + static_cast<float>(std::abs(t.decalage.y)));
        // One current frame per animation, in the order of t.animations, so both tuileMontree()
        // and anime() can use the same index. Each starts at the animation's first frame.
        for (const AnimationCarte& a : t.animations)
            charge.images_actuelles.push_back(a.images.front());
        m_tilesets.push_back(std::move(charge));
    }
    // Tiles of their cells' size never reach beyond them, turned or not.
    if (m_sans_chevauchement)
        m_debord = sf::Vector2f(0.f, 0.f);
    // One vertex array per tileset, filled only when tiles never overlap.
    m_lots.assign(carte.tilesets.size(), sf::VertexArray(sf::Triangles));
    for (const CalqueCarte& c : carte.calques) {
        // Every layer gets an entry, which stays empty for layers that are not images, so m_images
        // lines up with carte.calques by index for dessineImage().
        m_images.emplace_back();
        sf::Image image;
        if (c.sorte == SorteCalqueCarte::image &&
            !charge_image(c.image, c.a_transparente, c.transparente, nomCite("layer", c.nom), m_images.back(), image))
            return false;
        if (c.sorte == SorteCalqueCarte::image)
            m_images.back()->setRepeated(c.repete_x || c.repete_y);
    }
    return true;
}

void RenduCarte::anime(sf::Time depuis_debut) {
    // A negative time counts as 0, and whole milliseconds are kept by truncation.
    const std::uint64_t ms = static_cast<std::uint64_t>(std::max<sf::Int64>(depuis_debut.asMicroseconds(), 0) / 1000);
    for (std::size_t i = 0; i < m_tilesets.size(); ++i) {
        const std::vector<AnimationCarte>& animations = m_carte->tilesets[i].animations;
        for (std::size_t j = 0; j < animations.size(); ++j)
            m_tilesets[i].images_actuelles[j] = imageAnimee(animations[j], ms);
    }
}

// Appends the tile's two triangles (a-b-c and a-c-d) and returns its tileset's index. It returns
// -1, appending nothing, when the gid belongs to no tileset or its shown tile lies beyond the
// tileset image. Flips and turns are carried by the vertex positions, while the texture
// coordinates always take the upright rectangle of the shown tile.
int RenduCarte::ajouteTuile(sf::VertexArray& sommets, std::uint32_t gid, long colonne, long rangee,
                            const ObjetCarte* objet) const {
    const TilesetCarte* t = tilesetDe(*m_carte, gid);
    if (!t)
        return -1;
    const int indice = static_cast<int>(t - m_carte->tilesets.data());
    const TilesetCharge& charge = m_tilesets[static_cast<std::size_t>(indice)];
    // The flag bits are stripped and the tileset's first gid subtracted, then an animated tile is
    // replaced by its current frame.
    const std::uint32_t local = tuileMontree(*t, (gid & ~drapeaux_gid::tous) - t->premier_gid);
    if (local >= charge.nombre)
        return -1;

    const float tw = static_cast<float>(t->taille_tuile.x);
    const float th = static_cast<float>(t->taille_tuile.y);
    const float u0 = static_cast<float>(t->marge + (local % charge.colonnes) * (t->taille_tuile.x + t->espacement));
    const float v0 = static_cast<float>(t->marge + (local / charge.colonnes) * (t->taille_tuile.y + t->espacement));
    // For an object, the object's own place and size are used and colonne and rangee are ignored.
    const Affine placement = objet ? placementObjet(*t, *objet)
                                   : placementCase(*t, gid, colonne, rangee, m_carte->taille_tuile);
    const auto sommet = [&](float i, float j) {
        // Corner (i, j) of the tile's image, i and j 0 or 1.
        const PointCarte p = placement.applique({double(i * tw), double(j * th)});
        return sf::Vertex(sf::Vector2f(static_cast<float>(p.x), static_cast<float>(p.y)), m_couleur,
                          sf::Vector2f(u0 + i * tw, v0 + j * th));
    };
    const sf::Vertex a = sommet(0, 0), b = sommet(1, 0), c = sommet(1, 1), d = sommet(0, 1);
    sommets.append(a);
    sommets.append(b);
    sommets.append(c);
    sommets.append(a);
    sommets.append(c);
    sommets.append(d);
    return indice;
}

std::uint32_t RenduCarte::tuileMontree(const TilesetCarte& t, std::uint32_t local) const {
    if (!t.animations.empty()) {
        // The frame every cell of this tile shows now, as the last call to anime() set it.
        const auto it = std::lower_bound(t.animations.begin(), t.animations.end(), local,
                                         [](const AnimationCarte& a, std::uint32_t id) { return a.tuile < id; });
        if (it != t.animations.end() && it->tuile == local)
            return m_tilesets[static_cast<std::size_t>(&t - m_carte->tilesets.data())]
                .images_actuelles[static_cast<std::size_t>(it - t.animations.begin())];
    }
    return local;
}

// False for a gid that belongs to no tileset or lies out of range. It tests the frame shown now,
// so coverage follows the animation.
bool RenduCarte::opaque(std::uint32_t gid) const {
    const TilesetCarte* t = tilesetDe(*m_carte, gid);
    if (!t)
        return false;
    const TilesetCharge& charge = m_tilesets[static_cast<std::size_t>(t - m_carte->tilesets.data())];
    const std::uint32_t local = tuileMontree(*t, (gid & ~drapeaux_gid::tous) - t->premier_gid);
    return local < charge.nombre && charge.opaques[local];
}

// For the cells under the view, with no overhang, records the highest layer that shows an opaque
// tile there, or -1. Going from the top layer down and writing only into unset cells keeps the
// highest one. Only fully opaque layers with no offset and no parallax count, as their cells line
// up with the map's and hide what lies beneath. Example: an opaque tile on layer 2 makes layers 0
// and 1 skip that cell.
void RenduCarte::couvre(sf::RenderTarget& cible, const sf::RenderStates& etats) const {
    const Carte& carte = *m_carte;
    const sf::View& vue = cible.getView();
    const sf::Vector2f centre = vue.getCenter(), demi = vue.getSize() / 2.f;
    const sf::FloatRect boite = etats.transform.getInverse().transformRect(sf::FloatRect(centre - demi, demi * 2.f));
    const Plage x = plage(boite.left, boite.left + boite.width, carte.taille_tuile.x, carte.largeur, 0.f);
    const Plage y = plage(boite.top, boite.top + boite.height, carte.taille_tuile.y, carte.hauteur, 0.f);
    m_couverture_x0 = x.premiere;
    m_couverture_y0 = y.premiere;
    m_couverture_largeur = x.fin - x.premiere;
    m_couverture_hauteur = y.fin - y.premiere;
    m_couverture.assign(static_cast<std::size_t>(m_couverture_largeur * m_couverture_hauteur), -1);
    for (std::size_t k = carte.calques.size(); k-- > 0;) {
        const CalqueCarte& c = carte.calques[k];
        if (c.sorte != SorteCalqueCarte::tuiles || c.opacite < 1.f || c.decalage != sf::Vector2f(0.f, 0.f) ||
            c.parallaxe != sf::Vector2f(1.f, 1.f))
            continue;
        for (long j = 0; j < m_couverture_hauteur; ++j)
            for (long i = 0; i < m_couverture_largeur; ++i) {
                int& couvert = m_couverture[static_cast<std::size_t>(i + m_couverture_largeur * j)];
                const std::uint32_t gid =
                    c.gids[static_cast<std::size_t>(i + x.premiere) + std::size_t(carte.largeur) * (j + y.premiere)];
                if (couvert < 0 && gid != 0 && opaque(gid))
                    couvert = static_cast<int>(k);
            }
    }
}

// Draws the batch with its tileset's texture and then empties it. With -1, no tileset is pending
// yet, so it only clears.
void RenduCarte::vide(sf::VertexArray& sommets, int tileset, sf::RenderTarget& cible, sf::RenderStates etats) const {
    if (tileset >= 0 && sommets.getVertexCount() > 0) {
        etats.texture = m_tilesets[static_cast<std::size_t>(tileset)].texture.get();
        cible.draw(sommets, etats);
    }
    sommets.clear();
}

void RenduCarte::dessineTuiles(const CalqueCarte& calque, sf::RenderTarget& cible, sf::RenderStates etats) const {
    const Carte& carte = *m_carte;
    // The view's rectangle in the layer's own pixels.
    const sf::View& vue = cible.getView();
    const sf::Transform inverse = etats.transform.getInverse();
    const sf::Vector2f centre = vue.getCenter(), demi = vue.getSize() / 2.f;
    const sf::FloatRect boite = inverse.transformRect(sf::FloatRect(centre - demi, demi * 2.f));
    // The overhang widens the range so that tiles hanging in from cells just outside the view are
    // still drawn.
    const Plage x = plage(boite.left, boite.left + boite.width, carte.taille_tuile.x, carte.largeur, m_debord.x);
    const Plage y = plage(boite.top, boite.top + boite.height, carte.taille_tuile.y, carte.hauteur, m_debord.y);

    if (m_sans_chevauchement) {
        // Each tileset's cells gathered in its own array, whatever their order: they never overlap. A cell that
        // a later layer covers with an opaque tile is left out.
        const bool en_place = calque.decalage == sf::Vector2f(0.f, 0.f) && calque.parallaxe == sf::Vector2f(1.f, 1.f);
        for (long j = y.premiere; j < y.fin; ++j)
            for (long i = x.premiere; i < x.fin; ++i) {
                const std::uint32_t gid = calque.gids[static_cast<std::size_t>(i) + std::size_t(carte.largeur) * j];
                const long ci = i - m_couverture_x0, cj = j - m_couverture_y0;
                if (en_place && ci >= 0 && cj >= 0 && ci < m_couverture_largeur && cj < m_couverture_hauteur &&
                    m_couverture[static_cast<std::size_t>(ci + m_couverture_largeur * cj)] > m_calque_courant)
                    continue;
                const TilesetCarte* t = gid ? tilesetDe(carte, gid) : nullptr;
                if (!t)
                    continue;
                const std::size_t indice = static_cast<std::size_t>(t - carte.tilesets.data());
                ajouteTuile(m_lots[indice], gid, i, j, nullptr);
            }
        // The batches are flushed in tileset order. This is harmless because tiles here never
        // overlap.
        for (std::size_t k = 0; k < m_lots.size(); ++k)
            vide(m_lots[k], static_cast<int>(k), cible, etats);
        return;
    }
    // Overlapping tiles must follow the map's render order: rows from the bottom when bas_en_haut,
    // columns from the right when droite_a_gauche. The batch is flushed whenever the tileset
    // changes, so later tiles land on top. Example: tilesets A, A, B, A take three draws.
    int courant = -1;
    for (long r = 0; r < y.fin - y.premiere; ++r) {
        const long j = carte.bas_en_haut ? y.fin - 1 - r : y.premiere + r;
        for (long s = 0; s < x.fin - x.premiere; ++s) {
            const long i = carte.droite_a_gauche ? x.fin - 1 - s : x.premiere + s;
            const std::uint32_t gid = calque.gids[static_cast<std::size_t>(i) + std::size_t(carte.largeur) * j];
            if (gid == 0)
                continue;
            const TilesetCarte* t = tilesetDe(carte, gid);
            if (!t)
                continue;
            const int indice = static_cast<int>(t - carte.tilesets.data());
            if (indice != courant) {
                vide(m_sommets, courant, cible, etats);
                courant = indice;
            }
            ajouteTuile(m_sommets, gid, i, j, nullptr);
        }
    }
    vide(m_sommets, courant, cible, etats);
}

// Objects are drawn in their stored order, batched by tileset as for overlapping tiles. Objects
// whose gid matches no tileset are skipped.
void RenduCarte::dessineObjets(const CalqueCarte& calque, sf::RenderTarget& cible, sf::RenderStates etats) const {
    int courant = -1;
    for (const ObjetCarte& o : calque.objets) {
        const TilesetCarte* t = tilesetDe(*m_carte, o.gid);
        if (!t)
            continue;
        const int indice = static_cast<int>(t - m_carte->tilesets.data());
        if (indice != courant) {
            vide(m_sommets, courant, cible, etats);
            courant = indice;
        }
        ajouteTuile(m_sommets, o.gid, 0, 0, &o);
    }
    vide(m_sommets, courant, cible, etats);
}

void RenduCarte::dessineImage(std::size_t indice, sf::RenderTarget& cible, sf::RenderStates etats) const {
    const CalqueCarte& calque = m_carte->calques[indice];
    const sf::Texture& texture = *m_images[indice];
    const sf::Vector2f taille(texture.getSize());
    // Texture coordinates equal the positions, so an unrepeated image covers its own size from the
    // layer's origin, one texel per pixel.
    sf::FloatRect zone(0.f, 0.f, taille.x, taille.y);
    if (calque.repete_x || calque.repete_y) {
        // Repeated over what the view shows, in whole texels from the image's place: a quad as large as that,
        // its texture coordinates its positions, the texture wrapping around.
        const sf::View& vue = cible.getView();
        const sf::FloatRect boite = etats.transform.getInverse().transformRect(
            sf::FloatRect(vue.getCenter() - vue.getSize() / 2.f, vue.getSize()));
        if (calque.repete_x) {
            // Example: an image 64 wide and a view from 100 to 300 give a left edge of floor(100 /
            // 64) * 64 = 64 and a right edge of ceil(300 / 64) * 64 = 320, a width of 256.
            // Coordinates beyond 64 wrap on the repeated texture. An axis that does not repeat
            // keeps 0 to the image's size.
            zone.left = std::floor(boite.left / taille.x) * taille.x;
            zone.width = std::ceil((boite.left + boite.width) / taille.x) * taille.x - zone.left;
        }
        if (calque.repete_y) {
            zone.top = std::floor(boite.top / taille.y) * taille.y;
            zone.height = std::ceil((boite.top + boite.height) / taille.y) * taille.y - zone.top;
        }
    }
    const sf::Vector2f a(zone.left, zone.top), b(zone.left + zone.width, zone.top + zone.height);
    sf::VertexArray quad(sf::TriangleStrip, 4);
    quad[0] = sf::Vertex(a, m_couleur, a);
    quad[1] = sf::Vertex(sf::Vector2f(b.x, a.y), m_couleur, sf::Vector2f(b.x, a.y));
    quad[2] = sf::Vertex(sf::Vector2f(a.x, b.y), m_couleur, sf::Vector2f(a.x, b.y));
    quad[3] = sf::Vertex(b, m_couleur, b);
    etats.texture = &texture;
    cible.draw(quad, etats);
}

void RenduCarte::dessine(sf::RenderTarget& cible, sf::RenderStates etats) const {
    // Nothing is drawn until charge() has set the map.
    if (!m_carte)
        return;
    // Coverage is computed once per frame, before any layer, and only where tiles never overlap,
    // as dessineTuiles() reads it only then.
    if (m_sans_chevauchement)
        couvre(cible, etats);
    // The view's centre in the map's own pixels, which parallax layers follow.
    const sf::Vector2f centre = etats.transform.getInverse().transformPoint(cible.getView().getCenter());
    for (std::size_t k = 0; k < m_carte->calques.size(); ++k) {
        const CalqueCarte& calque = m_carte->calques[k];
        // The layer index is read by dessineTuiles() against the coverage, and the tint is read by
        // ajouteTuile() and dessineImage(), so both must be set before the layer is drawn.
        m_calque_courant = static_cast<int>(k);
        sf::RenderStates etats_calque = etats;
        sf::Vector2f decalage = decalageArrondi(calque.decalage);
        if (m_parallaxe)
            decalage += decalageParallaxe(calque.parallaxe, centre, m_carte->origine_parallaxe);
        etats_calque.transform.translate(decalage);
        m_couleur = couleurCalque(calque);
        switch (calque.sorte) {
        case SorteCalqueCarte::tuiles:
            dessineTuiles(calque, cible, etats_calque);
            break;
        case SorteCalqueCarte::objets:
            dessineObjets(calque, cible, etats_calque);
            break;
        case SorteCalqueCarte::image:
            dessineImage(k, cible, etats_calque);
            break;
        }
    }
}
