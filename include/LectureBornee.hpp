#ifndef ORPA_LECTUREBORNEE_HPP
#define ORPA_LECTUREBORNEE_HPP

// Reading a file whole, up to a bound, where a user may have named anything: a directory, a device, a FIFO
// without a writer, a file far larger than any the program wants. None of them is read, and none blocks.

#include <cstdint>
#include <string>

/// What became of a file read whole up to a bound, before any of its text was parsed.
enum class EtatFichier {
    lu,           ///< read whole
    introuvable,  ///< cannot be opened: missing, unreadable, a broken link...
    dossier,      ///< a directory
    pas_regulier, ///< a device, a FIFO or a socket: never read, since reading it may never end
    trop_grand,   ///< larger than the bound: not read further
};

/// What a bounded read found, and the bytes it read.
struct LectureBornee {
    EtatFichier etat = EtatFichier::introuvable;
    int erreur = 0;           ///< the system's error number when the file could not be opened or read, else 0
    std::string nature;       ///< for a directory or a file that is not a regular one, what it is: "a FIFO"...
    std::uint64_t taille = 0; ///< bytes known or read: for a file too large, at least the bound + 1
    bool a_grandi = false;    ///< too large only once read: the file grew past the bound meanwhile
    /// The file's bytes when it was read (up to a read error, which `erreur` then tells); else empty.
    std::string octets;
};

/// Reads the file at `chemin` if it is a regular file of at most `maximum` bytes. The name is looked at
/// first, then the file is opened without waiting and looked at again through its descriptor, in case the
/// name was given to something else in between; no more than `maximum` + 1 bytes are ever read.
LectureBornee litBorne(const std::string& chemin, std::uint64_t maximum);

#endif
