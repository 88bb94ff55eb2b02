/*
 * Finds the folder to start the game in for a level by walking up from the level's folder to the
 * first one that holds the hero's sprite sheet.
 */
#include "DossierJeu.hpp"

#include <system_error>

#include "ConstantesHeros.hpp"

namespace fs = std::filesystem;

fs::path dossierDeJeu(const fs::path& niveau, const fs::path& courant) {
    const fs::path ici = fs::absolute(courant).lexically_normal();
    const fs::path fichier = depuisDossier(ici, niveau).lexically_normal();
    std::error_code erreur;
    for (fs::path dossier = fichier.parent_path();; dossier = dossier.parent_path()) {
        if (fs::exists(dossier / demarrage::feuille_heros, erreur))
            return dossier;
        // At the root the walk stops and falls back to the current folder; an error from exists
        // counts as not found.
        if (dossier == dossier.root_path() || dossier.empty())
            return ici;
    }
}

fs::path depuisDossier(const fs::path& dossier, const fs::path& chemin) {
    return chemin.is_absolute() ? chemin : dossier / chemin;
}
