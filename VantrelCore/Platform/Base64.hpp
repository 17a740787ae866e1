#pragma once
// Strict Base64 (standard alphabet, padded). Kept apart from the digests and
// random ids of Crypto so that the hook program, which needs only this, does
// not load OpenSSL.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::Base64 {

// The bytes in the standard alphabet, padded with "=" to a multiple of four.
std::string encode(std::string_view bytes);
// Standard alphabet, padding required, no white space or other characters,
// and no set bits past the last byte: each byte string has one spelling.
std::optional<std::string> decode(std::string_view text);

}  // namespace vantrel::Base64
