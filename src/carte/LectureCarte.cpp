/*
 * Reads a Tiled map, TMX or JSON, into a Carte through a one-use Lecture that runs its steps in a
 * fixed order. It reads the file, parses it by its format, checks the header and sizes the grids,
 * then reads the tilesets (external ones from their own files) and applies object templates, which
 * may add tilesets. It then reads the layers, marks obstacles and places the hero. Every step logs
 * its refusals and warnings in the caller's list and stops the read on failure. The parsed map,
 * the Carte being built and the template caches are state that all steps share.
 */
#include "LectureCarte.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>

#include "FichierTiled.hpp"
#include "LectureTmj.hpp"
#include "LectureTmx.hpp"
#include "LimitesNiveau.hpp"
#include "ObstaclesCarte.hpp"
#include "PlacementTuile.hpp"

namespace fs = std::filesystem;

namespace {

using texte_niveau::texte;

// Whether the text of a map or tileset file is XML (TMX, TSX) rather than JSON: its first non-blank character.
bool estXml(const std::string& contenu) {
    // Content that is empty or only blank counts as JSON, and the JSON reader reports it.
    const std::size_t debut = contenu.find_first_not_of(" \t\r\n");
    return debut != std::string::npos && contenu[debut] == '<';
}

// `chemin` as written in the file `fichier`: relative to that file's folder unless absolute, as Tiled reads it.
std::string relatifA(const std::string& chemin, const std::string& fichier) {
    const fs::path p(chemin);
    // For a map maps/a.tmx, ../t/b.png gives t/b.png: lexical normalisation folds the dot segments
    // without touching the disk.
    return p.is_absolute() ? p.string() : (fs::path(fichier).parent_path() / p).lexically_normal().string();
}

sf::Color couleur(const double rgba[4]) {
    // Each channel is clamped to 0..1 and then rounded to the nearest byte, so 0.5 gives 128.
    const auto octet = [](double v) { return static_cast<sf::Uint8>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return sf::Color(octet(rgba[0]), octet(rgba[1]), octet(rgba[2]), octet(rgba[3]));
}

// A colour key or background as written ("ff00ff", "#ff00ff"), into `c`; false when there is none.
bool litCle(const std::string& ecrite, sf::Color& c) {
    double rgba[4];
    // An empty string means no colour and skips the parser.
    if (ecrite.empty() || !litCouleurTiled(ecrite, rgba))
        return false;
    c = couleur(rgba);
    return true;
}

// The map read step by step; every step adds its refusals and warnings to `m_avis`.
class Lecture {
public:
    // Every member is a reference to the caller's objects, so they must outlive this Lecture;
    // litCarte builds it as a temporary.
    Lecture(const std::string& fichier, const LecteurTiled& lit, Carte& carte, std::vector<AvisTiled>& avis)
        : m_fichier(fichier), m_lit(lit), m_carte(carte), m_avis(avis) {}

    bool execute() {
        std::string contenu, erreur;
        if (!m_lit(m_fichier, contenu, erreur)) {
            refuse(0, "map", erreur + ", expected a map saved by Tiled (TMX or JSON)");
            return false;
        }
        // The TMX reader takes the text by move, while the JSON reader only borrows it.
        const bool lu = estXml(contenu) ? litTmx(std::move(contenu), m_fichier, m_lue, m_avis)
                                        : litTmj(contenu, m_fichier, m_lue, m_avis);
        // The order matters. The header sizes `presences` and `raisons` before the tile layers set
        // them. The tilesets must be read and sorted before templates look up first gids.
        // Templates fill in the objects' gids before the object layers draw them.
        if (!lu || !verifieEntete() || !litTilesets() || !appliqueModeles() || !litCalques())
            return false;
        marqueObstacles(m_lue, m_carte, m_avis);
        if (!placeDepart(m_lue, m_carte, m_avis))
            return false;
        // Every step may have succeeded and still logged a refusal without failing; any refusal in
        // the list makes the read fail.
        return !contientRefus(m_avis);
    }

private:
    void refuse(int ligne, const std::string& lieu, const std::string& message) {
        m_avis.push_back(refusTiled(m_fichier, ligne, lieu, message));
    }
    void avertit(int ligne, const std::string& lieu, const std::string& message) {
        m_avis.push_back(avertissementTiled(m_fichier, ligne, lieu, message));
    }

    bool verifieEntete() {
        const int ligne = m_lue.ligne;
        // A map that gives no orientation is read as orthogonal.
        const std::string orientation = m_lue.orientation.empty() ? "orthogonal" : m_lue.orientation;
        if (orientation != "orthogonal") {
            refuse(ligne, "map",
                   "orientation " + cite(orientation) + ", expected orthogonal: the game does not play " +
                       affichable(orientation) + " maps yet");
            return false;
        }
        if (m_lue.infinie) {
            refuse(ligne, "map", "infinite, expected a map of fixed size: the game does not play infinite maps yet");
            return false;
        }
        // The sizes are kept in 64 bits so that W x H and the pixel products cannot overflow
        // before they are compared with the limits.
        const std::int64_t W = m_lue.largeur, H = m_lue.hauteur;
        if (W < limites_niveau::cote_min || H < limites_niveau::cote_min) {
            refuse(ligne, "map",
                   "width x height " + texte(W) + " x " + texte(H) +
                       ", expected at least 3 x 3 cells (the hero walks inside the outer ring)");
            return false;
        }
        if (W * H > limites_niveau::cases_max) {
            refuse(ligne, "map",
                   "width x height " + texte(W) + " x " + texte(H) + " = " + texte(W * H) +
                       " cells, expected at most 4194304 (2048 x 2048)");
            return false;
        }
        const std::int64_t tw = m_lue.largeur_tuile, th = m_lue.hauteur_tuile;
        if (tw < 1 || th < 1 || tw > limites_niveau::taille_tile_max || th > limites_niveau::taille_tile_max) {
            refuse(ligne, "map", "tile size " + texte(tw) + " x " + texte(th) + ", expected 1 to 4096 pixels each");
            return false;
        }
        if (W * tw > limites_niveau::pixels_max || H * th > limites_niveau::pixels_max) {
            refuse(ligne, "map",
                   "size in pixels " + texte(W * tw) + " x " + texte(H * th) + ", expected at most 16777216 each");
            return false;
        }
        m_carte.fichier = m_fichier;
        m_carte.largeur = static_cast<unsigned int>(W);
        m_carte.hauteur = static_cast<unsigned int>(H);
        m_carte.taille_tuile = sf::Vector2u(static_cast<unsigned int>(tw), static_cast<unsigned int>(th));
        // Only left-down and left-up draw rows from the right, and only right-up and left-up draw
        // from the bottom; any other order, right-down included, leaves both false.
        m_carte.droite_a_gauche = m_lue.ordre_rendu == "left-down" || m_lue.ordre_rendu == "left-up";
        m_carte.bas_en_haut = m_lue.ordre_rendu == "right-up" || m_lue.ordre_rendu == "left-up";
        m_carte.a_fond = litCle(m_lue.couleur_fond, m_carte.fond);
        m_carte.origine_parallaxe = sf::Vector2f(static_cast<float>(m_lue.origine_parallaxe_x),
                                                 static_cast<float>(m_lue.origine_parallaxe_y));
        margesDecalages();
        // Both grids start clear, W x H row by row; the obstacle layer and marqueObstacles set
        // them later.
        m_carte.presences.assign(static_cast<std::size_t>(W * H), false);
        m_carte.raisons.assign(static_cast<std::size_t>(W * H), 0);
        return true;
    }

    // How far the layers' offsets reach beyond the map, as Tiled's tmxrasterizer grows its image: each side by
    // the largest offset towards it, rounded up, over every layer but groups, hidden ones included.
    void margesDecalages() {
        double avant_x = 0, avant_y = 0, apres_x = 0, apres_y = 0;
        for (const CalqueTiled& c : m_lue.calques) {
            // Bounded by the largest picture the preview may draw, whatever the file says.
            const double x = std::clamp(c.decalage_x, -1e6, 1e6), y = std::clamp(c.decalage_y, -1e6, 1e6);
            // An offset of -2.3 widens the margin before by 3 and one of 4.1 widens the margin
            // after by 5; each margin starts at 0, so neither is ever negative.
            avant_x = std::max(avant_x, std::ceil(-x));
            avant_y = std::max(avant_y, std::ceil(-y));
            apres_x = std::max(apres_x, std::ceil(x));
            apres_y = std::max(apres_y, std::ceil(y));
        }
        m_carte.marge_avant = sf::Vector2u(static_cast<unsigned int>(avant_x), static_cast<unsigned int>(avant_y));
        m_carte.marge_apres = sf::Vector2u(static_cast<unsigned int>(apres_x), static_cast<unsigned int>(apres_y));
    }

    // Reads an external tileset's own file into `t`.
    bool litExterne(TilesetTiled& t) { return litExterne(t, relatifA(t.source, m_fichier)); }

    // Reads the tileset file `chemin` into `t`.
    bool litExterne(TilesetTiled& t, const std::string& chemin) {
        // The path is recorded before reading, so a file that fails to read or parse is still
        // listed.
        m_carte.fichiers_tilesets.push_back(chemin);
        std::string contenu, erreur;
        if (!m_lit(chemin, contenu, erreur)) {
            refuse(t.ligne, nomCite("tileset", t.source), erreur + ", expected a tileset saved by Tiled");
            return false;
        }
        return estXml(contenu) ? litTsx(std::move(contenu), chemin, t, m_avis) : litTsj(contenu, chemin, t, m_avis);
    }

    bool litTilesets() {
        // An external tileset is filled from its own file before it is checked and converted; the
        // first failure ends the read.
        for (TilesetTiled& t : m_lue.tilesets)
            if ((!t.source.empty() && !litExterne(t)) || !ajouteTileset(t))
                return false;
        // Sorting is needed because tilesetDe searches the tilesets by first gid. A stable sort
        // keeps file order among equal first gids.
        trieTilesets();
        return true;
    }

    void trieTilesets() {
        std::stable_sort(m_carte.tilesets.begin(), m_carte.tilesets.end(),
                         [](const TilesetCarte& a, const TilesetCarte& b) { return a.premier_gid < b.premier_gid; });
    }

    // The tileset `t`, read, into the level's tilesets.
    bool ajouteTileset(const TilesetTiled& t) {
        // The tileset's own warnings go in the list first, even when it is then refused.
        m_avis.insert(m_avis.end(), t.avis.begin(), t.avis.end());
        const std::string lieu = nomCite("tileset", t.nom);
        // A tileset defined inside the map is located at its definition; one from another file is
        // located at the map line that references it.
        const int ligne = t.fichier == m_fichier ? t.ligne_definition : t.ligne;
        if (t.collection) {
            refuse(ligne, lieu,
                   "a collection of images, expected one image cut in tiles: the game does not play "
                   "image-collection tilesets yet");
            return false;
        }
        if (t.image.empty() || t.largeur_tuile < 1 || t.hauteur_tuile < 1 ||
            t.largeur_tuile > limites_niveau::taille_tile_max || t.hauteur_tuile > limites_niveau::taille_tile_max ||
            t.marge < 0 || t.espacement < 0 || t.marge > 4096 || t.espacement > 4096) {
            refuse(ligne, lieu,
                   t.image.empty() ? std::string("no image, expected one image cut in tiles")
                                   : "tile size " + texte(t.largeur_tuile) + " x " + texte(t.hauteur_tuile) +
                                         ", margin " + texte(t.marge) + " and spacing " + texte(t.espacement) +
                                         ", expected tiles of 1 to 4096 pixels, margin and spacing of 0 to 4096");
            return false;
        }
        TilesetCarte tc;
        tc.premier_gid = t.premier_gid;
        // The image path is resolved against the tileset's own file, which for an external tileset
        // is not the map's.
        tc.image = relatifA(t.image, t.fichier);
        tc.taille_tuile = sf::Vector2u(static_cast<unsigned int>(t.largeur_tuile),
                                       static_cast<unsigned int>(t.hauteur_tuile));
        tc.marge = static_cast<unsigned int>(t.marge);
        tc.espacement = static_cast<unsigned int>(t.espacement);
        tc.a_transparente = litCle(t.transparente, tc.transparente);
        // The tile offset is clamped to ±65536 before being narrowed to int.
        tc.decalage = sf::Vector2i(static_cast<int>(std::clamp<std::int64_t>(t.decalage_x, -65536, 65536)),
                                   static_cast<int>(std::clamp<std::int64_t>(t.decalage_y, -65536, 65536)));
        if (!litAnimations(t, lieu, tc))
            return false;
        // An unknown alignment only warns, because `alignement` writes nothing on a miss and the
        // tileset keeps its default bottom-left.
        if (!alignement(t.alignement, tc.alignement))
            avertit(ligne, lieu, "object alignment " + cite(t.alignement) + ", drawn as bottomleft: expected "
                                 "one of Tiled's, such as topleft, center or bottomright");
        // Tiled 1.9's, which its 1.8 tmxrasterizer, the drawing the game matches, does not know either.
        if (t.taille_rendu == "grid")
            avertit(ligne, lieu, "tiles rendered at the grid's size, drawn at their own: not done by the game yet");
        m_carte.tilesets.push_back(std::move(tc));
        return true;
    }

    // Where Tiled's object alignment `nom` puts an object's position on its tile, as a fraction of the tile's
    // size from its top-left corner; false, leaving bottom-left, for a name Tiled does not write.
    static bool alignement(const std::string& nom, sf::Vector2f& fraction) {
        static const std::pair<const char*, sf::Vector2f> noms[] = {
            {"", {0.f, 1.f}},          {"unspecified", {0.f, 1.f}}, {"bottomleft", {0.f, 1.f}},
            {"topleft", {0.f, 0.f}},   {"top", {0.5f, 0.f}},        {"topright", {1.f, 0.f}},
            {"left", {0.f, 0.5f}},     {"center", {0.5f, 0.5f}},    {"right", {1.f, 0.5f}},
            {"bottom", {0.5f, 1.f}},   {"bottomright", {1.f, 1.f}}};
        for (const auto& [n, f] : noms)
            if (nom == n) {
                fraction = f;
                return true;
            }
        return false;
    }

    // Objects made from a template take from it what they do not give themselves; a tile the template shows
    // counts in the template's tileset, found among the map's by its file (Tiled saves it in the map) or added
    // after them. Each template file is read once. A tileset added so joins the map's own, read, so that its
    // tiles block as theirs do: by their properties and their collision shapes.
    bool appliqueModeles() {
        for (CalqueTiled& c : m_lue.calques)
            for (ObjetTiled& o : c.objets)
                if (!o.modele.empty() && !appliqueModele(c, o))
                    return false;
        // The template tilesets join the map's parsed list only now: while templates are applied,
        // the loop in premierGidDe must see only the map's own tilesets, whose sources are
        // resolved against the map file.
        for (TilesetTiled& t : m_tilesets_modeles)
            m_lue.tilesets.push_back(std::move(t));
        m_tilesets_modeles.clear();
        return true;
    }

    bool appliqueModele(const CalqueTiled& c, ObjetTiled& o) {
        const std::string lieu = nomCite("layer", c.nom) + ": object made from the template " + cite(o.modele);
        // The template path is resolved against the map file and used as the cache key, so two
        // objects naming the same file share one read.
        const std::string chemin = relatifA(o.modele, m_fichier);
        auto lu = m_modeles.find(chemin);
        if (lu == m_modeles.end()) {
            if (m_modeles.size() >= limites_carte::modeles_max) {
                refuse(o.ligne, lieu, "a template file beyond the first " + texte(std::int64_t(limites_carte::modeles_max)) +
                                          ", expected at most " + texte(std::int64_t(limites_carte::modeles_max)) + " in one map");
                return false;
            }
            ModeleTiled modele;
            std::string contenu, erreur;
            if (!m_lit(chemin, contenu, erreur)) {
                refuse(o.ligne, lieu, "the file " + erreur + ", expected a template saved by Tiled (.tx or .tj)");
                return false;
            }
            const bool ok = estXml(contenu) ? litTx(std::move(contenu), chemin, modele, m_avis)
                                            : litTj(contenu, chemin, modele, m_avis);
            if (!ok)
                return false;
            // A template whose object is itself made from a template is refused at the template
            // file's own line.
            if (!modele.objet.modele.empty()) {
                m_avis.push_back(refusTiled(chemin, modele.objet.ligne, "template",
                                            "its object is made from the template " + cite(modele.objet.modele) +
                                                ", expected an object of its own: Tiled does not make templates "
                                                "from templates"));
                return false;
            }
            lu = m_modeles.emplace(chemin, std::move(modele)).first;
        }
        const ModeleTiled& modele = lu->second;
        const ObjetTiled& m = modele.objet;
        // The template's tile is used only when the object gives no gid of its own. For example,
        // template gid 5 counted from first gid 1, in a tileset placed at 101 in the map, becomes
        // 105 with the template's flip flags kept.
        if (!(o.champs & champ_objet::gid) && m.gid != 0) {
            std::uint32_t premier = 0;
            if (!premierGidDe(modele, o, lieu, premier))
                return false;
            const std::uint32_t nu = m.gid & ~drapeaux_gid::tous;
            const std::uint64_t gid = std::uint64_t(nu) - modele.premier_gid + premier;
            // A tile number below the template's first gid, or a result past 0x0FFFFFFF, leaves
            // the object with no tile.
            o.gid = nu < modele.premier_gid || gid > 0x0FFFFFFFu
                        ? 0
                        : static_cast<std::uint32_t>(gid) | (m.gid & drapeaux_gid::tous);
        }
        if (!(o.champs & champ_objet::largeur))
            o.largeur = m.largeur;
        if (!(o.champs & champ_objet::hauteur))
            o.hauteur = m.hauteur;
        if (!(o.champs & champ_objet::rotation))
            o.rotation = m.rotation;
        if (!(o.champs & champ_objet::visible))
            o.visible = m.visible;
        if (!(o.champs & champ_objet::nom))
            o.nom = m.nom;
        // The shape and its points are taken together, so an object never pairs its own shape with
        // the template's points.
        if (!(o.champs & champ_objet::forme)) {
            o.forme = m.forme;
            o.points = m.points;
        }
        return true;
    }

    // The first gid, in the map, of the tileset whose tiles `modele` counts from: the map's own tileset read
    // from the same file, or that file added to the map's tilesets after every gid they use.
    bool premierGidDe(const ModeleTiled& modele, const ObjetTiled& o, const std::string& lieu, std::uint32_t& premier) {
        // The template names its tileset relative to the template file, so this path can be
        // compared with the map's tileset paths.
        const std::string chemin = relatifA(modele.source_tileset, modele.fichier);
        for (const TilesetTiled& t : m_lue.tilesets)
            if (!t.source.empty() && relatifA(t.source, m_fichier) == chemin) {
                premier = t.premier_gid;
                return true;
            }
        // A tileset already added for an earlier template is reused with the first gid it was
        // given.
        for (const auto& [fichier, gid] : m_tilesets_ajoutes)
            if (fichier == chemin) {
                premier = gid;
                return true;
            }
        if (modele.premier_gid == 0) {
            refuse(o.ligne, lieu, "a tile, but the template names no tileset, expected its tileset's file");
            return false;
        }
        // The new tileset starts after every gid in use. With tilesets at 1 holding 64 tiles and
        // at 65 holding 16, it starts at 81, or later if earlier additions reach further.
        std::int64_t suivant = m_gid_suivant;
        for (const TilesetTiled& t : m_lue.tilesets) {
            // An unknown tile count would leave the end of that tileset's gids open, so no free
            // gid could be chosen.
            if (t.nombre_tuiles < 0) {
                refuse(o.ligne, lieu,
                       "a tile of " + cite(modele.source_tileset) + ", a tileset the map does not list, while " +
                           nomCite("tileset", t.nom) +
                           " does not say how many tiles it has, expected the map to list the template's tileset, "
                           "as Tiled saves it");
                return false;
            }
            suivant = std::max(suivant, std::int64_t(t.premier_gid) + t.nombre_tuiles);
        }
        TilesetTiled ajoute;
        ajoute.premier_gid = static_cast<std::uint32_t>(std::min<std::int64_t>(suivant, 0x0FFFFFFF));
        ajoute.ligne = o.ligne;
        ajoute.source = modele.source_tileset;
        if (!litExterne(ajoute, chemin))
            return false;
        // The added tileset must state its count, and its last gid must stay within 0x0FFFFFFF.
        if (ajoute.nombre_tuiles < 0 || suivant + ajoute.nombre_tuiles > 0x0FFFFFFF) {
            refuse(o.ligne, lieu,
                   "a tile of " + cite(modele.source_tileset) + ", a tileset the map does not list and that has " +
                       texte(ajoute.nombre_tuiles) + " tiles after gid " + texte(suivant) +
                       ", expected its tilecount, within gid 268435455");
            return false;
        }
        if (!ajouteTileset(ajoute))
            return false;
        // ajouteTileset appended the new tileset to the Carte's list, so the list is sorted again
        // for tilesetDe.
        trieTilesets();
        premier = ajoute.premier_gid;
        // The next addition starts after this tileset, since m_lue.tilesets does not hold it yet.
        m_gid_suivant = suivant + ajoute.nombre_tuiles;
        m_tilesets_ajoutes.emplace_back(chemin, premier);
        m_tilesets_modeles.push_back(std::move(ajoute));
        return true;
    }

    // The animations of `t` into `tc`, by tile. Refuses a frame that shows a tile the tileset does not have, or
    // that lasts no time; warns once when some animation would change frames more than 100 times a second,
    // more often than a screen shows them.
    bool litAnimations(const TilesetTiled& t, const std::string& lieu, TilesetCarte& tc) {
        // When the tileset gives no tile count, only negative ids and ids past 0x0FFFFFFF are out
        // of range.
        const auto hors = [&](std::int64_t id) { return id < 0 || id > 0x0FFFFFFF || (t.nombre_tuiles >= 0 && id >= t.nombre_tuiles); };
        const std::string tuiles = t.nombre_tuiles >= 0 ? "0 to " + texte(t.nombre_tuiles - 1) : std::string("0 or more");
        std::int64_t rapides = 0, exemple = -1, exemple_par_seconde = 0;
        for (const AnimationTiled& a : t.animations) {
            const std::string ou = lieu + ": tile " + texte(a.tuile) + ": animation";
            if (hors(a.tuile)) {
                m_avis.push_back(refusTiled(t.fichier, a.ligne, ou,
                                            "animated tile " + texte(a.tuile) + ", expected a tile of the tileset, " + tuiles));
                return false;
            }
            AnimationCarte ac;
            ac.tuile = static_cast<std::uint32_t>(a.tuile);
            // The running end is 64-bit, so frames of up to 2147483647 ms each cannot overflow it.
            std::uint64_t fin = 0;
            for (const ImageAnimationTiled& i : a.images) {
                const int ligne = i.ligne ? i.ligne : a.ligne;
                if (hors(i.tuile)) {
                    m_avis.push_back(refusTiled(t.fichier, ligne, ou,
                                                "frame of tile " + texte(i.tuile) + ", expected a tile of the tileset, " + tuiles));
                    return false;
                }
                if (i.duree < 1 || i.duree > 0x7FFFFFFF) {
                    m_avis.push_back(refusTiled(t.fichier, ligne, ou,
                                                "frame of tile " + texte(i.tuile) + " lasting " + texte(i.duree) +
                                                    " ms, expected 1 to 2147483647 ms"));
                    return false;
                }
                // Durations of 100 and 150 ms give ends of 100 and 250, which imageAnimee
                // searches.
                fin += static_cast<std::uint64_t>(i.duree);
                ac.images.push_back(static_cast<std::uint32_t>(i.tuile));
                ac.fins.push_back(fin);
            }
            // Frames a second, on average over a loop.
            const std::uint64_t par_seconde = ac.images.size() * 1000u / fin;
            // This compares frames a second with 100 without dividing. Three frames over 20 ms
            // give 3000 > 2000, so the animation counts as fast; a single frame never counts.
            if (ac.images.size() > 1 && ac.images.size() * 1000u > 100u * fin) {
                ++rapides;
                // Only the first fast animation is cited as the example.
                if (exemple < 0) {
                    exemple = a.tuile;
                    exemple_par_seconde = static_cast<std::int64_t>(par_seconde);
                }
            }
            tc.animations.push_back(std::move(ac));
        }
        // Sorted by local id, as TilesetCarte's animations are kept; the stable sort keeps file
        // order for a tile animated twice.
        std::stable_sort(tc.animations.begin(), tc.animations.end(),
                         [](const AnimationCarte& a, const AnimationCarte& b) { return a.tuile < b.tuile; });
        // At most one warning per tileset, whatever the number of fast animations.
        if (rapides > 0)
            avertit(t.fichier == m_fichier ? t.ligne_definition : t.ligne, lieu,
                    texte(rapides) + " animations change frames more than 100 times a second (tile " + texte(exemple) +
                        ": " + texte(exemple_par_seconde) +
                        " a second), expected at most 100: the screen shows only some of their frames");
        return true;
    }

    // Whether some tileset holds `gid`: every gid from the first tileset's first one on belongs to one.
    bool aUnTileset(std::uint32_t gid) const {
        const std::uint32_t nu = gid & ~drapeaux_gid::tous;
        // The front tileset has the smallest first gid because the tilesets were sorted after
        // reading.
        return nu != 0 && !m_carte.tilesets.empty() && nu >= m_carte.tilesets.front().premier_gid;
    }

    bool decode(const CalqueTiled& c, std::vector<std::uint32_t>& gids) {
        const std::string lieu = nomCite("layer", c.nom);
        // A width or height of -1 means the layer gives none, and it is accepted as the map's.
        if ((c.largeur != -1 && c.largeur != m_lue.largeur) || (c.hauteur != -1 && c.hauteur != m_lue.hauteur)) {
            refuse(c.ligne, lieu,
                   "size " + texte(c.largeur) + " x " + texte(c.hauteur) + ", expected the map's, " +
                       texte(m_lue.largeur) + " x " + texte(m_lue.hauteur));
            return false;
        }
        std::string erreur;
        // The layer's decoder may be empty; a failure without a message gets a generic one.
        if (!c.decode || !c.decode(m_carte.largeur, m_carte.hauteur, gids, erreur)) {
            refuse(c.ligne, lieu, erreur.empty() ? "no cells, expected the layer's cells" : erreur);
            return false;
        }
        return true;
    }

    static CalqueCarte calqueDe(const CalqueTiled& c, SorteCalqueCarte sorte) {
        CalqueCarte calque;
        calque.sorte = sorte;
        calque.nom = c.nom;
        calque.opacite = static_cast<float>(std::clamp(c.opacite, 0.0, 1.0));
        calque.teinte = couleur(c.teinte);
        calque.decalage = sf::Vector2f(static_cast<float>(c.decalage_x), static_cast<float>(c.decalage_y));
        calque.parallaxe = sf::Vector2f(static_cast<float>(c.parallaxe_x), static_cast<float>(c.parallaxe_y));
        return calque;
    }

    bool litCalqueTuiles(const CalqueTiled& c) {
        // A layer named obstacles is read even when hidden. Its cells block, but it is never
        // drawn, because the function returns before adding it to the layers.
        const bool obstacles = c.nom == "obstacles";
        // Any other hidden tile layer is skipped here.
        if (!obstacles && !c.visible)
            return true;
        std::vector<std::uint32_t> gids;
        if (!decode(c, gids))
            return false;
        std::size_t sans_tileset = 0;
        for (std::size_t k = 0; k < gids.size(); ++k) {
            if (gids[k] == 0)
                continue;
            if (obstacles) {
                // Index k is row × W + column, as in both grids.
                m_carte.presences[k] = true;
                m_carte.raisons[k] |= raison_obstacle::calque_obstacles;
            }
            // Cells whose gid no tileset holds stay in the layer and are only counted for one
            // warning.
            if (!aUnTileset(gids[k]))
                ++sans_tileset;
        }
        if (obstacles)
            return true;
        const std::string lieu = nomCite("layer", c.nom);
        if (sans_tileset > 0)
            avertit(c.ligne, lieu,
                    texte(static_cast<std::int64_t>(sans_tileset)) +
                        " cells whose gid no tileset holds, expected gids of the map's tilesets; not drawn");
        CalqueCarte calque = calqueDe(c, SorteCalqueCarte::tuiles);
        calque.gids = std::move(gids);
        m_carte.calques.push_back(std::move(calque));
        return true;
    }

    void litCalqueImage(const CalqueTiled& c) {
        // A hidden image layer, or one with no image, adds nothing.
        if (!c.visible || c.image.empty())
            return;
        CalqueCarte calque = calqueDe(c, SorteCalqueCarte::image);
        calque.repete_x = c.repete_x;
        calque.repete_y = c.repete_y;
        // Unlike a tileset's image, an image layer's image is resolved against the map file.
        calque.image = relatifA(c.image, m_fichier);
        calque.a_transparente = litCle(c.image_transparente, calque.transparente);
        m_carte.calques.push_back(std::move(calque));
    }

    void litCalqueObjets(const CalqueTiled& c) {
        if (!c.visible)
            return;
        // Objects are copied so that sorting them leaves the parsed map as it was.
        std::vector<ObjetTiled> objets = c.objets;
        // Tiled draws a top-down layer's objects by increasing y, those of equal y in the file's order.
        if (!c.ordre_index)
            std::stable_sort(objets.begin(), objets.end(),
                             [](const ObjetTiled& a, const ObjetTiled& b) { return a.y < b.y; });
        CalqueCarte calque = calqueDe(c, SorteCalqueCarte::objets);
        for (const ObjetTiled& o : objets) {
            // Only tile objects whose gid some tileset holds are drawn; shapes and hidden objects
            // are skipped.
            const TilesetCarte* t = o.gid ? tilesetDe(m_carte, o.gid) : nullptr;
            if (!o.visible || !t)
                continue;
            calque.objets.push_back(objetTuile(*t, o));
        }
        // An object layer with no tile object to draw adds no layer.
        if (!calque.objets.empty())
            m_carte.calques.push_back(std::move(calque));
    }

    bool litCalques() {
        // Hidden layers read too: obstacles, and those a layer property makes block.
        const std::vector<bool> bloquants = calquesBloquants(m_lue);
        std::int64_t calques_tuiles = 0;
        for (std::size_t i = 0; i < m_lue.calques.size(); ++i) {
            const CalqueTiled& c = m_lue.calques[i];
            // The count covers every tile layer that may be decoded: a visible one, the obstacles
            // layer, and any that a property makes block.
            if (c.sorte == SorteCalque::tuiles && (c.visible || c.nom == "obstacles" || bloquants[i]))
                ++calques_tuiles;
        }
        const std::int64_t cellules = std::int64_t(m_carte.largeur) * m_carte.hauteur;
        // Both the number of tile layers and their total cells are limited: three layers of 10000
        // cells count as 30000 cells.
        if (calques_tuiles > calques_tuiles_max || calques_tuiles * cellules > limites_carte::cellules_calques_max) {
            refuse(m_lue.ligne, "map",
                   texte(calques_tuiles) + " tile layers of " + texte(cellules) + " cells, expected at most " +
                       texte(calques_tuiles_max) + " layers and " + texte(limites_carte::cellules_calques_max) +
                       " cells in all layers together");
            return false;
        }
        // Layers are read in file order, so `calques` keeps the drawing order.
        for (const CalqueTiled& c : m_lue.calques) {
            switch (c.sorte) {
            case SorteCalque::tuiles:
                if (!litCalqueTuiles(c))
                    return false;
                break;
            case SorteCalque::image:
                litCalqueImage(c);
                break;
            case SorteCalque::objets:
                litCalqueObjets(c);
                break;
            }
        }
        return true;
    }

    const std::string& m_fichier;
    const LecteurTiled& m_lit;
    Carte& m_carte;
    std::vector<AvisTiled>& m_avis;
    CarteTiled m_lue;
    // The templates are cached by path, so each template file is read at most once per map.
    std::map<std::string, ModeleTiled> m_modeles; ///< the templates read, by their path
    /// Tilesets that only templates name, by their path, with the first gid they were given.
    std::vector<std::pair<std::string, std::uint32_t>> m_tilesets_ajoutes;
    /// Those tilesets as read, kept apart until every template is applied: their files are named from the
    /// templates', not from the map, and the map's own are searched by their files.
    std::vector<TilesetTiled> m_tilesets_modeles;
    std::int64_t m_gid_suivant = 1; ///< the first gid after every tileset added for templates
};

} // namespace

bool estCarteTiled(const std::string& fichier) {
    // The extension is compared as written, so .TMX is not recognised.
    const std::string extension = fs::path(fichier).extension().string();
    return extension == ".tmx" || extension == ".tmj" || extension == ".json";
}

bool litCarte(const std::string& fichier, Carte& carte, std::vector<AvisTiled>& avis) {
    // Uses the default file reader, litFichierTiled.
    return litCarte(fichier, litFichierTiled, carte, avis);
}

bool litCarte(const std::string& fichier, const LecteurTiled& lit, Carte& carte, std::vector<AvisTiled>& avis) {
    // The map is reset first, so nothing from an earlier read survives, even when this one fails.
    carte = Carte();
    return Lecture(fichier, lit, carte, avis).execute();
}
