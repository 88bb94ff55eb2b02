/*
 * Helpers shared by the level tool's commands: quiet reading of a text level, the tileset image
 * size, problem lines with frequent warnings grouped, a standard refusal line, and writing a whole
 * text file.
 */
#include "Commandes.hpp"

#include <fstream>
#include <iostream>
#include <map>
#include <ostream>

#include "Demarrage.hpp"

void litNiveau(ArrayMap& carte, const std::string& fichier) {
    // cout is given no buffer while genereMap runs, so its lines are dropped, and it is restored
    // right after.
    std::streambuf* const tampon = std::cout.rdbuf(nullptr);
    carte.genereMap(fichier);
    std::cout.rdbuf(tampon);
}

sf::Vector2u tailleTileset(const ArrayMap& carte) {
    return carte.estOuvert() ? tailleImage(carte.m_chemin_tileset) : sf::Vector2u(0, 0);
}

void ecritProblemes(std::ostream& flux, const std::string& fichier, const std::vector<ProblemeNiveau>& problemes) {
    // A kind of warning that comes more than a few times is one line: its count, where the first few are,
    // and what the first one says. A header that names the wrong image would otherwise give a line a cell.
    const std::size_t quelques = 3;
    // Groups hold only warnings that have a kind; errors and warnings without a kind print one
    // line each.
    std::map<std::string, std::vector<const ProblemeNiveau*>> par_sorte;
    for (const ProblemeNiveau& p : problemes)
        if (p.avertissement && !p.sorte.empty())
            par_sorte[p.sorte].push_back(&p);
    for (const ProblemeNiveau& p : problemes) {
        const auto sorte = p.sorte.empty() ? par_sorte.end() : par_sorte.find(p.sorte);
        if (sorte == par_sorte.end() || sorte->second.size() <= quelques) {
            flux << formateProbleme(fichier, p) << "\n";
            continue;
        }
        const std::vector<const ProblemeNiveau*>& memes = sorte->second;
        // A large group prints once, in its first member's place; every later member is skipped.
        if (memes.front() != &p)
            continue;
        std::string ou;
        for (std::size_t n = 0; n < quelques; ++n)
            ou += (n ? ", " : "") + memes[n]->lieu + " (line " + std::to_string(memes[n]->ligne) + ")";
        ProblemeNiveau resume = p;
        resume.lieu = p.sorte;
        resume.message = std::to_string(memes.size()) + " of them: " + ou + " and " +
                         std::to_string(memes.size() - quelques) + " more; " + p.lieu + ": " + p.message;
        flux << formateProbleme(fichier, resume) << "\n";
    }
    flux.flush();
}

int refuse(const std::string& fichier, const std::string& raison) {
    std::cerr << "orpa-niveau: " << fichier << ": " << raison << std::endl;
    return statut_outil::refus;
}

bool ecritTexte(const std::string& chemin, const std::string& texte) {
    std::ofstream flux(chemin, std::ios::binary | std::ios::trunc);
    flux.write(texte.data(), static_cast<std::streamsize>(texte.size()));
    flux.close();
    // close flushes the file, so a failed write or close shows up in the stream state tested here.
    return static_cast<bool>(flux);
}
