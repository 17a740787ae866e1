#pragma once
// A Date is seconds since 1970 as a double. Two JSON codings: milliseconds
// since 1970 (the coding-agent side and clipboard.json) and ISO 8601 in UTC
// with whole seconds and "Z" (meeting.json, desk snapshots, usage counts).
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

using Date = double;

namespace DateCoding {

// Milliseconds, written as a floating JSON number.
JsonValue toMilliseconds(Date date);
// Any JSON number; DecodingError otherwise.
Date fromMilliseconds(const JsonValue& value, std::string_view key = "date");
Date milliseconds(const JsonValue& object, std::string_view key);
std::optional<Date> optMilliseconds(const JsonValue& object, std::string_view key);

// "2026-12-17T02:11:44Z" (fraction dropped, rounding toward minus infinity).
std::string iso8601(Date date);
// "YYYY-MM-DDTHH:MM:SS" followed by "Z" or an offset "+HH:MM" / "-HH:MM"
// (an offset is taken off: "2025-03-04T09:05:00+01:00" is 08:05 UTC). Nothing
// for any other form (a fraction, a missing zone, a lower-case letter) and for
// an instant outside the years 1 to 9999 in UTC, which could not be written back.
std::optional<Date> parseIso8601(std::string_view text);
JsonValue toIso8601(Date date);
Date fromIso8601(const JsonValue& value, std::string_view key = "date");
Date iso(const JsonValue& object, std::string_view key);
std::optional<Date> optIso(const JsonValue& object, std::string_view key);

// Whole milliseconds since 1970, rounded toward minus infinity.
long long wholeMilliseconds(Date date);

}  // namespace DateCoding

// The current wall-clock time. Only the bridge and the platform layer call it;
// everything else takes "now" as a parameter.
Date currentDate();

}  // namespace vantrel
