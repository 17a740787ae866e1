#include "VantrelCore/UsageCounts/UsageEvent.hpp"

#include <algorithm>


namespace vantrel {

JsonValue UsageValue::toJson() const {
  return std::visit([](const auto& v) { return JsonValue(v); }, value);
}

UsageValue UsageValue::fromJson(const JsonValue& json, std::string_view key) {
  if (json.is_boolean()) return boolean(json.get<bool>());
  if (json.is_number()) {
    try {
      return integer(Json::asInt64(json, key));
    } catch (const DecodingError&) {
      // Not an integer in range: the last attempt, a string, fails below.
    }
  }
  return word(UsageEvent::word(Json::asString(json, key)));
}

namespace {

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == ',' || c == '-';
}

std::int64_t notBelowZero(std::int64_t value) { return value < 0 ? 0 : value; }

UsageValue wordValue(std::string_view raw) { return UsageValue::word(std::string(raw)); }

template <class E, std::size_t N>
std::optional<E> fromRaw(std::string_view raw, const std::array<E, N>& all, std::string_view (*name)(E)) {
  for (const E e : all) {
    if (name(e) == raw) return e;
  }
  return std::nullopt;
}

}  // namespace

std::string UsageEvent::word(std::string_view text) {
  if (text.empty()) return "other";
  if (!std::all_of(text.begin(), text.end(), isWordCharacter)) return "other";
  // Every allowed character is one byte and one character: here the byte
  // count is the character count.
  if (text.size() > wordLimit) return "other";
  return std::string(text);
}

std::string_view UsageEvent::rawValue(Origin origin) {
  switch (origin) {
    case Origin::setup: return "setup";
    case Origin::question: return "question";
    case Origin::settings: return "settings";
  }
  return "setup";
}

std::string_view UsageEvent::rawValue(SetupEnd end) { return end == SetupEnd::done ? "done" : "skipped"; }

std::string_view UsageEvent::rawValue(Answer answer) {
  switch (answer) {
    case Answer::allow: return "allow";
    case Answer::deny: return "deny";
    case Answer::always: return "always";
  }
  return "allow";
}

std::string_view UsageEvent::rawValue(Feature feature) {
  switch (feature) {
    case Feature::clipboardOpened: return "clipboard_opened";
    case Feature::clipboardPasted: return "clipboard_pasted";
    case Feature::shelfDropped: return "shelf_dropped";
    case Feature::dictation: return "dictation";
    case Feature::askedAQuestion: return "asked_a_question";
    case Feature::quickPrompt: return "quick_prompt";
    case Feature::outputSwitched: return "output_switched";
    case Feature::meetingJoined: return "meeting_joined";
    case Feature::terminalJump: return "terminal_jump";
    case Feature::callNotesOpened: return "call_notes_opened";
  }
  return "dictation";
}

std::string_view UsageEvent::rawValue(NotesWritten notes) {
  switch (notes) {
    case NotesWritten::online: return "online";
    case NotesWritten::mac: return "mac";
    case NotesWritten::later: return "later";
    case NotesWritten::none: return "none";
  }
  return "none";
}

std::optional<UsageEvent::Origin> UsageEvent::originFromRawValue(std::string_view raw) {
  return fromRaw<Origin>(raw, allOrigins, rawValue);
}
std::optional<UsageEvent::SetupEnd> UsageEvent::setupEndFromRawValue(std::string_view raw) {
  return fromRaw<SetupEnd>(raw, std::array{SetupEnd::done, SetupEnd::skipped}, rawValue);
}
std::optional<UsageEvent::Answer> UsageEvent::answerFromRawValue(std::string_view raw) {
  return fromRaw<Answer>(raw, std::array{Answer::allow, Answer::deny, Answer::always}, rawValue);
}
std::optional<UsageEvent::Feature> UsageEvent::featureFromRawValue(std::string_view raw) {
  return fromRaw<Feature>(raw, allFeatures, rawValue);
}
std::optional<UsageEvent::NotesWritten> UsageEvent::notesWrittenFromRawValue(std::string_view raw) {
  return fromRaw<NotesWritten>(
      raw, std::array{NotesWritten::online, NotesWritten::mac, NotesWritten::later, NotesWritten::none}, rawValue);
}

const UsageEvent& UsageEvent::appOpened() {
  static const UsageEvent event("app_opened", {});
  return event;
}

const UsageEvent& UsageEvent::agentsDeclined() {
  static const UsageEvent event("agents_declined", {});
  return event;
}

UsageEvent UsageEvent::countsStarted(Origin from) { return {"counts_started", {{"from", wordValue(rawValue(from))}}}; }

UsageEvent UsageEvent::dayActive(std::int64_t widgetsOn, std::int64_t agentsConnected, bool dictationOn,
                                 bool callNotesOn, bool crashReportsOn) {
  return {"day_active",
          {{"widgets_on", UsageValue::integer(widgetsOn)},
           {"agents_connected", UsageValue::integer(agentsConnected)},
           {"dictation_on", UsageValue::boolean(dictationOn)},
           {"call_notes_on", UsageValue::boolean(callNotesOn)},
           {"crash_reports_on", UsageValue::boolean(crashReportsOn)}}};
}

UsageEvent UsageEvent::setupStep(OnboardingPlan::Step step, std::int64_t position,
                                 std::optional<std::int64_t> secondsBefore) {
  UsageEvent event{"setup_step",
                   {{"step", wordValue(OnboardingPlan::rawValue(step))}, {"position", UsageValue::integer(position)}}};
  if (secondsBefore) event.properties.emplace("seconds_before", UsageValue::integer(notBelowZero(*secondsBefore)));
  return event;
}

UsageEvent UsageEvent::setupEnded(SetupEnd how, OnboardingPlan::Step at, std::int64_t seconds) {
  return {"setup_ended",
          {{"how", wordValue(rawValue(how))},
           {"step", wordValue(OnboardingPlan::rawValue(at))},
           {"seconds", UsageValue::integer(notBelowZero(seconds))}}};
}

UsageEvent UsageEvent::agentConnection(AgentKind agent, bool connected, bool inSetup) {
  return {"agent_connection",
          {{"agent", wordValue(AgentKinds::rawValue(agent))},
           {"connected", UsageValue::boolean(connected)},
           {"in_setup", UsageValue::boolean(inSetup)}}};
}

UsageEvent UsageEvent::agentSession(AgentKind agent) {
  return {"agent_session", {{"agent", wordValue(AgentKinds::rawValue(agent))}}};
}

UsageEvent UsageEvent::approval(AgentKind agent, Answer answer, bool risky) {
  return {"approval",
          {{"agent", wordValue(AgentKinds::rawValue(agent))},
           {"answer", wordValue(rawValue(answer))},
           {"risky", UsageValue::boolean(risky)}}};
}

UsageEvent UsageEvent::questionAnswered(AgentKind agent) {
  return {"question_answered", {{"agent", wordValue(AgentKinds::rawValue(agent))}}};
}

UsageEvent UsageEvent::used(Feature feature) { return {"feature_used", {{"feature", wordValue(rawValue(feature))}}}; }

UsageEvent UsageEvent::callEnded(std::int64_t minutes, NotesWritten notes, bool inPerson) {
  return {"call_ended",
          {{"minutes", UsageValue::integer(notBelowZero(minutes))},
           {"notes", wordValue(rawValue(notes))},
           {"in_person", UsageValue::boolean(inPerson)}}};
}

UsageEvent UsageEvent::widgetSwitched(std::string_view widget, bool on) {
  return {"widget_switched", {{"widget", UsageValue::word(word(widget))}, {"on", UsageValue::boolean(on)}}};
}

UsageEvent UsageEvent::settingsOpened(std::string_view page) {
  return {"settings_opened", {{"page", UsageValue::word(word(page))}}};
}

UsageEvent UsageEvent::problemSeen(std::string_view problem) {
  return {"problem_seen", {{"problem", UsageValue::word(word(problem))}}};
}

}  // namespace vantrel
