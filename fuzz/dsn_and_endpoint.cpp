// The crash-report DSN check and the usage endpoint on any text: a DSN that
// passes is trimmed and https with a host and a user; an endpoint is https
// with a host and ends in "/usage".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/CrashReports/CrashReportPolicy.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/UsageCounts/UsagePolicy.hpp"

using namespace vantrel;

namespace {
void check(bool holds) {
  if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto dsn = CrashReportPolicy::usableDSN(JsonValue(Text::isValidUtf8(text) ? text : std::string()), true)) {
    check(*dsn == Text::trimWhitespaceAndNewlines(*dsn));
    const auto url = Url::parse(*dsn);
    check(url && url->scheme == "https" && url->host && !url->host->empty() && url->user && !url->user->empty());
  }
  if (const auto endpoint = UsagePolicy::endpoint(Url::parse(text))) {
    check(endpoint->scheme == "https" && endpoint->host && !endpoint->host->empty());
    check(Text::endsWith(endpoint->path, "/usage"));
    check(Url::parse(endpoint->text()).has_value());
  }
  return 0;
}
