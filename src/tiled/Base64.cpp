/*
 * Decodes base64 through a 256-entry table, built at compile time, that maps each byte to its
 * 6-bit value or marks it as white space, padding or invalid. decodeBase64 packs every four
 * significant characters into three bytes and checks the output bound before each write; a last
 * short group of 2 or 3 characters gives 1 or 2 bytes.
 */
#include "Base64.hpp"

#include <array>
#include <cstdint>

namespace {

constexpr int invalide = -1;
constexpr int blanc = -2;
constexpr int remplissage = -3;

// Any byte the loops below do not set stays invalid, non-ASCII bytes included.
constexpr std::array<int, 256> tableDecodage() {
    std::array<int, 256> table{};
    for (int& v : table)
        v = invalide;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'})
        table[static_cast<unsigned char>(c)] = blanc;
    table['='] = remplissage;
    return table;
}

constexpr std::array<int, 256> table = tableDecodage();

// A byte as a message shows it: 'x', or \xNN for one that would not print.
std::string montre(unsigned char c) {
    if (c >= 0x20 && c < 0x7f)
        return std::string("'") + static_cast<char>(c) + "'";
    const char* chiffres = "0123456789abcdef";
    return std::string("byte \\x") + chiffres[c >> 4] + chiffres[c & 15];
}

} // namespace

bool decodeBase64(std::string_view texte, std::size_t octets_max, std::string& octets, std::string& erreur) {
    octets.clear();
    std::uint32_t accumule = 0;
    int chiffres = 0;     // significant characters in the current group of four
    int remplissages = 0; // "=" seen so far, all at the end
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texte[i]);
        const int v = table[c];
        if (v == blanc)
            continue;
        // Once a "=" has been seen, only more "=" or white space may follow.
        if (v == invalide || (v >= 0 && remplissages > 0)) {
            erreur = montre(c) + " at position " + std::to_string(i) +
                     (v >= 0 ? " comes after the \"=\" padding" : " is not base64");
            return false;
        }
        if (v == remplissage) {
            ++remplissages;
            continue;
        }
        accumule = (accumule << 6) | static_cast<std::uint32_t>(v);
        if (++chiffres == 4) {
            if (octets.size() + 3 > octets_max) {
                erreur = "decodes to more than " + std::to_string(octets_max) + " bytes";
                return false;
            }
            octets.push_back(static_cast<char>((accumule >> 16) & 0xff));
            octets.push_back(static_cast<char>((accumule >> 8) & 0xff));
            octets.push_back(static_cast<char>(accumule & 0xff));
            accumule = 0;
            chiffres = 0;
        }
    }
    // A last group of 2 or 3 characters holds 1 or 2 bytes; padding, if any, completes it to 4.
    if (chiffres == 1 || (remplissages > 0 && chiffres + remplissages != 4) || (chiffres == 0 && remplissages > 0)) {
        erreur = "ends in the middle of a group of four characters, which no encoder writes";
        return false;
    }
    const std::size_t restants = chiffres == 0 ? 0 : static_cast<std::size_t>(chiffres - 1);
    if (octets.size() + restants > octets_max) {
        erreur = "decodes to more than " + std::to_string(octets_max) + " bytes";
        return false;
    }
    // 2 characters hold 12 bits, whose top 8 (a shift of 4) are the byte; 3 hold 18 bits, the
    // first byte being bits 17 to 10 and the second bits 9 to 2.
    if (chiffres >= 2)
        octets.push_back(static_cast<char>((accumule >> (chiffres == 2 ? 4 : 10)) & 0xff));
    if (chiffres == 3)
        octets.push_back(static_cast<char>((accumule >> 2) & 0xff));
    return true;
}
