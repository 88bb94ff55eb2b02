// libFuzzer target for `orpa-niveau import`: every input is read as a map of the Tiled map editor, TMX or
// TMJ by its first non-blank character, exactly as import reads a map file, its external tilesets all being
// one small tileset of 16 x 24 tiles. Any crash, sanitizer report or hang is a finding, and so is a message that
// breaks its line, an accepted map whose level breaks what the level file needs, and an accepted map whose
// level, written back as a map by export's writer, does not read back to the same level.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EcritureTiled.hpp"
#include "ImportTiled.hpp"
#include "LimitesNiveau.hpp"

namespace {

const std::string tileset_externe = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="t" tilewidth="16" tileheight="24" tilecount="6" columns="3">
 <image source="t.png" width="48" height="48"/>
 <tile id="4" type="water">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
)";

bool litTileset(const std::string&, std::string& contenu, std::string&) {
    contenu = tileset_externe;
    return true;
}

// Levels larger than this are not written back: the writer is tested, not the machine's speed.
constexpr std::size_t cases_ecrites_max = 1 << 16;

[[noreturn]] void echec(const char* quoi, const NiveauImporte& niveau) {
    std::fprintf(stderr, "fuzz_import: accepted map of %d x %d cells of %d x %d pixels: %s\n", niveau.largeur,
                 niveau.hauteur, niveau.largeur_tuile, niveau.hauteur_tuile, quoi);
    std::abort();
}

void verifieNiveau(const NiveauImporte& niveau) {
    const std::int64_t W = niveau.largeur, H = niveau.hauteur;
    if (W < limites_niveau::cote_min || H < limites_niveau::cote_min || W * H > limites_niveau::cases_max)
        echec("a size the game refuses", niveau);
    if (niveau.largeur_tuile < 1 || niveau.hauteur_tuile < 1 ||
        niveau.largeur_tuile > limites_niveau::taille_tile_max ||
        niveau.hauteur_tuile > limites_niveau::taille_tile_max)
        echec("a tile size the game refuses", niveau);
    if (static_cast<std::int64_t>(niveau.tuiles.size()) != W * H ||
        static_cast<std::int64_t>(niveau.bloquees.size()) != W * H)
        echec("not W x H cells", niveau);
    for (const int n : niveau.tuiles)
        if (n < 0)
            echec("a negative tile number", niveau);
    if (niveau.chemin_tileset.find_first_of("\n|") != std::string::npos)
        echec("a tileset path that ends the header line or its first field", niveau);
    if (!verifieTexteCarte(niveau.chemin_tileset).empty())
        echec("a tileset path that export refuses", niveau);
}

// The level written by export's writer reads back to the same level, through both formats.
void verifieRetour(const NiveauImporte& niveau) {
    CarteExportee carte;
    carte.chemin_tileset = niveau.chemin_tileset;
    carte.largeur_tuile = niveau.largeur_tuile;
    carte.hauteur_tuile = niveau.hauteur_tuile;
    carte.largeur = niveau.largeur;
    carte.hauteur = niveau.hauteur;
    carte.tuiles = niveau.tuiles;
    carte.bloquees = niveau.bloquees;
    int plus_grand = 0;
    for (const int n : niveau.tuiles)
        plus_grand = std::max(plus_grand, n);
    carte.nom_tileset = "t";
    carte.image = "t.png";
    carte.colonnes = 1;
    carte.nombre_tuiles = plus_grand + 1;
    carte.largeur_image = niveau.largeur_tuile;
    carte.hauteur_image = niveau.hauteur_tuile * carte.nombre_tuiles;
    carte.image_obstacle = "obstacle.png";
    for (const bool json : {false, true}) {
        NiveauImporte relu;
        std::vector<AvisTiled> avis;
        if (!importeCarte(json ? ecritTmj(carte) : ecritTmx(carte), "retour.tmx", litTileset, ".", relu, avis))
            echec(json ? "the TMJ export does not read back" : "the TMX export does not read back", niveau);
        if (relu.tuiles != niveau.tuiles || relu.bloquees != niveau.bloquees ||
            relu.chemin_tileset != niveau.chemin_tileset)
            echec(json ? "the TMJ export reads back another level" : "the TMX export reads back another level", niveau);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string texte(reinterpret_cast<const char*>(data), size);
    NiveauImporte niveau;
    std::vector<AvisTiled> avis;
    const bool accepte = importeCarte(texte, "maps/carte.tmx", litTileset, ".", niveau, avis);
    for (const AvisTiled& a : avis)
        if (formateProbleme(affichable(a.fichier), a.probleme).find_first_of("\r\n") != std::string::npos)
            std::abort(); // a message must stay on its one line
    if (!accepte)
        return 0;
    verifieNiveau(niveau);
    const std::string level = texteNiveau(niveau);
    if (level.empty() || level.back() != '\n')
        std::abort();
    if (niveau.tuiles.size() <= cases_ecrites_max)
        verifieRetour(niveau);
    return 0;
}
