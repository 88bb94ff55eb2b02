/*
 * Reads a whole file through litBorne, capped at octets_max_carte bytes, and turns each outcome
 * into a short message for the caller.
 */
#include "FichierTiled.hpp"

#include <cstring>

#include "CarteTiled.hpp"
#include "LectureBornee.hpp"

bool litFichierTiled(const std::string& chemin, std::string& contenu, std::string& erreur) {
    LectureBornee lecture = litBorne(chemin, static_cast<std::uint64_t>(octets_max_carte));
    switch (lecture.etat) {
    case EtatFichier::introuvable:
        erreur = std::string("cannot be opened (") + std::strerror(lecture.erreur) + ")";
        return false;
    case EtatFichier::dossier:
        erreur = "is a directory";
        return false;
    case EtatFichier::pas_regulier:
        erreur = "is not a regular file";
        return false;
    case EtatFichier::trop_grand:
        // When lecture.a_grandi is set no size is quoted; otherwise the message compares the
        // file's size with the cap.
        erreur = lecture.a_grandi ? "cannot be read to its end"
                                  : "is " + std::to_string(lecture.taille) + " bytes long, more than the " +
                                        std::to_string(octets_max_carte) + " the level tool reads";
        return false;
    case EtatFichier::lu:
        break;
    }
    // A read that reached the lu state can still carry an error number, and then its content is
    // not handed out.
    if (lecture.erreur != 0) {
        erreur = "cannot be read to its end";
        return false;
    }
    // The bytes are moved out of the result rather than copied.
    contenu = std::move(lecture.octets);
    return true;
}
