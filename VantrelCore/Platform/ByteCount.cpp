#include "VantrelCore/Platform/ByteCount.hpp"

#include <array>
#include <string_view>

namespace vantrel::ByteCount {

namespace {

struct Unit {
  std::string_view name;
  int digits;
};

constexpr std::array<Unit, 6> kUnits{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

unsigned __int128 power(unsigned __int128 base, int exponent) {
  unsigned __int128 result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

std::string digitsOf(unsigned __int128 value) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return out;
}

}  // namespace

std::string fileStyle(std::int64_t bytes) {
  // The magnitude in unsigned arithmetic, so the most negative count works too.
  const std::uint64_t size = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
  const std::string sign = bytes < 0 ? "-" : "";
  if (size == 0) return "Zero KB";
  if (size == 1) return sign + "1 byte";
  if (size < 1000) return sign + std::to_string(size) + " bytes";
  for (std::size_t k = 0; k < kUnits.size(); ++k) {
    const Unit& unit = kUnits[k];
    const unsigned __int128 divisor = power(1000, static_cast<int>(k) + 1);
    const unsigned __int128 step = power(10, unit.digits);
    // The count in steps of the unit's last digit, rounded half up; exact in
    // 128 bits for every 64-bit count.
    const unsigned __int128 scaled = (static_cast<unsigned __int128>(size) * step * 2 + divisor) / (divisor * 2);
    if (scaled >= 1000 * step && k + 1 < kUnits.size()) continue;
    std::string text = digitsOf(scaled / step);
    if (unit.digits > 0) {
      std::string fraction = digitsOf(scaled % step);
      fraction.insert(fraction.begin(), static_cast<std::size_t>(unit.digits) - fraction.size(), '0');
      while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
      if (!fraction.empty()) text += "." + fraction;
    }
    return sign + text + " " + std::string(unit.name);
  }
  return sign + std::to_string(size) + " bytes";  // not reached: EB holds every 64-bit count
}

}  // namespace vantrel::ByteCount
