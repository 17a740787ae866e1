#include "VantrelCore/Platform/LocalTime.hpp"

#include <unicode/timezone.h>

#include <memory>

namespace vantrel::LocalTime {

std::string zoneIdentifier() {
  // Detected afresh on each call: ICU's default zone is fixed at its first
  // use, while TZ may be changed by the host app.
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  if (!zone) return "UTC";
  icu::UnicodeString id;
  zone->getID(id);
  std::string out;
  id.toUTF8String(out);
  if (out.empty() || out == "Etc/Unknown") return "UTC";
  return out;
}

}  // namespace vantrel::LocalTime
