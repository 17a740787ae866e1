#pragma once
// The one order of times inside a meeting, and their one clock text. A time
// that is not a number sorts after every number, so sorting and binary
// searches stay well defined even when a caller passes one in.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vantrel::MeetingTimeOrder {

inline bool earlier(double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; }

// Seconds from the meeting's start as "m:ss" below an hour, else "h:mm:ss";
// the fraction is cut off, and what is not a positive finite time reads 0:00.
std::string clock(double seconds);

// Puts `value` right after the last entry whose time is not later than its own
// (at the front when all are later). Searched from the back, so entries given
// in time order cost one comparison each.
template <class T, class Key>
void insert(std::vector<T>& list, T value, Key key) {
  const double time = key(value);
  auto at = list.size();
  while (at > 0 && earlier(time, key(list[at - 1]))) --at;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
}

// A stable sort by time: entries with equal times keep their order.
template <class T, class Key>
void sort(std::vector<T>& list, Key key) {
  std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return earlier(key(a), key(b)); });
}

}  // namespace vantrel::MeetingTimeOrder
