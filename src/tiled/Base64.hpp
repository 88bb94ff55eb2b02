#ifndef ORPA_OUTIL_BASE64_HPP
#define ORPA_OUTIL_BASE64_HPP

// Base64 as Tiled writes a layer's data (RFC 4648, the standard alphabet), read the way Tiled reads it:
// white space anywhere is skipped, the final "=" padding may be left out.

#include <cstddef>
#include <string>
#include <string_view>

/// Decodes `texte` into `octets`. Returns false with `erreur` set ("character '@' at position 17 is not
/// base64") for a character outside the alphabet, a "=" anywhere but at the end, or a length no encoder
/// writes; `octets` never grows beyond `octets_max`, and decoding stops with an error ("more than N
/// bytes") as soon as it would.
bool decodeBase64(std::string_view texte, std::size_t octets_max, std::string& octets, std::string& erreur);

#endif
