/*
 * Decides from its arguments alone, with no stored state, whether crash reporting can run and when
 * to ask about it.
 */
#include "VantrelCore/CrashReports/CrashReportPolicy.hpp"

#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Platform/Url.hpp"

namespace vantrel::CrashReportPolicy {

std::optional<std::string> usableDSN(const std::optional<JsonValue>& value, bool isBundled) {
  if (!isBundled || !value || !value->is_string()) return std::nullopt;
  std::string trimmed = Text::trimWhitespaceAndNewlines(value->get_ref<const std::string&>());
  const auto url = Url::parse(trimmed);
  if (!url) return std::nullopt;
  if (Text::lowercased(url->scheme) != "https") return std::nullopt;
  if (!url->host || url->host->empty()) return std::nullopt;
  if (!url->user || url->user->empty()) return std::nullopt;
  // The last component must name something: a path of "/42" gives "42" and passes, while a bare
  // "/" or no path is refused.
  const std::string last = PathRules::lastComponent(url->path);
  if (last.empty() || last == "/") return std::nullopt;
  return trimmed;
}

bool shouldRun(const std::optional<std::string>& dsn, bool consent) { return dsn.has_value() && consent; }

// Consent already given leaves nothing to ask, and alreadyAsked keeps a refusal from being
// questioned again.
bool asksAfterUnexpectedQuit(bool available, bool consent, bool alreadyAsked, bool lastRunEndedUnexpectedly) {
  return available && lastRunEndedUnexpectedly && !consent && !alreadyAsked;
}

}  // namespace vantrel::CrashReportPolicy
