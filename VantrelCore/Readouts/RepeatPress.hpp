#pragma once
// Counts repeated presses of a shortcut: each press of the same key within
// `interval` seconds of the one before adds to the run. The caller owns the
// value and passes the press times in.
#include <optional>

namespace vantrel {

template <class Key>
struct RepeatPress {
  static constexpr double defaultInterval = 0.45;

  struct Press {
    Key key;
    double at = 0;
    int count = 0;
    bool operator==(const Press&) const = default;
  };

  double interval = defaultInterval;  // the longest pause that still repeats (a pause of exactly this does)
  std::optional<Press> last{};

  explicit RepeatPress(double interval = defaultInterval) : interval(interval) {}

  // The press's count in the current run: 1 after no press, another key, a
  // time earlier than the last press or a longer pause; else one more.
  int press(const Key& key, double at) {
    const bool repeats = last && last->key == key && !(at < last->at) && !(at - last->at > interval);
    const int count = repeats ? last->count + 1 : 1;
    last = Press{key, at, count};
    return count;
  }
  void reset() { last.reset(); }

  bool operator==(const RepeatPress&) const = default;
};

}  // namespace vantrel
