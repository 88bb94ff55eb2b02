/*
 * Warns about free cells of a level whose tile is marked bloque in the Tiled catalogue, the .tsx
 * file found beside the tileset image. Both avertissementsCatalogue overloads first check, with
 * cellulesLisibles, that the level's cells can be read, then let cellulesBloque compare the
 * level's tiles with the catalogue's bloque list. The overload taking only the map reads the
 * catalogue from disk itself. When that catalogue is absent it gives no warnings; when it is
 * unreadable it gives a single warning and checks no cells.
 */
#include "CatalogueTiled.hpp"

#include <filesystem>

#include "ImportTiled.hpp"
#include "LectureTmx.hpp"
#include "RapportNiveau.hpp"
#include "TexteNiveau.hpp"

namespace {

using texte_niveau::avertissement;
using texte_niveau::cellule;
using texte_niveau::texte;

// Whether the level's header and grids let its cells be read: else its own checks say why, and the catalogue
// has nothing to add.
bool cellulesLisibles(const ArrayMap& carte, const std::vector<int>& level, const std::vector<bool>& presences) {
    // W x H is bounded by cases_max before it is used to size or index the grids.
    const std::int64_t W = carte.m_largeur_map_en_tiles;
    const std::int64_t H = carte.m_hauteur_map_en_tiles;
    return carte.estOuvert() && !carte.m_chemin_tileset.empty() && W >= 1 && H >= 1 &&
           W * H <= limites_niveau::cases_max && static_cast<std::int64_t>(level.size()) >= W * H &&
           static_cast<std::int64_t>(presences.size()) >= W * H;
}

// The free cells whose tile `catalogue`, read from `chemin`, marks bloque.
std::vector<ProblemeNiveau> cellulesBloque(const ArrayMap& carte, const std::vector<int>& level,
                                           const std::vector<bool>& presences, const TilesetTiled& catalogue,
                                           const std::string& chemin) {
    std::vector<ProblemeNiveau> problemes;
    const std::int64_t W = carte.m_largeur_map_en_tiles;
    const std::int64_t H = carte.m_hauteur_map_en_tiles;
    // The type of each tile marked bloque, "" for those that have none; the others are not in it.
    std::vector<const std::string*> bloque;
    // The table is indexed by tile id and grows to the largest id plus one: ids 3 and 7 give 8
    // entries, with only 3 and 7 set. If an id appears twice, its last type wins, and each entry
    // points into the catalogue.
    for (std::size_t i = 0; i < catalogue.tuiles_bloque.size(); ++i) {
        const std::uint32_t id = catalogue.tuiles_bloque[i];
        if (id >= bloque.size())
            bloque.resize(std::size_t{id} + 1, nullptr);
        bloque[id] = &catalogue.types_bloque[i];
    }
    if (bloque.empty())
        return problemes;

    std::vector<std::size_t> libres_sur_bloque;
    // A cell is flagged when it is free and its tile number is non-negative and present in the
    // table.
    for (std::size_t k = 0; k < static_cast<std::size_t>(W * H); ++k) {
        const int n = level[k];
        if (!presences[k] && n >= 0 && static_cast<std::size_t>(n) < bloque.size() &&
            bloque[static_cast<std::size_t>(n)])
            libres_sur_bloque.push_back(k);
    }
    if (libres_sur_bloque.empty())
        return problemes;
    // The level holds W x H presence entries at least, each on its line.
    const std::vector<Origine> lieux =
        origines(carte, H + 1, carte.getNombreLignes() - 1, static_cast<std::size_t>(W * H));
    for (const std::size_t k : libres_sur_bloque) {
        const int n = level[k];
        const std::string& type = *bloque[static_cast<std::size_t>(n)];
        // The index is row-major: with W = 10, k = 23 is cell (3, 2).
        const std::int64_t x = static_cast<std::int64_t>(k) % W, y = static_cast<std::int64_t>(k) / W;
        problemes.push_back(avertissement(lieux[k].ligne + 1, cellule(x, y),
                                          "free, but its tile " + texte(n) +
                                              (type.empty() ? "" : " (" + affichable(type) + ")") +
                                              " is marked bloque in " + cite(chemin) +
                                              ", expected 1 (blocked) or a tile that does not block; a map "
                                              "imported from Tiled would block it",
                                          "free cells that show a bloque tile"));
    }
    return problemes;
}

} // namespace

std::string cheminCatalogue(const std::string& chemin_image) {
    // The tileset image's extension is swapped: "tilesets/Decor.png" gives "tilesets/Decor.tsx".
    return std::filesystem::path(chemin_image).replace_extension(".tsx").string();
}

bool litCatalogue(const std::string& chemin, TilesetTiled& tileset, std::vector<AvisTiled>& avis) {
    std::string contenu, erreur;
    if (!litFichierTiled(chemin, contenu, erreur)) {
        avis.push_back(refusTiled(chemin, 0, "tileset", erreur + ", expected a tileset saved by Tiled"));
        return false;
    }
    return litTsx(std::move(contenu), chemin, tileset, avis);
}

std::vector<ProblemeNiveau> avertissementsCatalogue(const ArrayMap& carte) {
    const std::vector<int> level = carte.getLevel();
    const std::vector<bool> presences = carte.getPresences();
    if (!cellulesLisibles(carte, level, presences))
        return {};
    const std::string chemin = cheminCatalogue(carte.m_chemin_tileset);
    // The error_code form of exists returns false instead of throwing, so a path that cannot be
    // checked counts as absent.
    std::error_code absent;
    if (!std::filesystem::exists(chemin, absent))
        return {};

    TilesetTiled catalogue;
    std::vector<AvisTiled> avis;
    if (!litCatalogue(chemin, catalogue, avis)) {
        const ProblemeNiveau& p = avis.front().probleme;
        return {avertissement(1, "tileset catalogue",
                              cite(chemin) + (p.ligne ? " line " + texte(p.ligne) : "") + ": " + p.message +
                                  "; its bloque tiles are not checked")};
    }
    return cellulesBloque(carte, level, presences, catalogue, chemin);
}

// This overload takes a catalogue that was already read and skips the file lookup.
std::vector<ProblemeNiveau> avertissementsCatalogue(const ArrayMap& carte, const TilesetTiled& catalogue,
                                                    const std::string& chemin) {
    const std::vector<int> level = carte.getLevel();
    const std::vector<bool> presences = carte.getPresences();
    if (!cellulesLisibles(carte, level, presences))
        return {};
    return cellulesBloque(carte, level, presences, catalogue, chemin);
}
