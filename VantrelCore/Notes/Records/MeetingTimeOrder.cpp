#include "VantrelCore/Notes/Records/MeetingTimeOrder.hpp"

#include <cstdio>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel::MeetingTimeOrder {

std::string clock(double seconds) {
  // Infinity saturates like any time too large to print, NaN counts as 0.
  const long long total = std::max(Numbers::saturating<long long>(seconds), 0LL);
  char text[48];
  if (total < 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  }
  return text;
}

}  // namespace vantrel::MeetingTimeOrder
