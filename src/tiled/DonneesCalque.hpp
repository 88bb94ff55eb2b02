#ifndef ORPA_OUTIL_DONNEESCALQUE_HPP
#define ORPA_OUTIL_DONNEESCALQUE_HPP

// A tile layer's data in the forms Tiled writes it, turned into gids: CSV text, or base64 of little-endian
// 32-bit gids, compressed or not. The XML form (one element per cell) and JSON's array are read by their
// formats' readers with the messages here, the XML form with litGid too. Every reader stops at W x H cells.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CarteTiled.hpp"
#include "Decompression.hpp"

/// Reads a gid written in decimal, as CSV and XML attributes hold it: digits only, at most 2^32 - 1.
bool litGid(std::string_view texte, std::uint32_t& gid);

/// What is wrong with a gid that litGid refuses, for a message: "\"abc\" is not a gid, expected ...".
std::string messageGidIllisible(std::string_view texte);

/// "cell (x, y)" of the `k`-th cell of a layer `largeur` cells wide.
std::string celluleNumero(std::size_t k, std::size_t largeur);

/// "N cells of data, expected W x H = M", or "more than M cells..." when `trop` is true.
std::string messageNombreDeCases(std::size_t trouvees, bool trop, std::size_t largeur, std::size_t hauteur);

/// What is wrong with a compression that compressionNommee does not know, for a message.
std::string messageCompressionInconnue(const std::string& nom);

/// The decoder of a layer whose data no reader can decode (none at all, an unknown encoding or compression):
/// it always fails with `erreur`.
DecodeurCalque decodeurEnErreur(std::string erreur);

/// Reads CSV data: gids separated by commas, with any white space around them and one comma allowed after
/// the last, as Tiled reads it. Returns false with `erreur` set for a value that is no gid, an empty value,
/// or a number of values other than `largeur` x `hauteur`.
bool litDonneesCsv(std::string_view texte, std::size_t largeur, std::size_t hauteur, std::vector<std::uint32_t>& gids,
                   std::string& erreur);

/// Reads base64 data, decompressed as `compression` says: 4 bytes per cell, little-endian. Returns false with
/// `erreur` set for text that is not base64, data that cannot be decompressed, or a size other than
/// `largeur` x `hauteur` x 4 bytes. Decompression never produces more than that many bytes (and one).
bool litDonneesBase64(std::string_view texte, Compression compression, std::size_t largeur, std::size_t hauteur,
                      std::vector<std::uint32_t>& gids, std::string& erreur);

#endif
