// Where a meeting's notes are written, and the online notes setting.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/Records/CloudNotes.hpp"

namespace vantrel {
namespace {

using Reason = CloudNotesRoute::Reason;

// Builds the expected route for notes that stay on the Mac. The cases compare whole routes, so a
// right place with a wrong reason still fails.
CloudNotesRoute mac(Reason reason) { return {CloudNotesRoute::Mac{reason}}; }
const CloudNotesRoute kOnline{CloudNotesRoute::Online{}};

// Conditions that pass every check. Each case below starts from these and changes only what it
// names, so the change alone explains the result. The setting is left unset on purpose, because
// unset has to behave like on.
CloudNotesConditions good() {
  return {.hiddenSwitch = true, .setting = std::nullopt, .hasServer = true, .online = true, .words = 500,
          .promptSize = 10000};
}

// Several cases break more than one condition at once, which pins the order of the checks: hidden
// switch, then setting, then server, word count and connection. With 5 words and no connection the
// answer is tooShort, so such a meeting does not wait to be online.
TEST(CloudNotesRoute, TheFirstFailingTestWins) {
  struct Case {
    const char* name;
    CloudNotesConditions conditions;
    CloudNotesRoute route;
  };
  // Calls good() anew each time, so no case sees another's changes. The generic parameter lets
  // every case pass its own lambda.
  const auto with = [](auto change) {
    CloudNotesConditions conditions = good();
    change(conditions);
    return conditions;
  };
  const std::vector<Case> cases{
      {"all good, setting never set", good(), kOnline},
      {"setting on", with([](auto& c) { c.setting = true; }), kOnline},
      {"setting off beats everything after it",
       with([](auto& c) { c.setting = false, c.hasServer = false, c.words = 0, c.online = false; }),
       mac(Reason::settingOff)},
      {"hidden switch beats the setting", with([](auto& c) { c.hiddenSwitch = false, c.setting = false; }),
       mac(Reason::hiddenSwitchOff)},
      {"no server", with([](auto& c) { c.hasServer = false; }), mac(Reason::noServer)},
      {"19 words", with([](auto& c) { c.words = 19; }), mac(Reason::tooShort)},
      {"20 words", with([](auto& c) { c.words = 20; }), kOnline},
      {"negative words", with([](auto& c) { c.words = -5; }), mac(Reason::tooShort)},
      {"too short while offline", with([](auto& c) { c.words = 5, c.online = false; }), mac(Reason::tooShort)},
      {"390000 units", with([](auto& c) { c.promptSize = 390000; }), kOnline},
      {"390001 units", with([](auto& c) { c.promptSize = 390001; }), mac(Reason::tooLong)},
      {"offline", with([](auto& c) { c.online = false; }), mac(Reason::offline)},
  };
  // The trace puts the case name into the failure message, since EXPECT_EQ lets the loop go on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CloudNotesRoute::decide(c.conditions), c.route);
  }
}

TEST(CloudNotesRoute, OnlyBeingOfflineWaitsForOnline) {
  EXPECT_TRUE(mac(Reason::offline).waitsForOnline());
  EXPECT_FALSE(kOnline.waitsForOnline());
  // The reasons are listed by hand, so a new Reason is not checked until it is added here.
  for (const Reason reason :
       {Reason::hiddenSwitchOff, Reason::settingOff, Reason::noServer, Reason::tooShort, Reason::tooLong})
    EXPECT_FALSE(mac(reason).waitsForOnline());
  EXPECT_EQ(CloudNotesRoute::logName(Reason::settingOff), "switched off in Settings");
  EXPECT_EQ(CloudNotesRoute::logName(Reason::tooShort), "too little said");
}

TEST(CloudNotesSetting, StoredValueAndTexts) {
  // Matches the first routing case: a setting nobody has touched counts as on.
  EXPECT_TRUE(CloudNotesSetting::isOn(std::nullopt));
  EXPECT_TRUE(CloudNotesSetting::isOn(true));
  EXPECT_FALSE(CloudNotesSetting::isOn(false));
  EXPECT_EQ(CloudNotesSetting::title(), "Write notes online");
  EXPECT_EQ(CloudNotesSetting::subtitle(), CloudNotesSetting::subtitle(false));
  EXPECT_NE(CloudNotesSetting::subtitle(false).find("Google's Gemini"), std::string::npos);
  EXPECT_TRUE(CloudNotesSetting::subtitle(true).starts_with(
      "When a meeting ends, its transcript goes through Vantrel's server to OpenAI's GPT, run by Microsoft Azure"));
}

}  // namespace
}  // namespace vantrel
