#include "VantrelCore/CrashReports/CrashReportAllowance.hpp"

#include <exception>
#include <memory>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/LocalTime.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

CrashReportAllowance::CrashReportAllowance(std::optional<std::string> suiteName, int limit,
                                           std::optional<std::string> timeZone)
    : suiteName_(std::move(suiteName)), limit_(limit), timeZone_(std::move(timeZone)) {}

std::string CrashReportAllowance::dayText(Date date, std::string_view timeZone) {
  return Calendar::stamp(date, "yyyy-MM-dd", timeZone);
}

bool CrashReportAllowance::take(Date on) {
  // The zone is read at each take: the Mac may have moved since the start.
  const std::string day = dayText(on, timeZone_ ? *timeZone_ : LocalTime::zoneIdentifier());
  std::lock_guard guard(lock_);
  try {
    std::unique_ptr<FileDefaults> defaults = suiteName_ ? FileDefaults::suite(*suiteName_) : nullptr;
    if (!defaults) defaults = FileDefaults::standard();
    // A suite whose file could not be taken reads as empty: counting from
    // there could let a used-up day's reports go.
    if (!defaults->taken()) {
      Log::error(LogCategory::app, "crash reports: the day's count cannot be read, no report leaves", {});
      return false;
    }
    long long count = 0;
    if (defaults->string(dayKey) == day) count = defaults->integer(countKey).value_or(0);
    if (count >= limit_) return false;
    // One save: a crash between two would leave the new day with the old count.
    defaults->setAll({{std::string(dayKey), day}, {std::string(countKey), count + 1}});
    return true;
  } catch (const std::exception& error) {
    // A count that cannot be stored cannot hold the allowance: no report
    // leaves, and the log tells why.
    Log::error(LogCategory::app, "crash reports: the day's count cannot be stored, no report leaves: %{private}s",
               {error.what()});
    return false;
  }
}

}  // namespace vantrel
