/*
 * Checks how add-ons are set up and what they need from macOS: the one-time seeding of their
 * switches, the check of their permissions, the room for the plus button, and the tables and texts
 * around permissions. Seeding runs against an in-memory store whose whole content is compared
 * afterwards. The access check takes a callback that gives the state of a permission, so the tests
 * supply made-up states and can see which ones are asked for.
 */
#include <gtest/gtest.h>

#include <map>

#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Shell/AddOn.hpp"
#include "VantrelCore/Shell/PermissionKind.hpp"

namespace vantrel {
namespace {

// A stored switch counts as a sign of earlier use even when its value is false, as the row "one
// switch off" shows.
const std::vector<std::string> kSwitches = {"addOn.shelf", "addOn.clipboard", "addOn.dictation"};
const std::vector<std::string> kMarkers = {"app.lastLaunch", "window.frame"};
// Dictation is left out on purpose: a fresh store must end up with two switches on and no entry at
// all for the third.
const std::vector<std::string> kBaseOn = {"addOn.shelf", "addOn.clipboard"};

// The two setup keys are neighbouring strings, so swapping them would still compile. They are not
// treated alike: a stored "setup.started" of 0 makes the install an existing one, while a
// "setup.finished" of false leaves it fresh.
AddOnSeed::Decision seed(Defaults& store, const std::vector<std::string>& baseOn = kBaseOn) {
  return AddOnSeed::run(store, kSwitches, "setup.finished", "setup.started", kMarkers, baseOn);
}

TEST(AddOnSeedTest, SeedsFreshAndExistingStoresOnce) {
  struct Case {
    std::string name;
    std::map<std::string, JsonValue> before;
    std::vector<std::string> baseOn;
    AddOnSeed::Decision decision;
    std::map<std::string, JsonValue> after;
  };
  using D = AddOnSeed::Decision;
  // For an existing install the only key added is the sentinel, so switches the person already
  // chose stay as they were and unset ones stay unset. The sentinel itself counts by presence:
  // stored as false it still gives alreadyRan, and it is not rewritten to true.
  const std::vector<Case> cases = {
      {"fresh", {}, kBaseOn, D::freshInstall,
       {{"addOn.shelf", true}, {"addOn.clipboard", true}, {"addOns.seeded", true}}},
      {"fresh without base switches", {}, {}, D::freshInstall, {{"addOns.seeded", true}}},
      {"sentinel stored false", {{"addOns.seeded", false}}, kBaseOn, D::alreadyRan, {{"addOns.seeded", false}}},
      {"launch marker only", {{"window.frame", "x"}}, kBaseOn, D::existingInstall,
       {{"window.frame", "x"}, {"addOns.seeded", true}}},
      {"one switch off", {{"addOn.dictation", false}}, kBaseOn, D::existingInstall,
       {{"addOn.dictation", false}, {"addOns.seeded", true}}},
      {"setup started", {{"setup.started", 0}}, kBaseOn, D::existingInstall,
       {{"setup.started", 0}, {"addOns.seeded", true}}},
      // The finished flag counts by value, not by presence.
      {"setup finished false", {{"setup.finished", false}}, kBaseOn, D::freshInstall,
       {{"setup.finished", false}, {"addOn.shelf", true}, {"addOn.clipboard", true}, {"addOns.seeded", true}}},
      {"setup finished YES", {{"setup.finished", "YES"}}, kBaseOn, D::existingInstall,
       {{"setup.finished", "YES"}, {"addOns.seeded", true}}},
  };
  for (const auto& c : cases) {
    // Each case needs a new store, because a run leaves the sentinel behind and the next case
    // would then get alreadyRan.
    MemoryDefaults store;
    for (const auto& [key, value] : c.before) store.set(key, value);
    EXPECT_EQ(seed(store, c.baseOn), c.decision) << c.name;
    // Comparing the whole store catches a key written by mistake as well as one that is missing.
    EXPECT_EQ(store.all(), c.after) << c.name;
    // A second run finds the sentinel and writes nothing.
    EXPECT_EQ(seed(store, c.baseOn), D::alreadyRan) << c.name;
    EXPECT_EQ(store.all(), c.after) << c.name;
  }
}

using S = MacAccessState;

// The lambda holds its own copy of the table, so it stays usable after this function returns. A
// permission that is not in the table makes at() throw, which fails the test, so a table must list
// each permission the check asks about.
std::function<MacAccessState(MacAccess)> states(std::map<MacAccess, MacAccessState> table) {
  return [table](MacAccess access) { return table.at(access); };
}

TEST(AddOnAccessCheckTest, MissingPermissionsRemedyAndWords) {
  // Needs nothing: complete, no sentence, no button.
  for (const AddOn addOn : {AddOn::shelf, AddOn::clipboard, AddOn::codingAgents}) {
    // The callback throws when called, so the test also fails if the check asks for a state on
    // behalf of an add-on that needs no permission.
    const auto check = AddOnAccessCheck::check(addOn, [](MacAccess) -> MacAccessState { throw std::logic_error("asked"); });
    EXPECT_TRUE(check.isComplete());
    EXPECT_EQ(check.remedy, AddOnAccessCheck::Remedy::none);
    EXPECT_EQ(check.sentence(addOn), std::nullopt);
    EXPECT_EQ(check.buttonTitle(), std::nullopt);
  }

  // The allowed microphone drops out and the other two keep the order in which the add-on needs
  // them. Input Monitoring therefore comes first, and its notAllowed gives askAgain.
  const auto dictation = AddOnAccessCheck::check(
      AddOn::dictation, states({{MacAccess::microphone, S::allowed},
                                {MacAccess::inputMonitoring, S::notAllowed},
                                {MacAccess::accessibility, S::notAsked}}));
  EXPECT_EQ(dictation.missing, (std::vector{MacAccess::inputMonitoring, MacAccess::accessibility}));
  EXPECT_EQ(dictation.remedy, AddOnAccessCheck::Remedy::askAgain);
  EXPECT_EQ(dictation.sentence(AddOn::dictation), "Not working yet. Still to allow: Input Monitoring and Accessibility.");
  EXPECT_EQ(dictation.buttonTitle(), "Try again");

  // A permission that asks on first use does not count as missing, so only the microphone is left.
  // Since that one is restricted, the person can't grant it: the sentence points to the
  // administrator and there is no button.
  const auto meetings = AddOnAccessCheck::check(
      AddOn::meetingNotes, states({{MacAccess::microphone, S::restricted}, {MacAccess::systemAudio, S::asksOnFirstUse}}));
  EXPECT_EQ(meetings.missing, std::vector{MacAccess::microphone});
  EXPECT_EQ(meetings.remedy, AddOnAccessCheck::Remedy::none);
  EXPECT_EQ(meetings.sentence(AddOn::meetingNotes), "Turned off on this Mac by its administrator: Microphone.");
  EXPECT_EQ(meetings.buttonTitle(), std::nullopt);

  // The restricted permission comes last here, so it changes neither the remedy nor the opening of
  // the sentence. Three names are joined with a comma before "and", two names without one.
  const auto three = AddOnAccessCheck::check(
      AddOn::dictation, states({{MacAccess::microphone, S::notAllowed},
                                {MacAccess::inputMonitoring, S::notWorking},
                                {MacAccess::accessibility, S::restricted}}));
  EXPECT_EQ(three.remedy, AddOnAccessCheck::Remedy::openSystemSettings);  // a refused microphone
  EXPECT_EQ(three.sentence(AddOn::dictation),
            "Not working yet. Still to allow: Microphone, Input Monitoring, and Accessibility.");
  EXPECT_EQ(three.buttonTitle(), "Open System Settings");
}

// The remedy depends on the permission as well as on its state: notAllowed gives askAgain for
// Accessibility but openSystemSettings for the microphone.
TEST(AddOnAccessCheckTest, TheFirstMissingPermissionDecidesTheRemedy) {
  struct Case {
    MacAccess first;
    MacAccessState state;
    AddOnAccessCheck::Remedy remedy;
  };
  using R = AddOnAccessCheck::Remedy;
  const std::vector<Case> cases = {
      {MacAccess::accessibility, S::notAllowed, R::askAgain},
      {MacAccess::microphone, S::notAllowed, R::openSystemSettings},
      {MacAccess::accessibility, S::notWorking, R::openSystemSettings},
      {MacAccess::accessibility, S::notAsked, R::askAgain},
      {MacAccess::accessibility, S::restricted, R::none},
  };
  for (const auto& c : cases) {
    // Picks an add-on that needs the permission under test. The callback reports the others as
    // allowed, so that permission is the only one that can be missing.
    const AddOn addOn = c.first == MacAccess::microphone ? AddOn::meetingNotes : AddOn::windowLayouts;
    const auto check = AddOnAccessCheck::check(addOn, [&](MacAccess access) {
      return access == c.first ? c.state : MacAccessState::allowed;
    });
    EXPECT_EQ(check.missing, std::vector{c.first});
    EXPECT_EQ(check.remedy, c.remedy);
  }

  // Granted between the check and the remedy's asking: not the administrator.
  int asked = 0;
  // The counter makes the first answer about Accessibility notAllowed and later ones allowed. The
  // expected remedy and sentence are the ones for a plain notAllowed, so a later answer must not
  // turn the remedy into none.
  const auto granted = AddOnAccessCheck::check(AddOn::windowLayouts, [&](MacAccess access) {
    if (access != MacAccess::accessibility) return MacAccessState::allowed;
    return asked++ == 0 ? MacAccessState::notAllowed : MacAccessState::allowed;
  });
  EXPECT_EQ(granted.remedy, R::askAgain);
  EXPECT_EQ(granted.sentence(AddOn::windowLayouts), "Not working yet. Still to allow: Accessibility.");
}

// The expected widths fit 22, plus 39 for each item, plus 31 when the second argument is true: 22
// + 2 * 39 + 31 = 131. A count of -1 gives 22, so a negative count must not shrink the row below
// its base.
TEST(AddOnsPlusButtonTest, RowWidthsAndWhetherTheButtonFits) {
  EXPECT_DOUBLE_EQ(AddOnsPlusButton::rowWidth(2, true), 131);
  EXPECT_DOUBLE_EQ(AddOnsPlusButton::rowWidth(2, false), 100);
  EXPECT_DOUBLE_EQ(AddOnsPlusButton::rowWidth(-1, false), 22);
  EXPECT_DOUBLE_EQ(AddOnsPlusButton::rowWidth(0, true), 53);
  // A width of exactly 131 is still enough and 130.5 is not. With true as the first argument the
  // button stays hidden however wide the space is.
  EXPECT_TRUE(AddOnsPlusButton::shows(false, 2, 131));
  EXPECT_FALSE(AddOnsPlusButton::shows(false, 2, 130.5));
  EXPECT_FALSE(AddOnsPlusButton::shows(true, 2, 1000));
}

TEST(AddOnTest, TablesOfTheSixAddOns) {
  EXPECT_EQ(AddOns::all.size(), 6u);
  // The round trip fails if two add-ons share an id or if the lookup leaves one out.
  for (const AddOn addOn : AddOns::all) EXPECT_EQ(AddOns::fromRawValue(AddOns::id(addOn)), addOn);
  EXPECT_EQ(AddOns::tabID(AddOn::shelf), "tray");
  EXPECT_EQ(AddOns::tabID(AddOn::dictation), std::nullopt);
  // The order matters, not just the members: the access check lists missing permissions in this
  // order and takes its remedy from the first.
  EXPECT_EQ(AddOns::needs(AddOn::dictation),
            (std::vector{MacAccess::microphone, MacAccess::inputMonitoring, MacAccess::accessibility}));
  EXPECT_EQ(AddOns::needsBecause(AddOn::shelf), std::nullopt);
  EXPECT_EQ(AddOns::asks(AddOn::codingAgents), "Asks for nothing; connects to Claude Code");
  EXPECT_FALSE(MacAccesses::canBeAskedAhead(MacAccess::systemAudio));
  EXPECT_TRUE(MacAccesses::canBeAskedAhead(MacAccess::microphone));
}

// Each pair is checked in both directions. A cast between the two enums would compile too, but it
// would give wrong states as soon as their orders differ.
TEST(MacAccessStateTest, MapsToThePermissionStateByMeaningNotByPosition) {
  using P = DiagnosticsReport::PermissionState;
  const std::vector<std::pair<MacAccessState, P>> pairs = {
      {S::allowed, P::allowed},       {S::notAsked, P::notAsked},     {S::notAllowed, P::notAllowed},
      {S::notWorking, P::notWorking}, {S::restricted, P::restricted}, {S::asksOnFirstUse, P::asksOnFirstUse}};
  for (const auto& [mac, permission] : pairs) {
    EXPECT_EQ(MacAccessStates::permissionState(mac), permission);
    EXPECT_EQ(MacAccessStates::fromPermissionState(permission), mac);
  }
}

// The identifier is one element of an argument list, so it needs no quoting for a shell. Letters,
// digits, dots and hyphens pass, and a hyphen may end the identifier but not begin it. Anything
// else in the rows below, such as an underscore, an accented letter or a trailing newline, gives
// no command at all instead of a cleaned-up one.
TEST(PermissionKindTest, ResetCommandIsAnArgumentListForPlainIdentifiersOnly) {
  EXPECT_EQ(PermissionKinds::resetCommand(PermissionKind::inputMonitoring, "com.vantrel.app"),
            (std::vector<std::string>{"tccutil", "reset", "ListenEvent", "com.vantrel.app"}));
  EXPECT_EQ(PermissionKinds::resetCommand(PermissionKind::screenRecording, "com.Vantrel-2.app"),
            (std::vector<std::string>{"tccutil", "reset", "ScreenCapture", "com.Vantrel-2.app"}));
  EXPECT_EQ(PermissionKinds::resetCommand(PermissionKind::microphone, "com.vantrel.app-"),
            (std::vector<std::string>{"tccutil", "reset", "Microphone", "com.vantrel.app-"}));
  // tccutil would read a leading "-" as one of its options.
  for (const std::string_view bad : {"", "com.vantrel.app; rm -rf ~", "com.vantrel app", "com.vantrel.app\n",
                                     "com/vantrel", "$(id)", "com.vantrél.app", "com_vantrel", "-h", "--help",
                                     "-com.vantrel.app", "-"}) {
    EXPECT_EQ(PermissionKinds::resetCommand(PermissionKind::microphone, bad), std::nullopt) << bad;
  }
}

TEST(PermissionKindTest, SettingsAddressesAndRepairTexts) {
  for (const PermissionKind kind : PermissionKinds::all) {
    const auto url = PermissionKinds::settingsURL(kind);
    // ASSERT ends the test here when there is no address, since the next line dereferences it.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), "x-apple.systempreferences:com.apple.preference.security?" +
                               std::string(PermissionKinds::settingsAnchor(kind)));
  }
  EXPECT_EQ(PermissionKinds::fixQuestionAgain(PermissionKind::calendar),
            "Calendars also switched on and still not allowed?");
  // Only the end of these longer texts is compared, so a change to their beginning does not fail
  // the test. The endings differ by kind, which shows that the text is chosen for the permission.
  EXPECT_TRUE(PermissionKinds::fixExplanation(PermissionKind::accessibility).ends_with("asks for your Mac's password."));
  EXPECT_TRUE(PermissionKinds::fixExplanation(PermissionKind::microphone).ends_with("and nothing else's."));
  EXPECT_EQ(PermissionKinds::afterFix(PermissionKind::calendar), "Done. Press Allow and macOS asks you once more.");
  EXPECT_TRUE(PermissionKinds::afterFix(PermissionKind::screenRecording).ends_with("Then choose Quit & Reopen."));
  EXPECT_EQ(PermissionKinds::afterFix(PermissionKind::inputMonitoring),
            "Done. In the list that opened, switch Vantrel on again, or add it with + if it is gone.");
  EXPECT_EQ(PermissionKinds::oldApprovalSentence(PermissionKind::screenRecording),
            "macOS still has the old approval from an earlier version of Vantrel, so Screen & System Audio Recording "
            "looks on but doesn't work.");
  EXPECT_NE(PermissionKinds::oldApprovalSteps(PermissionKind::microphone).find("remove it with \u2013, and add"),
            std::string::npos);
}

}  // namespace
}  // namespace vantrel
