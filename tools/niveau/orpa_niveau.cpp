// orpa-niveau: the level author's companion. Reads its command line and hands over to a subcommand:
// `check` reads a level exactly as the game does and lists every problem in it; `preview` draws the
// whole level, with its obstacles and the hero's start marked, into a PNG image.

#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <string>

#include "Commandes.hpp"

const char* const usage_outil =
    "usage: orpa-niveau check [--strict] FILE... | preview FILE OUT.png [--scale S] | --help | --version";

const char* const aide_outil = R"(usage: orpa-niveau check [--strict] FILE...
       orpa-niveau preview FILE OUT.png [--scale S]
       orpa-niveau [check | preview] --help
       orpa-niveau --version

Checks and draws Orpa levels with the game's own loader, checks and tile grid. Run it from the
folder the game runs from: the tileset path in a level's header is relative to it.

  check     list every problem of each level, where the hero can and cannot go, and describe in
            one line each level the game plays
  preview   draw the whole level into a PNG image, blocked cells and the hero's start marked

Exit status: 0 when the level is playable (and the preview written), 1 when it is refused or the
preview cannot be made, 2 for a command line that cannot be understood.
)";

namespace {

// The help and usage texts of one command: the tool itself or a subcommand.
struct Textes {
    const char* aide;
    const char* usage;
};

// Every help text is written by hand, the way the tool has always shown it.
void prendLesTextes(CLI::App& commande, Textes textes) {
    commande.formatter_fn([textes](const CLI::App*, std::string, CLI::AppFormatMode) { return textes.aide; });
}

// A scale the drawing can use: a positive, finite number written in full ("2x" is refused by the
// conversion itself).
std::string verifieEchelle(const std::string& texte) {
    try {
        std::size_t lu = 0;
        const double echelle = std::stod(texte, &lu);
        if (lu == texte.size() && std::isfinite(echelle) && echelle > 0.0)
            return "";
    } catch (const std::exception&) {
    }
    return "\"" + texte + "\" is not a positive number";
}

} // namespace

int main(int argc, char* argv[]) {
    CLI::App outil("Checks and draws Orpa levels", "orpa-niveau");
    prendLesTextes(outil, {aide_outil, usage_outil});
    outil.require_subcommand(1, 1);
    // The project's version, from CMake: the one the game's package carries.
    outil.set_version_flag("--version", std::string("orpa-niveau ") + ORPA_VERSION);

    OptionsCheck check;
    CLI::App* const commande_check = outil.add_subcommand("check", "list every problem of the level");
    prendLesTextes(*commande_check, {aide_check, usage_check});
    commande_check->add_flag("--strict", check.strict);
    commande_check->add_option("FILE", check.fichiers)->required();

    OptionsPreview preview;
    CLI::App* const commande_preview = outil.add_subcommand("preview", "draw the whole level into a PNG image");
    prendLesTextes(*commande_preview, {aide_preview, usage_preview});
    commande_preview->add_option("FILE", preview.fichier)->required();
    commande_preview->add_option("OUT.png", preview.sortie)->required();
    commande_preview->add_option("--scale", preview.echelle)->check(CLI::Validator(verifieEchelle, "S", "scale"));

    const struct {
        const CLI::App* commande;
        const char* usage;
    } usages[] = {{commande_check, usage_check}, {commande_preview, usage_preview}};

    try {
        outil.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << outil.help();
        return statut_outil::ok;
    } catch (const CLI::CallForVersion& version) {
        std::cout << version.what() << std::endl;
        return statut_outil::ok;
    } catch (const CLI::ParseError& erreur) {
        const char* usage = usage_outil;
        std::string lieu;
        for (const auto& u : usages)
            if (u.commande->parsed()) {
                usage = u.usage;
                lieu = u.commande->get_name() + ": ";
            }
        std::string raison = erreur.what();
        // CLI11 calls a first word that is no subcommand a missing subcommand: name what was given.
        if (lieu.empty() && argc > 1) {
            const std::string premier = argv[1];
            raison = (premier.rfind('-', 0) == 0 ? "unknown option \"" : "unknown subcommand \"") + premier + "\"";
        }
        std::cerr << "orpa-niveau: " << lieu << raison << "\n" << usage << std::endl;
        return statut_outil::usage;
    }

    if (commande_check->parsed())
        return commandeCheck(check);
    return commandePreview(preview);
}
