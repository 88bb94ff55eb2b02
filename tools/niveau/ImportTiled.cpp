/*
 * Turns a Tiled map, TMX or TMJ, into a NiveauImporte and then into the level's text. importeCarte
 * bounds the size, parses with litTmx or litTmj according to the first non-blank character, and
 * hands the parsed map to Import::execute. Its steps run in a fixed order, each one needing what
 * the one before has settled: header sizes, choice of layers, decoding and checking of the tile
 * cells, choice of the one art tileset, reading of its external file, checks of its cut and of the
 * gid range, then building the level and choosing the header's tileset path. Every step appends
 * warnings or refusals to the shared avis vector and returns false to stop the chain. Every file
 * read goes into niveau.lus with its role, and texteNiveau writes the result as the game's text.
 */
#include "ImportTiled.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

#include "DossierJeu.hpp"
#include "EcritureTiled.hpp"
#include "LectureBornee.hpp"
#include "LectureTmj.hpp"
#include "LectureTmx.hpp"

namespace fs = std::filesystem;

namespace {

using texte_niveau::texte;

// Some cells of a layer, for a message: the first few and how many in all.
class ListeCellules {
public:
    // Keeps the first five cell indices for the message but counts them all.
    void ajoute(std::size_t k) {
        if (m_premieres.size() < 5)
            m_premieres.push_back(static_cast<std::int64_t>(k));
        ++m_total;
    }
    bool vide() const { return m_total == 0; }
    std::size_t total() const { return m_total; }

    /// "cell (1, 0)", "3 cells: (1, 0), (2, 2), (4, 1)", "12 cells: (1, 0), ... and 7 more".
    std::string texte(std::size_t largeur) const {
        // The stored indices become coordinates through the layer's width, and the total lets the
        // text say how many more there are.
        const std::string liste = texte_niveau::listeCases(m_premieres, static_cast<std::int64_t>(largeur),
                                                           static_cast<std::int64_t>(m_total));
        return m_total == 1 ? "cell " + liste : std::to_string(m_total) + " cells: " + liste;
    }

private:
    std::vector<std::int64_t> m_premieres;
    std::size_t m_total = 0;
};

// Whether the text of a map or tileset file is XML (TMX, TSX) rather than JSON: its first non-blank character.
bool estXml(const std::string& texte) {
    // An empty or all-blank text counts as JSON.
    const std::size_t debut = texte.find_first_not_of(" \t\r\n");
    return debut != std::string::npos && texte[debut] == '<';
}

// A tileset as messages name it: by its name, or by its file until that is read.
std::string nomTileset(const TilesetTiled& t) {
    // An embedded tileset (no source) or an external one already read (fichier set) is named by
    // its name; one not read yet is named by its source path.
    return t.source.empty() || !t.fichier.empty() ? nomCite("tileset", t.nom) : nomCite("tileset", t.source);
}

// The folder of the file `fichier`, for paths written relative to it.
fs::path dossierDe(const std::string& fichier) {
    return fs::path(fichier).parent_path();
}

// Absolute paths are kept as they are; a relative one is taken from the folder of fichier, so
// "art.tsx" seen from "maps/a.tmx" gives "maps/art.tsx".
std::string relatifA(const std::string& chemin, const std::string& fichier) {
    const fs::path p(chemin);
    return p.is_absolute() ? p.string() : (dossierDe(fichier) / p).string();
}

// What the map says, turned into a level step by step; every step adds its refusals to `m_avis`.
class Import {
public:
    // Holds only references: the map, reader, folder, level and notes must all outlive execute.
    Import(CarteTiled& carte, const LecteurFichier& lit, const std::string& dossier_jeu, NiveauImporte& niveau,
           std::vector<AvisTiled>& avis)
        : m_carte(carte), m_lit(lit), m_dossier_jeu(dossier_jeu), m_niveau(niveau), m_avis(avis) {}

    // verifieCellules runs before choisitArt so that every gid it looks up is nonzero and free of
    // flip bits. Only the tileset chosen as art is read from its file, and the obstacles layer is
    // decoded only when one exists. The final test fails on any refusal, including the ones added
    // by the tileset's parse or by choisitCheminTileset; warnings alone do not.
    bool execute() {
        if (!verifieEntete())
            return false;
        const CalqueTiled* calque_tuiles = nullptr;
        const CalqueTiled* calque_obstacles = nullptr;
        if (!choisitCalques(calque_tuiles, calque_obstacles))
            return false;
        std::vector<std::uint32_t> gids;
        if (!decode(*calque_tuiles, gids) || !verifieCellules(*calque_tuiles, gids))
            return false;
        TilesetTiled* art = choisitArt(*calque_tuiles, gids);
        if (!art || !litTilesetExterne(*art) || !verifieArt(*art) || !verifieNumeros(*calque_tuiles, gids, *art))
            return false;
        std::vector<std::uint32_t> obstacles_gids;
        if (calque_obstacles && !decode(*calque_obstacles, obstacles_gids))
            return false;
        construitNiveau(gids, *art, calque_obstacles ? &obstacles_gids : nullptr);
        choisitCheminTileset(*art);
        return !contientRefus(m_avis);
    }

private:
    void refuse(int ligne, const std::string& lieu, const std::string& message) {
        m_avis.push_back(refusTiled(m_carte.fichier, ligne, lieu, message));
    }
    void avertit(int ligne, const std::string& lieu, const std::string& message) {
        m_avis.push_back(avertissementTiled(m_carte.fichier, ligne, lieu, message));
    }

    // The map's own shape, and the sizes the game accepts, before any cell is decoded.
    bool verifieEntete() {
        const CarteTiled& c = m_carte;
        bool ok = true;
        if (c.orientation != "orthogonal") {
            refuse(c.ligne, "map",
                   "orientation " + cite(c.orientation) +
                       ", expected orthogonal (the game draws square-cornered cells in rows)");
            ok = false;
        }
        if (c.infinie) {
            refuse(c.ligne, "map", "infinite, expected a map of fixed size (untick Infinite in the map's properties)");
            ok = false;
        }
        const struct {
            const char* nom;
            std::int64_t valeur;
            const char* unite;
        } tailles[] = {{"width", c.largeur, "cells"},
                       {"height", c.hauteur, "cells"},
                       {"tilewidth", c.largeur_tuile, "pixels"},
                       {"tileheight", c.hauteur_tuile, "pixels"}};
        for (const auto& t : tailles) {
            // -1 is taken as the attribute being absent; the first letter of the unit tells a cell
            // count from a pixel size.
            if (t.valeur == -1)
                refuse(c.ligne, "map", std::string("no ") + t.nom + ", expected a whole number of " + t.unite);
            else if (t.unite[0] == 'c' && t.valeur < limites_niveau::cote_min)
                refuse(c.ligne, "map",
                       std::string(t.nom) + " " + texte(t.valeur) + " cells, expected at least " +
                           texte(limites_niveau::cote_min) + " (the hero walks inside the outer ring)");
            else if (t.unite[0] == 'p' && (t.valeur < 1 || t.valeur > limites_niveau::taille_tile_max))
                refuse(c.ligne, "map",
                       std::string(t.nom) + " " + texte(t.valeur) + " pixels, expected 1 to " +
                           texte(limites_niveau::taille_tile_max));
            else
                continue;
            // Reached only when one of the three refusals above fired; otherwise continue skips
            // it.
            ok = false;
        }
        // Each side alone first: two sides of 2^40 cells would overflow their product.
        const bool demesure = c.largeur > limites_niveau::cases_max || c.hauteur > limites_niveau::cases_max;
        // Checked only when every side is valid, since an absent side of -1 would give a
        // meaningless product. A 5000 × 1000 map is refused with its product, 5000000; a side
        // alone above cases_max is refused without one.
        if (ok && (demesure || c.largeur * c.hauteur > limites_niveau::cases_max)) {
            refuse(c.ligne, "map",
                   texte(c.largeur) + " x " + texte(c.hauteur) +
                       (demesure ? std::string() : " = " + texte(c.largeur * c.hauteur)) + " cells, expected at most " +
                       texte(limites_niveau::cases_max) + " (2048 x 2048), the largest level the game plays");
            ok = false;
        }
        // Any refusal already in the shared vector, including one the caller put there, stops the
        // import as well.
        return ok && !contientRefus(m_avis);
    }

    // The layer of tiles and the layer of obstacles; what the others are worth a warning or a refusal.
    bool choisitCalques(const CalqueTiled*& calque_tuiles, const CalqueTiled*& calque_obstacles) {
        std::vector<const CalqueTiled*> de_tuiles;
        for (const CalqueTiled& c : m_carte.calques)
            if (c.sorte == SorteCalque::tuiles)
                de_tuiles.push_back(&c);
        if (de_tuiles.size() > static_cast<std::size_t>(calques_tuiles_max)) {
            refuse(m_carte.ligne, "map",
                   texte(static_cast<std::int64_t>(de_tuiles.size())) + " tile layers, expected at most " +
                       texte(calques_tuiles_max) + " (the game shows one, and obstacles come from another)");
            return false;
        }
        // Each name may belong to at most one tile layer; a second layer of that name stops the
        // import, citing the first one's line when it is known (nonzero).
        for (const char* nom : {nom_calque_tuiles, nom_calque_obstacles}) {
            const CalqueTiled* trouve = nullptr;
            for (const CalqueTiled* c : de_tuiles) {
                if (c->nom != nom)
                    continue;
                if (trouve) {
                    refuse(
                        c->ligne, nomCite("layer", nom),
                        "a second tile layer of that name" +
                            (trouve->ligne ? " (the first is on line " + texte(trouve->ligne) + ")" : std::string()) +
                            ", expected one");
                    return false;
                }
                trouve = c;
            }
            (nom == nom_calque_tuiles ? calque_tuiles : calque_obstacles) = trouve;
        }
        // Without a layer named "tiles", the single tile layer left once the obstacles layer is
        // set aside takes its place whatever its name: layers "ground" and "obstacles" make
        // "ground" the tiles layer.
        if (!calque_tuiles) {
            std::vector<const CalqueTiled*> autres;
            for (const CalqueTiled* c : de_tuiles)
                if (c != calque_obstacles)
                    autres.push_back(c);
            if (autres.size() == 1) {
                calque_tuiles = autres[0];
            } else {
                refuse(m_carte.ligne, "map",
                       (autres.empty() ? std::string("no tile layer")
                                       : texte(static_cast<std::int64_t>(autres.size())) +
                                             " tile layers and none named \"tiles\"") +
                           ", expected a tile layer named \"tiles\" (or a single tile layer) for the level's tiles");
                return false;
            }
        }

        const std::string lieu_tuiles = nomCite("layer", calque_tuiles->nom);
        // Visibility, opacity and offset only change how Tiled shows the layer, so they are
        // warnings, not refusals.
        if (!calque_tuiles->visible)
            avertit(calque_tuiles->ligne, lieu_tuiles, "hidden in Tiled, expected it shown: the game shows it");
        else if (!calque_tuiles->opaque)
            avertit(calque_tuiles->ligne, lieu_tuiles,
                    "drawn translucent in Tiled (opacity below 1), expected opaque: the game draws it opaque");
        if (calque_tuiles->decale)
            avertit(calque_tuiles->ligne, lieu_tuiles,
                    "drawn offset in Tiled (an offset or parallax factor), expected none: the game draws it in place");

        // The remaining layers are not used. Object, image and hidden layers get a warning; a
        // visible tile layer is decoded, and it is refused only if some of its cells hold a tile.
        for (const CalqueTiled& c : m_carte.calques) {
            if (&c == calque_tuiles || &c == calque_obstacles)
                continue;
            const std::string lieu = nomCite("layer", c.nom);
            if (c.sorte == SorteCalque::objets) {
                avertit(c.ligne, lieu, "an object layer, ignored: the game has no objects");
            } else if (c.sorte == SorteCalque::image) {
                avertit(c.ligne, lieu, "an image layer, ignored: the game shows only its tile grid");
            } else if (!c.visible) {
                avertit(c.ligne, lieu, "a hidden tile layer, ignored");
            } else {
                std::vector<std::uint32_t> gids;
                // decode has already recorded the refusal.
                if (!decode(c, gids))
                    return false;
                ListeCellules pleines;
                for (std::size_t k = 0; k < gids.size(); ++k)
                    if (gids[k] != 0)
                        pleines.ajoute(k);
                if (pleines.vide())
                    avertit(c.ligne, lieu, "an empty tile layer, ignored");
                else
                    refuse(c.ligne, lieu,
                           "a visible tile layer with tiles on " +
                               pleines.texte(static_cast<std::size_t>(m_carte.largeur)) + ", expected only " +
                               cite(calque_tuiles->nom) +
                               " and \"obstacles\" to show tiles, since the game draws one tile a cell; hide it "
                               "or move its tiles");
            }
        }
        return !contientRefus(m_avis);
    }

    bool decode(const CalqueTiled& calque, std::vector<std::uint32_t>& gids) {
        const std::string lieu = nomCite("layer", calque.nom);
        // A layer size of -1 is taken as unstated; a stated one must match the map's, since the
        // cells are decoded at the map's size.
        if ((calque.largeur != -1 && calque.largeur != m_carte.largeur) ||
            (calque.hauteur != -1 && calque.hauteur != m_carte.hauteur)) {
            refuse(calque.ligne, lieu,
                   texte(calque.largeur) + " x " + texte(calque.hauteur) + " cells, expected the map's " +
                       texte(m_carte.largeur) + " x " + texte(m_carte.hauteur));
            return false;
        }
        std::string erreur;
        if (!calque.decode(static_cast<std::size_t>(m_carte.largeur), static_cast<std::size_t>(m_carte.hauteur), gids,
                           erreur)) {
            refuse(calque.ligne, lieu, erreur);
            return false;
        }
        return true;
    }

    // Every cell of the tiles layer holds a tile as the tileset shows it.
    bool verifieCellules(const CalqueTiled& calque, const std::vector<std::uint32_t>& gids) {
        ListeCellules vides, tournees;
        // An empty cell (gid 0) and a gid carrying flip or rotation bits are counted apart, so
        // that both problems are reported together before the step fails.
        for (std::size_t k = 0; k < gids.size(); ++k) {
            if (gids[k] == 0)
                vides.ajoute(k);
            else if (gids[k] & gid_tiled::transformations)
                tournees.ajoute(k);
        }
        const std::string lieu = nomCite("layer", calque.nom);
        const std::size_t largeur = static_cast<std::size_t>(m_carte.largeur);
        if (!vides.vide())
            refuse(calque.ligne, lieu, "no tile on " + vides.texte(largeur) + ", expected a tile in every cell");
        if (!tournees.vide())
            refuse(calque.ligne, lieu,
                   "flipped or rotated tiles on " + tournees.texte(largeur) +
                       ", expected tiles as the tileset shows them (the game cannot flip or rotate a tile)");
        return vides.vide() && tournees.vide();
    }

    // The one tileset the tiles layer draws from: the game draws a level from one image.
    TilesetTiled* choisitArt(const CalqueTiled& calque, const std::vector<std::uint32_t>& gids) {
        const std::string lieu = nomCite("layer", calque.nom);
        const std::size_t largeur = static_cast<std::size_t>(m_carte.largeur);
        // Tile lookups are sorted by firstgid once, since a large map asks for every cell.
        std::vector<TilesetTiled*> tries;
        for (TilesetTiled& t : m_carte.tilesets)
            tries.push_back(&t);
        std::stable_sort(tries.begin(), tries.end(),
                         [](const TilesetTiled* a, const TilesetTiled* b) { return a->premier_gid < b->premier_gid; });
        auto de = [&tries](std::uint32_t gid) -> TilesetTiled* {
            const auto it = std::upper_bound(tries.begin(), tries.end(), gid,
                                             [](std::uint32_t g, const TilesetTiled* t) { return g < t->premier_gid; });
            return it == tries.begin() ? nullptr : *(it - 1);
        };
        // The art tileset is the first cell's; when that cell has none, the first cell that has
        // one sets it.
        TilesetTiled* art = de(gids[0]);
        ListeCellules sans_tileset, ailleurs;
        std::set<const TilesetTiled*> autres;
        for (std::size_t k = 0; k < gids.size(); ++k) {
            TilesetTiled* t = de(gids[k]);
            if (!t)
                sans_tileset.ajoute(k);
            else if (!art)
                art = t;
            else if (t != art) {
                ailleurs.ajoute(k);
                autres.insert(t);
            }
        }
        if (!sans_tileset.vide())
            refuse(calque.ligne, lieu,
                   "gids that no tileset holds on " + sans_tileset.texte(largeur) +
                       ", expected gids of the art tileset" +
                       (m_carte.tilesets.empty() ? std::string(" (the map has no tileset)") : std::string()));
        if (!ailleurs.vide()) {
            std::string noms;
            for (const TilesetTiled* t : autres)
                noms += (noms.empty() ? "" : ", ") + nomTileset(*t);
            refuse(calque.ligne, lieu,
                   "tiles from " + noms + " on " + ailleurs.texte(largeur) + " while the other cells use " +
                       nomTileset(*art) +
                       ", expected every tile from one tileset (the game draws a level from one image)");
        }
        // Any refusal here returns null, so no tileset is read or checked.
        return sans_tileset.vide() && ailleurs.vide() ? art : nullptr;
    }

    bool litTilesetExterne(TilesetTiled& t) {
        // An embedded tileset was already filled in while the map was parsed.
        if (t.source.empty())
            return true;
        const std::string chemin = relatifA(t.source, m_carte.fichier);
        std::string contenu, erreur;
        if (!m_lit(chemin, contenu, erreur)) {
            refuse(t.ligne, nomTileset(t), cite(chemin) + " " + erreur + ", expected a tileset file saved by Tiled");
            return false;
        }
        m_niveau.lus.push_back({chemin, "the map's tileset"});
        // The tileset file's format is picked like the map's, by its first character, and its
        // parse fills t and adds its own notes.
        return estXml(contenu) ? litTsx(std::move(contenu), chemin, t, m_avis) : litTsj(contenu, chemin, t, m_avis);
    }

    // The art tileset is one image cut in tiles of the map's size, edge to edge, as the game cuts it.
    bool verifieArt(TilesetTiled& t) {
        // The notes from the tileset's parse are copied first, so they are reported even when this
        // check returns early.
        m_avis.insert(m_avis.end(), t.avis.begin(), t.avis.end());
        const std::string lieu = nomTileset(t);
        auto refuseIci = [&](const std::string& message) {
            // A refusal here points at the tileset's own file and definition line rather than the
            // map's.
            m_avis.push_back(refusTiled(t.fichier, t.ligne_definition, lieu, message));
        };
        // Both early returns skip the remaining checks, which need an image to look at.
        if (t.collection) {
            refuseIci("a collection of images, expected a tileset made from one image, which the game cuts in tiles");
            return false;
        }
        if (t.image.empty()) {
            refuseIci("no image, expected the image its tiles are cut from");
            return false;
        }
        bool ok = true;
        if (t.marge != 0 || t.espacement != 0) {
            refuseIci("margin " + texte(t.marge) + " and spacing " + texte(t.espacement) +
                      " pixels, expected 0 and 0 (the game cuts tiles edge to edge from the top-left corner)");
            ok = false;
        }
        if (t.largeur_tuile != m_carte.largeur_tuile || t.hauteur_tuile != m_carte.hauteur_tuile) {
            refuseIci("tiles of " + texte(t.largeur_tuile) + " x " + texte(t.hauteur_tuile) +
                      " pixels, expected the map's " + texte(m_carte.largeur_tuile) + " x " +
                      texte(m_carte.hauteur_tuile));
            ok = false;
        }
        return ok;
    }

    // Every gid of the tiles layer names a tile the art tileset has.
    bool verifieNumeros(const CalqueTiled& calque, const std::vector<std::uint32_t>& gids, const TilesetTiled& art) {
        std::int64_t nombre = art.nombre_tuiles;
        // A negative count means the file does not give one; it is then worked out from the image:
        // 256 × 64 pixels cut in 32-pixel tiles gives 8 × 2 = 16.
        if (nombre < 0 && art.largeur_image > 0 && art.hauteur_image > 0) {
            // No gid reaches beyond 2^28 tiles: larger factors need not be multiplied.
            const std::int64_t colonnes = art.largeur_image / art.largeur_tuile;
            const std::int64_t rangees = art.hauteur_image / art.hauteur_tuile;
            if (colonnes <= 0x10000000 && rangees <= 0x10000000)
                nombre = colonnes * rangees;
        }
        if (nombre < 0)
            return true; // the file does not say; the level's own check looks at the image
        ListeCellules dehors;
        for (std::size_t k = 0; k < gids.size(); ++k)
            if (static_cast<std::int64_t>(gids[k] - art.premier_gid) >= nombre)
                dehors.ajoute(k);
        if (dehors.vide())
            return true;
        // A tileset with no tile puts every cell outside it, so a shorter message replaces the
        // list of cells.
        if (nombre == 0) {
            refuse(calque.ligne, nomCite("layer", calque.nom),
                   "tiles on every cell, but " + nomTileset(art) +
                       " has no tile, expected a tileset with tiles (Tiled saves none when it cannot find the "
                       "tileset's image)");
            return false;
        }
        refuse(calque.ligne, nomCite("layer", calque.nom),
               "gids beyond the last tile of " + nomTileset(art) + " on " +
                   dehors.texte(static_cast<std::size_t>(m_carte.largeur)) + ", expected gids " +
                   texte(art.premier_gid) + " to " + texte(art.premier_gid + nombre - 1) + " (its " + texte(nombre) +
                   " tiles)");
        return false;
    }

    void construitNiveau(const std::vector<std::uint32_t>& gids, const TilesetTiled& art,
                         const std::vector<std::uint32_t>* obstacles_gids) {
        m_niveau.largeur = static_cast<int>(m_carte.largeur);
        m_niveau.hauteur = static_cast<int>(m_carte.hauteur);
        m_niveau.largeur_tuile = static_cast<int>(m_carte.largeur_tuile);
        m_niveau.hauteur_tuile = static_cast<int>(m_carte.hauteur_tuile);
        m_niveau.ligne_carte = m_carte.ligne;
        // Which tiles block, looked up once per cell: only tiles the layer uses matter.
        std::uint32_t plus_grand = 0;
        for (const std::uint32_t gid : gids)
            plus_grand = std::max(plus_grand, gid - art.premier_gid);
        std::vector<bool> tuile_bloque(std::size_t{plus_grand} + 1, false);
        for (const std::uint32_t id : art.tuiles_bloque)
            if (id <= plus_grand)
                tuile_bloque[id] = true;
        m_niveau.tuiles.resize(gids.size());
        m_niveau.bloquees.assign(gids.size(), false);
        for (std::size_t k = 0; k < gids.size(); ++k) {
            const std::uint32_t local = gids[k] - art.premier_gid;
            m_niveau.tuiles[k] = static_cast<int>(local);
            // A cell is blocked when its obstacle cell holds any nonzero gid, flipped ones
            // included, or when its tile is marked as blocking.
            m_niveau.bloquees[k] = (obstacles_gids && (*obstacles_gids)[k] != 0) || tuile_bloque[local];
        }
        if (!obstacles_gids && art.tuiles_bloque.empty())
            avertit(m_carte.ligne, "obstacles",
                    "no tile layer named \"obstacles\" and no tile of " + nomTileset(art) +
                        " with the bool property bloque, expected one of them; every cell is free");
    }

    // The header's tileset path: orpa.tileset as the export wrote it, unless it names another image than the
    // one Tiled shows; else the art image as seen from the folder the level is played from, as the game sees it.
    void choisitCheminTileset(const TilesetTiled& art) {
        // The image path is taken relative to the tileset's file, then as seen from the folder the
        // game is played from.
        const std::string image = relatifA(art.image, art.fichier);
        const std::string vu = cheminVu(image, m_dossier_jeu);
        m_niveau.lus.push_back({image, "the art tileset's image"});
        // fichier_image and ligne_image record where the chosen path came from, so that a refusal
        // below points at that place.
        const bool propriete = m_carte.a_chemin_tileset && proprieteRetenue(image, vu);
        if (propriete) {
            m_niveau.chemin_tileset = m_carte.chemin_tileset;
            m_niveau.fichier_image = m_carte.fichier;
            m_niveau.ligne_image = m_carte.ligne_chemin_tileset;
            // The property's image counts as read only when the property is the path that is kept.
            m_niveau.lus.push_back({proprieteLue(), "the level's tileset"});
        } else {
            m_niveau.chemin_tileset = vu;
            m_niveau.fichier_image = art.fichier;
            m_niveau.ligne_image = art.ligne_image;
        }
        // The path is the header's first field: a "|" would end it early and a line end the header itself, so
        // that the level would name another tileset, or no level at all. Export refuses what it could not write.
        const std::string& chemin = m_niveau.chemin_tileset;
        // The map-text check runs first, and "|" is only looked for when it finds nothing, so a
        // single message comes out.
        std::string defaut = verifieTexteCarte(chemin);
        if (defaut.empty() && chemin.find('|') != std::string::npos)
            defaut = "holds \"|\"";
        if (!defaut.empty())
            m_avis.push_back(refusTiled(m_niveau.fichier_image, m_niveau.ligne_image,
                                        propriete ? "map property orpa.tileset" : nomTileset(art),
                                        (propriete ? cite(chemin) : "its image's path " + cite(chemin)) + " " + defaut +
                                            ", expected a path the level's header holds as its first field: UTF-8 "
                                            "text without \"|\" or control characters"));
    }

    // orpa.tileset as the game played from the level's folder reads it, as a path from the working folder.
    std::string proprieteLue() const {
        // The property is a path from the game's folder, and this turns it into one the tool can
        // open from its own working folder.
        return depuisDossier(m_dossier_jeu, m_carte.chemin_tileset).string();
    }

    // Whether orpa.tileset is the header's path: not when it is empty or names another image than `image`, the
    // art tileset's (`vu` from the folder the level is played from), which then wins with a warning.
    bool proprieteRetenue(const std::string& image, const std::string& vu) {
        if (m_carte.chemin_tileset.empty()) {
            avertit(m_carte.ligne_chemin_tileset, "map property orpa.tileset",
                    "empty, expected the level's tileset path; the level uses " + cite(vu));
            return false;
        }
        std::error_code erreur;
        const std::string lue = proprieteLue();
        // "Another image" needs both files to exist and not to be the same file. When either is
        // missing, or any of the calls sets an error, the property is kept.
        const bool autre = fs::exists(lue, erreur) && fs::exists(image, erreur) && !fs::equivalent(lue, image, erreur);
        if (autre && !erreur) {
            avertit(m_carte.ligne_chemin_tileset, "map property orpa.tileset",
                    cite(m_carte.chemin_tileset) + " is another image than the art tileset's " + cite(vu) +
                        ", expected the same file; the level uses " + cite(vu) + ", the image Tiled shows");
            return false;
        }
        return true;
    }

    CarteTiled& m_carte;
    const LecteurFichier& m_lit;
    const std::string& m_dossier_jeu;
    NiveauImporte& m_niveau;
    std::vector<AvisTiled>& m_avis;
};

} // namespace


bool importeCarte(const std::string& texte, const std::string& fichier, const LecteurFichier& lit,
                  const std::string& dossier_jeu, NiveauImporte& niveau, std::vector<AvisTiled>& avis) {
    if (static_cast<std::int64_t>(texte.size()) > octets_max_carte) {
        avis.push_back(refusTiled(fichier, 0, "map",
                                  texte_niveau::texte(static_cast<std::int64_t>(texte.size())) +
                                      " bytes, expected at most " + texte_niveau::texte(octets_max_carte)));
        return false;
    }
    CarteTiled carte;
    const std::size_t avant = avis.size();
    const bool lue = estXml(texte) ? litTmx(texte, fichier, carte, avis) : litTmj(texte, fichier, carte, avis);
    // Any note from the parse, even a warning, stops the import before the map is used.
    if (!lue || avis.size() != avant)
        return false;
    // The level is reset, so nothing from an earlier import remains in it.
    niveau = NiveauImporte{};
    niveau.lus.push_back({fichier, "the map"});
    return Import(carte, lit, dossier_jeu, niveau, avis).execute();
}

std::string texteNiveau(const NiveauImporte& niveau) {
    const std::size_t W = static_cast<std::size_t>(niveau.largeur);
    const std::size_t H = static_cast<std::size_t>(niveau.hauteur);
    // The header is "path|tile width|tile height|W|H", then H rows of tile numbers, then H rows of
    // 0 or 1 for blocked cells, each with "|" between cells. A 2 × 1 level with tiles 4 and 7, the
    // second blocked, gives "t.png|32|32|2|1\n4|7\n0|1\n".
    std::string resultat = niveau.chemin_tileset + "|" + std::to_string(niveau.largeur_tuile) + "|" +
                           std::to_string(niveau.hauteur_tuile) + "|" + std::to_string(W) + "|" + std::to_string(H) +
                           "\n";
    // A size guess for the two grids; the string still grows beyond it if needed.
    resultat.reserve(resultat.size() + W * H * 6);
    char tampon[16];
    for (std::size_t y = 0; y < H; ++y) {
        for (std::size_t x = 0; x < W; ++x) {
            const auto fin = std::to_chars(tampon, tampon + sizeof tampon, niveau.tuiles[y * W + x]).ptr;
            resultat.append(tampon, fin);
            resultat += x + 1 < W ? '|' : '\n';
        }
    }
    for (std::size_t y = 0; y < H; ++y) {
        for (std::size_t x = 0; x < W; ++x) {
            resultat += niveau.bloquees[y * W + x] ? '1' : '0';
            resultat += x + 1 < W ? '|' : '\n';
        }
    }
    return resultat;
}

std::string cheminVu(const std::string& chemin, const std::string& dossier) {
    // Both paths are made absolute and normalized by text alone, without following links. From
    // "/jeu", "/jeu/art/t.png" gives "art/t.png" and "/x/t.png" gives "../x/t.png"; when no
    // relative path exists, the empty result falls back to the absolute one.
    const fs::path absolu = fs::absolute(chemin).lexically_normal();
    const fs::path relatif = absolu.lexically_relative(fs::absolute(dossier).lexically_normal());
    return relatif.empty() ? absolu.string() : relatif.string();
}
