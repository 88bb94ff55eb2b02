/*
 * Paints the hero's walk sheet as letter art. Each frame is built in a Frame grid of palette
 * letters: head and torso pictures are stamped, limbs are drawn as rectangles whose lengths or
 * offsets follow the walk step, and a dark outline goes around the result. heroFrontBack makes the
 * up and down views and heroRight the side view. buildHero lays the frames out by column and row,
 * mirroring the right-facing frames for the left row. Only in that last copy does heroColour turn
 * each letter into a colour, with '.' and unlisted letters becoming transparent.
 */
#include "HeroSheet.hpp"

#include "Pixels.hpp"

#include <array>
#include <string>
#include <vector>

namespace assets {

namespace {

// A frame is drawn as characters, one per pixel ('.' is transparent), and coloured by heroColour at the end.
struct Frame {
    std::array<std::string, kFrameH> rows;
    Frame() { rows.fill(std::string(kFrameW, '.')); }
    // Clips to the frame and skips '.', so art with '.' margins can be stamped over earlier layers
    // without erasing them.
    void put(int x, int y, char c) {
        if (x >= 0 && y >= 0 && x < kFrameW && y < kFrameH && c != '.')
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    }
    char get(int x, int y) const {
        if (x < 0 || y < 0 || x >= kFrameW || y >= kFrameH)
            return '.';
        return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }
    void stamp(int x0, int y0, const std::vector<std::string>& art) {
        for (std::size_t j = 0; j < art.size(); ++j)
            for (std::size_t i = 0; i < art[j].size(); ++i)
                put(x0 + static_cast<int>(i), y0 + static_cast<int>(j), art[j][i]);
    }
    void rect(int x0, int y0, int w, int h, char c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                put(x, y, c);
    }
    // Dark outline around the whole figure.
    void outline() {
        // Reads from a snapshot so the 'K' pixels added in this pass don't count as figure;
        // otherwise the outline would keep growing instead of staying one pixel thick.
        Frame copy = *this;
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x)
                if (copy.get(x, y) == '.' && (copy.get(x - 1, y) != '.' || copy.get(x + 1, y) != '.' ||
                                              copy.get(x, y - 1) != '.' || copy.get(x, y + 1) != '.'))
                    put(x, y, 'K');
    }
};

// clang-format off
sf::Color heroColour(char c) {
    switch (c) {
    case 'K': return rgb(40, 26, 34);
    case 'H': return rgb(150, 84, 42);
    case 'h': return rgb(104, 56, 32);
    case 'i': return rgb(200, 130, 70);
    case 'S': return rgb(252, 210, 168);
    case 's': return rgb(222, 162, 126);
    case 'r': return rgb(242, 150, 136);
    case 'E': return rgb(36, 30, 64);
    case 'T': return rgb(208, 60, 52);
    case 't': return rgb(148, 38, 42);
    case 'u': return rgb(240, 116, 92);
    case 'B': return rgb(98, 60, 36);
    case 'Y': return rgb(244, 204, 80);
    case 'P': return rgb(62, 76, 138);
    case 'p': return rgb(42, 50, 100);
    case 'O': return rgb(110, 70, 42);
    case 'o': return rgb(70, 44, 30);
    case 'G': return rgb(176, 130, 74);
    case 'g': return rgb(124, 88, 50);
    default: return sf::Color::Transparent;
    }
}

// Ten columns by twelve rows: stamped at (7, 3), a head covers rows 3 to 14, just above the
// torso's first row at 15.
const std::vector<std::string> kHeadDown = {
    "..HHHHHH..",
    ".HiiHHHHH.",
    "HiiHHHHHHh",
    "HiHHHHHHHh",
    "HHHHHHHHHh",
    "HHSHHHSHHh",
    "HSSSSSSSSh",
    "hSESSSSESh",
    "hSESSSSESh",
    ".SrSSSSrS.",
    ".sSSSSSSs.",
    "..ssssss..",
};

const std::vector<std::string> kHeadUp = {
    "..HHHHHH..",
    ".HiiHHHHH.",
    "HiiHHHHHHh",
    "HiHHHHHHHh",
    "HHHHHHHHHh",
    "HHHHHHHHHh",
    "HHHHHHHHhh",
    "hHHHHHHHhh",
    "hhHHHHHHhh",
    ".hhHHHHhh.",
    ".shhhhhhs.",
    "..ssssss..",
};

const std::vector<std::string> kHeadRight = {
    "..HHHHHH...",
    ".HiiHHHHH..",
    "HiiHHHHHHH.",
    "HiHHHHHHHH.",
    "HHHHHHHHHH.",
    "HHHHHHHSHS.",
    "HHHhHSSSSS.",
    "hHHSsSSSES.",
    "hHHssSSSESS",
    ".hHhSSSSSS.",
    "..hSSSSSSs.",
    "...sssss...",
};

const std::vector<std::string> kTorsoDown = {
    "tTTSSTTt",
    "tTTTTTTt",
    "tuTTTTTt",
    "tuTTTTTt",
    "tTTTTTTt",
    "BBBYYBBB",
    "PPPPPPPP",
};

const std::vector<std::string> kTorsoUp = {
    "tTTTTTTt",
    "tTGGGGTt",
    "tTGggGTt",
    "tTGGGGTt",
    "tTggggTt",
    "BBBBBBBB",
    "PPPPPPPP",
};

const std::vector<std::string> kTorsoRight = {
    "tTTTTu",
    "tTTTTT",
    "tTTTTT",
    "tTTTTT",
    "tTTTTT",
    "BBBBYB",
    "pPPPPP",
};

// clang-format on

// One front/back arm, hanging from the shoulder; `dy` lengthens (+1) or shortens (-1) it with the swing.
void armFrontBack(Frame& f, int x, int dy, char sleeve, char sleeveShade) {
    // For example, dy = +1 gives len 5, with the sleeve on rows 15 to 19 and the 2 x 2 hand on
    // rows 20 and 21; dy = -1 raises the hand to rows 18 and 19.
    const int len = 4 + dy;
    f.rect(x, 15, 2, len, sleeve);
    f.put(x + 1, 15, sleeveShade);
    f.rect(x, 15 + len, 2, 2, 'S');
    f.put(x + 1, 16 + len, 's');
}

// One front/back leg from the hip; `dy` lengthens (stepping forward, +1) or lifts (-1) it.
void legFrontBack(Frame& f, int x, int dy) {
    // The boot always takes the last 4 rows and the pants take the rest: dy = -1 gives pants on
    // rows 22 to 24 and boots on 25 to 28, while dy = +1 gives pants on 22 to 26 and boots on 27
    // to 30.
    const int len = 8 + dy; // hip at row 22
    const int pants = len - 4;
    f.rect(x, 22, 3, pants, 'P');
    f.put(x + 2, 22, 'p');
    f.rect(x, 22 + pants, 3, 4, 'O');
    f.rect(x, 22 + len - 1, 3, 1, 'o');
}

Frame heroFrontBack(bool down, int step) {
    Frame f;
    // step: -1 for column 0, +1 for column 2; the leg and the opposite arm swing together.
    const int leftLeg = down ? -step : step; // screen-left leg
    // Facing down, screen left is the hero's right, so the sign flips and each column moves the
    // same leg of the hero in both views; step 0 gives both legs length 8.
    const int rightLeg = -leftLeg;
    legFrontBack(f, 8, leftLeg);
    legFrontBack(f, 13, rightLeg);
    f.stamp(8, 15, down ? kTorsoDown : kTorsoUp);
    armFrontBack(f, 6, rightLeg, 'T', 't');
    armFrontBack(f, 16, leftLeg, 'T', 't');
    f.stamp(7, 3, down ? kHeadDown : kHeadUp);
    f.outline();
    return f;
}

// Side legs: hip at (x, 22), the foot slides `stride` pixels forward (+) or back (-).
void legSide(Frame& f, int x, int stride, char pants, char boot, char bootShade) {
    for (int r = 0; r < 8; ++r) {
        // Integer division spreads the stride down the leg, reaching the full stride at row 7:
        // stride 3 gives offsets 0, 0, 0, 1, 1, 2, 2, 3, and stride -3 gives the same values
        // negated, since the division truncates toward zero.
        const int off = stride * r / 7;
        const bool isBoot = r >= 5;
        f.rect(x + off, 22 + r, 3, 1, isBoot ? boot : pants);
        // Row 6 adds a toe pixel ahead of the boot, and row 7 repaints the sole in bootShade with
        // its own toe, so the foot points toward +x whichever way it slides.
        if (r == 7) {
            f.put(x + off + 3, 22 + r, bootShade);
            f.rect(x + off, 22 + r, 3, 1, bootShade);
        } else if (r == 6) {
            f.put(x + off + 3, 22 + r, boot);
        }
    }
}

Frame heroRight(int step) {
    Frame f;
    // Far leg first (darker), then the near one over it.
    legSide(f, 10, 3 * step * -1, 'p', 'o', 'o');
    // Step -1 or +1 slides the two soles 3 pixels in opposite directions, 6 apart; step 0 keeps
    // both legs straight one column apart, so the near leg covers most of the far one.
    legSide(f, 11, 3 * step, 'P', 'O', 'o');
    f.stamp(9, 15, kTorsoRight);
    // Near arm swings against the near leg.
    const int swing = -step;
    for (int r = 0; r < 5; ++r) {
        // The sleeve leans row by row like a leg: swing 1 gives offsets 0, 0, 1, 1, 2 for rows 15
        // to 19, and the hand at 2 * swing continues from the last sleeve row.
        const int off = swing * r * 2 / 4;
        f.put(11 + off, 15 + r, 'T');
        f.put(12 + off, 15 + r, r < 2 ? 'u' : 'T');
        f.put(10 + off, 15 + r, 't');
    }
    const int hand = swing * 2;
    f.rect(11 + hand, 20, 2, 2, 'S');
    f.put(12 + hand, 21, 's');
    f.stamp(7, 3, kHeadRight);
    f.outline();
    return f;
}

} // namespace

sf::Image buildHero() {
    static_assert(demarrage::colonnes_feuille == 3 && demarrage::lignes_feuille == 4,
                  "the hero is drawn in three steps facing four ways, the sheet the game cuts");
    sf::Image img;
    img.create(demarrage::colonnes_feuille * kFrameW, demarrage::lignes_feuille * kFrameH, sf::Color::Transparent);
    auto blit = [&](const Frame& f, int col, int row, bool mirror) {
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) {
                // With mirror set, reading column kFrameW - 1 - x flips the frame horizontally,
                // which is how the left-facing row reuses heroRight.
                const char c = f.get(mirror ? kFrameW - 1 - x : x, y);
                img.setPixel(static_cast<unsigned>(col * kFrameW + x), static_cast<unsigned>(row * kFrameH + y),
                             heroColour(c));
            }
    };
    for (int col = 0; col < demarrage::colonnes_feuille; ++col) {
        // Columns 0, 1 and 2 become steps -1, 0 and +1, so column 1 is the standing frame.
        const int step = col - 1;
        blit(heroFrontBack(false, step), col, 0, false); // up
        blit(heroRight(step), col, 1, false);            // right
        blit(heroFrontBack(true, step), col, 2, false);  // down
        blit(heroRight(step), col, 3, true);             // left
    }
    return img;
}

} // namespace assets
