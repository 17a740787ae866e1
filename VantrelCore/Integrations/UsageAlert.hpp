#pragma once
// Whether to tell the person that one of Claude's rate-limit windows is nearly
// used up, or that a window they were warned about has started afresh, and
// the small memory that keeps a window from being announced again and again.
// Pure: the caller passes "now" and keeps the returned memory.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Integrations/UsageSnapshot.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

namespace UsageAlert {

enum class Window { fiveHour, sevenDay };

inline constexpr std::array<Window, 2> allWindows = {Window::fiveHour, Window::sevenDay};

// "fiveHour", "sevenDay".
std::string_view rawValue(Window window);
std::optional<Window> windowFromRawValue(std::string_view raw);
// The window's length in seconds: 5 hours or 7 days.
double nominalLength(Window window);
// "5-hour" or "weekly", localised.
std::string name(Window window);

struct Notice {
  struct NearLimit {
    Window window = Window::fiveHour;
    long long percent = 0;  // the percent used, fraction dropped
    bool operator==(const NearLimit&) const = default;
  };
  struct Reset {
    Window window = Window::fiveHour;
    bool operator==(const Reset&) const = default;
  };

  std::variant<NearLimit, Reset> value;

  Notice(NearLimit v) : value(v) {}
  Notice(Reset v) : value(v) {}

  bool operator==(const Notice&) const = default;

  Window window() const;
  // "Claude's 5-hour limit is 92% used", "Claude's weekly limit has reset", ...
  std::string sentence() const;
  // "92%" for a near-limit notice; nothing for a reset.
  std::optional<std::string> compactLabel() const;
};

// The windows already warned about, by raw value, with the warned window's
// reset time (or an estimate of it).
struct Memory {
  std::map<std::string, Date> warnedUntil;

  bool operator==(const Memory&) const = default;

  std::optional<Date> operator[](Window window) const;
  // Sets the entry, or removes it when `until` is nothing.
  void set(Window window, std::optional<Date> until);

  // {"warnedUntil": {"fiveHour": ms, ...}}, dates in milliseconds since 1970.
  JsonValue toJson() const;
  // Throws DecodingError when "warnedUntil" is missing or holds a non-date.
  static Memory fromJson(const JsonValue& value);
};

// Near-limit thresholds offered to the person; 0 turns the notices off.
inline constexpr std::array<int, 5> levelChoices = {0, 75, 80, 90, 95};
inline constexpr int defaultLevel = 90;

struct Evaluation {
  std::optional<Notice> notice;
  Memory memory;  // keep it for the next call
  bool operator==(const Evaluation&) const = default;
};

// At most one notice per call: a near-limit notice (weekly window first) wins
// over a reset notice (five-hour window first). A window is warned at most
// once until its reset time; with `announcesReset` each warned window is
// announced once after that time, without it the entry just lapses.
Evaluation evaluate(const std::optional<UsageSnapshot>& snapshot, const Memory& memory, int level,
                    bool announcesReset, Date now);

}  // namespace UsageAlert

}  // namespace vantrel
