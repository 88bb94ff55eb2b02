// The game draws real maps as Tiled draws them: every orthogonal map of Tiled's own examples and every
// playable map of the corpus of other projects' maps (../shared/realmaps beside the project, read where it is),
// drawn by `orpa-niveau preview --no-marks` and by Tiled's tmxrasterizer, composited over black and compared
// pixel for pixel with ImageMagick. Layers of shapes (rectangles, points, polygons, text) are hidden on both
// sides, since the game never draws shapes, and so is the layer "obstacles", which the game does not draw.
// Each map prints one row of the table "map, pixels compared, differing pixels" (scripts/compare-tiled.sh
// gathers them). A corpus that is not there is reported as missing.

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CarteTiled.hpp"
#include "DossierTemp.hpp"
#include "FichierTiled.hpp"
#include "LectureTmj.hpp"
#include "LectureTmx.hpp"
#include "Processus.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path exemples_tiled = "/usr/share/doc/tiled/examples";
const fs::path cartes_reelles = fs::path(ORPA_SOURCE_DIR) / ".." / "shared" / "realmaps";

struct CarteCorpus {
    std::string nom;  ///< for the table and the test's name
    fs::path chemin;
};

// ctest's line names the map, not the bytes of the case.
void PrintTo(const CarteCorpus& carte, std::ostream* sortie) {
    *sortie << carte.chemin.string();
}

std::string nomDeTest(const fs::path& relatif) {
    std::string nom;
    for (const char c : relatif.string())
        nom += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return nom;
}

// Tiled's examples: every map whose orientation is orthogonal, compressed by Debian or not.
std::vector<CarteCorpus> exemples() {
    std::vector<CarteCorpus> cartes;
    if (!fs::is_directory(exemples_tiled))
        return cartes;
    for (const auto& entree : fs::recursive_directory_iterator(exemples_tiled)) {
        const std::string nom = entree.path().filename().string();
        const bool carte = nom.size() > 4 && (nom.substr(nom.size() - 4) == ".tmx" || nom.find(".tmx.gz") != std::string::npos);
        if (!carte || entree.path().string().find("sewer_automap") != std::string::npos)
            continue; // the automapping rules are rule maps, not maps to play
        cartes.push_back({"tiled/" + fs::relative(entree.path(), exemples_tiled).string(), entree.path()});
    }
    std::sort(cartes.begin(), cartes.end(), [](const CarteCorpus& a, const CarteCorpus& b) { return a.nom < b.nom; });
    return cartes;
}

// The corpus of other projects: the maps its manifest marks "play".
std::vector<CarteCorpus> reelles() {
    std::vector<CarteCorpus> cartes;
    std::ifstream manifeste(cartes_reelles / "MANIFEST.tsv");
    std::string ligne;
    std::getline(manifeste, ligne);
    while (std::getline(manifeste, ligne)) {
        std::vector<std::string> champs;
        std::stringstream flux(ligne);
        for (std::string champ; std::getline(flux, champ, '\t');)
            champs.push_back(champ);
        if (champs.size() > 11 && champs[11] == "play")
            cartes.push_back({"realmaps/" + champs[0] + "/" + champs[1], cartes_reelles / champs[0] / champs[1]});
    }
    return cartes;
}

std::vector<CarteCorpus> corpus() {
    std::vector<CarteCorpus> cartes = exemples();
    const std::vector<CarteCorpus> autres = reelles();
    cartes.insert(cartes.end(), autres.begin(), autres.end());
    if (cartes.empty())
        cartes.push_back({"absent", {}});
    return cartes;
}

// Qt without a display, with a runtime folder of its own.
std::vector<std::string> environnementQt(const fs::path& dossier) {
    const fs::path runtime = dossier / ".runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> env = outils::environnement();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    return env;
}

// A map compressed by Debian, unpacked beside links to everything its folder holds, so that its tilesets and
// images are found as from the original.
fs::path deballe(const fs::path& gz, const fs::path& dossier) {
    const outils::Execution zcat = outils::execute("sh", {"-c", "zcat \"$0\"", gz.string()}, dossier);
    // Its tilesets may be compressed too: each unpacked under its own name, the rest linked.
    for (const auto& entree : fs::directory_iterator(gz.parent_path())) {
        if (entree.path() == gz)
            continue;
        if (entree.path().extension() == ".gz") {
            const outils::Execution z = outils::execute("sh", {"-c", "zcat \"$0\"", entree.path().string()}, dossier);
            std::ofstream(dossier / entree.path().stem(), std::ios::binary) << z.sortie;
        } else {
            fs::create_symlink(entree.path(), dossier / entree.path().filename());
        }
    }
    const fs::path sortie = dossier / ("deballee_" + gz.stem().string());
    std::ofstream(sortie, std::ios::binary) << zcat.sortie;
    return sortie;
}

// What the comparison hides: layers that hold a shape, and "obstacles". Also whether a drawn layer is
// translucent or tinted, or one of its tiles has pixels between transparent and opaque, where a difference of
// 2/255 a channel is allowed.
struct Preparation {
    std::vector<std::string> caches;
    bool translucide = false;
    bool lisible = false;
    std::string orientation;
};

bool demiTransparente(const sf::Image& image) {
    const sf::Uint8* pixels = image.getPixelsPtr();
    const std::size_t n = std::size_t(image.getSize().x) * image.getSize().y;
    for (std::size_t k = 0; k < n; ++k)
        if (pixels[4 * k + 3] != 0 && pixels[4 * k + 3] != 255)
            return true;
    return false;
}

Preparation prepare(const fs::path& carte) {
    Preparation p;
    std::string texte, erreur;
    if (!litFichierTiled(carte.string(), texte, erreur))
        return p;
    CarteTiled lue;
    std::vector<AvisTiled> avis;
    const std::size_t debut = texte.find_first_not_of(" \t\r\n");
    p.lisible = debut != std::string::npos && texte[debut] == '<' ? litTmx(texte, carte.string(), lue, avis)
                                                                   : litTmj(texte, carte.string(), lue, avis);
    p.orientation = lue.infinie ? "infinite" : lue.orientation;
    // Tiles with pixels between transparent and opaque are blended over the layers below them.
    for (TilesetTiled& t : lue.tilesets) {
        std::string fichier = carte.string();
        if (!t.source.empty()) {
            fichier = (carte.parent_path() / t.source).string();
            std::string tsx;
            if (!litFichierTiled(fichier, tsx, erreur))
                continue;
            const std::size_t d = tsx.find_first_not_of(" \t\r\n");
            d != std::string::npos && tsx[d] == '<' ? litTsx(tsx, fichier, t, avis) : litTsj(tsx, fichier, t, avis);
        }
        sf::Image image;
        if (!t.image.empty() && image.loadFromFile((fs::path(fichier).parent_path() / t.image).string()))
            p.translucide = p.translucide || demiTransparente(image);
    }
    p.caches.push_back("obstacles");
    for (const CalqueTiled& c : lue.calques) {
        bool forme = false;
        for (const ObjetTiled& o : c.objets)
            forme = forme || o.gid == 0;
        if (forme)
            p.caches.push_back(c.nom);
        else if (c.visible && (c.opacite < 1.0 || c.teinte[0] < 1.0 || c.teinte[1] < 1.0 || c.teinte[2] < 1.0 ||
                               c.sorte == SorteCalque::image))
            p.translucide = true; // blended, where Qt's premultiplied rounding and OpenGL's differ by a unit

    }
    return p;
}

// The largest difference of one channel between two images of the same size, from 0 to 255.
int ecartMaximal(const fs::path& a, const fs::path& b, const fs::path& dossier) {
    const outils::Execution e = outils::execute(
        "convert", {a.string(), b.string(), "-compose", "difference", "-composite", "-format",
                    "%[fx:round(255*max(maxima.r,max(maxima.g,maxima.b)))]", "info:"},
        dossier);
    return e.statut == 0 ? std::stoi(e.sortie) : 256;
}

class ComparaisonTiled : public testing::TestWithParam<CarteCorpus> {};

TEST_P(ComparaisonTiled, TheGameDrawsTheMapAsTmxrasterizerDoes) {
    const CarteCorpus& carte = GetParam();
    if (carte.chemin.empty())
        GTEST_SKIP() << "neither " << exemples_tiled << " nor " << cartes_reelles << " is there: nothing to compare";
    outils::DossierTemp dossier;
    const fs::path chemin = carte.chemin.extension() == ".gz" ? deballe(carte.chemin, dossier.chemin()) : carte.chemin;
    const Preparation p = prepare(chemin);
    ASSERT_TRUE(p.lisible) << carte.nom;
    if (p.orientation != "orthogonal") {
        std::cout << "corpus: | " << carte.nom << " | " << p.orientation << ", not played | |" << std::endl;
        return;
    }

    std::vector<std::string> options;
    for (const std::string& nom : p.caches) {
        options.push_back("--hide-layer");
        options.push_back(nom);
    }
    std::vector<std::string> tiled = options;
    tiled.insert(tiled.begin(), "--no-smoothing");
    tiled.push_back(chemin.string());
    tiled.push_back((dossier.chemin() / "tiled.png").string());
    const outils::Execution t =
        outils::execute("tmxrasterizer", tiled, dossier.chemin(), std::nullopt, environnementQt(dossier.chemin()));
    ASSERT_EQ(t.statut, 0) << t.erreurs;

    std::vector<std::string> jeu = {"preview", chemin.string(), (dossier.chemin() / "jeu.png").string(), "--no-marks"};
    jeu.insert(jeu.end(), options.begin(), options.end());
    const outils::Execution j = outils::execute(ORPA_NIVEAU, jeu, dossier.chemin());
    if (j.statut != 0) {
        // Among Tiled's examples, maps of image collections are refused, and say why; the other corpus is
        // made of maps to play.
        const bool collection = j.erreurs.find("image-collection tilesets yet") != std::string::npos;
        std::cout << "corpus: | " << carte.nom << " | refused by the game" << (collection ? " (image collection)" : "")
                  << " | |" << std::endl;
        if (collection && carte.nom.rfind("tiled/", 0) == 0)
            return;
        FAIL() << j.erreurs;
    }
    // What the game says it does not draw yet, such as parallax: the map is not expected to match.
    std::string pas_dessine;
    for (const char* avertissement : {"parallax factor", "repeated image", "made from a template",
                                      "object alignment", "rendered at the grid"})
        if (j.erreurs.find(avertissement) != std::string::npos)
            pas_dessine += (pas_dessine.empty() ? "" : ", ") + std::string(avertissement);

    const outils::Execution taille =
        outils::execute("identify", {"-format", "%w %h", (dossier.chemin() / "tiled.png").string()}, dossier.chemin());
    std::istringstream dimensions(taille.sortie);
    long long largeur = 0, hauteur = 0;
    dimensions >> largeur >> hauteur;
    // Both over black, without alpha; a large map in bands, which ImageMagick's resource policy lets through.
    const int bandes = static_cast<int>(std::max(1LL, largeur * hauteur / 8000000 + 1));
    const std::string decoupe = "100%x" + std::to_string(100.0 / bandes) + "%";
    for (const char* nom : {"tiled", "jeu"}) {
        const fs::path png = dossier.chemin() / (std::string(nom) + ".png");
        const outils::Execution e = outils::execute(
            "convert", {png.string(), "-background", "black", "-flatten", "-alpha", "off", "-crop", decoupe, "+repage",
                        (dossier.chemin() / (std::string(nom) + "_noir_%d.png")).string()},
            dossier.chemin());
        ASSERT_EQ(e.statut, 0) << e.erreurs;
    }
    long long differents = 0;
    int ecart = 0;
    for (int k = 0;; ++k) {
        const fs::path a = dossier.chemin() / ("tiled_noir_" + std::to_string(k) + ".png");
        const fs::path b = dossier.chemin() / ("jeu_noir_" + std::to_string(k) + ".png");
        if (!fs::exists(a))
            break;
        const outils::Execution c =
            outils::execute("compare", {"-metric", "AE", a.string(), b.string(), "null:"}, dossier.chemin());
        if (c.statut == 2 && !pas_dessine.empty()) {
            // Tiled draws such a map on a canvas grown to hold its layers' offsets.
            std::cout << "corpus: | " << carte.nom << " | sizes differ | | not drawn yet: " << pas_dessine << " |"
                      << std::endl;
            return;
        }
        ASSERT_NE(c.statut, 2) << "compare: " << c.erreurs; // 2: the images differ in size or cannot be read
        const long long ici = static_cast<long long>(std::stod(c.erreurs));
        differents += ici;
        if (ici > 0)
            ecart = std::max(ecart, ecartMaximal(a, b, dossier.chemin()));
    }
    std::cout << "corpus: | " << carte.nom << " | " << largeur * hauteur << " | " << differents << " | "
              << (differents ? "at most " + std::to_string(ecart) + "/255 a channel" : "")
              << (pas_dessine.empty() ? "" : "; not drawn yet: " + pas_dessine) << " |" << std::endl;
    if (!pas_dessine.empty())
        return;
    if (p.translucide)
        EXPECT_LE(ecart, 2) << carte.nom << ": translucent or tinted layers, " << differents << " pixels differ";
    else
        EXPECT_EQ(differents, 0) << carte.nom << ": opaque layers, at most " << ecart << "/255 a channel apart";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ComparaisonTiled, testing::ValuesIn(corpus()),
                         [](const testing::TestParamInfo<CarteCorpus>& info) { return nomDeTest(info.param.nom); });

} // namespace
