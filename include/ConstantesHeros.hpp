#ifndef ORPA_CONSTANTESHEROS_HPP
#define ORPA_CONSTANTESHEROS_HPP

/// The hero as the game sets him up, whatever the level: where he starts, how large he is shown, and the
/// sprite sheet he is cut from. The level checks need these values without any image or window.
namespace demarrage {
constexpr float depart_heros = 48.f;                         ///< the hero's start in world pixels, on both axes
constexpr float cote_heros = 48.f;                           ///< the hero's on-screen width and height in pixels
constexpr const char* feuille_heros = "tilesets/Pelmur.png"; ///< the hero's sprite sheet
constexpr int largeur_cadre = 24;                            ///< width of one frame of the sheet, in pixels
constexpr int hauteur_cadre = 32;                            ///< height of one frame of the sheet, in pixels
constexpr int colonnes_feuille = 3;                          ///< frames across: the walk cycle
constexpr int lignes_feuille = 4;                            ///< frames down: one row per direction
} // namespace demarrage

#endif
