/*
 * Names and draws the obstacle tile: a file name that carries the tile size, and an image of the
 * blocked-cell veil colour framed by its border colour.
 */
#include "TuileObstacle.hpp"

#include "Apercu.hpp"

std::string nomTuileObstacle(unsigned int largeur, unsigned int hauteur) {
    return "obstacle-" + std::to_string(largeur) + "x" + std::to_string(hauteur) + ".png";
}

sf::Image imageTuileObstacle(unsigned int largeur, unsigned int hauteur) {
    sf::Image image;
    image.create(largeur, hauteur, marques_apercu::bloquee.voile);
    // Only the outermost one-pixel ring takes the border colour, so a tile two pixels wide or high
    // is all border.
    for (unsigned int y = 0; y < hauteur; ++y)
        for (unsigned int x = 0; x < largeur; ++x)
            if (x == 0 || y == 0 || x + 1 == largeur || y + 1 == hauteur)
                image.setPixel(x, y, marques_apercu::bloquee.bord);
    return image;
}
