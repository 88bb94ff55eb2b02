#include "ArrayMap.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "LimitesNiveau.hpp"

ArrayMap::ArrayMap()
    : m_largeur_tile(0.f), m_hauteur_tile(0.f), m_largeur_map_en_tiles(0), m_hauteur_map_en_tiles(0),
      m_etat_fichier(EtatFichier::introuvable), m_erreur_systeme(0), m_taille_fichier(0) {}

ArrayMap::~ArrayMap() = default;

void ArrayMap::genereMap(std::string fichier_map) {
    LectureBornee lecture = litBorne(fichier_map, static_cast<std::uint64_t>(limites_niveau::octets_max));
    m_etat_fichier = lecture.etat;
    m_erreur_systeme = lecture.erreur;
    m_nature_fichier = std::move(lecture.nature);
    m_taille_fichier = lecture.taille;
    if (m_etat_fichier == EtatFichier::introuvable)
        std::cout << "Erreur chargement niveau" << std::endl;
    // A read error after some bytes ends the parse as the end of the file would: what was read stays.
    if (m_etat_fichier == EtatFichier::lu)
        litTexte(lecture.octets);
}

void ArrayMap::litTexte(const std::string& texte) {
    int compteur = 0;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        // A line ends at a line feed, which it does not keep; the last line needs none. A carriage
        // return belongs to the line end only when a line feed follows it.
        const std::size_t saut = texte.find('\n', debut);
        const bool fin_de_ligne = saut != std::string::npos;
        std::string ligne = texte.substr(debut, (fin_de_ligne ? saut : texte.size()) - debut);
        debut = fin_de_ligne ? saut + 1 : texte.size();
        if (fin_de_ligne && !ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();

        const std::vector<std::string> infos = split(ligne, '|');
        const int taille = static_cast<int>(infos.size());
        m_champs_par_ligne.push_back(taille);
        m_fins_par_separateur.push_back(!ligne.empty() && ligne.back() == '|');

        if (compteur == 0) {
            // A short header leaves the missing values at 0; the level check refuses it.
            m_chemin_tileset = infos[0];
            m_largeur_tile = taille > 1 ? static_cast<float>(litEntier(infos[1], 0, 1)) : 0.f;
            m_hauteur_tile = taille > 2 ? static_cast<float>(litEntier(infos[2], 0, 2)) : 0.f;
            m_largeur_map_en_tiles = taille > 3 ? litEntier(infos[3], 0, 3) : 0;
            m_hauteur_map_en_tiles = taille > 4 ? litEntier(infos[4], 0, 4) : 0;
        } else if (compteur >= 1 && compteur <= m_hauteur_map_en_tiles) {
            for (int i = 0; i < taille; ++i)
                m_v_level.push_back(litEntier(infos[i], compteur, i));
        } else {
            for (int i = 0; i < taille; ++i)
                m_v_presence.push_back(infos[i] != "0");
        }
        ++compteur;
    }
}

const std::vector<int>& ArrayMap::getLevel() const {
    return m_v_level;
}

const std::vector<bool>& ArrayMap::getPresences() const {
    return m_v_presence;
}

bool ArrayMap::estOuvert() const {
    return m_etat_fichier == EtatFichier::lu;
}

int ArrayMap::getNombreLignes() const {
    return static_cast<int>(m_champs_par_ligne.size());
}

const std::vector<int>& ArrayMap::getChampsParLigne() const {
    return m_champs_par_ligne;
}

const std::vector<ChampInvalide>& ArrayMap::getChampsInvalides() const {
    return m_champs_invalides;
}

EtatFichier ArrayMap::getEtatFichier() const {
    return m_etat_fichier;
}

int ArrayMap::getErreurSysteme() const {
    return m_erreur_systeme;
}

const std::string& ArrayMap::getNatureFichier() const {
    return m_nature_fichier;
}

std::uint64_t ArrayMap::getTailleFichier() const {
    return m_taille_fichier;
}

const std::vector<bool>& ArrayMap::getFinsParSeparateur() const {
    return m_fins_par_separateur;
}

std::vector<std::string> ArrayMap::split(std::string chaine, char separateur) const {
    // Each separator ends a field and the end of the string ends the last: k separators, k + 1 fields.
    std::vector<std::string> resultat;
    std::size_t debut = 0;
    while (true) {
        const std::size_t fin = chaine.find(separateur, debut);
        if (fin == std::string::npos) {
            resultat.emplace_back(chaine, debut);
            return resultat;
        }
        resultat.emplace_back(chaine, debut, fin - debut);
        debut = fin + 1;
    }
}

int ArrayMap::litEntier(const std::string& champ, int ligne, int numero) {
    // strtol skips the same leading white space, takes one sign and stops at the first
    // non-digit; it never throws, and its long is wide enough to see a 32-bit overflow.
    const char* debut = champ.c_str();
    char* fin = nullptr;
    errno = 0;
    const long valeur = std::strtol(debut, &fin, 10);
    if (fin == debut || errno == ERANGE || valeur < INT_MIN || valeur > INT_MAX) {
        // Past the digits means the digits were there and only the range failed.
        m_champs_invalides.push_back(ChampInvalide{ligne, numero, champ, fin != debut});
        return 0;
    }
    return static_cast<int>(valeur);
}
