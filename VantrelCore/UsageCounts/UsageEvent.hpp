#pragma once
// The catalogue of opt-in usage counts. Each countable thing is a UsageEvent:
// a snake_case name and properties whose values are booleans, integers or
// words. Events exist only through the makers below, so the catalogue is
// closed; every text a caller passes goes through the word rule, so no event
// carries text as the person typed it.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Agents/AgentEvent.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Shell/Records/OnboardingPlan.hpp"

namespace vantrel {

// One property value: coded as a single JSON value (a boolean, an integer or
// a string), never as an object.
struct UsageValue {
  std::variant<bool, std::int64_t, std::string> value;

  static UsageValue boolean(bool b) { return {b}; }
  static UsageValue integer(std::int64_t i) { return {i}; }
  // The text as it is; callers pass words that passed the word rule.
  static UsageValue word(std::string w) { return {std::move(w)}; }

  JsonValue toJson() const;
  // A JSON boolean, then an integer, then a string (through the word rule);
  // anything else throws DecodingError.
  static UsageValue fromJson(const JsonValue& json, std::string_view key = "value");

  bool operator==(const UsageValue&) const = default;
};

struct UsageEvent {
  std::string name{};
  std::map<std::string, UsageValue> properties{};

  bool operator==(const UsageEvent&) const = default;

  // Where usage counts were switched on.
  enum class Origin { setup, question, settings };
  static constexpr std::array<Origin, 3> allOrigins = {Origin::setup, Origin::question, Origin::settings};
  // How first steps ended.
  enum class SetupEnd { done, skipped };
  // The person's answer to a permission request.
  enum class Answer { allow, deny, always };
  enum class Feature {
    clipboardOpened, clipboardPasted, shelfDropped, dictation, askedAQuestion, quickPrompt, outputSwitched,
    meetingJoined, terminalJump, callNotesOpened
  };
  static constexpr std::array<Feature, 10> allFeatures = {
      Feature::clipboardOpened, Feature::clipboardPasted, Feature::shelfDropped,  Feature::dictation,
      Feature::askedAQuestion,  Feature::quickPrompt,     Feature::outputSwitched, Feature::meetingJoined,
      Feature::terminalJump,    Feature::callNotesOpened};
  // How a call's notes were written.
  enum class NotesWritten { online, mac, later, none };

  static std::string_view rawValue(Origin origin);
  static std::string_view rawValue(SetupEnd end);
  static std::string_view rawValue(Answer answer);
  static std::string_view rawValue(Feature feature);  // snake_case ("clipboard_opened")
  static std::string_view rawValue(NotesWritten notes);
  static std::optional<Origin> originFromRawValue(std::string_view raw);
  static std::optional<SetupEnd> setupEndFromRawValue(std::string_view raw);
  static std::optional<Answer> answerFromRawValue(std::string_view raw);
  static std::optional<Feature> featureFromRawValue(std::string_view raw);
  static std::optional<NotesWritten> notesWrittenFromRawValue(std::string_view raw);

  // The longest word, in characters.
  static constexpr std::size_t wordLimit = 40;
  // The word rule: the text unchanged when it is 1 to 40 characters of
  // a-z, A-Z, 0-9, "_", ".", "," and "-"; else "other".
  static std::string word(std::string_view text);

  // The catalogue. Integers marked "not below 0" are written as 0 when negative.
  static const UsageEvent& appOpened();       // "app_opened"
  static const UsageEvent& agentsDeclined();  // "agents_declined"
  static UsageEvent countsStarted(Origin from);
  // widgets_on and agents_connected unchanged.
  static UsageEvent dayActive(std::int64_t widgetsOn, std::int64_t agentsConnected, bool dictationOn, bool callNotesOn,
                              bool crashReportsOn);
  // position unchanged; seconds_before not below 0, only when given.
  static UsageEvent setupStep(OnboardingPlan::Step step, std::int64_t position,
                              std::optional<std::int64_t> secondsBefore);
  // seconds not below 0.
  static UsageEvent setupEnded(SetupEnd how, OnboardingPlan::Step at, std::int64_t seconds);
  static UsageEvent agentConnection(AgentKind agent, bool connected, bool inSetup);
  static UsageEvent agentSession(AgentKind agent);
  static UsageEvent approval(AgentKind agent, Answer answer, bool risky);
  static UsageEvent questionAnswered(AgentKind agent);
  static UsageEvent used(Feature feature);
  // minutes not below 0.
  static UsageEvent callEnded(std::int64_t minutes, NotesWritten notes, bool inPerson);
  // The widget, page and problem texts pass the word rule.
  static UsageEvent widgetSwitched(std::string_view widget, bool on);
  static UsageEvent settingsOpened(std::string_view page);
  static UsageEvent problemSeen(std::string_view problem);

 private:
  UsageEvent(std::string name, std::map<std::string, UsageValue> properties)
      : name(std::move(name)), properties(std::move(properties)) {}
  friend struct UsageRecord;
};

}  // namespace vantrel
