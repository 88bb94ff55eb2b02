// orpa-niveau: the level author's companion. Reads its command line and hands over to a subcommand:
// `check` reads a level exactly as the game does and lists every problem in it; `preview` draws the
// whole level, with its obstacles and the hero's start marked, into a PNG image; `export` and `import`
// turn a level into a map of the Tiled map editor and back.

#include <CLI/CLI.hpp>
#include <cctype>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "Commandes.hpp"

const char* const usage_outil = R"(usage: orpa-niveau check [--strict] FILE...
       orpa-niveau preview FILE OUT.png [--scale S] [--no-marks] [--hide-layer NAME]...
       orpa-niveau export LEVEL MAP [--force]
       orpa-niveau import MAP LEVEL
       orpa-niveau [check | preview | export | import] --help
       orpa-niveau --version)";

// Below the usage, it begins with the empty line that parts them.
const char* const aide_outil = R"(
Checks and draws Orpa levels with the game's own loader, checks and tile grid, and carries them to
and from the Tiled map editor. Run it from the folder the game runs from: the tileset path in a
level's header is relative to it.

  check     list every problem of each level, where the hero can and cannot go, and describe in
            one line each level the game plays
  preview   draw the whole level into a PNG image, blocked cells and the hero's start marked
  export    write the level as a Tiled map (.tmx or .tmj)
  import    write the level a Tiled map describes, then check it

Exit status: 0 when the level is playable (and the file written), 1 when it is refused or a file
cannot be made, 2 for a command line that cannot be understood.
)";

namespace {

// Every help text is written by hand, the way the tool has always shown it; the usage lines of a command
// line that cannot be understood come from the table in main.
void prendLAide(CLI::App& commande, std::string aide) {
    commande.formatter_fn([aide](const CLI::App*, std::string, CLI::AppFormatMode) { return aide; });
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

// "x.TMX" ends in .tmx: Tiled reads a map's suffix in any case.
bool finitPar(const std::string& chemin, const std::vector<std::string>& suffixes) {
    std::string minuscules = chemin;
    for (char& c : minuscules)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& s : suffixes) {
        if (minuscules.size() > s.size() && minuscules.compare(minuscules.size() - s.size(), s.size(), s) == 0)
            return true;
    }
    return false;
}

// A level file named where a map is expected, or the other way round, is a swapped command line: refused
// before either file is touched.
CLI::Validator fichierCarte(std::vector<std::string> suffixes, const char* attendu) {
    return CLI::Validator(
        [suffixes, attendu](const std::string& chemin) {
            return finitPar(chemin, suffixes) ? std::string() : "\"" + chemin + "\" is no map, expected " + attendu;
        },
        "MAP", "map");
}

CLI::Validator fichierNiveau() {
    return CLI::Validator(
        [](const std::string& chemin) {
            return finitPar(chemin, {".tmx", ".tmj", ".tsx", ".tsj", ".json"})
                       ? "\"" + chemin + "\" is a Tiled file, expected a level file (.txt)"
                       : std::string();
        },
        "LEVEL", "level");
}

} // namespace

int main(int argc, char* argv[]) {
    CLI::App outil("Checks and draws Orpa levels", "orpa-niveau");
    prendLAide(outil, std::string(usage_outil) + "\n" + aide_outil);
    outil.require_subcommand(1, 1);
    // The project's version, from CMake: the one the game's package carries.
    outil.set_version_flag("--version", std::string("orpa-niveau ") + ORPA_VERSION);

    OptionsCheck check;
    CLI::App* const commande_check = outil.add_subcommand("check", "list every problem of the level");
    prendLAide(*commande_check, aide_check);
    commande_check->add_flag("--strict", check.strict);
    commande_check->add_option("FILE", check.fichiers)->required();

    OptionsPreview preview;
    CLI::App* const commande_preview = outil.add_subcommand("preview", "draw the whole level into a PNG image");
    prendLAide(*commande_preview, aide_preview);
    commande_preview->add_option("FILE", preview.fichier)->required();
    commande_preview->add_option("OUT.png", preview.sortie)->required();
    commande_preview->add_option("--scale", preview.echelle)->check(CLI::Validator(verifieEchelle, "S", "scale"));
    commande_preview->add_flag("--no-marks", preview.sans_marques);
    commande_preview->add_option("--hide-layer", preview.calques_caches)->allow_extra_args(false);

    OptionsExport export_;
    CLI::App* const commande_export = outil.add_subcommand("export", "write the level as a Tiled map");
    prendLAide(*commande_export, aide_export);
    commande_export->add_option("LEVEL", export_.niveau)->required()->check(fichierNiveau());
    commande_export->add_option("MAP", export_.carte)
        ->required()
        ->check(fichierCarte({".tmx", ".tmj"}, "a path ending in .tmx or .tmj"));
    commande_export->add_flag("--force", export_.force);

    OptionsImport import;
    CLI::App* const commande_import = outil.add_subcommand("import", "write the level a Tiled map describes");
    prendLAide(*commande_import, aide_import);
    commande_import->add_option("MAP", import.carte)
        ->required()
        ->check(fichierCarte({".tmx", ".tmj", ".json"}, "a map saved by Tiled, ending in .tmx, .tmj or .json"));
    commande_import->add_option("LEVEL", import.niveau)->required()->check(fichierNiveau());

    const struct {
        const CLI::App* commande;
        const char* usage;
    } usages[] = {{commande_check, usage_check},
                  {commande_preview, usage_preview},
                  {commande_export, usage_export},
                  {commande_import, usage_import}};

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
        // CLI11 calls an empty command line and a first word that is no subcommand alike "A subcommand is
        // required": say which it was, in the words the tool has always used.
        if (lieu.empty() && argc == 1) {
            raison = "missing subcommand";
        } else if (lieu.empty()) {
            const std::string premier = argv[1];
            raison = (premier.rfind('-', 0) == 0 ? "unknown option \"" : "unknown subcommand \"") + premier + "\"";
        }
        std::cerr << "orpa-niveau: " << lieu << raison << "\n" << usage << std::endl;
        return statut_outil::usage;
    }

    if (commande_check->parsed())
        return commandeCheck(check);
    if (commande_export->parsed())
        return commandeExport(export_);
    if (commande_import->parsed())
        return commandeImport(import);
    return commandePreview(preview);
}
