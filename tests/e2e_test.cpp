// End-to-end tests of the real game: every test starts its own virtual X server, runs the orpa
// binary in a folder of files it has just written (level, tileset, hero sheet, each in solid
// colours so that pixels can be checked exactly) and watches the window through Xlib, pressing
// keys with XTest and counting the frames the game shows with the Damage extension.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DossierTemp.hpp"
#include "ImagesEssai.hpp"
#include "NiveauEssai.hpp"
#include "Processus.hpp"
#include "ServeurX.hpp"
#include "outils_test.hpp"

// Xlib last: its macros (None, Status, Bool...) would clash with the C++ headers above.
#include "FenetreX.hpp"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;
using outils::Horloge;
using outils::intervalle_sondage;
using namespace std::chrono_literals;

namespace {

// Generous: the same tests run against a build with AddressSanitizer on a busy machine.
const auto delai_max = 20s;

// The game lets the arrow of its last press through again only once its step clock, restarted when it
// handled the release, reads more than 100 whole milliseconds: 101 ms at the least. Its sf::Clock and
// this process's steady_clock both read CLOCK_MONOTONIC; sf::Clock keeps whole microseconds, so the
// difference of its two readings can fall short of the true time by under 1 us, which one more
// millisecond covers. Counted from a moment the release is known to have been handled (see pas).
const auto porte_repetition = 102ms;

// ---------------------------------------------------------------------------------------------
// The fixture's colours and the picture the game should show.

struct Couleur {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Couleur& autre) const { return r == autre.r && g == autre.g && b == autre.b; }
};

std::ostream& operator<<(std::ostream& flux, const Couleur& c) {
    return flux << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ')';
}

Couleur depuis(const sf::Color& c) {
    return {c.r, c.g, c.b};
}

const Couleur noir{0, 0, 0};

// Tileset: 4 columns x 2 rows of 48-pixel tiles, numbered row by row, each its own flat colour. Their
// blue stays under 128, so that the hero's colours (blue 200 or 255) can be told apart from the floor.
Couleur couleurTuile(int n) {
    return depuis(outils::couleurTuile(static_cast<unsigned>(n)));
}

// Hero sheet: frames of 24 x 32, each a solid colour that names its column and row, with a white
// 6 x 8 mark in its top-left corner. Shown at 48 x 48, the mark covers exactly 12 x 12 pixels,
// which shows the x2 and x1.5 stretch and that the cut starts on the frame's corner.
const outils::FeuilleHeros feuille_heros{{72, 128}, true};
const Couleur marque = depuis(outils::couleur_marque);
const int largeur_marque = static_cast<int>(feuille_heros.tailleMarque().x);
const int hauteur_marque = static_cast<int>(feuille_heros.tailleMarque().y);

Couleur couleurCadre(int colonne, int ligne) {
    return depuis(outils::couleurCadre(colonne, ligne));
}

int numeroTuile(int x, int y) {
    return (x + 3 * y) % 8;
}

struct Niveau {
    int largeur;
    int hauteur;
    outils::Cellules obstacles; ///< blocked cells (x, y) of the presence grid
};

// What the window should show: the view's 720 x 336 world region stretched over the window,
// the tiles, black beyond the level, and the hero on top.
struct Scene {
    Niveau niveau;
    int vue_x = 0, vue_y = 0;       ///< world pixel at the window's top-left corner
    int heros_x = 48, heros_y = 48; ///< hero's top-left corner in world pixels
    int colonne = 1, ligne = 2;     ///< sheet frame on show; the start is standing facing down
    int largeur = 720, hauteur = 336;

    Scene heros(int x, int y, int c, int l) const {
        Scene s = *this;
        s.heros_x = x;
        s.heros_y = y;
        s.colonne = c;
        s.ligne = l;
        return s;
    }
};

Couleur couleurAttendue(const Scene& s, int px, int py) {
    const double wx = s.vue_x + (px + 0.5) * 720.0 / s.largeur;
    const double wy = s.vue_y + (py + 0.5) * 336.0 / s.hauteur;
    if (wx >= s.heros_x && wx < s.heros_x + 48 && wy >= s.heros_y && wy < s.heros_y + 48) {
        const bool dans_marque = wx - s.heros_x < 2 * largeur_marque && wy - s.heros_y < 1.5 * hauteur_marque;
        return dans_marque ? marque : couleurCadre(s.colonne, s.ligne);
    }
    const int cx = static_cast<int>(std::floor(wx / 48));
    const int cy = static_cast<int>(std::floor(wy / 48));
    if (cx < 0 || cy < 0 || cx >= s.niveau.largeur || cy >= s.niveau.hauteur)
        return noir;
    return couleurTuile(numeroTuile(cx, cy));
}

struct Capture {
    int largeur = 0, hauteur = 0;
    std::vector<Couleur> pixels;
    Couleur at(int x, int y) const { return pixels[static_cast<std::size_t>(y * largeur + x)]; }
};

// Where the hero is seen (bounding box of the pixels with blue in them) and which frame the
// centre of that box shows, to make a failed comparison readable.
std::string decritHeros(const Capture& c) {
    int x0 = c.largeur, y0 = c.hauteur, x1 = -1, y1 = -1;
    for (int y = 0; y < c.hauteur; ++y)
        for (int x = 0; x < c.largeur; ++x)
            if (c.at(x, y).b >= 128) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return "no hero seen";
    std::ostringstream texte;
    const Couleur centre = c.at((x0 + x1) / 2, (y0 + y1) / 2);
    texte << "hero seen at (" << x0 << ", " << y0 << ")-(" << x1 + 1 << ", " << y1 + 1 << ") showing " << centre;
    for (int colonne = 0; colonne < 3; ++colonne)
        for (int ligne = 0; ligne < 4; ++ligne)
            if (centre == couleurCadre(colonne, ligne))
                texte << " = column " << colonne << " row " << ligne;
    return texte.str();
}

// The picture of the scene, pixel by pixel.
Capture imageDe(const Scene& s) {
    Capture c;
    c.largeur = s.largeur;
    c.hauteur = s.hauteur;
    c.pixels.reserve(std::size_t(c.largeur) * std::size_t(c.hauteur));
    for (int y = 0; y < c.hauteur; ++y)
        for (int x = 0; x < c.largeur; ++x)
            c.pixels.push_back(couleurAttendue(s, x, y));
    return c;
}

// Empty when the capture is exactly the scene, else what differs.
std::string ecarts(const Capture& c, const Scene& s) {
    std::ostringstream texte;
    if (c.largeur != s.largeur || c.hauteur != s.hauteur) {
        texte << "window is " << c.largeur << " x " << c.hauteur << ", expected " << s.largeur << " x " << s.hauteur;
        return texte.str();
    }
    int nombre = 0;
    for (int y = 0; y < c.hauteur; ++y)
        for (int x = 0; x < c.largeur; ++x) {
            const Couleur attendue = couleurAttendue(s, x, y);
            if (c.at(x, y) == attendue)
                continue;
            if (nombre++ == 0)
                texte << "first at (" << x << ", " << y << "): " << c.at(x, y) << " instead of " << attendue << "; ";
        }
    if (nombre == 0)
        return {};
    texte << nombre << " pixels differ; " << decritHeros(c) << "; expected hero at (" << s.heros_x - s.vue_x << ", "
          << s.heros_y - s.vue_y << ") world-to-window, column " << s.colonne << " row " << s.ligne << ", view at ("
          << s.vue_x << ", " << s.vue_y << ")";
    return texte.str();
}

// ---------------------------------------------------------------------------------------------
// The fixture folder: the three files the game opens, relative to its working directory.

class Dossier {
public:
    const fs::path& chemin() const { return m_dossier.chemin(); }

    void ecrisNiveau(const Niveau& niveau) const {
        outils::PlanNiveau plan{"tilesets/decor_essai.png", 48, 48, niveau.largeur, niveau.hauteur};
        plan.tuile = numeroTuile;
        plan.bloquee = outils::parmi(niveau.obstacles);
        outils::ecritNiveau(chemin() / "map" / "base_map.txt", plan);
    }

    /// The same level as a Tiled map, map/carte.tmx: its tiles on the layer "tiles" (gid = tile number + 1),
    /// its blocked cells as tiles on the layer "obstacles", the tileset found from the map's folder. Tiles of
    /// another size than 48 x 48 come from a tileset of that size, painted alike. When given, a point object
    /// named depart at map pixel `depart` on an object layer.
    void ecrisCarte(const Niveau& niveau, unsigned int tw = 48, unsigned int th = 48,
                    std::optional<sf::Vector2i> depart = std::nullopt) const {
        std::string image = "decor_essai.png";
        if (tw != 48 || th != 48) {
            image = "decor_" + std::to_string(tw) + "x" + std::to_string(th) + ".png";
            outils::ecritTileset(chemin() / "tilesets" / image, 4, 2, sf::Vector2u(tw, th));
        }
        const std::string tuile = "tilewidth=\"" + std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\"";
        std::string tuiles, obstacles;
        for (int y = 0; y < niveau.hauteur; ++y)
            for (int x = 0; x < niveau.largeur; ++x) {
                const std::string separateur = (x == 0 && y == 0) ? "" : ",";
                tuiles += separateur + std::to_string(numeroTuile(x, y) + 1);
                obstacles += separateur + (outils::parmi(niveau.obstacles)(x, y) ? "1" : "0");
            }
        const std::string taille =
            "width=\"" + std::to_string(niveau.largeur) + "\" height=\"" + std::to_string(niveau.hauteur) + "\"";
        m_dossier.ecrit("map/carte.tmx",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" " +
                            taille + " " + tuile + " infinite=\"0\">\n <tileset firstgid=\"1\" name=\"decor\" " + tuile +
                            ">\n  <image source=\"../tilesets/" + image + "\"/>\n </tileset>\n"
                            " <layer name=\"tiles\" " + taille + "><data encoding=\"csv\">" + tuiles +
                            "</data></layer>\n <layer name=\"obstacles\" " + taille + "><data encoding=\"csv\">" +
                            obstacles + "</data></layer>\n" + objetDepart(depart) + "</map>\n");
    }

    static std::string objetDepart(std::optional<sf::Vector2i> depart) {
        if (!depart)
            return {};
        return " <objectgroup name=\"places\">\n  <object id=\"1\" name=\"depart\" x=\"" + std::to_string(depart->x) +
               "\" y=\"" + std::to_string(depart->y) + "\"><point/></object>\n </objectgroup>\n";
    }

    void ecrisTileset() const { outils::ecritTileset(chemin() / "tilesets" / "decor_essai.png", 4, 2); }

    void ecrisHeros() const { outils::ecritFeuilleHeros(chemin() / "tilesets" / "Pelmur.png", feuille_heros); }

    void ecrisTout(const Niveau& niveau) const {
        ecrisNiveau(niveau);
        ecrisTileset();
        ecrisHeros();
    }

private:
    outils::DossierTemp m_dossier;
};

// ---------------------------------------------------------------------------------------------
// The game under watch.

// This process's connection to `serveur`.
Display* connecte(const outils::ServeurX& serveur) {
    outils::ignoreErreursX();
    Display* display = XOpenDisplay(serveur.nom().c_str());
    if (!display)
        throw std::runtime_error("cannot connect to " + serveur.nom());
    return display;
}

// The running game: started in the fixture folder on a private server, watched and driven
// through its own client connection, and always reaped. The connection is made first: a server
// left without clients while the game starts up would reset under it.
class Partie {
public:
    Partie(const outils::ServeurX& serveur, const Dossier& dossier, const std::vector<std::string>& arguments = {})
        : m_display(connecte(serveur)),
          m_jeu(ORPA_BINAIRE, arguments, dossier.chemin(), outils::environnementSur(serveur.nom())) {}

    ~Partie() { XCloseDisplay(m_display); }
    Partie(const Partie&) = delete;
    Partie& operator=(const Partie&) = delete;

    /// Waits until the window titled "Orpa SFML" is on screen, then gives it the keyboard focus
    /// (there is no window manager to do it) and turns the server's key repeat off, so that a key
    /// held while the test looks at the picture makes one press.
    ::testing::AssertionResult attendsFenetre() {
        const auto fin = Horloge::now() + delai_max;
        while (Horloge::now() < fin) {
            if (const auto code = m_jeu.attends(Horloge::now())) {
                return ::testing::AssertionFailure()
                       << "the game ended with " << *code << " before showing its window; "
                       << "stderr: " << erreurs();
            }
            const Window w = outils::chercheFenetre(m_display, DefaultRootWindow(m_display), "Orpa SFML");
            XWindowAttributes attributs;
            if (w && XGetWindowAttributes(m_display, w, &attributs) && attributs.map_state == IsViewable) {
                m_fenetre = w;
                XSetInputFocus(m_display, w, RevertToPointerRoot, CurrentTime);
                XAutoRepeatOff(m_display);
                int erreurs_damage = 0;
                if (!XDamageQueryExtension(m_display, &m_evenements_damage, &erreurs_damage))
                    return ::testing::AssertionFailure() << "the X server has no Damage extension";
                XDamageCreate(m_display, w, XDamageReportRawRectangles);
                XSync(m_display, False);
                return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(intervalle_sondage);
        }
        return ::testing::AssertionFailure() << "no window titled \"Orpa SFML\" within the time limit";
    }

    Window fenetre() const { return m_fenetre; }
    Display* display() const { return m_display; }

    Capture capture() const {
        const sf::Image image = outils::lisFenetre(m_display, m_fenetre);
        Capture c;
        c.largeur = static_cast<int>(image.getSize().x);
        c.hauteur = static_cast<int>(image.getSize().y);
        const sf::Uint8* p = image.getPixelsPtr();
        c.pixels.reserve(std::size_t(c.largeur) * std::size_t(c.hauteur));
        for (std::size_t i = 0; i < std::size_t(c.largeur) * std::size_t(c.hauteur); ++i)
            c.pixels.push_back({p[4 * i], p[4 * i + 1], p[4 * i + 2]});
        return c;
    }

    /// Looks at the window until it shows exactly `scene`: again at every frame the game shows, as the
    /// picture changes with nothing else.
    ::testing::AssertionResult attendsImage(const Scene& scene) {
        const Capture attendue = imageDe(scene);
        const auto fin = Horloge::now() + delai_max;
        Capture vue;
        do {
            const long images = imagesJusquIci();
            vue = capture();
            if (vue.largeur == attendue.largeur && vue.hauteur == attendue.hauteur && vue.pixels == attendue.pixels)
                return ::testing::AssertionSuccess();
            attendsImages(images, 1, fin);
        } while (Horloge::now() < fin);
        return ::testing::AssertionFailure() << ecarts(vue, scene);
    }

    void touche(KeySym symbole, bool appuyee) const {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbole), appuyee ? True : False, CurrentTime);
        XFlush(m_display);
    }

    /// The frames the game has put in its window so far, as far as the events received tell: every
    /// display() puts one whole image, which the server reports as one damage (the last of a report
    /// has `more` false). Nothing else draws into the window while a test walks.
    long images() {
        while (XPending(m_display)) {
            XEvent evenement;
            XNextEvent(m_display, &evenement);
            if (evenement.type == m_evenements_damage + XDamageNotify &&
                !reinterpret_cast<const XDamageNotifyEvent&>(evenement).more)
                ++m_images;
        }
        return m_images;
    }

    /// The frames that the server had put in the window when it handled every request sent so far (a
    /// key sent with touche included): what it reported before answering XSync.
    long imagesJusquIci() {
        XSync(m_display, False);
        return images();
    }

    /// Waits until the window has shown `nombre` frames more than `depuis`, until `fin` at the latest.
    ::testing::AssertionResult attendsImages(long depuis, long nombre, Horloge::time_point fin) {
        while (images() < depuis + nombre) {
            if (Horloge::now() >= fin)
                return ::testing::AssertionFailure() << "the game showed " << m_images - depuis << " frames of "
                                                     << nombre << " within the time limit";
            std::this_thread::sleep_for(1ms);
        }
        return ::testing::AssertionSuccess();
    }

    /// What a window manager sends when the close button is clicked.
    void demandeFermeture() const { outils::demandeFermeture(m_display, m_fenetre); }

    /// The exit status once the game has ended; nothing, and the game killed, when it is still
    /// running after the time limit.
    std::optional<int> attendsFin() {
        const std::optional<int> code = m_jeu.attends(Horloge::now() + delai_max);
        if (!code)
            m_jeu.tue();
        return code;
    }

    std::string sortie() const { return m_jeu.sortie(); }
    std::string erreurs() const { return m_jeu.erreurs(); }

private:
    Display* m_display;
    outils::Processus m_jeu;
    Window m_fenetre = 0;
    int m_evenements_damage = 0; ///< the Damage extension's first event number
    long m_images = 0;           ///< frames counted by images()
};

// The pace of a walk: an arrow pressed again right after its release would be refused by the game's
// repeat gate, so the next press of the same arrow waits exactly as long as the gate requires, from
// a moment when the release is known to have been handled; another arrow goes at once, as the gate
// lets a new direction through.
//
// No picture can show when the release was handled: when the walk frame on show was already the
// standing one, the release changes nothing. The frames can. Under Xvfb, the game's display() puts its
// image with MIT-SHM and waits for the server's answer (XSync), and the X server keeps each client's
// events and replies in order. So once the release has reached the server (an XSync of ours), the first
// frame the server takes after it ends with an answer that the game reads after the release, and the
// game's next frame starts by handling the release before putting its own image: when a second frame
// has come after the release, the step clock has been restarted. Likewise, a frame taken by the server
// after the gate's time means that every later frame read its clock after it, so a press sent then
// cannot be handled by a frame that read its clock too early.
class Cadence {
public:
    /// Before a press of `fleche`: when it is the arrow just released, waits for the gate to open.
    ::testing::AssertionResult avantAppui(Partie& partie, KeySym fleche) const {
        if (fleche != m_fleche)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_until(m_ouverture);
        return partie.attendsImages(partie.imagesJusquIci(), 1, Horloge::now() + delai_max);
    }

    /// After the release of `fleche`, sent when the game had shown `images` frames: waits for the game to
    /// have handled it, and notes when the gate opens for that arrow.
    ::testing::AssertionResult apresRelachement(Partie& partie, KeySym fleche, long images) {
        if (auto r = partie.attendsImages(images, 2, Horloge::now() + delai_max); !r)
            return r;
        m_fleche = fleche;
        m_ouverture = Horloge::now() + porte_repetition;
        return ::testing::AssertionSuccess();
    }

private:
    KeySym m_fleche = NoSymbol;      ///< the last arrow released
    Horloge::time_point m_ouverture; ///< from when the gate lets that arrow through again
};

// One press of an arrow, the picture while it is held, its release and the picture after, at the
// pace the repeat gate allows.
::testing::AssertionResult pas(Partie& partie, Cadence& cadence, KeySym fleche, const Scene& tenue,
                               const Scene& relachee) {
    if (auto r = cadence.avantAppui(partie, fleche); !r)
        return ::testing::AssertionFailure() << "before the press: " << r.message();
    partie.touche(fleche, true);
    if (auto r = partie.attendsImage(tenue); !r)
        return ::testing::AssertionFailure() << "while the key is held: " << r.message();
    partie.touche(fleche, false);
    const long images = partie.imagesJusquIci();
    if (auto r = partie.attendsImage(relachee); !r)
        return ::testing::AssertionFailure() << "after the release: " << r.message();
    if (auto r = cadence.apresRelachement(partie, fleche, images); !r)
        return ::testing::AssertionFailure() << "after the release: " << r.message();
    return ::testing::AssertionSuccess();
}

// Walk frames shown by successive accepted or refused presses from the start: columns 2, 0, 1...
int colonneMarche(int pas_numero) {
    return std::array<int, 3>{2, 0, 1}[(pas_numero - 1) % 3];
}

const Niveau grand_niveau{30, 20, {}};

// ---------------------------------------------------------------------------------------------

// Every test runs the game in a fresh folder on a server of its own.
class JeuComplet : public ::testing::Test {
protected:
    // Starts the game on the files written so far.
    Partie& lance() { return m_partie.emplace(m_serveur, m_dossier); }

    // Writes every file the game opens, with `niveau` for the level, and starts the game.
    Partie& lanceSur(const Niveau& niveau) {
        m_dossier.ecrisTout(niveau);
        return lance();
    }

    // The same with `niveau` as a Tiled map too (tiles of tw x th pixels, its start at map pixel `depart` when
    // given), and starts the game on the map.
    Partie& lanceSurCarte(const Niveau& niveau, unsigned int tw = 48, unsigned int th = 48,
                          std::optional<sf::Vector2i> depart = std::nullopt) {
        m_dossier.ecrisTout(niveau);
        m_dossier.ecrisCarte(niveau, tw, th, depart);
        return m_partie.emplace(m_serveur, m_dossier, std::vector<std::string>{"map/carte.tmx"});
    }

    outils::ServeurX m_serveur;
    Dossier m_dossier;
    std::optional<Partie> m_partie;
    Cadence cadence; ///< the pace of the test's steps
};

TEST_F(JeuComplet, FenetreTitreeEtALaTailleDeDepart) {
    Partie& partie = lanceSur(grand_niveau);
    ASSERT_TRUE(partie.attendsFenetre());

    XWindowAttributes attributs;
    ASSERT_TRUE(XGetWindowAttributes(partie.display(), partie.fenetre(), &attributs));
    EXPECT_EQ(attributs.width, 720);
    EXPECT_EQ(attributs.height, 336);
}

TEST_F(JeuComplet, PremiereImageMontreLeNiveauEtLeHerosDebout) {
    const Niveau petit{12, 5, {}}; // smaller than the 15 x 7 cells of the view both ways
    Partie& partie = lanceSur(petit);
    ASSERT_TRUE(partie.attendsFenetre());
    ASSERT_TRUE(partie.attendsImage(Scene{petit}));

    // A few cells named by hand, so that the picture model above is checked against the fixture.
    const Capture c = partie.capture();
    struct Point {
        int x, y;
        Couleur attendue;
        const char* quoi;
    };
    const Point points[] = {
        {2, 2, couleurTuile(0), "cell (0, 0), tile 0, near its top-left corner"},
        {45, 45, couleurTuile(0), "cell (0, 0) near its bottom-right corner"},
        {48 * 4 + 24, 24, couleurTuile(4), "cell (4, 0): tile 4 is the first of the tileset's second row"},
        {48 * 2 + 24, 48 * 1 + 24, couleurTuile(5), "cell (2, 1), tile 5"},
        {48 * 11 + 47, 48 * 4 + 47, couleurTuile((11 + 12) % 8), "last pixel of the level"},
        {48 * 12, 24, noir, "cell (12, 0), right of the level"},
        {24, 48 * 5, noir, "cell (0, 5), below the level"},
        {719, 335, noir, "window's bottom-right pixel"},
        {48, 48, marque, "hero's top-left pixel: the frame's mark"},
        {48 + 11, 48 + 11, marque, "mark's last pixel: 6 x 8 sheet pixels shown as 12 x 12"},
        {48 + 12, 48 + 11, couleurCadre(1, 2), "right of the mark: column 1, row 2, standing facing down"},
        {48 + 11, 48 + 12, couleurCadre(1, 2), "below the mark"},
        {95, 95, couleurCadre(1, 2), "hero's bottom-right pixel"},
        {96, 95, couleurTuile(numeroTuile(2, 1)), "right of the hero: cell (2, 1)"},
        {95, 96, couleurTuile(numeroTuile(1, 2)), "below the hero: cell (1, 2)"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.quoi);
        EXPECT_EQ(c.at(p.x, p.y), p.attendue) << "at (" << p.x << ", " << p.y << ")";
    }
}

TEST_F(JeuComplet, BoutonDeFermetureTermineAvecLeCodeZero) {
    Partie& partie = lanceSur(grand_niveau);
    ASSERT_TRUE(partie.attendsFenetre());
    ASSERT_TRUE(partie.attendsImage(Scene{grand_niveau})); // running its frame loop

    partie.demandeFermeture();
    const std::optional<int> code = partie.attendsFin();
    ASSERT_TRUE(code) << "still running after the close request";
    EXPECT_EQ(*code, 0) << partie.erreurs();
    EXPECT_EQ(partie.sortie(), "");
}

struct DemarrageRate {
    const char* nom;
    bool niveau, tileset, heros;
    const char* sortie;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DemarrageRate& cas, std::ostream* flux) {
    *flux << cas.nom;
}

class JeuCompletSansFichier : public JeuComplet, public ::testing::WithParamInterface<DemarrageRate> {};

TEST_P(JeuCompletSansFichier, TermineAvecMoinsUn) {
    const DemarrageRate& cas = GetParam();
    if (cas.niveau)
        m_dossier.ecrisNiveau(grand_niveau);
    if (cas.tileset)
        m_dossier.ecrisTileset();
    if (cas.heros)
        m_dossier.ecrisHeros();
    Partie& partie = lance();

    const std::optional<int> code = partie.attendsFin();
    ASSERT_TRUE(code) << "still running with a missing file";
    EXPECT_EQ(*code, 255) << partie.erreurs(); // main's -1
    EXPECT_EQ(partie.sortie(), cas.sortie);
}

INSTANTIATE_TEST_SUITE_P(, JeuCompletSansFichier,
                         ::testing::Values(DemarrageRate{"Niveau", false, true, true, "Erreur chargement niveau\n"},
                                           DemarrageRate{"Tileset", true, false, true, ""},
                                           DemarrageRate{"FeuilleDuHeros", true, true, false, ""}),
                         outils::nomDuCas<DemarrageRate>);

TEST_F(JeuComplet, MarcheAnimationEtDefilementDeLaVue) {
    Partie& partie = lanceSur(grand_niveau);
    ASSERT_TRUE(partie.attendsFenetre());
    Scene scene{grand_niveau};
    ASSERT_TRUE(partie.attendsImage(scene));

    // Right from (1, 1) to (9, 1) in 32 quarter-tile steps: the view stays. The step from 9 is the
    // first to scroll; from then on the view takes the step and the hero keeps his window place.
    int numero = 0;
    for (; numero < 34; ++numero) {
        const int x = 48 + 12 * (numero + 1);
        scene.vue_x = std::max(0, x - 432);
        SCOPED_TRACE("right step " + std::to_string(numero + 1));
        ASSERT_TRUE(
            pas(partie, cadence, XK_Right, scene.heros(x, 48, colonneMarche(numero + 1), 1), scene.heros(x, 48, 1, 1)));
    }

    // Every other direction: the walk cycle goes on across the turns, each with its own sheet row,
    // and the release shows that row's standing frame. None of these steps moves the view.
    struct Tour {
        KeySym fleche;
        int dx, dy, ligne;
        const char* nom;
    };
    const Tour tours[] = {{XK_Down, 0, 12, 2, "down"}, {XK_Left, -12, 0, 3, "left"}, {XK_Up, 0, -12, 0, "up"}};
    int x = 48 + 12 * numero, y = 48;
    for (const Tour& tour : tours) {
        ++numero;
        x += tour.dx, y += tour.dy;
        SCOPED_TRACE(tour.nom);
        ASSERT_TRUE(pas(partie, cadence, tour.fleche, scene.heros(x, y, colonneMarche(numero), tour.ligne),
                        scene.heros(x, y, 1, tour.ligne)));
    }
}

TEST_F(JeuComplet, ObstacleArreteLeHerosQuiSeTourneVersLui) {
    const Niveau niveau{8, 6, {{2, 1}}};
    Partie& partie = lanceSur(niveau);
    ASSERT_TRUE(partie.attendsFenetre());
    const Scene scene{niveau};
    ASSERT_TRUE(partie.attendsImage(scene));

    {
        SCOPED_TRACE("right into the blocked cell (2, 1): he stays and faces right");
        ASSERT_TRUE(pas(partie, cadence, XK_Right, scene.heros(48, 48, 1, 1), scene.heros(48, 48, 1, 1)));
    }
    {
        SCOPED_TRACE("down is free: the walk cycle starts again at column 2");
        ASSERT_TRUE(pas(partie, cadence, XK_Down, scene.heros(48, 60, 2, 2), scene.heros(48, 60, 1, 2)));
    }
    {
        SCOPED_TRACE("right again while straddling rows 1 and 2: (2, 1) still blocks him");
        ASSERT_TRUE(pas(partie, cadence, XK_Right, scene.heros(48, 60, 1, 1), scene.heros(48, 60, 1, 1)));
    }
}

TEST_F(JeuComplet, RedimensionnementEtireLaMemeRegionDuMonde) {
    Partie& partie = lanceSur(grand_niveau);
    ASSERT_TRUE(partie.attendsFenetre());
    Scene scene{grand_niveau};
    ASSERT_TRUE(partie.attendsImage(scene));

    // x1.5 across and x2 down: both axes stretch on their own. Moved to the screen's corner too,
    // since the window starts centred and would not fit at that size.
    XMoveResizeWindow(partie.display(), partie.fenetre(), 0, 0, 1080, 672);
    XFlush(partie.display());
    scene.largeur = 1080;
    scene.hauteur = 672;
    ASSERT_TRUE(partie.attendsImage(scene));

    // The step stays a quarter of a world tile: 12 world pixels, 18 window pixels.
    ASSERT_TRUE(pas(partie, cadence, XK_Right, scene.heros(60, 48, 2, 1), scene.heros(60, 48, 1, 1)));
}

// The level played as a Tiled map of 48-pixel tiles shows the very frames of the text level, key press for key
// press: the same first picture, the same walk and scroll (as MarcheAnimationEtDefilementDeLaVue), the same
// obstacle, here from the map's layer "obstacles" (as ObstacleArreteLeHerosQuiSeTourneVersLui).
TEST_F(JeuComplet, LaCarteDuNiveauMarcheEtDefileCommeLeNiveau) {
    Partie& partie = lanceSurCarte(grand_niveau);
    ASSERT_TRUE(partie.attendsFenetre());
    Scene scene{grand_niveau};
    ASSERT_TRUE(partie.attendsImage(scene));
    for (int numero = 0; numero < 34; ++numero) {
        const int x = 48 + 12 * (numero + 1);
        scene.vue_x = std::max(0, x - 432);
        SCOPED_TRACE("right step " + std::to_string(numero + 1));
        ASSERT_TRUE(
            pas(partie, cadence, XK_Right, scene.heros(x, 48, colonneMarche(numero + 1), 1), scene.heros(x, 48, 1, 1)));
    }
    // Nothing to warn about on this map (SFML's own lines aside).
    EXPECT_EQ(partie.erreurs().find("carte.tmx"), std::string::npos) << partie.erreurs();
}

// One tile of a map covers 48 x 48 pixels of the world whatever its own size, across as down: a map of 24 x 12
// tiles shows the level's first picture.
TEST_F(JeuComplet, UneTuileDeCarteCouvre48PixelsDuMondeQuelleQueSoitSaTaille) {
    const Niveau niveau{8, 6, {{2, 1}}};
    Partie& partie = lanceSurCarte(niveau, 24, 12);
    ASSERT_TRUE(partie.attendsFenetre());
    ASSERT_TRUE(partie.attendsImage(Scene{niveau}));
}

TEST_F(JeuComplet, LaCarteDuNiveauArreteLeHerosCommeLeNiveau) {
    const Niveau niveau{8, 6, {{2, 1}}};
    Partie& partie = lanceSurCarte(niveau);
    ASSERT_TRUE(partie.attendsFenetre());
    const Scene scene{niveau};
    ASSERT_TRUE(partie.attendsImage(scene));
    {
        SCOPED_TRACE("right into the blocked cell (2, 1): he stays and faces right");
        ASSERT_TRUE(pas(partie, cadence, XK_Right, scene.heros(48, 48, 1, 1), scene.heros(48, 48, 1, 1)));
    }
    {
        SCOPED_TRACE("down is free: the walk cycle starts again at column 2");
        ASSERT_TRUE(pas(partie, cadence, XK_Down, scene.heros(48, 60, 2, 2), scene.heros(48, 60, 1, 2)));
    }
    {
        SCOPED_TRACE("right again while straddling rows 1 and 2: (2, 1) still blocks him");
        ASSERT_TRUE(pas(partie, cadence, XK_Right, scene.heros(48, 60, 1, 1), scene.heros(48, 60, 1, 1)));
    }
}

// The start the author placed, on the map of 30 x 20 cells: cell (14, 6), at map pixel (672, 288). The
// first view is the one a walk there from cell (1, 1) leaves, across then down: the view stays until the hero
// reaches column 9 (two thirds of the 15 cells across), then follows him, 672 - 432 = 240 pixels; down, it
// stays until his row reaches 3.5 (168 pixels), then follows him, 288 - 168 = 120 pixels.
const sf::Vector2i depart_place(14 * 48, 6 * 48);
const Scene scene_au_depart = Scene{grand_niveau, 240, 120}.heros(672, 288, 1, 2);

TEST_F(JeuComplet, LaCarteMontreDabordLeHerosAuDepartPlaceDansUneVueQuiADefile) {
    Partie& partie = lanceSurCarte(grand_niveau, 48, 48, depart_place);
    ASSERT_TRUE(partie.attendsFenetre());
    ASSERT_TRUE(partie.attendsImage(scene_au_depart));
    // Where the view left him, he walks on as from any place: one step right scrolls the view with him.
    Scene marche = scene_au_depart;
    marche.vue_x += 12;
    ASSERT_TRUE(pas(partie, cadence, XK_Right, marche.heros(684, 288, colonneMarche(1), 1), marche.heros(684, 288, 1, 1)));
}

// A save that blocks the cell the hero has stepped onto puts him back at the start the author placed, with
// the first view, not at cell (1, 1); he keeps the frame he showed.
TEST_F(JeuComplet, UnEnregistrementQuiBloqueSaCaseLeRemetAuDepartPlace) {
    Partie& partie = lanceSurCarte(grand_niveau, 48, 48, depart_place);
    ASSERT_TRUE(partie.attendsFenetre());
    ASSERT_TRUE(partie.attendsImage(scene_au_depart));
    Scene marche = scene_au_depart;
    marche.vue_x += 12;
    ASSERT_TRUE(pas(partie, cadence, XK_Right, marche.heros(684, 288, colonneMarche(1), 1), marche.heros(684, 288, 1, 1)));
    // At x = 684 he covers cells 14 and 15 of row 6; the start, x = 672, covers cell 14 only.
    Niveau bloque = grand_niveau;
    bloque.obstacles = {{15, 6}};
    m_dossier.ecrisCarte(bloque, 48, 48, depart_place);
    ASSERT_TRUE(partie.attendsImage(Scene{bloque, 240, 120}.heros(672, 288, 1, 1))) << partie.erreurs();
}

} // namespace
