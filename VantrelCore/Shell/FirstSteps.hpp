#pragma once
// The first-steps checklist: a few things to try in the first fourteen days
// after the host app starts it. This record notes each step as the person
// does it and says which steps to list and whether the checklist shows; the
// host app stores it as JSON and draws it.
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

// The raw value is the case name; coded in JSON as it.
enum class FirstStep { copyTwice, dropFile, dictate, joinMeeting };

namespace FirstStepKinds {
inline constexpr std::array<FirstStep, 4> all = {FirstStep::copyTwice, FirstStep::dropFile, FirstStep::dictate,
                                                 FirstStep::joinMeeting};
inline constexpr int copiesNeeded = 2;  // copies that complete copyTwice
std::string_view rawValue(FirstStep step);
std::optional<FirstStep> fromRawValue(std::string_view raw);
}  // namespace FirstStepKinds

struct FirstSteps {
  static constexpr double lastsFor = 1209600;  // seconds after startedAt that the checklist shows

  std::optional<Date> startedAt{};  // absent until the host app starts the checklist
  std::set<FirstStep> done{};
  int copies = 0;  // copies counted towards copyTwice
  bool hidden = false;  // the person closed the checklist

  // Notes a step the person did; true when the record changed and should be
  // saved. Nothing changes before the start, once hidden, or for a step
  // already done; copyTwice counts copies until the second.
  bool note(FirstStep step);
  // The steps of `available` in declared order, done ones included (shown ticked).
  std::vector<FirstStep> steps(const std::set<FirstStep>& available) const;
  // Started, not hidden, within lastsFor of the start (a now before the start
  // counts as inside), and some listed step not yet done.
  bool isShowing(const std::set<FirstStep>& available, Date now) const;

  // Keys "startedAt" (left out when absent; dates as the caller chooses),
  // "done" (raw values), "copies", "hidden". Decoding needs "done", "copies"
  // and "hidden" and throws DecodingError without them or on a wrong value.
  JsonValue toJson(const Json::Choices& choices) const;
  static FirstSteps fromJson(const JsonValue& json, const Json::Choices& choices);

  bool operator==(const FirstSteps&) const = default;
};

}  // namespace vantrel
