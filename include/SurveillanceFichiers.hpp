#ifndef ORPA_SURVEILLANCEFICHIERS_HPP
#define ORPA_SURVEILLANCEFICHIERS_HPP

#include <SFML/System/Time.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

/// Watches the files a level was made from, so that the game reloads it when its author saves one. The kernel
/// (inotify) reports changes to their folders, since editors such as Tiled save by writing a new file and
/// renaming it over the old one; nothing is polled. A folder deleted and made again, or replaced by a rename (a
/// checkout of another branch, a tool that writes a whole folder anew), is watched again at its path. A burst
/// of writes is reported once it is over: after `calme` without any change to those files, so that a file is
/// never read half-written.
class SurveillanceFichiers {
public:
    /// How long the files must stay untouched before a change is reported. The frame loop asks every frame,
    /// so a save shows about this long after its last write, plus the time to read the level again.
    static constexpr sf::Int64 calme_ms = 100;

    /// A watcher of no file yet.
    SurveillanceFichiers();
    ~SurveillanceFichiers();
    SurveillanceFichiers(const SurveillanceFichiers&) = delete;
    SurveillanceFichiers& operator=(const SurveillanceFichiers&) = delete;

    /// Watches `fichiers` (paths as the game opens them) from now on, and no other. Returns false when the
    /// kernel refuses a folder (one that does not exist, say); the others are still watched, and a missing one
    /// is from when it is made.
    bool surveille(const std::vector<std::string>& fichiers);

    /// Takes in what the kernel reported since the last call, without waiting, and returns true once per burst
    /// of changes to the watched files, at the first call `calme_ms` or more after its last change.
    /// `maintenant` is the time on any clock that never goes back, the same at every call.
    bool changementTermine(sf::Time maintenant);

    /// Whether a change has been seen that is not reported yet.
    bool enAttente() const { return m_en_attente; }

private:
    /// What one watch of the kernel looks out for: names in the folder it watches.
    struct Veille {
        std::set<std::string> fichiers; ///< watched files in this folder
        std::set<std::string> dossiers; ///< folders in it whose making, removal or renaming matters
    };

    /// Watches the folders of `m_fichiers` as their paths lead now, and the folder above each (or, while one is
    /// missing, the nearest that exists); lets go of the others. False when a file's folder cannot be watched.
    bool installeVeilles();

    /// Reads every pending event, and watches the folders again when one was replaced; true when an event
    /// concerns a watched file or one of their folders.
    bool litEvenements();

    int m_inotify = -1;                              ///< the kernel's queue of events, read without waiting
    std::vector<std::string> m_fichiers;             ///< the files watched, as the game opens them
    std::map<int, Veille> m_veilles;                 ///< by watch of the kernel: what it looks out for
    bool m_en_attente = false;                       ///< a change not reported yet
    sf::Time m_dernier_changement;                   ///< when the last change was seen
};

#endif
