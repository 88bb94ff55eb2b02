#ifndef ORPA_OUTIL_DECOMPRESSION_HPP
#define ORPA_OUTIL_DECOMPRESSION_HPP

// The compressions Tiled offers for a layer's data, undone by Debian's zlib and libzstd, never to more bytes
// than the layer can hold: a compression bomb is refused after the first byte too many.

#include <cstddef>
#include <string>
#include <string_view>

enum class Compression { aucune, zlib, gzip, zstd };

/// The compression a layer names: "" (none), "zlib", "gzip" or "zstd". Returns false for any other name.
bool compressionNommee(std::string_view nom, Compression& compression);

/// The name Tiled gives `compression`: "zlib", "gzip", "zstd", or "no compression".
const char* nomCompression(Compression compression);

/// Decompresses `entree` into `sortie`, which must come out exactly `taille` bytes long. Returns false with
/// `erreur` set ("cannot be decompressed (incorrect header check)", "decompresses to more than N bytes",
/// "decompresses to N bytes") otherwise; never holds more than `taille` + 1 bytes while it works. zlib and
/// gzip data are both read whichever of the two the layer names, as Tiled does; several gzip members or
/// zstd frames follow each other; anything after the last one is refused.
bool decompresse(Compression compression, std::string_view entree, std::size_t taille, std::string& sortie,
                 std::string& erreur);

#endif
