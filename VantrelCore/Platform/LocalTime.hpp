#pragma once
// The time zone this process runs in (TZ, else the system's setting), for the
// few rules that count days "in the current time zone" and take no calendar.
#include <string>

namespace vantrel::LocalTime {

// The IANA identifier of the process's time zone ("Europe/Madrid"); "UTC"
// when it cannot be told.
std::string zoneIdentifier();

}  // namespace vantrel::LocalTime
