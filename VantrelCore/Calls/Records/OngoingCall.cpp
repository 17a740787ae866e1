/*
 * Formats how long a call has run and codes the call as JSON. Both labels cut the elapsed time to
 * whole seconds first and share one form from the first hour on, differing below it.
 */
#include "VantrelCore/Calls/Records/OngoingCall.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

namespace {

// The site is written and read through the provider table of MeetingLink, so changing a raw name
// there changes this format too.
constexpr auto kSite = Json::rawValues<MeetingLink::Provider>("Provider", rawValue, MeetingLink::providerFrom);

constexpr auto kFields = Json::orderedFields(
    Json::required("bundleID", &OngoingCall::bundleID), Json::required("appName", &OngoingCall::appName),
    Json::required("startedAt", &OngoingCall::startedAt, Json::datesAsChosen),
    Json::optional("site", &OngoingCall::site, kSite), Json::defaulted("byHand", &OngoingCall::byHand));

// Whole seconds from the start, cut toward zero; a time that is not a number
// counts as 0 and one beyond the range as its limit.
long long elapsedSeconds(Date startedAt, Date at) { return Numbers::saturating<long long>(at - startedAt); }

// 43500 seconds are 12 hours with 300 left over, giving "12h05". Hours do not roll over into days.
std::string hoursLabel(long long seconds) {
  return std::to_string(seconds / 3600) + "h" + Numbers::zeroPadded(seconds % 3600 / 60, 2);
}

}  // namespace

std::string OngoingCall::elapsedLabel(Date at) const {
  // Without the clamp, a time before the start would put minus signs into the minutes and seconds.
  const long long seconds = std::max(0LL, elapsedSeconds(startedAt, at));
  if (seconds >= 3600) return hoursLabel(seconds);
  return std::to_string(seconds / 60) + ":" + Numbers::zeroPadded(seconds % 60, 2);
}

std::string OngoingCall::shortElapsedLabel(Date at) const {
  const long long seconds = elapsedSeconds(startedAt, at);
  if (seconds < 0) return "0s";
  if (seconds < 60) return std::to_string(seconds) + "s";
  // Minutes are cut, not rounded: 3599 seconds show as "59m".
  if (seconds < 3600) return std::to_string(seconds / 60) + "m";
  return hoursLabel(seconds);
}

OrderedJsonValue OngoingCall::toJson(const Json::Choices& choices) const { return Json::encode(*this, kFields, choices); }

OngoingCall OngoingCall::fromJson(const JsonValue& json, const Json::Choices& choices) {
  return Json::decode(json, kFields, choices);
}

}  // namespace vantrel
