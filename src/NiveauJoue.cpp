#include "NiveauJoue.hpp"

#include <sstream>

#include "Demarrage.hpp"
#include "LectureCarte.hpp"
#include "ObstaclesCarte.hpp"
#include "ValideNiveau.hpp"

namespace {

// The first error of `problemes` for `fichier`, as one line; empty when there is none.
std::string premiereErreur(const std::vector<ProblemeNiveau>& problemes, const std::string& fichier) {
    std::ostringstream ligne;
    signalePremiereErreur(problemes, fichier, ligne);
    std::string texte = ligne.str();
    if (!texte.empty() && texte.back() == '\n')
        texte.pop_back();
    return texte;
}

} // namespace

std::string NiveauJoue::charge(const std::string& fichier, std::ostream& erreurs) {
    m_fichier = fichier;
    m_est_carte = estCarteTiled(fichier);
    const std::string refus = m_est_carte ? chargeCarte(fichier, erreurs) : chargeNiveau(fichier, erreurs);
    if (!refus.empty())
        erreurs << refus << std::endl;
    return refus;
}

std::string NiveauJoue::chargeNiveau(const std::string& fichier, std::ostream&) {
    m_niveau.genereMap(fichier);
    // A file that cannot be opened has had its line from genereMap, and gets one more that says where it was
    // looked for; a level that would make the grid or the rules read outside what it describes is never built.
    if (m_niveau.getEtatFichier() == EtatFichier::introuvable)
        return messageNiveauIntrouvable(fichier, m_niveau.getErreurSysteme(), dossierCourant());
    std::string refus = premiereErreur(verifieNiveau(m_niveau), fichier);
    if (!refus.empty())
        return refus;
    m_presences = m_niveau.getPresences();
    // The loader's own tile numbers, read where they are: on a 2048 x 2048 level a copy would cost 16 MB.
    if (!chargeGrille(m_grille, m_niveau, m_niveau.getLevel()))
        return premiereErreur(verifieTileset(m_niveau, tailleImage(m_niveau.m_chemin_tileset)), fichier);
    m_plateau = std::make_unique<Plateau>(plateauDuNiveau(m_grille, m_presences, m_niveau));
    return std::string();
}

std::string NiveauJoue::chargeCarte(const std::string& fichier, std::ostream& erreurs) {
    std::vector<AvisTiled> avis;
    if (litCarte(fichier, m_carte, avis))
        m_rendu.charge(m_carte, avis);
    // Every warning, for what is not drawn yet; of the refusals, the first.
    std::string refus;
    for (const AvisTiled& a : avis) {
        const std::string ligne = formateProbleme(affichable(a.fichier), a.probleme);
        if (a.probleme.avertissement)
            erreurs << ligne << "\n";
        else if (refus.empty())
            refus = ligne;
    }
    if (!refus.empty())
        return refus;
    // One tile of the map, whatever its size, covers one cell of a 48-pixel level.
    const float cote = static_cast<float>(demarrage::cote_heros);
    m_monde = sf::RenderStates::Default;
    m_monde.transform.scale(cote / static_cast<float>(m_carte.taille_tuile.x),
                            cote / static_cast<float>(m_carte.taille_tuile.y));
    m_plateau = std::make_unique<Plateau>(plateauCalcule(cote, cote, static_cast<int>(m_carte.largeur),
                                                         static_cast<int>(m_carte.hauteur), m_carte.presences));
    // A start that the author placed must be one the hero can stand on; cell (1, 1) keeps the text level's
    // leniency.
    if (m_carte.a_depart) {
        const long long bloquee = caseBloqueeAuDepart(m_carte);
        if (bloquee >= 0)
            return formateProbleme(affichable(m_carte.fichier), avisDepartBloque(m_carte, bloquee, true).probleme);
    }
    return std::string();
}

void NiveauJoue::dessine(sf::RenderTarget& cible, sf::Time depuis_debut) {
    if (!m_est_carte) {
        m_grille.dessine(cible);
        return;
    }
    m_rendu.anime(depuis_debut);
    m_rendu.dessine(cible, m_monde);
}

std::vector<std::string> NiveauJoue::fichiers() const {
    std::vector<std::string> fichiers{m_fichier};
    if (!m_est_carte) {
        if (!m_niveau.m_chemin_tileset.empty())
            fichiers.push_back(m_niveau.m_chemin_tileset);
        return fichiers;
    }
    fichiers.insert(fichiers.end(), m_carte.fichiers_tilesets.begin(), m_carte.fichiers_tilesets.end());
    for (const TilesetCarte& t : m_carte.tilesets)
        fichiers.push_back(t.image);
    for (const CalqueCarte& c : m_carte.calques)
        if (c.sorte == SorteCalqueCarte::image)
            fichiers.push_back(c.image);
    return fichiers;
}
