#pragma once
// Small rules the desk snapshots share: how their builders order times that
// may be NaN, read a limit, and add sizes without overflow.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <stdexcept>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::DeskSupport {

// A time made fit for sorting: NaN counts as the earliest instant, so a sort
// by such keys is a strict weak order and a NaN time sorts with the oldest.
inline double sortable(Date date) { return std::isnan(date) ? -std::numeric_limits<double>::infinity() : date; }

// A builder's limit as a count. Throws std::invalid_argument for a negative one.
inline std::size_t count(long long limit) {
  if (limit < 0) throw std::invalid_argument("A snapshot's limit must be 0 or more.");
  return static_cast<std::size_t>(limit);
}

// a + b, held at the 64-bit limits instead of overflowing.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Of `among`, in order and with repeats kept, every name that ends in ".png"
// (letter case included) and is not in `used`: the thumbnails a snapshot no
// longer needs.
inline std::vector<std::string> staleThumbs(const std::vector<std::string>& among, const std::set<std::string>& used) {
  std::vector<std::string> stale;
  for (const std::string& name : among) {
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0 && !used.contains(name)) {
      stale.push_back(name);
    }
  }
  return stale;
}

}  // namespace vantrel::DeskSupport
