#pragma once
// The call in progress, as the call detector settles on it. Meeting records
// compare their bundle id with the in-person marker below.
#include <optional>
#include <string>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Platform/Date.hpp"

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
};

}  // namespace vantrel
