/*
 * Pins the names and property maps that the UsageEvent makers produce, and the JSON scalars that
 * UsageValue reads and writes. Text reaches an event through one word rule, which puts "other" in
 * place of whatever does not fit; the rule is checked by itself, through the makers and through
 * the JSON decoder. The larger tests are tables of inputs and expected results, so a new case is
 * one more row.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/UsageCounts/UsageEvent.hpp"

namespace vantrel {
namespace {

using Value = UsageValue;

TEST(UsageEventTest, TheWordRule) {
  const std::string forty(40, 'a');
  struct Case {
    std::string text;
    std::string word;
  };
  // A word is kept whole or replaced whole, never shortened: 40 characters pass and 41 become
  // "other". Empty text, spaces, slashes, colons, control characters and non-ASCII letters fail
  // too. The NUL case gives its length of 5 because a plain literal would end at "nul", which
  // would pass.
  const std::vector<Case> cases = {
      {forty, forty},
      {forty + "b", "other"},
      {"", "other"},
      {"Settings.Add-ons_2,X", "Settings.Add-ons_2,X"},
      {"two words", "other"},
      {"a/b", "other"},
      {"a:b", "other"},
      {"caf\u00e9", "other"},
      {"\U0001F600", "other"},
      {"tab\t", "other"},
      {std::string("nul\0x", 5), "other"},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageEvent::word(c.text), c.word) << c.text;
}

TEST(UsageEventTest, MakersWriteTheirProperties) {
  struct Case {
    UsageEvent event;
    std::string name;
    std::map<std::string, Value> properties;
  };
  // Durations below zero are raised to 0 (-3 and -9 seconds, -1 minutes), but counts and positions
  // go through unchanged, as -2 and -1 show. A missing seconds_before leaves the key out instead
  // of writing a zero. "Meeting notes" and the file path break the word rule, so only "other"
  // reaches the event.
  const std::vector<Case> cases = {
      {UsageEvent::appOpened(), "app_opened", {}},
      {UsageEvent::agentsDeclined(), "agents_declined", {}},
      {UsageEvent::countsStarted(UsageEvent::Origin::question), "counts_started", {{"from", Value::word("question")}}},
      {UsageEvent::dayActive(-2, 3, true, false, true), "day_active",
       {{"widgets_on", Value::integer(-2)}, {"agents_connected", Value::integer(3)},
        {"dictation_on", Value::boolean(true)}, {"call_notes_on", Value::boolean(false)},
        {"crash_reports_on", Value::boolean(true)}}},
      {UsageEvent::setupStep(OnboardingPlan::Step::agents, -1, std::nullopt), "setup_step",
       {{"step", Value::word("agents")}, {"position", Value::integer(-1)}}},
      {UsageEvent::setupStep(OnboardingPlan::Step::finish, 5, -3), "setup_step",
       {{"step", Value::word("finish")}, {"position", Value::integer(5)}, {"seconds_before", Value::integer(0)}}},
      {UsageEvent::setupEnded(UsageEvent::SetupEnd::skipped, OnboardingPlan::Step::features, -9), "setup_ended",
       {{"how", Value::word("skipped")}, {"step", Value::word("features")}, {"seconds", Value::integer(0)}}},
      {UsageEvent::agentConnection(AgentKind::claudeCode, true, false), "agent_connection",
       {{"agent", Value::word("claude-code")}, {"connected", Value::boolean(true)}, {"in_setup", Value::boolean(false)}}},
      {UsageEvent::agentSession(AgentKind::cursor), "agent_session", {{"agent", Value::word("cursor")}}},
      {UsageEvent::approval(AgentKind::codex, UsageEvent::Answer::always, true), "approval",
       {{"agent", Value::word("codex")}, {"answer", Value::word("always")}, {"risky", Value::boolean(true)}}},
      {UsageEvent::questionAnswered(AgentKind::unknown), "question_answered", {{"agent", Value::word("unknown")}}},
      {UsageEvent::used(UsageEvent::Feature::askedAQuestion), "feature_used",
       {{"feature", Value::word("asked_a_question")}}},
      {UsageEvent::callEnded(-1, UsageEvent::NotesWritten::mac, true), "call_ended",
       {{"minutes", Value::integer(0)}, {"notes", Value::word("mac")}, {"in_person", Value::boolean(true)}}},
      {UsageEvent::widgetSwitched("next-call", false), "widget_switched",
       {{"widget", Value::word("next-call")}, {"on", Value::boolean(false)}}},
      {UsageEvent::settingsOpened("Meeting notes"), "settings_opened", {{"page", Value::word("other")}}},
      {UsageEvent::problemSeen("/Users/kim/secret.txt"), "problem_seen", {{"problem", Value::word("other")}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.event.name, c.name);
    EXPECT_EQ(c.event.properties, c.properties) << c.name;
  }
  const UsageEvent dictation = UsageEvent::used(UsageEvent::Feature::dictation);
  EXPECT_EQ(dictation.name, "feature_used");
  EXPECT_EQ(dictation.properties, (std::map<std::string, UsageValue>{{"feature", Value::word("dictation")}}));
  // Both events are named "feature_used", so they can differ only if equality also compares the
  // properties.
  EXPECT_NE(UsageEvent::used(UsageEvent::Feature::dictation), UsageEvent::used(UsageEvent::Feature::quickPrompt));
}

TEST(UsageEventTest, RawValuesReadBack) {
  // The round trip runs over the full list, so a value whose text does not map back to it fails
  // here.
  for (const auto feature : UsageEvent::allFeatures) {
    EXPECT_EQ(UsageEvent::featureFromRawValue(UsageEvent::rawValue(feature)), feature);
  }
  for (const auto origin : UsageEvent::allOrigins) {
    EXPECT_EQ(UsageEvent::originFromRawValue(UsageEvent::rawValue(origin)), origin);
  }
  // Unknown text gives nullopt instead of a fallback value.
  EXPECT_EQ(UsageEvent::featureFromRawValue("clipboardOpened"), std::nullopt);
  EXPECT_EQ(UsageEvent::notesWrittenFromRawValue("online"), UsageEvent::NotesWritten::online);
}

TEST(UsageValueTest, DecodesBooleanThenIntegerThenWord) {
  EXPECT_EQ(Value::fromJson(Json::parse("true")), Value::boolean(true));
  EXPECT_EQ(Value::fromJson(Json::parse("7")), Value::integer(7));
  EXPECT_EQ(Value::fromJson(Json::parse("-7")), Value::integer(-7));
  // Decoding applies the word rule as well, so stored text with a space comes back as "other".
  EXPECT_EQ(Value::fromJson(Json::parse("\"a b\"")), Value::word("other"));
  EXPECT_EQ(Value::fromJson(Json::parse("\"mac\"")), Value::word("mac"));
  // A fraction is refused, not rounded, and 18446744073709551615 is 2^64 - 1, too large for a
  // signed 64-bit integer.
  for (const std::string_view bad : {"null", "7.5", "[]", "{}", "18446744073709551615"}) {
    EXPECT_THROW(Value::fromJson(Json::parse(bad)), DecodingError) << bad;
  }
  // Values are written as bare scalars with no type tag, so the reader has only the JSON type to
  // tell them apart.
  EXPECT_EQ(Json::write(Value::integer(7).toJson()), "7");
  EXPECT_EQ(Json::write(Value::boolean(false).toJson()), "false");
  EXPECT_EQ(Json::write(Value::word("x").toJson()), "\"x\"");
}

}  // namespace
}  // namespace vantrel
