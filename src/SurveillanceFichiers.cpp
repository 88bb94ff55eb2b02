#include "SurveillanceFichiers.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>

namespace {

// What counts as a change of a file in a watched folder: written, created, replaced by a rename, removed or
// its attributes changed (some editors restore a file's mode after a save).
constexpr std::uint32_t evenements = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM |
                                     IN_DELETE | IN_ATTRIB;

} // namespace

SurveillanceFichiers::SurveillanceFichiers() : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

SurveillanceFichiers::~SurveillanceFichiers() {
    if (m_inotify >= 0)
        close(m_inotify);
}

bool SurveillanceFichiers::surveille(const std::vector<std::string>& fichiers) {
    if (m_inotify < 0)
        return false;
    bool tous = true;
    std::map<int, std::set<std::string>> noms;
    for (const std::string& fichier : fichiers) {
        const std::filesystem::path chemin(fichier);
        const std::filesystem::path dossier = chemin.has_parent_path() ? chemin.parent_path() : ".";
        // The same folder named twice gives the same watch: the kernel knows it by its inode.
        const int veille = inotify_add_watch(m_inotify, dossier.c_str(), evenements);
        if (veille < 0) {
            tous = false;
            continue;
        }
        noms[veille].insert(chemin.filename().string());
    }
    // Folders no longer concerned are let go only now, so that a folder watched before and after never misses
    // an event in between.
    for (const auto& [veille, anciens] : m_noms)
        if (noms.find(veille) == noms.end())
            inotify_rm_watch(m_inotify, veille);
    m_noms = std::move(noms);
    return tous;
}

bool SurveillanceFichiers::litEvenements() {
    bool change = false;
    alignas(inotify_event) std::array<char, 16384> tampon;
    for (;;) {
        const ssize_t lus = read(m_inotify, tampon.data(), tampon.size());
        if (lus <= 0)
            return change;
        for (ssize_t i = 0; i < lus;) {
            inotify_event evenement;
            std::memcpy(&evenement, tampon.data() + i, sizeof evenement);
            const char* nom = tampon.data() + i + sizeof evenement;
            i += static_cast<ssize_t>(sizeof evenement + evenement.len);
            // Too many events for the queue: some may have been ours.
            if (evenement.mask & IN_Q_OVERFLOW) {
                change = true;
                continue;
            }
            const auto dossier = m_noms.find(evenement.wd);
            if (evenement.len > 0 && dossier != m_noms.end() &&
                dossier->second.count(std::string(nom, strnlen(nom, evenement.len))) > 0)
                change = true;
        }
    }
}

bool SurveillanceFichiers::changementTermine(sf::Time maintenant) {
    if (m_inotify >= 0 && litEvenements()) {
        m_en_attente = true;
        m_dernier_changement = maintenant;
    }
    if (!m_en_attente || maintenant - m_dernier_changement < sf::milliseconds(calme_ms))
        return false;
    m_en_attente = false;
    return true;
}
