#include "LectureBornee.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file that is not a regular one is, for a message.
std::string nature(mode_t mode) {
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// The whole of an open regular file, or false past `maximum` bytes (`lus` then holds maximum + 1) or on
// a read error (errno set).
bool litTout(int fd, std::uint64_t maximum, std::string& texte, std::uint64_t& lus) {
    texte.clear();
    lus = 0;
    char tampon[65536];
    while (true) {
        const ssize_t n = read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        const std::uint64_t reste = maximum + 1 - lus;
        const std::uint64_t garde = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), reste);
        texte.append(tampon, static_cast<std::size_t>(garde));
        lus += garde;
        if (lus > maximum)
            return false;
    }
}

} // namespace

LectureBornee litBorne(const std::string& chemin, std::uint64_t maximum) {
    LectureBornee l;
    // A directory, a device, a FIFO or a socket is never opened: reading /dev/zero or a FIFO without a
    // writer would never end. A regular file is opened without waiting, then looked at again through
    // its descriptor, in case the name was given to something else in between.
    struct stat infos {};
    bool trouve = stat(chemin.c_str(), &infos) == 0;
    int fd = -1;
    if (trouve && S_ISREG(infos.st_mode) && static_cast<std::uint64_t>(infos.st_size) <= maximum) {
        fd = open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        trouve = fd >= 0 && fstat(fd, &infos) == 0;
    }
    if (!trouve) {
        l.erreur = errno;
        if (fd >= 0)
            close(fd);
        l.etat = EtatFichier::introuvable;
        return l;
    }
    if (!S_ISREG(infos.st_mode) || static_cast<std::uint64_t>(infos.st_size) > maximum) {
        if (fd >= 0)
            close(fd);
        if (S_ISDIR(infos.st_mode)) {
            l.etat = EtatFichier::dossier;
            l.nature = "a directory";
        } else if (!S_ISREG(infos.st_mode)) {
            l.etat = EtatFichier::pas_regulier;
            l.nature = nature(infos.st_mode);
        } else {
            l.etat = EtatFichier::trop_grand;
            l.taille = static_cast<std::uint64_t>(infos.st_size);
        }
        return l;
    }

    const bool lu = litTout(fd, maximum, l.octets, l.taille);
    const int erreur = errno;
    close(fd);
    if (!lu && l.taille > maximum) {
        l.etat = EtatFichier::trop_grand;
        l.a_grandi = true;
        std::string().swap(l.octets);
        return l;
    }
    // A read error after some bytes leaves what was read: the caller decides what it is worth.
    l.erreur = lu ? 0 : erreur;
    l.etat = EtatFichier::lu;
    return l;
}
