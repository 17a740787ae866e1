/*
 * Three independent groups of functions without shared state: an ordering of texts that compares
 * digit runs as numbers, a packing of four bytes into a 32-bit integer and back, and the 64-bit
 * FNV-1a hash with a hexadecimal form. All work on raw bytes, with no regard to locale or
 * encoding.
 */
#include "VantrelCore/Platform/SmallCodes.hpp"

namespace vantrel {

namespace VersionOrder {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Compares two digit runs by value without converting them, so runs longer
// than any integer type still order correctly.
int compareRuns(std::string_view x, std::string_view y) {
  while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
  while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
  // Without leading zeros the longer run is the larger number: "007" becomes "7" and sorts before
  // "12".
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int byBytes = x.compare(y);
  return byBytes < 0 ? -1 : byBytes > 0 ? 1 : 0;
}

}  // namespace

int compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t endA = i, endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // Runs equal in value are passed over even when written differently, so "1.01" and "1.1"
      // compare as 0.
      if (const int order = compareRuns(a.substr(i, endA - i), b.substr(j, endB - j)); order != 0) return order;
      i = endA;
      j = endB;
      continue;
    }
    // Unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is signed.
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // When one text runs out first it is the smaller: "1.2" sorts before "1.2.0".
  const bool aLeft = i < a.size(), bLeft = j < b.size();
  return aLeft == bLeft ? 0 : aLeft ? 1 : -1;
}

bool less(std::string_view a, std::string_view b) { return compare(a, b) < 0; }

}  // namespace VersionOrder

namespace FourCC {

std::optional<std::uint32_t> pack(std::string_view code) {
  if (code.size() != 4) return std::nullopt;
  std::uint32_t packed = 0;
  // The first character lands in the highest byte: "abcd" gives 0x61626364. Without the cast a
  // negative char would overwrite the higher bits.
  for (char c : code) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

std::string text(std::uint32_t code) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return out;
}

}  // namespace FourCC

namespace Fnv1a {

std::uint64_t hash64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    // Wraps modulo 2 to the 64, as the algorithm requires.
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string hex64(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::uint64_t hash = hash64(bytes);
  std::string out(16, '0');
  // Fills from the lowest digit backwards, so leading zeros stay and the text always has 16
  // characters.
  for (int i = 15; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
    hash >>= 4;
  }
  return out;
}

}  // namespace Fnv1a

}  // namespace vantrel
