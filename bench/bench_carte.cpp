// The game's drawing of Tiled maps, measured: a map of 2048 x 2048 cells of 16-pixel tiles with 4 tile layers
// from 3 tilesets (every cell of every layer filled, zlib-compressed base64 as Tiled saves it), made here in a
// temporary folder. For it, a child process does what the game does up to its first frame (window, reading the
// map, loading its images, the hero, one frame) and reports its time and its peak memory; then frames at the
// map's middle, with its 4 layers against its first layer alone, and a 30 x 20 map against a 1000 x 1000 one.

#include <SFML/Graphics.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "Carte.hpp"
#include "Demarrage.hpp"
#include "DossierTemp.hpp"
#include "EncodageBase64.hpp"
#include "Hero.hpp"
#include "ImagesEssai.hpp"
#include "LectureCarte.hpp"
#include "OutilsBench.hpp"
#include "RenduCarte.hpp"

namespace {

namespace fs = std::filesystem;
using banc::Horloge;
using banc::mediane;
using banc::millisecondes;

// Layer `k`'s cells, zlib-compressed base64: layer 0 from the first tileset, the others from all three, some
// cells flipped.
std::string donnees(unsigned int W, unsigned int H, int k) {
    std::string octets(std::size_t(W) * H * 4, '\0');
    for (std::size_t c = 0; c < std::size_t(W) * H; ++c) {
        const std::uint32_t tileset = k == 0 ? 0 : static_cast<std::uint32_t>((c / 7 + k) % 3);
        std::uint32_t gid = 1 + 256 * tileset + static_cast<std::uint32_t>((c * 13 + k * 5) % 256);
        if (c % 11 == 0)
            gid |= 0x80000000u;
        for (int b = 0; b < 4; ++b)
            octets[4 * c + b] = static_cast<char>((gid >> (8 * b)) & 0xFF);
    }
    uLongf taille = compressBound(static_cast<uLong>(octets.size()));
    std::string compresse(taille, '\0');
    compress(reinterpret_cast<Bytef*>(compresse.data()), &taille, reinterpret_cast<const Bytef*>(octets.data()),
             static_cast<uLong>(octets.size()));
    compresse.resize(taille);
    return outils::base64(compresse);
}

// With `animee`, every tile of the first tileset is animated: 4 frames of 100 ms, each another tile of it.
void ecritCarte(const fs::path& chemin, unsigned int W, unsigned int H, int calques, bool animee = false) {
    std::ofstream f(chemin);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"" << W
      << "\" height=\"" << H << "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n";
    for (int t = 0; t < 3; ++t) {
        f << " <tileset firstgid=\"" << 1 + 256 * t << "\" name=\"t" << t
          << "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\" columns=\"16\">\n  <image source=\"t" << t
          << ".png\" width=\"256\" height=\"256\"/>\n";
        for (int id = 0; t == 0 && animee && id < 256; ++id) {
            f << "  <tile id=\"" << id << "\"><animation>";
            for (int k = 0; k < 4; ++k)
                f << "<frame tileid=\"" << (id + 37 * k) % 256 << "\" duration=\"100\"/>";
            f << "</animation></tile>\n";
        }
        f << " </tileset>\n";
    }
    for (int k = 0; k < calques; ++k)
        f << " <layer name=\"c" << k << "\" width=\"" << W << "\" height=\"" << H
          << "\"><data encoding=\"base64\" compression=\"zlib\">" << donnees(W, H, k) << "</data></layer>\n";
    f << "</map>\n";
}

// The map drawn as the game draws it, at 48 world pixels a tile.
struct CarteJouee {
    Carte carte;
    RenduCarte rendu;
    sf::RenderStates monde;
    bool charge(const std::string& fichier) {
        std::vector<AvisTiled> avis;
        if (!litCarte(fichier, carte, avis) || !rendu.charge(carte, avis))
            return false;
        monde.transform.scale(48.f / static_cast<float>(carte.taille_tuile.x),
                              48.f / static_cast<float>(carte.taille_tuile.y));
        return true;
    }
};

void image(sf::RenderWindow& window, const sf::View& vue, CarteJouee& c, const Hero& perso) {
    // The animations' clock moves on by a frame of 60 Hz each time, as the game's would.
    static int numero = 0;
    c.rendu.anime(sf::milliseconds(16 * ++numero));
    sf::Event e;
    while (window.pollEvent(e)) {
    }
    window.clear(sf::Color::Black);
    window.setView(vue);
    c.rendu.dessine(window, c.monde);
    perso.dessine(window);
    window.display();
}

// The child: the game's start-up to its first frame; prints its time in ms and its peak memory in MiB.
int premiereImage(const std::string& fichier, const std::string& planche) {
    const Horloge::time_point debut = Horloge::now();
    const std::unique_ptr<sf::RenderWindow> window = banc::ouvreFenetre();
    CarteJouee c;
    Hero perso;
    if (!c.charge(fichier) || !chargeHeros(perso, planche))
        return 1;
    image(*window, sf::View(sf::Vector2f(360.f, 168.f), sf::Vector2f(720.f, 336.f)), c, perso);
    std::printf("%.3f %.1f\n", millisecondes(Horloge::now() - debut), banc::memoireMo("VmHWM:"));
    std::fflush(stdout);
    return 0;
}

// From spawning the child to its report of the first frame, and its peak memory: the median of `essais`.
std::pair<double, double> mesureDemarrage(const std::string& fichier, const std::string& planche, int essais) {
    std::vector<double> temps, memoires;
    for (int k = 0; k < essais; ++k) {
        const banc::Lancement l = banc::lanceSoi({"--premiere-image", fichier, planche});
        if (!l.lance)
            break;
        double interne = 0, memoire = 0;
        if (std::sscanf(l.sortie.c_str(), "%lf %lf", &interne, &memoire) == 2) {
            temps.push_back(l.ms);
            memoires.push_back(memoire);
        }
    }
    return {mediane(temps), mediane(memoires)};
}

// The median frame of each map, frames of the two drawn in alternation, at the map's middle.
std::pair<double, double> images(sf::RenderWindow& window, CarteJouee& a, CarteJouee& b, const Hero& perso,
                                 int fois) {
    const auto milieu = [](const CarteJouee& c) {
        return sf::View(sf::Vector2f(24.f * static_cast<float>(c.carte.largeur), 24.f * static_cast<float>(c.carte.hauteur)),
                        sf::Vector2f(720.f, 336.f));
    };
    std::vector<double> ta, tb;
    for (int k = 0; k < fois; ++k) {
        Horloge::time_point t = Horloge::now();
        image(window, milieu(a), a, perso);
        ta.push_back(millisecondes(Horloge::now() - t));
        t = Horloge::now();
        image(window, milieu(b), b, perso);
        tb.push_back(millisecondes(Horloge::now() - t));
    }
    return {mediane(ta), mediane(tb)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--premiere-image")
        return premiereImage(argv[2], argv[3]);
    const int essais = 3, fois = 600;
    outils::DossierTemp dossier;
    const fs::path d = dossier.chemin();
    for (int t = 0; t < 3; ++t)
        outils::ecritTileset(d / ("t" + std::to_string(t) + ".png"), 16, 16, sf::Vector2u(16, 16),
                             [t](unsigned int n, unsigned int px, unsigned int py) {
                                 return sf::Color(static_cast<sf::Uint8>(n), static_cast<sf::Uint8>(px * 15 + t * 40),
                                                  static_cast<sf::Uint8>(py * 15), 255);
                             });
    const fs::path planche = d / "Pelmur.png";
    outils::ecritFeuilleHeros(planche);
    std::cout << "writing the maps..." << std::endl;
    ecritCarte(d / "quatre.tmx", 2048, 2048, 4);
    ecritCarte(d / "une.tmx", 2048, 2048, 1);
    ecritCarte(d / "petite.tmx", 30, 20, 1);
    ecritCarte(d / "grande.tmx", 1000, 1000, 1);
    ecritCarte(d / "fixe.tmx", 200, 200, 1);
    ecritCarte(d / "animee.tmx", 200, 200, 1, true);

    const auto [temps4, memoire4] = mesureDemarrage((d / "quatre.tmx").string(), planche.string(), essais);
    const std::unique_ptr<sf::RenderWindow> window = banc::ouvreFenetre();
    Hero perso;
    chargeHeros(perso, planche.string());
    CarteJouee quatre, une, petite, grande, fixe, animee;
    if (!quatre.charge((d / "quatre.tmx").string()) || !une.charge((d / "une.tmx").string()) ||
        !fixe.charge((d / "fixe.tmx").string()) || !animee.charge((d / "animee.tmx").string()) ||
        !petite.charge((d / "petite.tmx").string()) || !grande.charge((d / "grande.tmx").string())) {
        std::cerr << "bench_carte: a map cannot be loaded" << std::endl;
        return 1;
    }
    const auto [image4, image1] = images(*window, quatre, une, perso, fois);
    const auto [image_petite, image_grande] = images(*window, petite, grande, perso, fois);
    const auto [image_animee, image_fixe] = images(*window, animee, fixe, perso, fois);

    std::printf("Tiled maps of 16-pixel tiles drawn by the game (48 world pixels a tile), median of %d launches, "
                "%d frames:\n", essais, fois);
    std::printf("  2048 x 2048, 4 tile layers from 3 tilesets: launch to first frame %.0f ms, peak %.0f MiB\n",
                temps4, memoire4);
    std::printf("  frame at its middle: 4 layers %.3f ms, first layer alone %.3f ms, ratio %.2f\n", image4, image1,
                image4 / image1);
    std::printf("  frame, one layer: 30 x 20 %.3f ms, 1000 x 1000 %.3f ms, ratio %.2f\n", image_petite, image_grande,
                image_grande / image_petite);
    std::printf("  frame, a view full of animated tiles (every tile of its one layer, 4 frames each): %.3f ms, the "
                "same without animation %.3f ms, ratio %.2f\n",
                image_animee, image_fixe, image_animee / image_fixe);
    std::printf("goals:\n  2048 x 2048 map with 4 layers <= 300 MiB: %s\n  and <= 1 s to the first frame: %s\n"
                "  4 layers <= 1.5 x the first layer alone: %s\n  1000 x 1000 <= 1.2 x 30 x 20: %s\n"
                "  animated view <= 1.2 x the same without animation: %s\n",
                memoire4 <= 300 ? "yes" : "NO", temps4 <= 1000 ? "yes" : "NO", image4 <= 1.5 * image1 ? "yes" : "NO",
                image_grande <= 1.2 * image_petite ? "yes" : "NO", image_animee <= 1.2 * image_fixe ? "yes" : "NO");
    return 0;
}
