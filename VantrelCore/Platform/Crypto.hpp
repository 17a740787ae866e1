#pragma once
// SHA-256 digests and UUIDs (OpenSSL; reading a UUID needs none, UuidText.cpp).
// Base64 is in Base64.hpp.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

namespace Sha256 {
// Lower-case hex digest of the bytes.
std::string hex(std::string_view bytes);
}

namespace Uuid {
// A random version-4 UUID as upper-case text.
std::string make();
// Either case read; the canonical upper-case text, or nothing.
std::optional<std::string> parse(std::string_view text);
}

}  // namespace vantrel
