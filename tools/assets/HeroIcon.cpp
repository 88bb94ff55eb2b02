#include "HeroIcon.hpp"

#include "HeroSheet.hpp"

#include <algorithm>

namespace assets {

namespace {

// Rows of the figure the icon shows: the head and the top of the shirt, the part that stays readable at 16
// pixels, where the whole 30-pixel figure would have to shrink.
constexpr unsigned kBustRows = 16;

} // namespace

sf::Image buildHeroIcon(const sf::Image& heroSheet, unsigned size) {
    // Column 1, row 2 of the sheet: standing, facing the player, as the game starts.
    const unsigned frameX = 1 * kFrameW, frameY = 2 * kFrameH;
    auto opaque = [&](unsigned x, unsigned y) { return heroSheet.getPixel(frameX + x, frameY + y).a != 0; };

    unsigned top = kFrameH, left = kFrameW, right = 0;
    for (unsigned y = 0; y < kFrameH; ++y)
        for (unsigned x = 0; x < kFrameW; ++x)
            if (opaque(x, y))
                top = std::min(top, y);
    const unsigned bottom = std::min<unsigned>(top + kBustRows, kFrameH);
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = 0; x < kFrameW; ++x)
            if (opaque(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }

    // Whole pixels only: pixel art blurs when scaled by a fraction.
    const unsigned scale = std::max(1u, size / kBustRows);
    const unsigned width = right - left, height = bottom - top;
    const unsigned x0 = (size - width * scale) / 2, y0 = size - height * scale;

    sf::Image icon;
    icon.create(size, size, sf::Color::Transparent);
    for (unsigned y = 0; y < height * scale; ++y)
        for (unsigned x = 0; x < width * scale; ++x)
            icon.setPixel(x0 + x, y0 + y, heroSheet.getPixel(frameX + left + x / scale, frameY + top + y / scale));
    return icon;
}

} // namespace assets
