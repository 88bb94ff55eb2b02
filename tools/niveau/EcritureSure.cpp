#include "EcritureSure.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The temporary file being written, for the signal handler: a fixed buffer, since a handler may only
// call what is safe there (unlink, signal, raise).
char g_temporaire[4096];

extern "C" void nettoieEtTermine(int signal) {
    if (g_temporaire[0] != '\0')
        unlink(g_temporaire);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

const int signaux[] = {SIGINT, SIGTERM, SIGHUP};

// Installs the handler for the time of one write, and puts the previous ones back. A signal the program
// ignores (a hangup under nohup, an interrupt in a background job) stays ignored: it must not end the tool.
class GardeSignaux {
public:
    explicit GardeSignaux(const std::string& temporaire) {
        std::strncpy(g_temporaire, temporaire.c_str(), sizeof g_temporaire - 1);
        for (std::size_t i = 0; i < std::size(signaux); ++i) {
            // Asked without changing it, so that an ignored signal never meets the handler, even briefly.
            struct sigaction actuelle {};
            sigaction(signaux[i], nullptr, &actuelle);
            m_avant[i] = actuelle.sa_handler == SIG_IGN ? SIG_IGN : std::signal(signaux[i], nettoieEtTermine);
        }
    }
    ~GardeSignaux() {
        for (std::size_t i = 0; i < std::size(signaux); ++i)
            std::signal(signaux[i], m_avant[i]);
        g_temporaire[0] = '\0';
    }
    GardeSignaux(const GardeSignaux&) = delete;
    GardeSignaux& operator=(const GardeSignaux&) = delete;

private:
    void (*m_avant[std::size(signaux)])(int);
};

// The mode a new file gets from this process: 0666 less the umask, which can only be read by setting it.
mode_t modeNouveauFichier() {
    const mode_t masque = umask(0);
    umask(masque);
    return 0666 & ~masque;
}

} // namespace

std::string sortieSurUneEntree(const std::string& sortie, const std::vector<FichierLu>& entrees) {
    struct stat cible {};
    if (stat(sortie.c_str(), &cible) != 0)
        return "";
    for (const FichierLu& entree : entrees) {
        struct stat lu {};
        if (stat(entree.chemin.c_str(), &lu) == 0 && lu.st_dev == cible.st_dev && lu.st_ino == cible.st_ino)
            return "\"" + sortie + "\" is " + entree.role + " (\"" + entree.chemin +
                   "\"), expected a new file or one that can be overwritten; nothing written";
    }
    return "";
}

std::string ecritEnEntier(const std::string& sortie, const std::function<bool(const std::string&)>& ecrit) {
    std::error_code erreur;
    fs::path cible = fs::weakly_canonical(fs::path(sortie), erreur);
    if (erreur || cible.filename().empty())
        cible = sortie;
    const fs::path dossier = cible.has_parent_path() ? cible.parent_path() : fs::path(".");

    struct stat avant {};
    const mode_t mode = stat(cible.c_str(), &avant) == 0 ? (avant.st_mode & 07777) : modeNouveauFichier();

    const std::string extension = cible.extension().string();
    std::string modele = (dossier / ("." + cible.filename().string() + ".XXXXXX" + extension)).string();
    const int fd = mkostemps(modele.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0)
        return "cannot write \"" + sortie + "\": no temporary file can be made in \"" + dossier.string() + "\" (" +
               std::strerror(errno) + ")";
    const bool mode_donne = fchmod(fd, mode) == 0;
    close(fd);

    const GardeSignaux garde(modele);
    if (!mode_donne || !ecrit(modele)) {
        unlink(modele.c_str());
        return "cannot write \"" + sortie + "\"";
    }
    if (rename(modele.c_str(), cible.c_str()) != 0) {
        const int raison = errno;
        unlink(modele.c_str());
        return "cannot write \"" + sortie + "\" (" + std::strerror(raison) + ")";
    }
    return "";
}
