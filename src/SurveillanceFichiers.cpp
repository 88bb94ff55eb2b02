#include "SurveillanceFichiers.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// What counts as a change of a file in a watched folder: written, created, replaced by a rename, removed or
// its attributes changed (some editors restore a file's mode after a save). The same events in a folder above
// tell when a watched folder is made, removed or renamed, and the folder's own deletion or move tells that the
// path now leads elsewhere. Every watch takes the same mask, since a folder may be watched both for its files
// and for a folder in it, and the kernel keeps one mask a folder.
constexpr std::uint32_t evenements = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM |
                                     IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// What a folder above reports when the folder watched below it is made, removed or renamed.
constexpr std::uint32_t arrivee_ou_depart = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;

// What a watched folder reports when its path no longer leads to it: deleted, renamed, or its watch gone
// (its file system unmounted).
constexpr std::uint32_t perdu = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

} // namespace

SurveillanceFichiers::SurveillanceFichiers() : m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

SurveillanceFichiers::~SurveillanceFichiers() {
    if (m_inotify >= 0)
        close(m_inotify);
}

bool SurveillanceFichiers::surveille(const std::vector<std::string>& fichiers) {
    m_fichiers = fichiers;
    return installeVeilles();
}

bool SurveillanceFichiers::installeVeilles() {
    if (m_inotify < 0)
        return false;
    bool tous = true;
    std::map<int, Veille> veilles;
    for (const std::string& fichier : m_fichiers) {
        // Absolute, so that the folders above a relative path are known too; not normalised, so that each
        // path leads where the kernel would lead the game's own path (through links and "..").
        std::error_code erreur;
        fs::path chemin = fs::absolute(fichier, erreur);
        if (erreur)
            chemin = fichier;
        const fs::path dossier = chemin.parent_path();
        // The same folder named twice gives the same watch: the kernel knows it by its inode.
        const int veille = inotify_add_watch(m_inotify, dossier.c_str(), evenements);
        if (veille >= 0)
            veilles[veille].fichiers.insert(chemin.filename().string());
        else
            tous = false;
        // The folder above tells when this one is deleted and made again or replaced by a rename, as a checkout
        // of another branch does; while it is missing, the nearest folder above that exists tells when the next
        // one down is made.
        for (fs::path enfant = dossier; enfant.has_relative_path(); enfant = enfant.parent_path()) {
            const int dessus = inotify_add_watch(m_inotify, enfant.parent_path().c_str(), evenements);
            if (dessus >= 0) {
                veilles[dessus].dossiers.insert(enfant.filename().string());
                break;
            }
        }
    }
    // Folders no longer concerned are let go only now, so that a folder watched before and after never misses
    // an event in between.
    for (const auto& [veille, ancienne] : m_veilles)
        if (veilles.find(veille) == veilles.end())
            inotify_rm_watch(m_inotify, veille);
    m_veilles = std::move(veilles);
    return tous;
}

bool SurveillanceFichiers::litEvenements() {
    bool change = false;
    bool a_reinstaller = false;
    alignas(inotify_event) std::array<char, 16384> tampon;
    for (;;) {
        const ssize_t lus = read(m_inotify, tampon.data(), tampon.size());
        if (lus <= 0)
            break;
        for (ssize_t i = 0; i < lus;) {
            inotify_event evenement;
            std::memcpy(&evenement, tampon.data() + i, sizeof evenement);
            const char* nom = tampon.data() + i + sizeof evenement;
            i += static_cast<ssize_t>(sizeof evenement + evenement.len);
            // Too many events for the queue: some may have been ours, a folder's replacement among them.
            if (evenement.mask & IN_Q_OVERFLOW) {
                change = a_reinstaller = true;
                continue;
            }
            // A watch let go by installeVeilles still reports its end: it is no longer known, so it is passed over.
            const auto veille = m_veilles.find(evenement.wd);
            if (veille == m_veilles.end())
                continue;
            if (evenement.mask & perdu) {
                change = a_reinstaller = true;
                continue;
            }
            if (evenement.len == 0)
                continue;
            const std::string nom_lu(nom, strnlen(nom, evenement.len));
            if (veille->second.fichiers.count(nom_lu) > 0)
                change = true;
            if ((evenement.mask & arrivee_ou_depart) && veille->second.dossiers.count(nom_lu) > 0)
                change = a_reinstaller = true;
        }
    }
    // The files may have been written in a new folder before it was watched: its arrival is a change itself.
    if (a_reinstaller)
        installeVeilles();
    return change;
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
