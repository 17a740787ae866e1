#pragma once
// SHA-256, strict Base64 and UUIDs.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

namespace Sha256 {
// Lower-case hex digest of the bytes.
std::string hex(std::string_view bytes);
}

namespace Base64 {
std::string encode(std::string_view bytes);
// Standard alphabet, padding required, no white space or other characters.
std::optional<std::string> decode(std::string_view text);
}

namespace Uuid {
// A random version-4 UUID as upper-case text.
std::string make();
// Either case read; the canonical upper-case text, or nothing.
std::optional<std::string> parse(std::string_view text);
}

}  // namespace vantrel
