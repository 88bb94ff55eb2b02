#ifndef ORPA_TESTS_ENCODAGE_TILED_HPP
#define ORPA_TESTS_ENCODAGE_TILED_HPP

// Layer data encoded the way Tiled encodes it, for tests that write maps of their own: base64 of
// little-endian 32-bit gids, compressed with zlib, gzip or zstd. The base64 encoder itself is the fixtures'
// (EncodageBase64.hpp), which the benchmarks share; the compressors here report their failures to GoogleTest.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>
#include <zstd.h>

#include "Decompression.hpp"
#include "EncodageBase64.hpp"

namespace encodage_tiled {

using outils::base64;

// zlib (window bits 15) or gzip (15 + 16) of `octets`.
inline std::string deflate(const std::string& octets, bool gzip) {
    z_stream flux{};
    EXPECT_EQ(deflateInit2(&flux, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string sortie(deflateBound(&flux, static_cast<uLong>(octets.size())) + 32, '\0');
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
    flux.avail_in = static_cast<uInt>(octets.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    EXPECT_EQ(::deflate(&flux, Z_FINISH), Z_STREAM_END);
    sortie.resize(flux.total_out);
    deflateEnd(&flux);
    return sortie;
}

inline std::string zstd(const std::string& octets) {
    std::string sortie(ZSTD_compressBound(octets.size()), '\0');
    const std::size_t n = ZSTD_compress(sortie.data(), sortie.size(), octets.data(), octets.size(), 3);
    EXPECT_FALSE(ZSTD_isError(n));
    sortie.resize(n);
    return sortie;
}

inline std::string compresse(Compression compression, const std::string& octets) {
    switch (compression) {
    case Compression::zlib:
        return deflate(octets, false);
    case Compression::gzip:
        return deflate(octets, true);
    case Compression::zstd:
        return zstd(octets);
    case Compression::aucune:
        break;
    }
    return octets;
}

// Gids as Tiled stores them before base64: 4 bytes each, little-endian.
inline std::string octetsDe(const std::vector<std::uint32_t>& gids) {
    std::string octets;
    for (const std::uint32_t g : gids)
        for (int i = 0; i < 4; ++i)
            octets += static_cast<char>((g >> (8 * i)) & 0xff);
    return octets;
}

} // namespace encodage_tiled

#endif
