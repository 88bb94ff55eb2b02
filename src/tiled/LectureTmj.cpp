/*
 * Reads Tiled's JSON maps, tilesets and templates into CarteTiled, TilesetTiled and ModeleTiled,
 * adding a refusal to refus for each member it cannot accept and carrying on with the rest. Each
 * entry point bounds the nesting depth, parses the whole text into a shared document and checks
 * the root's type; members are then read through Membres, which leaves a field untouched when its
 * member is absent. Layers are read recursively so that groups pass visibility, opacity, tint,
 * offsets and parallax down to their children. Tile data is not decoded here: each tile layer gets
 * a closure that keeps the document alive and decodes when called with the layer's size.
 */
#include "LectureTmj.hpp"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "DonneesCalque.hpp"

using json = nlohmann::json;

namespace {

// How deep arrays and objects nest, found before parsing so that no parser or destructor ever walks a
// hostile depth: strings are skipped, escapes included.
bool nidificationBornee(std::string_view texte, int maximum) {
    // Counts openings and closings outside strings; a closing bracket is not matched to its kind,
    // since only depth matters. Example with maximum 2: "[[1]]" passes and "[[[1]]]" fails at the
    // third "[".
    int profondeur = 0;
    bool chaine = false;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        if (chaine) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                chaine = false;
        } else if (c == '"') {
            chaine = true;
        } else if (c == '[' || c == '{') {
            if (++profondeur > maximum)
                return false;
        } else if (c == ']' || c == '}') {
            --profondeur;
        }
    }
    return true;
}

std::shared_ptr<json> parse(const std::string& texte, const std::string& fichier, std::vector<AvisTiled>& refus) {
    // Runs before json::parse, so a deeply nested text is refused without ever being parsed.
    if (!nidificationBornee(texte, profondeur_max_carte)) {
        refus.push_back(refusTiled(fichier, 0, "JSON",
                                   "arrays and objects nested more than " + std::to_string(profondeur_max_carte) +
                                       " deep, expected a file saved by Tiled"));
        return nullptr;
    }
    try {
        // The document is shared so that the decoder closures made for tile layers can keep it
        // alive after the reader returns.
        return std::make_shared<json>(json::parse(texte));
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ...": the part after the tag.
        std::string raison = e.what();
        // When no "] " appears, the whole message is kept.
        const std::size_t fin_etiquette = raison.find("] ");
        if (fin_etiquette != std::string::npos)
            raison.erase(0, fin_etiquette + 2);
        refus.push_back(refusTiled(fichier, 0, "JSON", raison + "; expected a file saved by Tiled"));
        return nullptr;
    }
}

// Reads the members of a JSON object, refusing a member of the wrong kind with a line that names it.
class Membres {
public:
    // Membres holds references to the file name and to refus, so it must not outlive them. Each
    // reader sets its output only for a valid member and otherwise adds one refusal naming the
    // member.
    Membres(const std::string& fichier, std::vector<AvisTiled>& refus) : m_fichier(fichier), m_refus(refus) {}

    // Accepts only whole JSON numbers within plus or minus 0x7FFFFFFFFFFF; a float, a larger
    // integer or another kind is refused with a preview, and valeur keeps its previous value.
    void entier(const json& objet, const char* cle, const std::string& lieu, std::int64_t& valeur) {
        const auto it = objet.find(cle);
        if (it == objet.end())
            return;
        // Unsigned is tested first because nlohmann stores non-negative integers as unsigned; a
        // negative integer is then handled by the signed branch.
        if (it->is_number_unsigned() && it->get<std::uint64_t>() <= 0x7FFFFFFFFFFFull)
            valeur = static_cast<std::int64_t>(it->get<std::uint64_t>());
        else if (it->is_number_integer() && !it->is_number_unsigned() && it->get<std::int64_t>() >= -0x7FFFFFFFFFFFll)
            valeur = it->get<std::int64_t>();
        else
            m_refus.push_back(
                refusTiled(m_fichier, 0, lieu, std::string(cle) + " " + apercu(*it) + ", expected a whole number"));
    }

    // Only a JSON string is taken; any other kind is refused and valeur is left as it was.
    void chaine(const json& objet, const char* cle, const std::string& lieu, std::string& valeur) {
        const auto it = objet.find(cle);
        if (it == objet.end())
            return;
        if (it->is_string())
            valeur = it->get<std::string>();
        else
            m_refus.push_back(
                refusTiled(m_fichier, 0, lieu, std::string(cle) + " " + apercu(*it) + ", expected a string"));
    }

    // A number that may have decimals (opacity, offsets, parallax), or `defaut` when absent or not a number.
    static double reel(const json& objet, const char* cle, double defaut) {
        const auto it = objet.find(cle);
        return it != objet.end() && it->is_number() ? it->get<double>() : defaut;
    }

    // A boolean is read as such; a number counts as true when nonzero, so 0.5 reads true; any
    // other kind gives defaut.
    static bool booleen(const json& objet, const char* cle, bool defaut) {
        const auto it = objet.find(cle);
        if (it == objet.end())
            return defaut;
        if (it->is_boolean())
            return it->get<bool>();
        return it->is_number() ? it->get<double>() != 0.0 : defaut;
    }

    // A value as a message shows it: short, on one line.
    static std::string apercu(const json& valeur) {
        // No indentation keeps the dump on one line, and ASCII output with replace keeps invalid
        // UTF-8 from throwing inside a message.
        std::string texte = valeur.dump(-1, ' ', true, json::error_handler_t::replace);
        // Example: a 100-character dump is shown as its first 40 characters followed by "...".
        if (texte.size() > 40)
            texte = texte.substr(0, 40) + "...";
        return texte;
    }

private:
    const std::string& m_fichier;
    std::vector<AvisTiled>& m_refus;
};

// The file parsed, when it is a `sorte` ("map" or "tileset") as Tiled saves it: an object whose "type", if
// any, says so. Else null, refused.
std::shared_ptr<json> parseSorte(const std::string& texte, const std::string& fichier, const char* sorte,
                                 std::vector<AvisTiled>& refus) {
    // parse has already added the refusal when it returns null.
    std::shared_ptr<json> doc = parse(texte, fichier, refus);
    if (!doc)
        return nullptr;
    const json& racine = *doc;
    // A root with no "type" is accepted; one whose type differs from sorte, or that is not an
    // object, is refused.
    if (!racine.is_object() || (racine.contains("type") && racine["type"] != sorte)) {
        refus.push_back(refusTiled(fichier, 0, "JSON",
                                   (racine.is_object() ? "\"type\" " + Membres::apercu(racine["type"])
                                                       : "the document is " + Membres::apercu(racine)) +
                                       ", expected a " + sorte + " as Tiled saves it"));
        return nullptr;
    }
    return doc;
}

// The member `cle` of `objet` when it is an array, else an empty array.
const json& tableau(const json& objet, const char* cle) {
    // Returned by reference, so the static empty array gives callers something to loop over when
    // the member is missing or not an array.
    static const json rien = json::array();
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_array() ? *it : rien;
}

// The string member `cle` of `objet`, `defaut` when absent, "?" when of another kind.
std::string texteOu(const json& objet, const char* cle, const char* defaut) {
    const auto it = objet.find(cle);
    if (it == objet.end())
        return defaut;
    // A member of another kind yields "?", which differs from an absent one yielding defaut.
    return it->is_string() ? it->get<std::string>() : "?";
}

// An object of an object layer; a gid that is no whole number reads as a shape.
ObjetTiled litObjet(const json& objet) {
    ObjetTiled o;
    const auto gid = objet.find("gid");
    // A gid that is negative, fractional or above 0xFFFFFFFF leaves o.gid at its default.
    if (gid != objet.end() && gid->is_number_unsigned() && gid->get<std::uint64_t>() <= 0xFFFFFFFFu)
        o.gid = static_cast<std::uint32_t>(gid->get<std::uint64_t>());
    o.x = Membres::reel(objet, "x", 0.0);
    o.y = Membres::reel(objet, "y", 0.0);
    o.largeur = Membres::reel(objet, "width", 0.0);
    o.hauteur = Membres::reel(objet, "height", 0.0);
    o.rotation = Membres::reel(objet, "rotation", 0.0);
    o.visible = Membres::booleen(objet, "visible", true);
    o.modele = texteOu(objet, "template", "");
    o.nom = texteOu(objet, "name", "");
    // What the file gives; an object made from a template takes the rest from it.
    const std::pair<const char*, std::uint8_t> champs[] = {
        {"gid", champ_objet::gid},           {"width", champ_objet::largeur},  {"height", champ_objet::hauteur},
        {"rotation", champ_objet::rotation}, {"visible", champ_objet::visible}, {"name", champ_objet::nom},
        {"ellipse", champ_objet::forme},     {"point", champ_objet::forme},    {"text", champ_objet::forme},
        {"polygon", champ_objet::forme},     {"polyline", champ_objet::forme}};
    // Each member present sets its bit whatever its value; the five shape members all share the
    // same bit.
    for (const auto& [cle, bit] : champs)
        if (objet.contains(cle))
            o.champs |= bit;
    // ellipse wins over point, and point over text; a non-empty polygon or polyline below
    // overrides any of them.
    if (Membres::booleen(objet, "ellipse", false))
        o.forme = FormeObjet::ellipse;
    else if (Membres::booleen(objet, "point", false))
        o.forme = FormeObjet::point;
    else if (objet.contains("text"))
        o.forme = FormeObjet::texte;
    for (const char* cle : {"polygon", "polyline"}) {
        const json& points = tableau(objet, cle);
        if (points.empty())
            continue;
        o.forme = std::string_view(cle) == "polygon" ? FormeObjet::polygone : FormeObjet::polyligne;
        for (const json& p : points) {
            // Points stop at points_max_forme or at the first entry that is not an object; a point
            // missing x or y reads it as 0.
            if (!p.is_object() || o.points.size() >= points_max_forme)
                break;
            o.points.emplace_back(Membres::reel(p, "x", 0.0), Membres::reel(p, "y", 0.0));
        }
    }
    return o;
}

// A custom property's value as text, a bool's as "true" or "false".
ProprieteTiled propriete(const json& p) {
    ProprieteTiled lue;
    lue.nom = texteOu(p, "name", "");
    lue.type = texteOu(p, "type", "string");
    // value yields null when absent; a non-string value keeps its JSON text, so true becomes
    // "true" and 3 becomes "3".
    const json valeur = p.value("value", json());
    lue.valeur = valeur.is_string() ? valeur.get<std::string>() : valeur.dump();
    return lue;
}

// The custom properties of a layer or group.
std::vector<ProprieteTiled> proprietesDe(const json& objet) {
    std::vector<ProprieteTiled> proprietes;
    for (const json& p : tableau(objet, "properties"))
        if (p.is_object())
            proprietes.push_back(propriete(p));
    return proprietes;
}

void litDefinitionTileset(const json& objet, const std::string& fichier, TilesetTiled& tileset,
                          std::vector<AvisTiled>& refus) {
    Membres membres(fichier, refus);
    tileset.fichier = fichier;
    membres.chaine(objet, "name", "tileset", tileset.nom);
    // Messages for the other members name the tileset, so its name is read first.
    const std::string lieu = nomCite("tileset", tileset.nom);
    membres.entier(objet, "tilewidth", lieu, tileset.largeur_tuile);
    membres.entier(objet, "tileheight", lieu, tileset.hauteur_tuile);
    membres.entier(objet, "tilecount", lieu, tileset.nombre_tuiles);
    membres.entier(objet, "margin", lieu, tileset.marge);
    membres.entier(objet, "spacing", lieu, tileset.espacement);
    membres.chaine(objet, "image", lieu, tileset.image);
    membres.entier(objet, "columns", lieu, tileset.colonnes);
    membres.chaine(objet, "transparentcolor", lieu, tileset.transparente);
    membres.chaine(objet, "objectalignment", lieu, tileset.alignement);
    membres.chaine(objet, "tilerendersize", lieu, tileset.taille_rendu);
    if (const auto decalage = objet.find("tileoffset"); decalage != objet.end() && decalage->is_object()) {
        membres.entier(*decalage, "x", lieu, tileset.decalage_x);
        membres.entier(*decalage, "y", lieu, tileset.decalage_y);
    }
    membres.entier(objet, "imagewidth", lieu, tileset.largeur_image);
    membres.entier(objet, "imageheight", lieu, tileset.hauteur_image);
    for (const json& tuile : tableau(objet, "tiles")) {
        if (!tuile.is_object())
            continue;
        // A tile with its own image marks the tileset as a collection only when the tileset itself
        // has no image.
        if (tuile.contains("image"))
            tileset.collection = tileset.image.empty();
        // id stays -1 when absent or refused, which keeps the tile out of formes_tuiles,
        // proprietes_tuiles and the bloque lists below; its animation is still kept, with tuile
        // -1.
        std::int64_t id = -1;
        membres.entier(tuile, "id", lieu, id);
        AnimationTiled animation;
        animation.tuile = id;
        for (const json& image : tableau(tuile, "animation")) {
            // A frame that is not an object is still pushed with default fields, so frame order
            // and count are kept.
            ImageAnimationTiled i;
            if (image.is_object()) {
                membres.entier(image, "tileid", lieu, i.tuile);
                membres.entier(image, "duration", lieu, i.duree);
            }
            animation.images.push_back(i);
        }
        if (!animation.images.empty())
            tileset.animations.push_back(std::move(animation));
        // The same range as firstgid accepts in the map, from 0 up to 268435455 here.
        if (id >= 0 && id <= 0x0FFFFFFF) {
            std::vector<ObjetTiled> formes;
            if (const auto groupe = tuile.find("objectgroup"); groupe != tuile.end() && groupe->is_object())
                for (const json& o : tableau(*groupe, "objects"))
                    if (o.is_object())
                        formes.push_back(litObjet(o));
            if (!formes.empty())
                tileset.formes_tuiles.emplace_back(static_cast<std::uint32_t>(id), std::move(formes));
            for (const json& p : tableau(tuile, "properties"))
                if (p.is_object())
                    tileset.proprietes_tuiles.emplace_back(static_cast<std::uint32_t>(id), propriete(p));
        }
        // Properties are walked a second time for bloque: a type other than bool only warns, and
        // only a value of exactly true records the tile.
        for (const json& propriete : tableau(tuile, "properties")) {
            if (!propriete.is_object() || propriete.value("name", json()) != "bloque" || id < 0 || id > 0x0FFFFFFF)
                continue;
            const json valeur = propriete.value("value", json());
            const json type = propriete.value("type", json("string"));
            // A bloque property with no type counts as string, so it warns as well.
            if (type != "bool")
                tileset.avis.push_back(
                    avertissementTiled(fichier, 0, lieu + ": tile " + std::to_string(id),
                                       "property bloque is of type " +
                                           (type.is_string() ? cite(type.get<std::string>()) : Membres::apercu(type)) +
                                           ", expected bool (true blocks the hero); ignored"));
            else if (valeur == true) {
                tileset.tuiles_bloque.push_back(static_cast<std::uint32_t>(id));
                // The tile's own "type" is stored next to its id, "" when absent, so the two lists
                // stay the same length.
                tileset.types_bloque.push_back(texteOu(tuile, "type", ""));
            }
        }
    }
}

// The data member is looked up now and kept as a pointer into the document; capturing doc keeps
// that pointer valid as long as the closure lives. An absent encoding means csv, and the kind of
// data is checked only when the decoder runs.
DecodeurCalque decodeur(const std::shared_ptr<json>& doc, const json& calque) {
    const std::string encodage = texteOu(calque, "encoding", "csv");
    const auto donnees = calque.find("data");
    if (donnees == calque.end())
        return decodeurEnErreur("no \"data\", expected the layer's cells");
    const json* valeur = &*donnees;
    if (encodage == "base64") {
        const std::string nom_compression = texteOu(calque, "compression", "");
        Compression compression = Compression::aucune;
        // An unknown compression gives a decoder that always fails, so the error appears when the
        // layer is decoded rather than while it is read.
        if (!compressionNommee(nom_compression, compression))
            return decodeurEnErreur(messageCompressionInconnue(nom_compression));
        return [doc, valeur, compression](std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                                          std::string& erreur) {
            if (!valeur->is_string()) {
                erreur = "data " + Membres::apercu(*valeur) + ", expected a base64 string";
                return false;
            }
            return litDonneesBase64(valeur->get_ref<const std::string&>(), compression, largeur, hauteur, gids, erreur);
        };
    }
    if (encodage != "csv")
        return decodeurEnErreur("encoding " + cite(encodage) + ", expected csv or base64");
    // In JSON, csv data is an array of numbers rather than text, so it is read element by element
    // instead of through litDonneesCsv.
    return
        [doc, valeur](std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids, std::string& erreur) {
            if (!valeur->is_array()) {
                erreur = "data " + Membres::apercu(*valeur) + ", expected an array of gids";
                return false;
            }
            const std::size_t cases = largeur * hauteur;
            // The count is checked before anything is written, so gids is resized only for an
            // array of the right length.
            if (valeur->size() != cases) {
                erreur = messageNombreDeCases(valeur->size(), false, largeur, hauteur);
                return false;
            }
            gids.resize(cases);
            for (std::size_t k = 0; k < cases; ++k) {
                const json& v = (*valeur)[k];
                // A float or a negative integer is refused; a non-negative integer stored as
                // signed reads the same through get<uint64_t>.
                if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
                    erreur = celluleNumero(k, largeur) + ": " + Membres::apercu(v) +
                             " is not a gid, expected a whole number from 0 to 4294967295";
                    return false;
                }
                const std::uint64_t gid = v.get<std::uint64_t>();
                // Example: 4294967296 is a valid JSON integer but refused here.
                if (gid > 0xFFFFFFFFu) {
                    erreur = celluleNumero(k, largeur) + ": " + std::to_string(gid) +
                             " is not a gid, expected a whole number from 0 to 4294967295";
                    return false;
                }
                gids[k] = static_cast<std::uint32_t>(gid);
            }
            return true;
        };
}

// What a layer inherits from its enclosing groups; the default is the top level: no group,
// visible, opaque, with no tint, offset or parallax.
struct Heritage {
    int groupe = -1; ///< the innermost group, in CarteTiled::groupes
    // visible and opaque are combined with AND down the tree, decale and parallaxe with OR;
    // opacity, tint and parallax factors are multiplied, offsets added.
    bool visible = true, opaque = true, decale = false;
    double opacite = 1.0;
    double teinte[4] = {1.0, 1.0, 1.0, 1.0};
    double decalage_x = 0, decalage_y = 0;
    bool parallaxe = false;
    double parallaxe_x = 1.0, parallaxe_y = 1.0;
};


// Tiled reads a JSON layer without "visible" as hidden and one without "opacity" as transparent.
void litCalques(const std::shared_ptr<json>& doc, const json& calques, const Heritage& heritage, CarteTiled& carte,
                std::vector<AvisTiled>& refus) {
    Membres membres(carte.fichier, refus);
    // Entries that are not objects are skipped without a refusal.
    for (const json& objet : calques) {
        if (!objet.is_object())
            continue;
        CalqueTiled calque;
        membres.chaine(objet, "name", "layer", calque.nom);
        const std::string lieu = nomCite("layer", calque.nom);
        std::string type;
        membres.chaine(objet, "type", lieu, type);
        Heritage h;
        // An absent visible reads as false, so such a layer and all its children are hidden.
        h.visible = heritage.visible && Membres::booleen(objet, "visible", false);
        // A layer is opaque only when it and every enclosing group have an opacity of at least 1;
        // an absent opacity reads 0.
        h.opaque = heritage.opaque && Membres::reel(objet, "opacity", 0.0) >= 1.0;
        h.decale = heritage.decale || Membres::reel(objet, "offsetx", 0.0) != 0.0 ||
                   Membres::reel(objet, "offsety", 0.0) != 0.0 || Membres::reel(objet, "parallaxx", 1.0) != 1.0 ||
                   Membres::reel(objet, "parallaxy", 1.0) != 1.0;
        // Example: a group at 0.5 holding a layer at 0.8 gives opacite 0.4.
        h.opacite = heritage.opacite * Membres::reel(objet, "opacity", 0.0);
        double teinte[4] = {1.0, 1.0, 1.0, 1.0};
        litCouleurTiled(texteOu(objet, "tintcolor", ""), teinte);
        // Tints multiply channel by channel, so a group's tint darkens every layer inside it.
        for (int c = 0; c < 4; ++c)
            h.teinte[c] = heritage.teinte[c] * teinte[c];
        h.decalage_x = heritage.decalage_x + Membres::reel(objet, "offsetx", 0.0);
        h.decalage_y = heritage.decalage_y + Membres::reel(objet, "offsety", 0.0);
        h.parallaxe = heritage.parallaxe || Membres::reel(objet, "parallaxx", 1.0) != 1.0 ||
                      Membres::reel(objet, "parallaxy", 1.0) != 1.0;
        h.parallaxe_x = heritage.parallaxe_x * Membres::reel(objet, "parallaxx", 1.0);
        h.parallaxe_y = heritage.parallaxe_y * Membres::reel(objet, "parallaxy", 1.0);
        // A group is recorded in carte.groupes with its parent's index, its own index becomes its
        // children's, and it adds no CalqueTiled of its own.
        if (type == "group") {
            carte.groupes.push_back(GroupeTiled{calque.nom, 0, heritage.groupe, proprietesDe(objet)});
            h.groupe = static_cast<int>(carte.groupes.size()) - 1;
            litCalques(doc, tableau(objet, "layers"), h, carte, refus);
            continue;
        }
        if (type == "tilelayer")
            calque.sorte = SorteCalque::tuiles;
        else if (type == "objectgroup")
            calque.sorte = SorteCalque::objets;
        else if (type == "imagelayer")
            calque.sorte = SorteCalque::image;
        else {
            // An unknown or missing type refuses only this layer; the loop goes on with the next
            // one.
            refus.push_back(
                refusTiled(carte.fichier, 0, lieu,
                           "type " + cite(type) + ", expected tilelayer, objectgroup, imagelayer or group"));
            continue;
        }
        calque.visible = h.visible;
        calque.opaque = h.opaque;
        calque.decale = h.decale;
        calque.opacite = h.opacite;
        std::copy(h.teinte, h.teinte + 4, calque.teinte);
        calque.decalage_x = h.decalage_x;
        calque.decalage_y = h.decalage_y;
        calque.parallaxe = h.parallaxe;
        calque.parallaxe_x = h.parallaxe_x;
        calque.parallaxe_y = h.parallaxe_y;
        if (calque.sorte == SorteCalque::image) {
            calque.image = texteOu(objet, "image", "");
            calque.image_transparente = texteOu(objet, "transparentcolor", "");
            calque.repete_x = Membres::booleen(objet, "repeatx", false);
            calque.repete_y = Membres::booleen(objet, "repeaty", false);
        }
        // Only "index" selects index order; any other value, or none, means top-down.
        calque.ordre_index = texteOu(objet, "draworder", "topdown") == "index";
        calque.proprietes = proprietesDe(objet);
        // The innermost enclosing group's index, -1 at top level.
        calque.groupe = heritage.groupe;
        if (calque.sorte == SorteCalque::objets)
            for (const json& o : tableau(objet, "objects"))
                if (o.is_object())
                    calque.objets.push_back(litObjet(o));
        if (calque.sorte == SorteCalque::tuiles) {
            // width and height keep CalqueTiled's defaults when absent; the decoder takes its size
            // from its caller, not from these members.
            membres.entier(objet, "width", lieu, calque.largeur);
            membres.entier(objet, "height", lieu, calque.hauteur);
            calque.decode = decodeur(doc, objet);
        }
        carte.calques.push_back(std::move(calque));
    }
}

} // namespace

bool litTmj(const std::string& texte, const std::string& fichier, CarteTiled& carte, std::vector<AvisTiled>& refus) {
    // refus may already hold entries from other files, so success is judged by how many this call
    // adds.
    const std::size_t refus_avant = refus.size();
    const std::shared_ptr<json> doc = parseSorte(texte, fichier, "map", refus);
    if (!doc)
        return false;
    const json& racine = *doc;
    carte.fichier = fichier;
    Membres membres(fichier, refus);
    membres.chaine(racine, "orientation", "map", carte.orientation);
    carte.infinie = Membres::booleen(racine, "infinite", false);
    membres.entier(racine, "width", "map", carte.largeur);
    membres.entier(racine, "height", "map", carte.hauteur);
    membres.entier(racine, "tilewidth", "map", carte.largeur_tuile);
    membres.entier(racine, "tileheight", "map", carte.hauteur_tuile);
    carte.ordre_rendu = texteOu(racine, "renderorder", "");
    carte.couleur_fond = texteOu(racine, "backgroundcolor", "");
    carte.origine_parallaxe_x = Membres::reel(racine, "parallaxoriginx", 0.0);
    carte.origine_parallaxe_y = Membres::reel(racine, "parallaxoriginy", 0.0);

    for (const json& p : tableau(racine, "properties"))
        if (p.is_object())
            carte.proprietes.push_back(propriete(p));
    // A property named orpa.tileset sets a_chemin_tileset even when its value is not a string;
    // chemin_tileset then keeps its old value and a refusal is added.
    for (const json& propriete : tableau(racine, "properties")) {
        if (!propriete.is_object() || propriete.value("name", json()) != "orpa.tileset")
            continue;
        carte.a_chemin_tileset = true;
        membres.chaine(propriete, "value", "map property orpa.tileset", carte.chemin_tileset);
    }

    for (const json& objet : tableau(racine, "tilesets")) {
        if (!objet.is_object())
            continue;
        TilesetTiled tileset;
        std::int64_t premier = -1;
        membres.entier(objet, "firstgid", "tileset", premier);
        // A tileset whose firstgid is missing, refused or outside 1 to 268435455 is skipped whole,
        // with this refusal added even when Membres already added one.
        if (premier < 1 || premier > 0x0FFFFFFF) {
            refus.push_back(refusTiled(fichier, 0, "tileset",
                                       "firstgid " + Membres::apercu(objet.value("firstgid", json())) +
                                           ", expected a whole number from 1 to 268435455"));
            continue;
        }
        tileset.premier_gid = static_cast<std::uint32_t>(premier);
        membres.chaine(objet, "source", "tileset", tileset.source);
        // Only a tileset without a source has its definition read from the map; one with a source
        // keeps just its firstgid and source.
        if (tileset.source.empty())
            litDefinitionTileset(objet, fichier, tileset, refus);
        carte.tilesets.push_back(std::move(tileset));
    }
    // Heritage{} is the top level, and refusals from the layers count toward the result.
    litCalques(doc, tableau(racine, "layers"), Heritage{}, carte, refus);
    return refus.size() == refus_avant;
}

// A tileset file holds the same members as a tileset written inside a map, so both go through
// litDefinitionTileset.
bool litTsj(const std::string& texte, const std::string& fichier, TilesetTiled& tileset,
            std::vector<AvisTiled>& refus) {
    const std::size_t refus_avant = refus.size();
    const std::shared_ptr<json> doc = parseSorte(texte, fichier, "tileset", refus);
    if (!doc)
        return false;
    litDefinitionTileset(*doc, fichier, tileset, refus);
    return refus.size() == refus_avant;
}

bool litTj(const std::string& texte, const std::string& fichier, ModeleTiled& modele, std::vector<AvisTiled>& refus) {
    const std::size_t refus_avant = refus.size();
    const std::shared_ptr<json> doc = parseSorte(texte, fichier, "template", refus);
    if (!doc)
        return false;
    const json& racine = *doc;
    modele.fichier = fichier;
    Membres membres(fichier, refus);
    // A template's tileset is optional, but when present it must give a firstgid in range and a
    // source, or the template is refused at once.
    if (const auto tileset = racine.find("tileset"); tileset != racine.end()) {
        std::int64_t premier = -1;
        if (tileset->is_object()) {
            membres.entier(*tileset, "firstgid", "tileset", premier);
            membres.chaine(*tileset, "source", "tileset", modele.source_tileset);
        }
        // A tileset member that is not an object leaves premier at -1, so it is refused here too.
        if (premier < 1 || premier > 0x0FFFFFFF || modele.source_tileset.empty()) {
            refus.push_back(refusTiled(fichier, 0, "tileset",
                                       Membres::apercu(*tileset) +
                                           ", expected a firstgid from 1 to 268435455 and the tileset's own file"));
            return false;
        }
        modele.premier_gid = static_cast<std::uint32_t>(premier);
    }
    const auto objet = racine.find("object");
    // Without an object there is nothing to make, so the template is refused.
    if (objet == racine.end() || !objet->is_object()) {
        refus.push_back(refusTiled(fichier, 0, "template", "no \"object\", expected the object it makes"));
        return false;
    }
    // The object is read as in an object layer, and its champs bits record which members the
    // template sets.
    modele.objet = litObjet(*objet);
    return refus.size() == refus_avant;
}
