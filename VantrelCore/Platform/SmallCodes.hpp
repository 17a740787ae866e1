#pragma once
// Small codes: numeric version order, four-character codes and the 64-bit
// FNV-1a hash.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

namespace VersionOrder {
// The platform's numeric string comparison: runs of ASCII digits compare by
// value ("1.0.9" before "1.0.10", "007" equal to "7"), every other byte by
// its value, and a text that is a prefix of the other comes first. Negative,
// zero or positive. Digit runs of any length compare exactly.
int compare(std::string_view a, std::string_view b);
bool less(std::string_view a, std::string_view b);
}  // namespace VersionOrder

namespace FourCC {
// Four bytes packed with the first in the high byte ("blue" is 0x626C7565).
// Nothing unless the text is exactly four bytes long.
std::optional<std::uint32_t> pack(std::string_view code);
// The four bytes of a packed code, high byte first.
std::string text(std::uint32_t code);
}  // namespace FourCC

namespace Fnv1a {
// 64-bit FNV-1a: offset basis 0xcbf29ce484222325, prime 0x100000001b3.
std::uint64_t hash64(std::string_view bytes);
// The hash as 16 lower-case hex digits.
std::string hex64(std::string_view bytes);
}  // namespace Fnv1a

}  // namespace vantrel
