/*
 * Keeps the progress of the checklist and converts it to and from JSON. Progress goes in through
 * note, while steps and isShowing work out what to draw from the record and the caller's set of
 * available steps, without changing either. FirstStepKinds::all fixes the order for listing, for
 * the stored array and for the search by raw value.
 */
#include "VantrelCore/Shell/FirstSteps.hpp"

#include <algorithm>
#include <limits>

namespace vantrel {

namespace FirstStepKinds {

// These strings are what the JSON holds, so a changed one no longer matches records saved before.
std::string_view rawValue(FirstStep step) {
  switch (step) {
    case FirstStep::copyTwice: return "copyTwice";
    case FirstStep::dropFile: return "dropFile";
    case FirstStep::dictate: return "dictate";
    case FirstStep::joinMeeting: return "joinMeeting";
  }
  return "copyTwice";
}

// Searches through rawValue, so the two directions cannot disagree. A step missing from all would
// be written by neither toJson nor found here.
std::optional<FirstStep> fromRawValue(std::string_view raw) {
  for (const FirstStep step : all) {
    if (rawValue(step) == raw) return step;
  }
  return std::nullopt;
}

}  // namespace FirstStepKinds

bool FirstSteps::note(FirstStep step) {
  if (!startedAt || hidden || done.contains(step)) return false;
  if (step == FirstStep::copyTwice) {
    // Saturated: a stored count at the integer limit never overflows.
    if (copies < std::numeric_limits<int>::max()) ++copies;
    // The first copy takes the count from 0 to 1 and returns here: changed, but not done. The
    // second reaches 2 and goes on to the insert.
    if (copies < FirstStepKinds::copiesNeeded) return true;
  }
  done.insert(step);
  return true;
}

std::vector<FirstStep> FirstSteps::steps(const std::set<FirstStep>& available) const {
  std::vector<FirstStep> out;
  for (const FirstStep step : FirstStepKinds::all) {
    if (available.contains(step)) out.push_back(step);
  }
  return out;
}

bool FirstSteps::isShowing(const std::set<FirstStep>& available, Date now) const {
  if (!startedAt || hidden) return false;
  // At exactly lastsFor seconds the checklist is already over.
  if (!(now - *startedAt < lastsFor)) return false;
  const auto listed = steps(available);
  // With no available steps this is false, so an empty checklist does not show.
  return std::any_of(listed.begin(), listed.end(), [&](FirstStep step) { return !done.contains(step); });
}

namespace {

constexpr auto kStepCoder = Json::rawValues<FirstStep>("FirstStep", FirstStepKinds::rawValue,
                                                       FirstStepKinds::fromRawValue);

}  // namespace

JsonValue FirstSteps::toJson(const Json::Choices& choices) const {
  JsonValue out = JsonValue::object();
  if (startedAt) out["startedAt"] = Json::datesAsChosen.encode(*startedAt, choices);
  JsonValue steps = JsonValue::array();
  for (const FirstStep step : FirstStepKinds::all) {
    if (done.contains(step)) steps.push_back(std::string(FirstStepKinds::rawValue(step)));
  }
  out["done"] = std::move(steps);
  out["copies"] = copies;
  out["hidden"] = hidden;
  return out;
}

FirstSteps FirstSteps::fromJson(const JsonValue& json, const Json::Choices& choices) {
  const JsonValue& object = Json::requireObject(json);
  FirstSteps out;
  if (const JsonValue* started = Json::member(object, "startedAt")) {
    out.startedAt = Json::datesAsChosen.decode(*started, "startedAt", choices);
  }
  for (const JsonValue& step : Json::requireArray(Json::required(object, "done"), "done")) {
    // A step stored twice ends up in the set once.
    out.done.insert(kStepCoder.decode(step, "done", choices));
  }
  out.copies = Json::int32(object, "copies");
  out.hidden = Json::boolean(object, "hidden");
  return out;
}

}  // namespace vantrel
