#include "ObstaclesCarte.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "CouvertureFormes.hpp"
#include "PlacementTuile.hpp"

namespace {

using texte_niveau::texte;

std::string minuscules(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool estCalqueCollision(const std::string& nom) {
    const std::string n = minuscules(nom);
    return n == "obstacles" || n == "collision" || n == "collisions";
}

// Whether a blocking property says yes: a bool true or the string true. A bool false is the author's plain no;
// any other value says neither, and is warned about.
bool ditVrai(const ProprieteTiled& p) {
    return (p.type == "bool" || p.type == "string") && p.valeur == "true";
}
bool ditNon(const ProprieteTiled& p) {
    return p.type == "bool" && p.valeur == "false";
}

// Whether one of `proprietes` is named in `noms` (sorted) and says yes.
bool unVrai(const std::vector<ProprieteTiled>& proprietes, const std::vector<std::string>& noms) {
    return std::any_of(proprietes.begin(), proprietes.end(), [&](const ProprieteTiled& p) {
        return ditVrai(p) && std::binary_search(noms.begin(), noms.end(), p.nom);
    });
}

// The names orpa.bloque lists, sorted: those a layer or a group sets. bloque itself is a tile's property.
std::vector<std::string> nomsCalques(const CarteTiled& lue) {
    std::vector<std::string> noms = nomsListes(lue, "orpa.bloque", {});
    std::sort(noms.begin(), noms.end());
    return noms;
}

// The group holding group `g`, or -1. A group is read before the groups it holds, so the walk up always ends.
int parentDe(const CarteTiled& lue, int g) {
    if (g < 0 || static_cast<std::size_t>(g) >= lue.groupes.size())
        return -1;
    const int parent = lue.groupes[static_cast<std::size_t>(g)].parent;
    return parent < g ? parent : -1;
}

// The shape an object of Tiled draws, in the pixels of what holds it (the map, or a tile); none for a point,
// a polyline or a text, which cover no area.
bool formeDe(const ObjetTiled& o, FormeBloquante& forme) {
    forme = FormeBloquante();
    const double x = o.x, y = o.y, w = o.largeur, h = o.hauteur;
    switch (o.forme) {
    case FormeObjet::rectangle:
        forme.sommets = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        break;
    case FormeObjet::ellipse:
        forme.ellipse = true;
        forme.disque = Affine{w / 2, 0, x + w / 2, 0, h / 2, y + h / 2};
        break;
    case FormeObjet::polygone:
        for (const auto& [px, py] : o.points)
            forme.sommets.push_back({x + px, y + py});
        break;
    default:
        return false;
    }
    if (o.rotation != 0)
        forme = transforme(forme, Affine::rotation(o.rotation, {x, y}));
    return true;
}

// Where the layer `c` is drawn from, or would be were it shown.
PointCarte decalageDe(const CalqueTiled& c) {
    const sf::Vector2f d =
        decalageArrondi(sf::Vector2f(static_cast<float>(c.decalage_x), static_cast<float>(c.decalage_y)));
    return {d.x, d.y};
}

// What blocks, tile by tile, and the marking of the cells it covers.
class Obstacles {
public:
    Obstacles(const CarteTiled& lue, Carte& carte, std::vector<AvisTiled>& avis)
        : m_lue(lue), m_carte(carte), m_avis(avis), m_noms(proprietesBloquantes(lue)) {}

    void execute() {
        prepareTuiles();
        for (const CalqueCarte& calque : m_carte.calques) {
            const sf::Vector2f arrondi = decalageArrondi(calque.decalage);
            const PointCarte decalage{arrondi.x, arrondi.y};
            if (calque.sorte == SorteCalqueCarte::tuiles)
                marqueCalque(calque, decalage);
            else if (calque.sorte == SorteCalqueCarte::objets)
                for (const ObjetCarte& o : calque.objets)
                    marqueTuile(o.gid, decalage, 0, &o);
        }
        for (const CalqueTiled& c : m_lue.calques)
            if (c.sorte == SorteCalque::objets && estCalqueCollision(c.nom))
                marqueCalqueCollision(c);
        avertitReglagesDouteux();
        marqueCalquesBloquants();
        avertitNomsSansEffet();
    }

private:
    struct Tuile {
        bool bloquante = false;
        std::vector<FormeBloquante> formes; ///< in the tile's own pixels
        std::vector<std::string> noms;      ///< the names of orpa.bloque that are true on it
        bool dessinee = false;              ///< whether the map draws it somewhere
    };

    // Whether a tile property blocks; warns, once per tileset and name, about values that say neither.
    bool proprieteBloque(const ProprieteTiled& p, std::map<std::string, std::pair<int, int>>& douteuses) {
        if (std::find(m_noms.begin(), m_noms.end(), p.nom) == m_noms.end() || p.nom == "bloque")
            return false;
        if (ditVrai(p))
            return true;
        if (!ditNon(p)) {
            auto& [nombre, ligne] = douteuses[p.nom];
            if (nombre++ == 0)
                ligne = p.ligne;
        }
        return false;
    }

    void prepareTuiles() {
        for (const TilesetTiled& t : m_lue.tilesets) {
            const TilesetCarte* tc = tilesetDe(m_carte, t.premier_gid);
            if (!tc || tc->premier_gid != t.premier_gid)
                continue;
            const auto tuile = [&](std::uint32_t local) -> Tuile& { return m_tuiles[t.premier_gid + std::uint64_t(local)]; };
            // A tile id past the tileset's end names a gid that a later tileset holds: not this tileset's tile.
            const auto sienne = [&](std::uint32_t local) {
                const std::uint64_t gid = t.premier_gid + std::uint64_t(local);
                return gid <= 0x0FFFFFFFu && tilesetDe(m_carte, static_cast<std::uint32_t>(gid)) == tc;
            };
            for (const std::uint32_t local : t.tuiles_bloque)
                if (sienne(local))
                    tuile(local).bloquante = true;
            std::map<std::string, std::pair<int, int>> douteuses;
            for (const auto& [local, p] : t.proprietes_tuiles)
                if (sienne(local) && proprieteBloque(p, douteuses)) {
                    tuile(local).bloquante = true;
                    tuile(local).noms.push_back(p.nom);
                }
            for (const auto& [nom, compte_ligne] : douteuses)
                m_avis.push_back(avertissementTiled(
                    t.fichier, compte_ligne.second, nomCite("tileset", t.nom),
                    "property " + cite(nom) + " on " + texte(compte_ligne.first) +
                        " tiles is neither a bool nor the string true, expected true to block the hero; those tiles "
                        "do not block"));
            for (const auto& [local, objets] : t.formes_tuiles) {
                if (!sienne(local))
                    continue;
                for (const ObjetTiled& o : objets) {
                    FormeBloquante forme;
                    if (formeDe(o, forme))
                        tuile(local).formes.push_back(std::move(forme));
                }
            }
        }
    }

    Tuile* tuileDe(std::uint32_t gid) {
        const auto it = m_tuiles.find(gid & ~drapeaux_gid::tous);
        return it == m_tuiles.end() ? nullptr : &it->second;
    }

    // A name orpa.bloque lists that blocks no cell is most often a name the map's tiles do not carry (a typo, a
    // property on the tileset rather than its tiles, another game's tile class), or one carried only by tiles
    // the map does not draw: say which, rather than leave every cell free without a word.
    void avertitNomsSansEffet() {
        std::map<std::string, std::pair<int, bool>> par_nom; // tiles it is true on, and whether one is drawn
        for (const auto& [gid, tuile] : m_tuiles)
            for (const std::string& nom : tuile.noms) {
                auto& [tuiles, dessine] = par_nom[nom];
                ++tuiles;
                dessine = dessine || tuile.dessinee;
            }
        const ProprieteTiled* propriete = nullptr;
        for (const ProprieteTiled& p : m_lue.proprietes)
            if (p.nom == "orpa.bloque")
                propriete = &p;
        for (const std::string& nom : m_noms) {
            if (nom == "bloque" || !propriete)
                continue;
            const auto [tuiles, dessine] = par_nom[nom];
            if (dessine || m_noms_calques.count(nom) > 0)
                continue;
            m_avis.push_back(avertissementTiled(
                m_lue.fichier, propriete->ligne, "map property orpa.bloque",
                tuiles == 0 ? cite(nom) + " is true on no tile of the map's tilesets nor on a tile layer that holds "
                                          "tiles, expected the name of a tile or layer property that is true on what "
                                          "blocks; it blocks no cell"
                            : cite(nom) + " is true on " + texte(tuiles) +
                                  " tiles of the map's tilesets, none of which the map draws; it blocks no cell"));
        }
    }

    void marque(const FormeBloquante& forme, std::uint8_t raison) {
        casesCouvertes(forme, m_carte.largeur, m_carte.hauteur, m_carte.taille_tuile.x, m_carte.taille_tuile.y,
                       [&](unsigned int x, unsigned int y) {
                           const std::size_t k = x + std::size_t(m_carte.largeur) * y;
                           m_carte.presences[k] = true;
                           m_carte.raisons[k] |= raison;
                       });
    }

    // The whole image of a tile of `t`, placed in the map's pixels by `placement`.
    void marqueImage(const TilesetCarte& t, const Affine& placement, std::uint8_t raison) {
        const double tw = t.taille_tuile.x, th = t.taille_tuile.y;
        FormeBloquante image;
        image.sommets = {{0, 0}, {tw, 0}, {tw, th}, {0, th}};
        marque(transforme(image, placement), raison);
    }

    // A drawn tile, placed where the drawing places it, on a layer moved by `decalage`: its whole image if it
    // blocks, else its shapes. It shows on the cell `k` of a tile layer, or as the tile object `objet`.
    void marqueTuile(std::uint32_t gid, PointCarte decalage, std::size_t k, const ObjetCarte* objet) {
        Tuile* tuile = tuileDe(gid);
        const TilesetCarte* t = tuile ? tilesetDe(m_carte, gid) : nullptr;
        if (!t)
            return;
        tuile->dessinee = true;
        if (!objet)
            m_carte.raisons[k] |= raison_obstacle::montre_bloquante;
        const long colonne = static_cast<long>(k % m_carte.largeur), rangee = static_cast<long>(k / m_carte.largeur);
        const Affine placement = Affine{1, 0, decalage.x, 0, 1, decalage.y}.apres(
            objet ? placementObjet(*t, *objet) : placementCase(*t, gid, colonne, rangee, m_carte.taille_tuile));
        if (tuile->bloquante)
            marqueImage(*t, placement, raison_obstacle::propriete);
        for (const FormeBloquante& forme : tuile->formes)
            marque(transforme(forme, placement), raison_obstacle::forme_tuile);
    }

    void marqueCalque(const CalqueCarte& calque, PointCarte decalage) {
        for (std::size_t k = 0; k < calque.gids.size(); ++k) {
            const std::uint32_t gid = calque.gids[k];
            Tuile* tuile = gid ? tuileDe(gid) : nullptr;
            if (!tuile)
                continue;
            tuile->dessinee = true;
            const TilesetCarte* t = tilesetDe(m_carte, gid);
            // The common case, a blocking tile that fills its cell exactly, without the geometry.
            if (t && tuile->bloquante && t->taille_tuile == m_carte.taille_tuile && t->decalage == sf::Vector2i() &&
                decalage.x == 0 && decalage.y == 0) {
                m_carte.presences[k] = true;
                m_carte.raisons[k] |= raison_obstacle::propriete | raison_obstacle::montre_bloquante;
                if (tuile->formes.empty())
                    continue;
            }
            marqueTuile(gid, decalage, k, nullptr);
        }
    }

    // A layer or group property among the names orpa.bloque lists that says neither yes nor no: its author meant
    // something, which the game cannot guess.
    void avertitReglagesDouteux() {
        const std::vector<std::string> noms = nomsCalques(m_lue);
        const auto avertit = [&](const std::vector<ProprieteTiled>& proprietes, const std::string& lieu,
                                 const char* tuiles) {
            for (const ProprieteTiled& p : proprietes)
                if (!ditVrai(p) && !ditNon(p) && std::binary_search(noms.begin(), noms.end(), p.nom))
                    m_avis.push_back(avertissementTiled(m_lue.fichier, p.ligne, lieu,
                                                        "property " + cite(p.nom) +
                                                            " is neither a bool nor the string true, expected true "
                                                            "to block the hero; " +
                                                            tuiles + " do not block by it"));
        };
        for (const GroupeTiled& g : m_lue.groupes)
            avertit(g.proprietes, nomCite("group", g.nom), "the tiles of its layers");
        for (const CalqueTiled& c : m_lue.calques)
            if (c.sorte == SorteCalque::tuiles && c.nom != "obstacles")
                avertit(c.proprietes, nomCite("layer", c.nom), "its tiles");
    }

    // The tile layers a layer or group property marks, and the names that marked a cell through them.
    void marqueCalquesBloquants() {
        const std::vector<bool> bloquants = calquesBloquants(m_lue);
        const std::vector<std::string> noms = nomsCalques(m_lue);
        std::vector<bool> portent(m_lue.groupes.size(), false); // groups above a layer that holds tiles and blocks
        const auto retient = [&](const std::vector<ProprieteTiled>& proprietes) {
            for (const ProprieteTiled& p : proprietes)
                if (ditVrai(p) && std::binary_search(noms.begin(), noms.end(), p.nom))
                    m_noms_calques.insert(p.nom);
        };
        for (std::size_t i = 0; i < m_lue.calques.size(); ++i) {
            const CalqueTiled& c = m_lue.calques[i];
            if (!bloquants[i] || !marqueCalqueBloquant(c))
                continue;
            retient(c.proprietes);
            const int premier = c.groupe < static_cast<int>(m_lue.groupes.size()) ? c.groupe : -1;
            for (int g = premier; g >= 0 && !portent[static_cast<std::size_t>(g)]; g = parentDe(m_lue, g)) {
                portent[static_cast<std::size_t>(g)] = true;
                retient(m_lue.groupes[static_cast<std::size_t>(g)].proprietes);
            }
        }
    }

    // Every tile of the layer `c` blocks where it is drawn, or would be were the layer shown. False when the
    // layer holds no tile of the map's tilesets.
    bool marqueCalqueBloquant(const CalqueTiled& c) {
        std::vector<std::uint32_t> gids;
        std::string erreur;
        if (!c.decode || !c.decode(m_carte.largeur, m_carte.hauteur, gids, erreur)) {
            m_avis.push_back(refusTiled(m_lue.fichier, c.ligne, nomCite("layer", c.nom),
                                        erreur.empty() ? "no cells, expected the layer's cells" : erreur));
            return false;
        }
        const PointCarte decalage = decalageDe(c);
        bool tuiles = false;
        for (std::size_t k = 0; k < gids.size(); ++k) {
            const TilesetCarte* t = gids[k] ? tilesetDe(m_carte, gids[k]) : nullptr;
            if (!t)
                continue;
            tuiles = true;
            if (c.visible)
                m_carte.raisons[k] |= raison_obstacle::montre_bloquante;
            if (t->taille_tuile == m_carte.taille_tuile && t->decalage == sf::Vector2i() && decalage.x == 0 &&
                decalage.y == 0) {
                m_carte.presences[k] = true;
                m_carte.raisons[k] |= raison_obstacle::calque_propriete;
                continue;
            }
            const long colonne = static_cast<long>(k % m_carte.largeur), rangee = static_cast<long>(k / m_carte.largeur);
            marqueImage(*t,
                        Affine{1, 0, decalage.x, 0, 1, decalage.y}.apres(
                            placementCase(*t, gids[k], colonne, rangee, m_carte.taille_tuile)),
                        raison_obstacle::calque_propriete);
        }
        return tuiles;
    }

    void marqueCalqueCollision(const CalqueTiled& c) {
        const PointCarte d = decalageDe(c);
        const Affine decalage{1, 0, d.x, 0, 1, d.y};
        for (const ObjetTiled& o : c.objets) {
            FormeBloquante forme;
            if (o.gid != 0) {
                // A tile object here is the rectangle it covers: its (x, y) lies where its tileset's alignment
                // says, the bottom-left corner by default, and it turns about that point.
                const TilesetCarte* t = tilesetDe(m_carte, o.gid);
                const sf::Vector2f alignement = t ? t->alignement : sf::Vector2f(0.f, 1.f);
                ObjetTiled rectangle = o;
                rectangle.x -= alignement.x * o.largeur;
                rectangle.y -= alignement.y * o.hauteur;
                rectangle.forme = FormeObjet::rectangle;
                rectangle.rotation = 0;
                formeDe(rectangle, forme);
                forme = transforme(forme, Affine::rotation(o.rotation, {o.x, o.y}));
            } else if (!formeDe(o, forme))
                continue;
            marque(transforme(forme, decalage), raison_obstacle::calque_objets);
        }
    }

    const CarteTiled& m_lue;
    Carte& m_carte;
    std::vector<AvisTiled>& m_avis;
    std::vector<std::string> m_noms;
    std::map<std::uint64_t, Tuile> m_tuiles; ///< by gid, flags cleared: the tiles that block somehow
    std::set<std::string> m_noms_calques;    ///< the names orpa.bloque lists that blocked a layer's tiles
};

// The top-left corner of the object `o` as drawn, turned with it about its position: a point's position, a
// shape's (x, y), and for a tile object the corner of the rectangle the drawing puts its tile in, wherever its
// tileset's alignment, offset and flips put it (its height above its position when no tileset holds its tile,
// as Tiled aligns it by default).
PointCarte coinHautGauche(const ObjetTiled& o, const Carte& carte) {
    if (o.gid == 0)
        return {o.x, o.y};
    PointCarte coin{o.x, o.y - o.hauteur};
    if (const TilesetCarte* t = tilesetDe(carte, o.gid)) {
        ObjetCarte objet = objetTuile(*t, o);
        objet.rotation = 0;
        const Affine place = placementObjet(*t, objet);
        const double tw = t->taille_tuile.x, th = t->taille_tuile.y;
        coin = place.applique({0, 0});
        for (const PointCarte sommet : {PointCarte{tw, 0}, PointCarte{0, th}, PointCarte{tw, th}}) {
            const PointCarte p = place.applique(sommet);
            coin = {std::min(coin.x, p.x), std::min(coin.y, p.y)};
        }
    }
    return Affine::rotation(o.rotation, {o.x, o.y}).applique(coin);
}

} // namespace

std::vector<std::string> nomsListes(const CarteTiled& lue, const std::string& propriete,
                                    std::vector<std::string> noms) {
    for (const ProprieteTiled& p : lue.proprietes) {
        if (p.nom != propriete)
            continue;
        std::size_t debut = 0;
        while (debut <= p.valeur.size()) {
            std::size_t fin = p.valeur.find(',', debut);
            if (fin == std::string::npos)
                fin = p.valeur.size();
            std::string nom = p.valeur.substr(debut, fin - debut);
            nom.erase(0, nom.find_first_not_of(" \t"));
            nom.erase(nom.find_last_not_of(" \t") + 1);
            if (!nom.empty() && std::find(noms.begin(), noms.end(), nom) == noms.end())
                noms.push_back(nom);
            debut = fin + 1;
        }
    }
    return noms;
}

std::vector<std::string> proprietesBloquantes(const CarteTiled& lue) {
    return nomsListes(lue, "orpa.bloque", {"bloque"});
}

std::vector<bool> calquesBloquants(const CarteTiled& lue) {
    std::vector<bool> bloquants(lue.calques.size(), false);
    const std::vector<std::string> noms = nomsCalques(lue);
    if (noms.empty())
        return bloquants;
    // A group marks what it holds, as its visibility does: groups come before the groups they hold.
    std::vector<bool> groupes(lue.groupes.size(), false);
    for (std::size_t g = 0; g < lue.groupes.size(); ++g) {
        const int parent = parentDe(lue, static_cast<int>(g));
        groupes[g] =
            unVrai(lue.groupes[g].proprietes, noms) || (parent >= 0 && groupes[static_cast<std::size_t>(parent)]);
    }
    for (std::size_t i = 0; i < lue.calques.size(); ++i) {
        const CalqueTiled& c = lue.calques[i];
        const bool groupe = c.groupe >= 0 && static_cast<std::size_t>(c.groupe) < groupes.size() &&
                            groupes[static_cast<std::size_t>(c.groupe)];
        bloquants[i] = c.sorte == SorteCalque::tuiles && c.nom != "obstacles" && (groupe || unVrai(c.proprietes, noms));
    }
    return bloquants;
}

void marqueObstacles(const CarteTiled& lue, Carte& carte, std::vector<AvisTiled>& avis) {
    Obstacles(lue, carte, avis).execute();
}

bool placeDepart(const CarteTiled& lue, Carte& carte, std::vector<AvisTiled>& avis) {
    const std::vector<std::string> noms = nomsListes(lue, "orpa.depart", {"depart"});
    const std::string attendu = noms.size() > 1 ? "one object named depart or listed in orpa.depart"
                                                : "one object named depart";
    int ligne_premier = 0;
    for (const CalqueTiled& c : lue.calques) {
        if (c.sorte != SorteCalque::objets)
            continue;
        for (const ObjetTiled& o : c.objets) {
            if (std::find(noms.begin(), noms.end(), o.nom) == noms.end())
                continue;
            const std::string ou = "object " + cite(o.nom);
            if (carte.a_depart) {
                avis.push_back(refusTiled(lue.fichier, o.ligne, ou,
                                          "a second start (the first, " + cite(carte.nom_depart) + ", on line " +
                                              std::to_string(ligne_premier) + "), expected " + attendu));
                return false;
            }
            ligne_premier = o.ligne;
            const PointCarte coin = coinHautGauche(o, carte);
            const PointCarte decalage = decalageDe(c);
            const double x = coin.x + decalage.x, y = coin.y + decalage.y;
            // Snapped to the hero's lattice: a quarter of a cell.
            const double qx = std::round(4 * x / carte.taille_tuile.x) / 4;
            const double qy = std::round(4 * y / carte.taille_tuile.y) / 4;
            const double W = carte.largeur, H = carte.hauteur;
            if (!(qx >= 1 && qx <= W - 2 && qy >= 1 && qy <= H - 2)) {
                avis.push_back(refusTiled(
                    lue.fichier, o.ligne, ou,
                    "at pixel (" + texte(static_cast<std::int64_t>(std::floor(x))) + ", " +
                        texte(static_cast<std::int64_t>(std::floor(y))) + "), expected a start inside the outer ring of cells: columns 1 to " +
                        texte(static_cast<std::int64_t>(W - 2)) + " and rows 1 to " + texte(static_cast<std::int64_t>(H - 2))));
                return false;
            }
            carte.a_depart = true;
            carte.nom_depart = o.nom;
            carte.ligne_depart = o.ligne;
            carte.depart = sf::Vector2f(static_cast<float>(qx), static_cast<float>(qy));
        }
    }
    if (!carte.a_depart && noms.size() > 1)
        for (const ProprieteTiled& p : lue.proprietes)
            if (p.nom == "orpa.depart")
                avis.push_back(avertissementTiled(lue.fichier, p.ligne, "map property orpa.depart",
                                                  cite(p.valeur) + " names no object of the map, expected the name "
                                                                   "of the object the hero starts on; he starts on "
                                                                   "cell (1, 1)"));
    return true;
}

long long caseBloqueeAuDepart(const Carte& carte) {
    const double x = carte.depart.x, y = carte.depart.y;
    for (long long cy = static_cast<long long>(std::floor(y)); cy < std::ceil(y + 1); ++cy)
        for (long long cx = static_cast<long long>(std::floor(x)); cx < std::ceil(x + 1); ++cx) {
            if (cx < 0 || cy < 0 || cx >= carte.largeur || cy >= carte.hauteur)
                continue;
            const long long k = cx + static_cast<long long>(carte.largeur) * cy;
            if (carte.presences[static_cast<std::size_t>(k)])
                return k;
        }
    return -1;
}

AvisTiled avisDepartBloque(const Carte& carte, long long k, bool refus) {
    const std::string ou = carte.a_depart ? "object " + cite(carte.nom_depart) : "cell (1, 1)";
    const std::string message = "the hero starts on blocked cell (" + std::to_string(k % carte.largeur) + ", " +
                                std::to_string(k / carte.largeur) + "), expected a start on free cells";
    return refus ? refusTiled(carte.fichier, carte.ligne_depart, ou, message)
                 : avertissementTiled(carte.fichier, carte.ligne_depart, ou, message);
}
