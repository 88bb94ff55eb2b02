#ifndef ORPA_ASSETS_PALETTES_HPP
#define ORPA_ASSETS_PALETTES_HPP

// The tileset's colours, one ramp per material, each from darkest to lightest, so that every tile of the
// same material shades alike. The hero has his own colours (HeroSheet.cpp).

#include "Pixels.hpp"

namespace assets {

inline const sf::Color kGrass[5] = {rgb(58, 118, 58), rgb(82, 148, 64), rgb(102, 168, 72), rgb(128, 188, 84),
                                    rgb(168, 212, 108)};
inline const sf::Color kDirt[5] = {rgb(122, 86, 54), rgb(164, 122, 78), rgb(192, 152, 98), rgb(212, 178, 120),
                                   rgb(230, 204, 150)};
inline const sf::Color kWater[5] = {rgb(40, 78, 150), rgb(56, 110, 190), rgb(70, 134, 210), rgb(110, 172, 232),
                                    rgb(206, 236, 250)};
inline const sf::Color kEarth[2] = {rgb(86, 58, 38), rgb(128, 90, 56)};
inline const sf::Color kLeaf[6] = {rgb(24, 58, 36),  rgb(38, 92, 46),   rgb(52, 122, 52),
                                   rgb(74, 150, 60), rgb(108, 180, 72), rgb(150, 206, 96)};
inline const sf::Color kPine[5] = {rgb(18, 48, 40), rgb(28, 78, 56), rgb(40, 104, 66), rgb(58, 132, 78),
                                   rgb(96, 166, 96)};
inline const sf::Color kBark[4] = {rgb(58, 36, 26), rgb(92, 60, 38), rgb(124, 84, 52), rgb(156, 112, 72)};
inline const sf::Color kStone[5] = {rgb(52, 54, 62), rgb(92, 94, 104), rgb(128, 130, 138), rgb(162, 164, 168),
                                    rgb(200, 202, 204)};
inline const sf::Color kWood[4] = {rgb(70, 44, 28), rgb(118, 78, 44), rgb(156, 108, 62), rgb(190, 142, 86)};

} // namespace assets

#endif
