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

// Whether `o` shows a tile through its template: an object of a template shows what the template's object shows.
bool tuileDuModele(const fs::path& carte, const ObjetTiled& o) {
    if (o.modele.empty())
        return false;
    const std::string fichier = (carte.parent_path() / o.modele).string();
    std::string texte, erreur;
    ModeleTiled modele;
    std::vector<AvisTiled> avis;
    if (!litFichierTiled(fichier, texte, erreur))
        return false;
    const std::size_t d = texte.find_first_not_of(" \t\r\n");
    const bool lu = d != std::string::npos && texte[d] == '<' ? litTx(texte, fichier, modele, avis)
                                                               : litTj(texte, fichier, modele, avis);
    return lu && modele.objet.gid != 0;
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
            forme = forme || (o.gid == 0 && !tuileDuModele(carte, o));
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
        ASSERT_NE(c.statut, 2) << "compare: " << c.erreurs; // 2: the images differ in size or cannot be read
        const long long ici = static_cast<long long>(std::stod(c.erreurs));
        differents += ici;
        if (ici > 0)
            ecart = std::max(ecart, ecartMaximal(a, b, dossier.chemin()));
    }
    std::cout << "corpus: | " << carte.nom << " | " << largeur * hauteur << " | " << differents << " | "
              << (differents ? "at most " + std::to_string(ecart) + "/255 a channel" : "") << " |" << std::endl;
    if (p.translucide)
        EXPECT_LE(ecart, 2) << carte.nom << ": translucent or tinted layers, " << differents << " pixels differ";
    else
        EXPECT_EQ(differents, 0) << carte.nom << ": opaque layers, at most " << ecart << "/255 a channel apart";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ComparaisonTiled, testing::ValuesIn(corpus()),
                         [](const testing::TestParamInfo<CarteCorpus>& info) { return nomDeTest(info.param.nom); });

// Small maps of what the corpus has little of, each drawn by tmxrasterizer from a file Tiled itself writes:
// the map as given, and its JSON export by `tiled --export-map`. Tiled's tmxrasterizer 1.8 draws an object
// made from a template as a plain rectangle, so the game's drawing of a map of templates is compared with
// Tiled's drawing of the same map exported with its templates detached (`--detach-templates`).

// An image of `colonnes` x `lignes` tiles of `w` x `h` pixels, each of its own colour with a white top-left
// corner and a black bottom-right one, so that a flip or a turn shows; its last row is half transparent.
void ecritImage(const fs::path& chemin, unsigned int colonnes, unsigned int lignes, unsigned int w, unsigned int h) {
    sf::Image image;
    image.create(colonnes * w, lignes * h, sf::Color::Transparent);
    for (unsigned int y = 0; y < lignes * h; ++y)
        for (unsigned int x = 0; x < colonnes * w; ++x) {
            const unsigned int n = x / w + colonnes * (y / h), u = x % w, v = y % h;
            sf::Color c(static_cast<sf::Uint8>(40 + 50 * n), static_cast<sf::Uint8>(200 - 30 * n), 90);
            if (u < 4 && v < 4)
                c = sf::Color::White;
            else if (u >= w - 3 && v >= h - 3)
                c = sf::Color(0, 0, 0);
            if (y / h == lignes - 1 && (u + v) % 2 == 0)
                c = sf::Color::Transparent;
            image.setPixel(x, y, c);
        }
    ASSERT_TRUE(image.saveToFile(chemin.string()));
}

// Pixels that differ between Tiled's drawing of `pour_tiled` and the game's preview of `pour_jeu`, both over
// black; -1 when their sizes differ.
long long pixelsDifferents(const fs::path& pour_jeu, const fs::path& pour_tiled, const fs::path& dossier) {
    const fs::path tiled = dossier / "tiled.png", jeu = dossier / "jeu.png";
    const outils::Execution t = outils::execute("tmxrasterizer", {"--no-smoothing", pour_tiled.string(), tiled.string()},
                                                dossier, std::nullopt, environnementQt(dossier));
    EXPECT_EQ(t.statut, 0) << t.erreurs;
    const outils::Execution j =
        outils::execute(ORPA_NIVEAU, {"preview", pour_jeu.string(), jeu.string(), "--no-marks"}, dossier);
    EXPECT_EQ(j.statut, 0) << j.erreurs;
    for (const fs::path& png : {tiled, jeu}) {
        const outils::Execution e = outils::execute(
            "convert", {png.string(), "-background", "black", "-flatten", "-alpha", "off", png.string()}, dossier);
        EXPECT_EQ(e.statut, 0) << e.erreurs;
    }
    const outils::Execution c = outils::execute("compare", {"-metric", "AE", tiled.string(), jeu.string(), "null:"}, dossier);
    if (c.statut == 2)
        return -1;
    return static_cast<long long>(std::stod(c.erreurs));
}

// `carte` written in `dossier`, then exported by Tiled to JSON, and with its templates detached.
struct Exportee {
    fs::path tmx, tmj, detachee;
};

Exportee exporte(const outils::DossierTemp& dossier, const std::string& nom, const std::string& carte) {
    Exportee e{dossier.ecrit(nom + ".tmx", carte), dossier.chemin() / (nom + ".tmj"),
               dossier.chemin() / (nom + "_detachee.tmx")};
    const auto tiled = [&](std::vector<std::string> arguments) {
        const outils::Execution x =
            outils::execute("tiled", arguments, dossier.chemin(), std::nullopt, environnementQt(dossier.chemin()));
        EXPECT_EQ(x.statut, 0) << x.erreurs;
    };
    tiled({"--export-map", e.tmx.string(), e.tmj.string()});
    tiled({"--export-map", "--detach-templates", e.tmx.string(), e.detachee.string()});
    return e;
}

const char* const entete_carte = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="6" height="5" tilewidth="16" tileheight="16" infinite="0" )";

const char* const tileset_sol = R"( <tileset firstgid="1" name="sol" tilewidth="16" tileheight="16" tilecount="8" columns="4">
  <image source="sol.png" width="64" height="32"/>
 </tileset>
)";

const char* const cellules = R"(<data encoding="csv">
1,2,3,4,1,2,
2,3,4,1,2,3,
3,4,1,2,3,4,
4,1,2,3,4,1,
5,6,7,8,0,2
</data>)";

struct CasFixture {
    const char* nom;
    std::string carte;
    bool modeles = false; ///< whether it has objects made from templates
};

void PrintTo(const CasFixture& cas, std::ostream* sortie) {
    *sortie << cas.nom;
}

class ComparaisonFixture : public testing::TestWithParam<CasFixture> {};

TEST_P(ComparaisonFixture, TheGameDrawsWhatTiledDraws) {
    outils::DossierTemp dossier;
    ecritImage(dossier.chemin() / "sol.png", 4, 2, 16, 16);
    ecritImage(dossier.chemin() / "grand.png", 2, 2, 16, 40);
    ecritImage(dossier.chemin() / "ciel.png", 2, 2, 7, 5);
    for (const char* alignement : {"topleft", "center", "bottomright"})
        dossier.ecrit(std::string("grand_") + alignement + ".tsx",
                      std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="grand" tilewidth="16" tileheight="40" tilecount="4" columns="2" objectalignment=")") +
                          alignement + R"(">
 <tileoffset x="2" y="-3"/>
 <image source="grand.png" width="32" height="80"/>
</tileset>
)");
    dossier.ecrit("modeles/arbre.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../grand_center.tsx"/>
 <object name="arbre" gid="2147483650" width="32" height="80" rotation="90"/>
</template>
)");
    const Exportee e = exporte(dossier, GetParam().nom, entete_carte + GetParam().carte + "</map>\n");
    // Tiled 1.8's TMX writer drops repeatx and repeaty: Tiled draws the map as given, unless it has templates.
    const fs::path pour_tiled = GetParam().modeles ? e.detachee : e.tmx;
    EXPECT_EQ(pixelsDifferents(e.tmx, pour_tiled, dossier.chemin()), 0) << "TMX";
    EXPECT_EQ(pixelsDifferents(e.tmj, pour_tiled, dossier.chemin()), 0) << "JSON written by Tiled";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ComparaisonFixture,
    testing::Values(
        // Parallax factors, in groups, and a parallax origin: Tiled draws an image of the map without them. Offsets
        // towards every side, one on a hidden layer, grow the image.
        CasFixture{"parallaxe_et_marges",
                   std::string(R"(parallaxoriginx="40" parallaxoriginy="-20">
)") + tileset_sol + R"( <layer id="1" name="sol" width="6" height="5" parallaxx="0.5" parallaxy="2">
  )" + cellules + R"(
 </layer>
 <group id="2" name="g" offsetx="-5.5" offsety="3" parallaxx="0.25">
  <layer id="3" name="dessus" width="6" height="5" offsetx="1" offsety="4" parallaxy="0">
  )" + cellules + R"(
  </layer>
 </group>
 <layer id="4" name="cache" width="6" height="5" visible="0" offsetx="9" offsety="-7">
  )" + cellules + R"(
 </layer>
)"},
        // Images repeated along x, y or both, from offsets on either side.
        CasFixture{"images_repetees", std::string(R"(>
 <imagelayer id="1" name="x" offsetx="13" offsety="5" repeatx="1"><image source="ciel.png" width="14" height="10"/></imagelayer>
 <imagelayer id="2" name="y" offsetx="-4" offsety="-9" repeaty="1" opacity="1"><image source="ciel.png" width="14" height="10"/></imagelayer>
 <imagelayer id="3" name="xy" offsetx="30" offsety="20" repeatx="1" repeaty="1"><image source="ciel.png" width="14" height="10"/></imagelayer>
)")},
        // Tile objects aligned as their tileset says, turned a quarter or a half about their position, and objects
        // made from a template, as made or with a rotation, size or tile of their own. Their tiles are opaque and
        // scaled by whole factors: Qt and OpenGL pick other texels when they shrink a tile.
        CasFixture{"alignements_et_modeles", std::string(R"(>
 <tileset firstgid="1" source="grand_topleft.tsx"/>
 <tileset firstgid="5" source="grand_center.tsx"/>
 <tileset firstgid="9" source="grand_bottomright.tsx"/>
 <objectgroup id="1" name="o" offsetx="3" offsety="-5">
  <object id="1" gid="1" x="20" y="30" width="16" height="40"/>
  <object id="2" gid="6" x="50" y="40" width="16" height="40" rotation="90"/>
  <object id="3" gid="1073741834" x="70" y="60" width="16" height="40" rotation="180"/>
  <object id="4" gid="2" x="40" y="60" width="16" height="40" rotation="-90"/>
  <object id="5" template="modeles/arbre.tx" x="40" y="20"/>
  <object id="6" template="modeles/arbre.tx" x="10" y="70" rotation="180" width="16" height="40"/>
  <object id="7" template="modeles/arbre.tx" x="60" y="10" gid="9"/>
 </objectgroup>
)"),
                   true}),
    [](const testing::TestParamInfo<CasFixture>& info) { return std::string(info.param.nom); });

} // namespace
