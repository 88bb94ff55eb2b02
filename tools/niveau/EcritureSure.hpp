#ifndef ORPA_OUTIL_ECRITURESURE_HPP
#define ORPA_OUTIL_ECRITURESURE_HPP

// Writing a file where an author may keep files of value: never over one of the files it is made from,
// and never half: through a temporary file in the same folder, renamed over the target once complete.

#include <functional>
#include <string>
#include <vector>

/// A file that a command reads, and what it is to the author ("the level", "the level's tileset"...).
struct FichierLu {
    std::string chemin;
    std::string role;
};

/// Empty when `sortie` is none of `entrees`; otherwise the reason to refuse it, naming the input it is.
/// Files are compared as files, not as names: through symbolic links, hard links and "./" alike. An
/// output that does not exist yet is no input.
std::string sortieSurUneEntree(const std::string& sortie, const std::vector<FichierLu>& entrees);

/// Writes the file `sortie` through `ecrit`, which is handed the path of a new temporary file in the same
/// folder, ending with the same extension, and returns whether it wrote it. Once it has, the temporary
/// file replaces `sortie` in one step (a link named `sortie` is followed: its target is replaced), with
/// the permissions `sortie` had, or the usual ones for a new file. On any failure, or when the program is
/// interrupted meanwhile (SIGINT, SIGTERM, SIGHUP), the temporary file is removed and `sortie` is as it
/// was; a signal the program ignores (a hangup under nohup) stays ignored and the write goes on. Returns
/// an empty string on success, else what went wrong, starting "cannot write "sortie"".
std::string ecritEnEntier(const std::string& sortie, const std::function<bool(const std::string&)>& ecrit);

#endif
