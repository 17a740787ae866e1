#pragma once
// Claude's two rate-limit windows as the status-line input reports them, and
// "usage.json", the cache through which the short-lived hook program hands the
// latest figures to the host app.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct RateLimitWindow {
  double usedPercentage = 0;       // percent of the window's limit, as reported
  std::optional<Date> resetsAt;    // when the window starts afresh, when known

  bool operator==(const RateLimitWindow&) const = default;

  // The window has started afresh (its reset time is known and not after
  // `at`), so its figure is out of date.
  bool hasRolled(Date at) const;

  // {"usedPercentage", "resetsAt" (milliseconds, only when known)}.
  JsonValue toJson() const;
  static RateLimitWindow fromJson(const JsonValue& value);
};

struct UsageSnapshot {
  std::optional<RateLimitWindow> fiveHour;
  std::optional<RateLimitWindow> sevenDay;  // the weekly window
  Date capturedAt = 0;                      // when the figures were read

  bool operator==(const UsageSnapshot&) const = default;

  // The windows under "rate_limits" of the agent's status-line JSON, read at
  // `at`; nothing when the input holds no usable window. Never fails.
  static std::optional<UsageSnapshot> parse(std::string_view statusLineJSON, Date at);
  // The same, from the status-line JSON already parsed.
  static std::optional<UsageSnapshot> parseDocument(const JsonValue& statusLine, Date at);

  // {"fiveHour", "sevenDay" (each only when present), "capturedAt" (ms)}.
  JsonValue toJson() const;
  // Throws DecodingError when "capturedAt" or a window's "usedPercentage" is
  // missing or a value has the wrong type.
  static UsageSnapshot fromJson(const JsonValue& value);

  // Whether the cache must take `fresh`: there is none, its windows differ,
  // or its capture is `recaptureAfter` seconds or more before `fresh`'s (or
  // after it: the clock was set back).
  static bool needsSaving(const std::optional<UsageSnapshot>& cached, const UsageSnapshot& fresh,
                          double recaptureAfter);

  // Replaces the cache whole and atomically: folder 0700, file 0600. Throws
  // the encoder's or the file system's error (EFBIG past `fileCap`).
  void save(const std::filesystem::path& to) const;
  // The most the cache holds: two windows and a date. A larger file is set
  // aside like a corrupt one.
  static constexpr std::size_t fileCap = 64 * 1024;
  // The cached snapshot; nothing when the file is missing, unreadable or
  // corrupt (a corrupt or unreadable file is moved aside first, and logged).
  // Never fails.
  static std::optional<UsageSnapshot> load(const std::filesystem::path& from);

  // "usage.json" in the state folder (VANTREL_STATE_HOME when set and not
  // empty). Looks at nothing on disk and creates nothing.
  static std::filesystem::path defaultCacheURL();
};

}  // namespace vantrel
