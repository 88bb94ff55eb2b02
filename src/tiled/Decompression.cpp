/*
 * Undoes a tile layer's compression into a buffer that must come out exactly the size the caller
 * expects. decompresse sends zlib and gzip to inflate, zstd to dezstd, and handles uncompressed
 * data with a plain size check and copy. Both decoders write into a buffer one byte larger than
 * expected, so output that fills it shows the data is too large, and it is refused before more
 * memory is used. Each loop keeps calling the library until the input ends exactly on a stream or
 * frame boundary, and turns every other outcome into a message in erreur. On success sortie is
 * shrunk back to exactly taille bytes.
 */
#include "Decompression.hpp"

#include <memory>

#include <zlib.h>
#include <zstd.h>

#include "TexteNiveau.hpp"

namespace {

// Spells n as a count of bytes for the error messages below, through texte_niveau::compte.
std::string octets(std::size_t n) {
    return texte_niveau::compte(static_cast<std::int64_t>(n), "byte");
}

// zlib's and gzip's deflate streams: inflateInit2 with 15 + 32 tells the two apart by their header.
bool inflate(std::string_view entree, std::size_t taille, std::string& sortie, std::string& erreur) {
    // One byte more than expected, so that a stream that goes on is seen going on.
    sortie.assign(taille + 1, '\0');
    z_stream flux{};
    if (inflateInit2(&flux, 15 + 32) != Z_OK) {
        erreur = "cannot be decompressed (zlib cannot start)";
        return false;
    }
    // inflateEnd runs on every return after a successful inflateInit2, including each early error
    // return inside the loop.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> garde(&flux, inflateEnd);
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entree.data()));
    flux.avail_in = static_cast<uInt>(entree.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    while (true) {
        // Z_NO_FLUSH lets inflate take as much input and give as much output as it can; the checks
        // below then sort out why it stopped.
        const int r = ::inflate(&flux, Z_NO_FLUSH);
        if (r == Z_STREAM_END) {
            // A stream that ends exactly where the input ends is the only normal way out of the
            // loop.
            if (flux.avail_in == 0)
                break;
            // Another gzip member may follow; anything else is not part of the data.
            if (inflateReset(&flux) != Z_OK) {
                erreur = "cannot be decompressed (zlib cannot go on)";
                return false;
            }
            // The reset keeps the output position, so the next member is written after the bytes
            // already produced; bytes that are no valid header make the next call fail in the r !=
            // Z_OK branch.
            continue;
        }
        // Checked before the return codes: once all taille + 1 bytes are used, the data is too
        // large whatever inflate said. Example: taille 4 gives a 5-byte buffer, and a stream that
        // yields 5 bytes stops here with avail_out 0.
        if (flux.avail_out == 0) {
            erreur = "decompresses to more than " + octets(taille);
            return false;
        }
        // Z_BUF_ERROR with output room left, or Z_OK with no input left, means inflate needs bytes
        // the input does not have.
        if (r == Z_BUF_ERROR || (r == Z_OK && flux.avail_in == 0)) {
            erreur = "ends before its compressed stream does (truncated data)";
            return false;
        }
        if (r != Z_OK) {
            erreur = std::string("cannot be decompressed (") + (flux.msg ? flux.msg : "zlib error") + ")";
            return false;
        }
    }
    // Bytes written across all members, measured from the space left in the buffer.
    const std::size_t produits = sortie.size() - flux.avail_out;
    // A last stream that ends exactly on the spare byte returns Z_STREAM_END and leaves the loop
    // before the avail_out check, so that excess is caught here.
    if (produits > taille) {
        erreur = "decompresses to more than " + octets(taille);
        return false;
    }
    // Too little output is refused as well, since every cell needs its bytes.
    if (produits < taille) {
        erreur = "decompresses to " + octets(produits);
        return false;
    }
    // Drops the spare byte so that sortie is exactly taille bytes.
    sortie.resize(taille);
    return true;
}

// Same contract as inflate over zstd frames; ZSTD_decompressStream moves on to the next frame by
// itself, so concatenated frames decode in one loop.
bool dezstd(std::string_view entree, std::size_t taille, std::string& sortie, std::string& erreur) {
    sortie.assign(taille + 1, '\0');
    const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> contexte(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!contexte) {
        erreur = "cannot be decompressed (zstd cannot start)";
        return false;
    }
    // A frame may ask for a window of up to 2 GiB before it yields a byte: no layer needs more than its own
    // size, at most 16 MiB.
    ZSTD_DCtx_setParameter(contexte.get(), ZSTD_d_windowLogMax, 24);
    // The pos fields start at 0 and the library advances them; comparing them with size shows how
    // far each side has gone.
    ZSTD_inBuffer in{entree.data(), entree.size(), 0};
    ZSTD_outBuffer out{sortie.data(), sortie.size(), 0};
    while (true) {
        const std::size_t reste = ZSTD_decompressStream(contexte.get(), &out, &in);
        if (ZSTD_isError(reste)) {
            erreur = std::string("cannot be decompressed (") + ZSTD_getErrorName(reste) + ")";
            return false;
        }
        // Checked before the end-of-frame test, so a frame that ends exactly on the spare byte is
        // still refused as too large.
        if (out.pos == out.size) {
            erreur = "decompresses to more than " + octets(taille);
            return false;
        }
        // reste is 0 when a frame has just been completed and fully flushed; with the input used
        // up as well, the data ended on a frame boundary.
        if (reste == 0 && in.pos == in.size)
            break; // the last frame has ended
        // With room left in the output and the input all taken, zstd has given all it can.
        if (reste != 0 && in.pos == in.size) {
            erreur = "ends before its compressed frame does (truncated data)";
            return false;
        }
    }
    // Only too little output can reach here, since a full buffer was refused inside the loop.
    // Example: taille 8 and a frame of 6 bytes report "decompresses to 6 bytes".
    if (out.pos != taille) {
        erreur = "decompresses to " + octets(out.pos);
        return false;
    }
    sortie.resize(taille);
    return true;
}

} // namespace

// An empty name means no compression. On an unknown name, compression is left as it was and false
// is returned.
bool compressionNommee(std::string_view nom, Compression& compression) {
    if (nom.empty())
        compression = Compression::aucune;
    else if (nom == "zlib")
        compression = Compression::zlib;
    else if (nom == "gzip")
        compression = Compression::gzip;
    else if (nom == "zstd")
        compression = Compression::zstd;
    else
        return false;
    return true;
}

// The switch has no default, so each enumerator is listed; aucune falls out to the text used in
// messages.
const char* nomCompression(Compression compression) {
    switch (compression) {
    case Compression::zlib:
        return "zlib";
    case Compression::gzip:
        return "gzip";
    case Compression::zstd:
        return "zstd";
    case Compression::aucune:
        break;
    }
    return "no compression";
}

// zlib and gzip reach the same inflate, whose header detection reads either form. Without
// compression the input must already be exactly taille bytes and is copied as it is.
bool decompresse(Compression compression, std::string_view entree, std::size_t taille, std::string& sortie,
                 std::string& erreur) {
    switch (compression) {
    case Compression::zlib:
    case Compression::gzip:
        return inflate(entree, taille, sortie, erreur);
    case Compression::zstd:
        return dezstd(entree, taille, sortie, erreur);
    case Compression::aucune:
        break;
    }
    // These messages say "holds" rather than "decompresses to", since nothing was decompressed.
    if (entree.size() > taille) {
        erreur = "holds more than " + octets(taille);
        return false;
    }
    if (entree.size() < taille) {
        erreur = "holds " + octets(entree.size());
        return false;
    }
    sortie.assign(entree);
    return true;
}
