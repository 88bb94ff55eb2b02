// libFuzzer target for the game's reading of Tiled maps (`orpa MAP`): every input is read as a map, TMX or TMJ
// by its first non-blank character, its external tilesets all being one small tileset with a margin, spacing,
// a colour key, a tile offset, an animation and a bloque tile, and its object templates a few fixed ones. Any crash, sanitizer report or hang is a finding,
// and so is an accepted map whose level breaks what the drawing and the rules index: W x H presences and gids
// in every tile layer, sizes within the game's limits, tile objects and gids of known tilesets only, and a
// refusal or warning that breaks its line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LectureCarte.hpp"
#include "LimitesNiveau.hpp"
#include "ValideNiveau.hpp"

namespace {

const std::string tileset_externe = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="t" tilewidth="16" tileheight="24" tilecount="6" columns="3" margin="1" spacing="2">
 <tileoffset x="3" y="-4"/>
 <image source="t.png" trans="ff00ff" width="54" height="53"/>
 <tile id="4"><properties><property name="bloque" type="bool" value="true"/></properties></tile>
 <tile id="5"><animation><frame tileid="1" duration="100"/><frame tileid="2" duration="100"/></animation></tile>
</tileset>
)";

// Templates, by the name an object gives: one showing a tile of the tileset above, one in JSON showing a tile of
// a tileset the map may not list, one that names itself, and a shape.
const std::string modele_tuile = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="t.tsx"/>
 <object name="arbre" gid="2147483653" width="32" height="20" rotation="90"/>
</template>
)";
const std::string modele_json =
    R"({"type":"template","tileset":{"firstgid":3,"source":"autre.tsx"},"object":{"gid":4,"width":16,"height":24}})";
const std::string modele_soi = R"(<?xml version="1.0"?><template><object template="soi.tx" width="4"/></template>)";
const std::string modele_forme = R"(<?xml version="1.0"?><template><object name="mur" width="30" height="9"/></template>)";

// What the map's other files hold, by their name.
const std::string& autreFichier(const std::string& chemin) {
    const auto finit = [&](const char* fin) {
        const std::string f(fin);
        return chemin.size() >= f.size() && chemin.compare(chemin.size() - f.size(), f.size(), f) == 0;
    };
    if (finit("soi.tx"))
        return modele_soi;
    if (finit("forme.tx"))
        return modele_forme;
    if (finit(".tx"))
        return modele_tuile;
    if (finit(".tj"))
        return modele_json;
    return tileset_externe;
}

[[noreturn]] void echec(const char* quoi, const Carte& carte) {
    std::fprintf(stderr, "fuzz_carte: accepted map of %u x %u cells of %u x %u pixels: %s\n", carte.largeur,
                 carte.hauteur, carte.taille_tuile.x, carte.taille_tuile.y, quoi);
    std::abort();
}

void verifieCarte(const Carte& carte) {
    const std::int64_t W = carte.largeur, H = carte.hauteur;
    if (W < limites_niveau::cote_min || H < limites_niveau::cote_min || W * H > limites_niveau::cases_max)
        echec("a size the game refuses", carte);
    if (carte.taille_tuile.x < 1 || carte.taille_tuile.y < 1 ||
        carte.taille_tuile.x > static_cast<unsigned>(limites_niveau::taille_tile_max) ||
        carte.taille_tuile.y > static_cast<unsigned>(limites_niveau::taille_tile_max))
        echec("a tile size the game refuses", carte);
    if (static_cast<std::int64_t>(carte.presences.size()) != W * H)
        echec("not W x H presences", carte);
    for (std::size_t k = 1; k < carte.tilesets.size(); ++k)
        if (carte.tilesets[k - 1].premier_gid > carte.tilesets[k].premier_gid)
            echec("tilesets out of order", carte);
    for (const TilesetCarte& t : carte.tilesets)
        if (t.taille_tuile.x < 1 || t.taille_tuile.y < 1)
            echec("a tileset of empty tiles", carte);
    for (const CalqueCarte& c : carte.calques) {
        if (c.sorte == SorteCalqueCarte::tuiles && static_cast<std::int64_t>(c.gids.size()) != W * H)
            echec("a tile layer of another size than W x H", carte);
        for (const ObjetCarte& o : c.objets)
            if (!tilesetDe(carte, o.gid))
                echec("a tile object of no tileset", carte);
        if (!(c.opacite >= 0.f && c.opacite <= 1.f))
            echec("an opacity outside 0 to 1", carte);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(donnees), taille);
    const std::string fichier = "carte.tmx";
    const LecteurTiled lit = [&](const std::string& chemin, std::string& contenu, std::string&) {
        contenu = chemin == fichier ? texte : autreFichier(chemin);
        return true;
    };
    Carte carte;
    std::vector<AvisTiled> avis;
    const bool lue = litCarte(fichier, lit, carte, avis);
    for (const AvisTiled& a : avis)
        if (formateProbleme(a.fichier, a.probleme).find('\n') != std::string::npos)
            std::abort();
    if (lue)
        verifieCarte(carte);
    return 0;
}
