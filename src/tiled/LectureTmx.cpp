/*
 * Reads Tiled's XML formats with pugixml: a map (.tmx), a tileset in its own file (.tsx) and an
 * object template (.tx). Each entry point first passes the text to parse, which keeps the text and
 * its parsed tree together in one shared DocumentXml and checks the root element's name. It then
 * walks the tree into the CarteTiled, TilesetTiled or ModeleTiled structures, giving each item the
 * line it was found on. Problems are appended to `refus`, and a read succeeds only when it added
 * none. A tile layer's cells are not decoded during the read: each layer gets a decoder that keeps
 * the document alive and decodes only when called.
 */
#include "LectureTmx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

#include "DonneesCalque.hpp"

namespace {

// The parsed text and its document, kept together: pugixml parses in place, and the line of an element
// is found from its offset in the text.
struct DocumentXml {
    // The buffer pugixml parses and points into; it must not be changed or freed while `document`
    // is in use.
    std::string texte;
    pugi::xml_document document;
    // The offset at which each line starts, first 0, in increasing order, so that ligneDe can
    // binary search it.
    std::vector<std::size_t> debuts_de_ligne;

    int ligneDe(std::ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        const auto it = std::upper_bound(debuts_de_ligne.begin(), debuts_de_ligne.end(), std::size_t(offset));
        return static_cast<int>(it - debuts_de_ligne.begin());
    }
    // Uses the node's offset into the parsed buffer, which pugixml only records for in-place and
    // buffer parses like the one in parse.
    int ligneDe(const pugi::xml_node& noeud) const { return ligneDe(noeud.offset_debug()); }
};

// The file parsed, when its root element is <`racine`>, as Tiled saves a map or a tileset; else null, refused.
std::shared_ptr<DocumentXml> parse(std::string texte, const std::string& fichier, const char* racine,
                                   std::vector<AvisTiled>& refus) {
    // Held by shared pointer because the layer decoders made later capture it and may run after
    // litTmx has returned.
    auto doc = std::make_shared<DocumentXml>();
    doc->texte = std::move(texte);
    // Line starts are found before parsing, because parsing in place writes into the buffer and
    // can change the characters this scan reads.
    doc->debuts_de_ligne.push_back(0);
    for (std::size_t i = 0; i < doc->texte.size(); ++i)
        if (doc->texte[i] == '\n')
            doc->debuts_de_ligne.push_back(i + 1);
    // pugi::parse_default is kept as is; the checks and reads below go by element names and
    // attributes only.
    const pugi::xml_parse_result resultat =
        doc->document.load_buffer_inplace(doc->texte.data(), doc->texte.size(), pugi::parse_default);
    if (!resultat) {
        // A syntax error is placed on the line of the offset where pugixml stopped.
        refus.push_back(refusTiled(fichier, doc->ligneDe(resultat.offset), "XML",
                                   std::string(resultat.description()) + ", expected a file saved by Tiled"));
        return nullptr;
    }
    // A document with no element gives a null node, whose empty name never matches `racine`, so it
    // is refused here as well.
    const pugi::xml_node element = doc->document.document_element();
    if (std::string_view(element.name()) != racine) {
        refus.push_back(refusTiled(fichier, doc->ligneDe(element), "XML",
                                   "the root element is <" + std::string(element.name()).substr(0, 40) +
                                       ">, expected <" + racine + "> as Tiled saves a " + racine));
        return nullptr;
    }
    return doc;
}

// Reads the number attribute `nom` of `noeud`, if present, into `valeur`: a whole number in decimal, as
// Tiled writes it. A value that is not one is refused; an absent one leaves `valeur` as it was.
class Attributs {
public:
    // Holds references to the document, file name and refusal list, so it must not outlive any of
    // them; each function below makes its own on the stack.
    Attributs(const DocumentXml& doc, const std::string& fichier, std::vector<AvisTiled>& refus)
        : m_doc(doc), m_fichier(fichier), m_refus(refus) {}

    // `lieu` names the layer or tileset in the message. On refusal `valeur` keeps its earlier
    // value, so callers start it at a sentinel such as -1 when they must notice a bad or absent
    // value.
    void entier(const pugi::xml_node& noeud, const char* nom, const std::string& lieu, std::int64_t& valeur) {
        const pugi::xml_attribute a = noeud.attribute(nom);
        if (!a)
            return;
        const std::string_view texte = a.value();
        std::int64_t v = 0;
        if (!litEntier(texte, v)) {
            m_refus.push_back(
                refusTiled(m_fichier, m_doc.ligneDe(noeud), lieu,
                           std::string(nom) + " " + cite(std::string(texte)) + ", expected a whole number"));
            return;
        }
        valeur = v;
    }

    // A number that may have decimals, for opacity, offsets and parallax factors; 0 when unreadable.
    static double reel(const pugi::xml_node& noeud, const char* nom, double defaut) {
        const pugi::xml_attribute a = noeud.attribute(nom);
        if (!a)
            return defaut;
        char* fin = nullptr;
        const double v = std::strtod(a.value(), &fin);
        return fin == a.value() ? 0.0 : v;
    }

    // At most 12 digits are allowed, so the value stays below 10^12 and the loop cannot overflow a
    // 64-bit integer. An empty string, a lone "-", a "+" sign, spaces or any other character are
    // refused; "-42" gives -42.
    static bool litEntier(std::string_view texte, std::int64_t& valeur) {
        const bool negatif = !texte.empty() && texte[0] == '-';
        const std::string_view chiffres = texte.substr(negatif ? 1 : 0);
        if (chiffres.empty() || chiffres.size() > 12 || chiffres.find_first_not_of("0123456789") != std::string::npos)
            return false;
        valeur = 0;
        for (const char c : chiffres)
            valeur = valeur * 10 + (c - '0');
        if (negatif)
            valeur = -valeur;
        return true;
    }

private:
    // References only; the Attributs object borrows them from its caller.
    const DocumentXml& m_doc;
    const std::string& m_fichier;
    std::vector<AvisTiled>& m_refus;
};

// A property's value: its attribute, or its text when it spans several lines.
std::string valeurPropriete(const pugi::xml_node& propriete) {
    // A multi-line value lives in the element's text; an empty `value` attribute still takes
    // precedence over the text, because only its absence is tested.
    const pugi::xml_attribute a = propriete.attribute("value");
    return a ? a.value() : propriete.text().get();
}

// The custom properties of a layer or group.
std::vector<ProprieteTiled> proprietesDe(const DocumentXml& doc, const pugi::xml_node& noeud) {
    std::vector<ProprieteTiled> proprietes;
    // When there is no <properties> child, the null node has no children, so the result is empty.
    for (const pugi::xml_node propriete : noeud.child("properties").children("property")) {
        ProprieteTiled p;
        p.nom = propriete.attribute("name").value();
        // A property without a type reads as "string".
        p.type = propriete.attribute("type").as_string("string");
        p.valeur = valeurPropriete(propriete);
        p.ligne = doc.ligneDe(propriete);
        proprietes.push_back(std::move(p));
    }
    return proprietes;
}

// An object of an object layer; a gid that is no number reads as a shape.
ObjetTiled litObjet(const DocumentXml& doc, const pugi::xml_node& noeud) {
    // Every field the file leaves out keeps the default value of ObjetTiled, apart from those set
    // below with their own defaults.
    ObjetTiled objet;
    std::uint32_t gid = 0;
    // The gid is stored only when litGid accepts it; otherwise objet.gid keeps its default and the
    // object is read as a shape.
    if (litGid(noeud.attribute("gid").value(), gid))
        objet.gid = gid;
    objet.x = Attributs::reel(noeud, "x", 0.0);
    objet.y = Attributs::reel(noeud, "y", 0.0);
    objet.largeur = Attributs::reel(noeud, "width", 0.0);
    objet.hauteur = Attributs::reel(noeud, "height", 0.0);
    objet.rotation = Attributs::reel(noeud, "rotation", 0.0);
    // Only the exact value "0" hides an object; an absent attribute reads as "1".
    objet.visible = std::string_view(noeud.attribute("visible").as_string("1")) != "0";
    objet.modele = noeud.attribute("template").value();
    objet.ligne = doc.ligneDe(noeud);
    objet.nom = noeud.attribute("name").value();
    // What the file gives; an object made from a template takes the rest from it.
    const std::pair<const char*, std::uint8_t> champs[] = {{"gid", champ_objet::gid},         {"width", champ_objet::largeur},
                                                           {"height", champ_objet::hauteur},  {"rotation", champ_objet::rotation},
                                                           {"visible", champ_objet::visible}, {"name", champ_objet::nom}};
    // Each attribute actually present sets its bit in objet.champs, even when its value did not
    // parse. This is how a present value is told apart from a default.
    for (const auto& [attribut, bit] : champs)
        if (noeud.attribute(attribut))
            objet.champs |= bit;
    // The shape bit is set as soon as any of the five shape children exists, whichever one it is.
    for (const char* forme : {"ellipse", "point", "text", "polygon", "polyline"})
        if (noeud.child(forme))
            objet.champs |= champ_objet::forme;
    // When several shape children are present, ellipse wins over point, and point over text. A
    // polygon or polyline below overrides all three, and a polygon wins over a polyline.
    if (noeud.child("ellipse"))
        objet.forme = FormeObjet::ellipse;
    else if (noeud.child("point"))
        objet.forme = FormeObjet::point;
    else if (noeud.child("text"))
        objet.forme = FormeObjet::texte;
    const pugi::xml_node polygone = noeud.child("polygon");
    const pugi::xml_node polyligne = noeud.child("polyline");
    if (polygone || polyligne) {
        objet.forme = polygone ? FormeObjet::polygone : FormeObjet::polyligne;
        // "x,y x,y ...": a pair that does not read as two numbers ends the list.
        std::istringstream points((polygone ? polygone : polyligne).attribute("points").value());
        std::string paire;
        // Reading stops after points_max_forme points, so a huge list is cut rather than refused.
        while (points >> paire && objet.points.size() < points_max_forme) {
            const std::size_t virgule = paire.find(',');
            char* fin = nullptr;
            // x must end exactly at the comma, so "1.5,2" is accepted, while "1.5x,2" and a pair
            // with no comma end the list.
            const double x = std::strtod(paire.c_str(), &fin);
            if (virgule == std::string::npos || fin != paire.c_str() + virgule)
                break;
            const char* y_texte = paire.c_str() + virgule + 1;
            const double y = std::strtod(y_texte, &fin);
            // y must use up the rest of the pair, and both numbers must be finite. For example,
            // "0,0 10,5 3,y" gives two points and stops at "3,y".
            if (fin == y_texte || *fin != '\0' || !std::isfinite(x) || !std::isfinite(y))
                break;
            objet.points.emplace_back(x, y);
        }
    }
    return objet;
}

// What a tileset holds, embedded in a map or in its own file.
void litDefinitionTileset(const DocumentXml& doc, const pugi::xml_node& noeud, const std::string& fichier,
                          TilesetTiled& tileset, std::vector<AvisTiled>& refus) {
    // Errors in numeric attributes go to `refus`, but the "bloque" warnings below go to
    // tileset.avis and do not make the read fail.
    Attributs attributs(doc, fichier, refus);
    // For an embedded tileset this is the map's file, so its messages point into the map.
    tileset.fichier = fichier;
    tileset.ligne_definition = doc.ligneDe(noeud);
    tileset.nom = noeud.attribute("name").value();
    // Every message about this tileset names it through `lieu`, including the messages for its
    // tiles.
    const std::string lieu = nomCite("tileset", tileset.nom);
    attributs.entier(noeud, "tilewidth", lieu, tileset.largeur_tuile);
    attributs.entier(noeud, "tileheight", lieu, tileset.hauteur_tuile);
    attributs.entier(noeud, "tilecount", lieu, tileset.nombre_tuiles);
    attributs.entier(noeud, "margin", lieu, tileset.marge);
    attributs.entier(noeud, "spacing", lieu, tileset.espacement);
    attributs.entier(noeud, "columns", lieu, tileset.colonnes);
    tileset.alignement = noeud.attribute("objectalignment").value();
    tileset.taille_rendu = noeud.attribute("tilerendersize").value();
    if (const pugi::xml_node decalage = noeud.child("tileoffset")) {
        attributs.entier(decalage, "x", lieu, tileset.decalage_x);
        attributs.entier(decalage, "y", lieu, tileset.decalage_y);
    }
    // The tileset's own image is read before the tiles, because the collection test below depends
    // on whether it was set.
    if (const pugi::xml_node image = noeud.child("image")) {
        tileset.image = image.attribute("source").value();
        tileset.transparente = image.attribute("trans").value();
        tileset.ligne_image = doc.ligneDe(image);
        attributs.entier(image, "width", lieu, tileset.largeur_image);
        attributs.entier(image, "height", lieu, tileset.hauteur_image);
    }
    for (const pugi::xml_node tuile : noeud.children("tile")) {
        // A tile with its own image makes the tileset a collection only when the tileset has no
        // image of its own. Each such tile sets the flag again, with the same result.
        if (tuile.child("image"))
            tileset.collection = tileset.image.empty();
        if (const pugi::xml_node animation = tuile.child("animation")) {
            AnimationTiled a;
            // A tile without an id leaves a.tuile at its default.
            attributs.entier(tuile, "id", lieu, a.tuile);
            a.ligne = doc.ligneDe(animation);
            for (const pugi::xml_node image : animation.children("frame")) {
                ImageAnimationTiled i;
                attributs.entier(image, "tileid", lieu, i.tuile);
                attributs.entier(image, "duration", lieu, i.duree);
                i.ligne = doc.ligneDe(image);
                a.images.push_back(i);
            }
            // An <animation> with no frames is dropped.
            if (!a.images.empty())
                tileset.animations.push_back(std::move(a));
        }
        // The id is read again into a -1 sentinel. Tiles with no id, an unreadable id or an id
        // outside 0 to 0x0FFFFFFF get no shapes and no properties.
        std::int64_t id_tuile = -1;
        attributs.entier(tuile, "id", lieu, id_tuile);
        if (id_tuile >= 0 && id_tuile <= 0x0FFFFFFF) {
            std::vector<ObjetTiled> formes;
            for (const pugi::xml_node objet : tuile.child("objectgroup").children("object"))
                formes.push_back(litObjet(doc, objet));
            // A tile whose <objectgroup> holds no objects adds no entry, so formes_tuiles only
            // lists tiles that have shapes.
            if (!formes.empty())
                tileset.formes_tuiles.emplace_back(static_cast<std::uint32_t>(id_tuile), std::move(formes));
        }
        for (const pugi::xml_node propriete : tuile.child("properties").children("property")) {
            // Every property of a valid tile is kept, "bloque" included, before the special
            // handling of "bloque" below.
            if (id_tuile >= 0 && id_tuile <= 0x0FFFFFFF) {
                ProprieteTiled p;
                p.nom = propriete.attribute("name").value();
                p.type = propriete.attribute("type").as_string("string");
                p.valeur = valeurPropriete(propriete);
                p.ligne = doc.ligneDe(propriete);
                tileset.proprietes_tuiles.emplace_back(static_cast<std::uint32_t>(id_tuile), std::move(p));
            }
            if (std::string_view(propriete.attribute("name").value()) != "bloque")
                continue;
            const std::int64_t id = id_tuile;
            // Unlike p.type, this is the raw attribute, which is empty when absent. An untyped
            // "bloque" therefore goes to the warning branch and is named as string in the message.
            const std::string type = propriete.attribute("type").value();
            const std::string valeur = valeurPropriete(propriete);
            const std::string ou = lieu + ": tile " + std::to_string(id);
            if (id < 0 || id > 0x0FFFFFFF)
                continue;
            if (type != "bool")
                tileset.avis.push_back(avertissementTiled(fichier, doc.ligneDe(propriete), ou,
                                                          "property bloque is of type " +
                                                              (type.empty() ? std::string("string") : cite(type)) +
                                                              ", expected bool (true blocks the hero); ignored"));
            else if (valeur == "true") {
                // tuiles_bloque and types_bloque are filled together, so the same index pairs a
                // tile with its type attribute; a tile with no type attribute gets an empty
                // string.
                tileset.tuiles_bloque.push_back(static_cast<std::uint32_t>(id));
                tileset.types_bloque.push_back(tuile.attribute("type").value());
            }
        }
    }
}

// The decoder of a tile layer's <data>, reading from the document that `doc` keeps alive.
DecodeurCalque decodeur(const std::shared_ptr<DocumentXml>& doc, const pugi::xml_node& donnees) {
    // Errors found here are not reported at once: they come back as a decoder that fails with the
    // message when it is called.
    if (!donnees)
        return decodeurEnErreur("no <data> element, expected the layer's cells");
    const std::string encodage = donnees.attribute("encoding").value();
    const std::string nom_compression = donnees.attribute("compression").value();
    // csv and base64 both decode the element's text content. The capture of `doc` keeps the tree
    // that `donnees` points into alive until the decoder is destroyed.
    if (encodage == "csv")
        return [doc, donnees](std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                              std::string& erreur) {
            return litDonneesCsv(donnees.text().get(), largeur, hauteur, gids, erreur);
        };
    if (encodage == "base64") {
        Compression compression = Compression::aucune;
        // The compression name is checked now, so an unknown one fails as soon as the decoder is
        // called, before any data is read.
        if (!compressionNommee(nom_compression, compression))
            return decodeurEnErreur(messageCompressionInconnue(nom_compression));
        return [doc, donnees, compression](std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                                           std::string& erreur) {
            return litDonneesBase64(donnees.text().get(), compression, largeur, hauteur, gids, erreur);
        };
    }
    // An empty encoding means the cells are written as <tile> child elements.
    if (!encodage.empty())
        return decodeurEnErreur("encoding " + cite(encodage) + ", expected csv, base64 or none (XML)");
    // One <tile gid="..."/> per cell, <tile/> for an empty one.
    return [doc, donnees](std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                          std::string& erreur) {
        const std::size_t cases = largeur * hauteur;
        gids.clear();
        // Text, comment and other non-element children are skipped; the first element that is not
        // a <tile> fails the decode.
        for (const pugi::xml_node enfant : donnees.children()) {
            if (enfant.type() != pugi::node_element)
                continue;
            if (std::string_view(enfant.name()) != "tile") {
                erreur = "line " + std::to_string(doc->ligneDe(enfant)) + ": <" +
                         std::string(enfant.name()).substr(0, 40) + ">, expected only <tile> elements";
                return false;
            }
            // An extra cell is caught before it is added, so the error is reported at the first
            // tile beyond largeur × hauteur.
            if (gids.size() == cases) {
                erreur = messageNombreDeCases(cases, true, largeur, hauteur);
                return false;
            }
            // A <tile/> with no gid attribute stays 0, the empty cell.
            std::uint32_t gid = 0;
            const pugi::xml_attribute a = enfant.attribute("gid");
            if (a && !litGid(a.value(), gid)) {
                erreur = celluleNumero(gids.size(), largeur) + ": " + messageGidIllisible(a.value());
                return false;
            }
            gids.push_back(gid);
        }
        // Too few tiles are only noticed once all the children have been read.
        if (gids.size() != cases) {
            erreur = messageNombreDeCases(gids.size(), false, largeur, hauteur);
            return false;
        }
        return true;
    };
}

// What the layers of a group inherit from it.
struct Heritage {
    // -1 at the map's root, where layers belong to no group.
    int groupe = -1; ///< the innermost group, in CarteTiled::groupes
    // `opaque` turns false once any enclosing group or the layer itself has an opacity below 1.
    // `decale` turns true once any level has an offset or a parallax factor that differs from its
    // default.
    bool visible = true, opaque = true, decale = false;
    double opacite = 1.0;
    // Multiplied in component by component down the levels, starting from white.
    double teinte[4] = {1.0, 1.0, 1.0, 1.0};
    double decalage_x = 0, decalage_y = 0;
    // True once any level has a parallax factor other than 1. The factors themselves multiply: a
    // group at 0.5 holding a layer at 0.5 gives 0.25.
    bool parallaxe = false;
    double parallaxe_x = 1.0, parallaxe_y = 1.0;
};


// Reads the layers under `parent` in document order, depth first, into carte.calques, and each
// group into carte.groupes before its children. `heritage` is what `parent` passes down, and
// `profondeur` counts the group levels above it, starting at 0 at the map's root. The first
// refusal stops the whole walk.
bool litCalques(const std::shared_ptr<DocumentXml>& doc, const pugi::xml_node& parent, const Heritage& heritage,
                int profondeur, CarteTiled& carte, std::vector<AvisTiled>& refus) {
    if (profondeur > profondeur_max_carte) {
        refus.push_back(
            refusTiled(carte.fichier, doc->ligneDe(parent), nomCite("group", parent.attribute("name").value()),
                       "groups nested more than " + std::to_string(profondeur_max_carte) + " deep, expected fewer"));
        return false;
    }
    Attributs attributs(*doc, carte.fichier, refus);
    for (const pugi::xml_node noeud : parent.children()) {
        const std::string_view element = noeud.name();
        const bool tuiles = element == "layer";
        const bool objets = element == "objectgroup";
        const bool image = element == "imagelayer";
        const bool groupe = element == "group";
        // Other elements, such as <properties> or a map's <tileset> children, are not layers and
        // are skipped.
        if (!tuiles && !objets && !image && !groupe)
            continue;
        Heritage h;
        h.visible = heritage.visible && std::string_view(noeud.attribute("visible").as_string("1")) != "0";
        // Opacity is combined two ways. For example, a group at 0.5 holding a layer at 0.5 gives
        // an opacite of 0.25, and opaque is false.
        h.opaque = heritage.opaque && Attributs::reel(noeud, "opacity", 1.0) >= 1.0;
        h.decale = heritage.decale || Attributs::reel(noeud, "offsetx", 0.0) != 0.0 ||
                   Attributs::reel(noeud, "offsety", 0.0) != 0.0 || Attributs::reel(noeud, "parallaxx", 1.0) != 1.0 ||
                   Attributs::reel(noeud, "parallaxy", 1.0) != 1.0;
        h.opacite = heritage.opacite * Attributs::reel(noeud, "opacity", 1.0);
        // Starts as white, so a tint that litCouleurTiled leaves unchanged does not affect the
        // inherited tint.
        double teinte[4] = {1.0, 1.0, 1.0, 1.0};
        litCouleurTiled(noeud.attribute("tintcolor").value(), teinte);
        for (int c = 0; c < 4; ++c)
            h.teinte[c] = heritage.teinte[c] * teinte[c];
        // Offsets add up across nested groups: a group offset by 10 holding a layer offset by 5
        // draws the layer at 15.
        h.decalage_x = heritage.decalage_x + Attributs::reel(noeud, "offsetx", 0.0);
        h.decalage_y = heritage.decalage_y + Attributs::reel(noeud, "offsety", 0.0);
        h.parallaxe = heritage.parallaxe || Attributs::reel(noeud, "parallaxx", 1.0) != 1.0 ||
                      Attributs::reel(noeud, "parallaxy", 1.0) != 1.0;
        h.parallaxe_x = heritage.parallaxe_x * Attributs::reel(noeud, "parallaxx", 1.0);
        h.parallaxe_y = heritage.parallaxe_y * Attributs::reel(noeud, "parallaxy", 1.0);
        if (groupe) {
            // The group is added before its children are read, so its index is known to them; the
            // index of its own parent is heritage.groupe.
            carte.groupes.push_back(GroupeTiled{noeud.attribute("name").value(), doc->ligneDe(noeud), heritage.groupe,
                                                proprietesDe(*doc, noeud)});
            h.groupe = static_cast<int>(carte.groupes.size()) - 1;
            // A refusal deep in the tree returns false up every level, leaving the layers read so
            // far in `carte`.
            if (!litCalques(doc, noeud, h, profondeur + 1, carte, refus))
                return false;
            continue;
        }
        CalqueTiled calque;
        calque.sorte = tuiles ? SorteCalque::tuiles : (objets ? SorteCalque::objets : SorteCalque::image);
        calque.nom = noeud.attribute("name").value();
        calque.ligne = doc->ligneDe(noeud);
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
        if (image) {
            const pugi::xml_node img = noeud.child("image");
            calque.image = img.attribute("source").value();
            calque.image_transparente = img.attribute("trans").value();
            // Only the exact value "1" turns repetition on.
            calque.repete_x = std::string_view(noeud.attribute("repeatx").value()) == "1";
            calque.repete_y = std::string_view(noeud.attribute("repeaty").value()) == "1";
        }
        calque.ordre_index = std::string_view(noeud.attribute("draworder").value()) == "index";
        calque.proprietes = proprietesDe(*doc, noeud);
        // The enclosing group, not h.groupe; the two differ only for groups, which never reach
        // this line.
        calque.groupe = heritage.groupe;
        if (objets)
            for (const pugi::xml_node objet : noeud.children("object"))
                calque.objets.push_back(litObjet(*doc, objet));
        if (tuiles) {
            const std::string lieu = nomCite("layer", calque.nom);
            // A layer without width or height keeps the defaults in CalqueTiled; its decoder is
            // later called with whatever width and height were read.
            attributs.entier(noeud, "width", lieu, calque.largeur);
            attributs.entier(noeud, "height", lieu, calque.hauteur);
            calque.decode = decodeur(doc, noeud.child("data"));
        }
        carte.calques.push_back(std::move(calque));
    }
    return true;
}

} // namespace

bool litTmx(std::string texte, const std::string& fichier, CarteTiled& carte, std::vector<AvisTiled>& refus) {
    // Refusals already in `refus` before the call do not count against this read.
    const std::size_t refus_avant = refus.size();
    const std::shared_ptr<DocumentXml> doc = parse(std::move(texte), fichier, "map", refus);
    if (!doc)
        return false;
    const pugi::xml_node racine = doc->document.document_element();
    carte.fichier = fichier;
    carte.ligne = doc->ligneDe(racine);
    carte.orientation = racine.attribute("orientation").value();
    // Only the exact value "1" makes the map infinite.
    carte.infinie = std::string_view(racine.attribute("infinite").value()) == "1";
    Attributs attributs(*doc, fichier, refus);
    attributs.entier(racine, "width", "map", carte.largeur);
    attributs.entier(racine, "height", "map", carte.hauteur);
    attributs.entier(racine, "tilewidth", "map", carte.largeur_tuile);
    attributs.entier(racine, "tileheight", "map", carte.hauteur_tuile);
    carte.ordre_rendu = racine.attribute("renderorder").value();
    carte.couleur_fond = racine.attribute("backgroundcolor").value();
    carte.origine_parallaxe_x = Attributs::reel(racine, "parallaxoriginx", 0.0);
    carte.origine_parallaxe_y = Attributs::reel(racine, "parallaxoriginy", 0.0);

    for (const pugi::xml_node propriete : racine.child("properties").children("property")) {
        ProprieteTiled p;
        p.nom = propriete.attribute("name").value();
        p.type = propriete.attribute("type").as_string("string");
        p.valeur = valeurPropriete(propriete);
        p.ligne = doc->ligneDe(propriete);
        carte.proprietes.push_back(std::move(p));
        // Every property is kept in carte.proprietes; "orpa.tileset" is also recorded separately.
        // If it appears more than once, the last one wins.
        if (std::string_view(propriete.attribute("name").value()) != "orpa.tileset")
            continue;
        carte.a_chemin_tileset = true;
        carte.chemin_tileset = valeurPropriete(propriete);
        carte.ligne_chemin_tileset = doc->ligneDe(propriete);
    }

    for (const pugi::xml_node noeud : racine.children("tileset")) {
        TilesetTiled tileset;
        tileset.ligne = doc->ligneDe(noeud);
        // Starts at -1 so that a missing or unreadable firstgid falls out of range below and is
        // refused.
        std::int64_t premier = -1;
        attributs.entier(noeud, "firstgid", "tileset", premier);
        if (premier < 1 || premier > 0x0FFFFFFF) {
            refus.push_back(refusTiled(fichier, tileset.ligne, "tileset",
                                       "firstgid " + cite(noeud.attribute("firstgid").value()) +
                                           ", expected a whole number from 1 to 268435455"));
            // A tileset with a bad firstgid is skipped, but reading goes on so that later problems
            // are reported too; the final refusal count then makes the read fail.
            continue;
        }
        tileset.premier_gid = static_cast<std::uint32_t>(premier);
        tileset.source = noeud.attribute("source").value();
        // A tileset stored in its own file keeps only its firstgid, source and line here; its
        // definition is read from its file by litTsx.
        if (tileset.source.empty())
            litDefinitionTileset(*doc, noeud, fichier, tileset, refus);
        carte.tilesets.push_back(std::move(tileset));
    }
    // The map's root acts as the outermost group, with the defaults of Heritage and a depth of 0.
    if (!litCalques(doc, racine, Heritage{}, 0, carte, refus))
        return false;
    return refus.size() == refus_avant;
}

bool litTsx(std::string texte, const std::string& fichier, TilesetTiled& tileset, std::vector<AvisTiled>& refus) {
    const std::size_t refus_avant = refus.size();
    const std::shared_ptr<DocumentXml> doc = parse(std::move(texte), fichier, "tileset", refus);
    if (!doc)
        return false;
    // A file of its own has no firstgid, so tileset.premier_gid keeps what it held before the
    // call.
    litDefinitionTileset(*doc, doc->document.document_element(), fichier, tileset, refus);
    return refus.size() == refus_avant;
}

bool litTx(std::string texte, const std::string& fichier, ModeleTiled& modele, std::vector<AvisTiled>& refus) {
    const std::size_t refus_avant = refus.size();
    const std::shared_ptr<DocumentXml> doc = parse(std::move(texte), fichier, "template", refus);
    if (!doc)
        return false;
    const pugi::xml_node racine = doc->document.document_element();
    modele.fichier = fichier;
    // The <tileset> child is optional. When it is present, it must refer to a tileset in its own
    // file with a valid firstgid; otherwise the read stops at once.
    if (const pugi::xml_node tileset = racine.child("tileset")) {
        std::int64_t premier = -1;
        Attributs(*doc, fichier, refus).entier(tileset, "firstgid", "tileset", premier);
        modele.source_tileset = tileset.attribute("source").value();
        if (premier < 1 || premier > 0x0FFFFFFF || modele.source_tileset.empty()) {
            refus.push_back(refusTiled(fichier, doc->ligneDe(tileset), "tileset",
                                       "firstgid " + cite(tileset.attribute("firstgid").value()) + " and source " +
                                           cite(modele.source_tileset) +
                                           ", expected a firstgid from 1 to 268435455 and the tileset's own file"));
            return false;
        }
        modele.premier_gid = static_cast<std::uint32_t>(premier);
    }
    // Only the first <object> is read; any others are ignored.
    const pugi::xml_node objet = racine.child("object");
    if (!objet) {
        refus.push_back(refusTiled(fichier, doc->ligneDe(racine), "template", "no <object>, expected the object it makes"));
        return false;
    }
    // The object's champs bits record which fields the template sets, for the objects later made
    // from it.
    modele.objet = litObjet(*doc, objet);
    return refus.size() == refus_avant;
}
