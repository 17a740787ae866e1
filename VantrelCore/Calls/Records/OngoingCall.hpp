#pragma once
// The call in progress, as the call detector settles on it. Meeting records
// compare their bundle id with the in-person marker below.
#include <optional>
#include <string>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

struct OngoingCall {
  // The pseudo bundle id of a meeting in the room, where no app holds a call.
  static constexpr const char* inPersonBundleID = "com.vantrel.in-person";

  std::string bundleID{};
  std::string appName{};
  Date startedAt = 0;
  std::optional<MeetingLink::Provider> site{};
  bool byHand = false;

  bool operator==(const OngoingCall&) const = default;

  // The call of a meeting in the room that began at `at`. Not started by hand
  // as a field, though `isByHand` holds for it.
  static OngoingCall inPerson(Date at) {
    return OngoingCall{.bundleID = inPersonBundleID, .appName = "In person", .startedAt = at};
  }

  bool isInPerson() const { return bundleID == inPersonBundleID; }
  // An in-person meeting always counts as started by the person.
  bool isByHand() const { return byHand || isInPerson(); }

  // The time from the start to `at` for the live display: "0:00", "4:07",
  // "59:59", then "1h00", "12h05"; a time before the start shows as 0:00.
  std::string elapsedLabel(Date at) const;
  // The same in a shorter form for tight places: "0s", "45s", "1m", "59m",
  // then as elapsedLabel.
  std::string shortElapsedLabel(Date at) const;

  // Keys in the order bundleID, appName, startedAt, site, byHand; the date in
  // the caller's coding. "site" is left out when absent; "byHand" is always
  // written and reads false when missing. A missing required key, a wrong
  // type or a "site" naming no provider throws DecodingError naming the key.
  OrderedJsonValue toJson(const Json::Choices& choices) const;
  static OngoingCall fromJson(const JsonValue& json, const Json::Choices& choices);
};

}  // namespace vantrel
