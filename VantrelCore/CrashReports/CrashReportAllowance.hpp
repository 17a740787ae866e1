#pragma once
// The daily allowance of crash reports that may leave the Mac: a count per
// calendar day of the local time zone, kept in a user-defaults suite. One
// object per suite, shared by every thread: a lock serialises the read, the
// test and the writes of each take, so two reports taken at the same moment
// never both use the last report of the day. (Two objects on one suite, or
// two processes, each lock only themselves.)
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

class CrashReportAllowance {
 public:
  static constexpr int perDay = 5;
  static constexpr std::string_view dayKey = "crashReports.sentDay";
  static constexpr std::string_view countKey = "crashReports.sentCount";

  // `suiteName` names the suite of the counters (none: the standard
  // defaults); `timeZone` (an IANA identifier) decides where a day begins,
  // by default the process's own zone as it is at each take.
  CrashReportAllowance(std::optional<std::string> suiteName, int limit,
                       std::optional<std::string> timeZone = std::nullopt);

  // True when a report may leave at `on`, and then it is counted; false when
  // the day's allowance is used up (nothing stored then).
  bool take(Date on);

  // "%04d-%02d-%02d" of the date's day in the time zone.
  static std::string dayText(Date date, std::string_view timeZone);

  const std::optional<std::string>& suiteName() const { return suiteName_; }
  int limit() const { return limit_; }

  CrashReportAllowance(const CrashReportAllowance&) = delete;
  CrashReportAllowance& operator=(const CrashReportAllowance&) = delete;

 private:
  const std::optional<std::string> suiteName_;
  const int limit_;
  const std::optional<std::string> timeZone_;
  std::mutex lock_;
};

}  // namespace vantrel
