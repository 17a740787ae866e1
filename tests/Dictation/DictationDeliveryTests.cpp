// Route, delivery and landing, with the rows of a dictation into a password
// field or under secure input.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/DictationDelivery.hpp"

using namespace vantrel;

namespace {

using Snapshot = FocusTarget::Snapshot;
namespace Landing = DictationLanding;

// Builds a focused snapshot with the given role. Its settable value, declared editability and
// children keep their defaults, so a case that depends on one of these must set it itself, as
// textField does below.
Snapshot field(std::string role, bool enabled = true) {
  Snapshot s;
  s.role = std::move(role);
  s.isEnabled = enabled;
  s.isFocused = true;
  return s;
}

// Wraps the snapshot in the given number of AXGroup parents and returns the outermost one. With
// levels at 3 the result is group, group, group, then the field; with 0 it is the field itself.
// The groups are enabled and focused as well, so in these cases depth and the innermost element
// decide the outcome.
Snapshot deep(Snapshot inner, int levels) {
  for (int i = 0; i < levels; ++i) {
    Snapshot group = field("AXGroup");
    group.children = {inner};
    inner = group;
  }
  return inner;
}

Landing::Look text(std::string t) { return {Landing::Text{std::move(t)}}; }
const Landing::Look nothing{Landing::NothingFocused{}};
const Landing::Look unreadable{Landing::Unreadable{}};

}  // namespace

TEST(DictationDelivery, RouteDeliveryAndPrivacy) {
  using namespace DictationRoutes;
  Snapshot textField = field("AXTextField");
  textField.valueIsSettable = true;
  struct Case {
    const char* name;
    Probe probe;
    bool secureInput;
    DictationRoute route;
    bool isPrivate;
    // The delivery expected when the second argument of DictationDeliveries::decide is true, and
    // below it when that argument is false. An empty optional means the words are neither typed
    // nor copied, which is what a private dictation gets when typing is not possible.
    std::optional<DictationDelivery> trusted;
    std::optional<DictationDelivery> untrusted;
  };
  const std::vector<Case> cases = {
      {"unknown types", {Unknown{}}, false, DictationRoute::type, false, DictationDelivery::type,
       DictationDelivery::copy},
      {"nothing focused copies", {NothingFocused{}}, false, DictationRoute::copy, false, DictationDelivery::copy,
       DictationDelivery::copy},
      {"a text field types", {Focused{textField}}, false, DictationRoute::type, false, DictationDelivery::type,
       DictationDelivery::copy},
      {"an editable field seven levels down copies", {Focused{deep(textField, 7)}}, false, DictationRoute::copy,
       false, DictationDelivery::copy, DictationDelivery::copy},
      {"password field: typing or nothing", {Focused{field("AXSecureTextField")}}, false, DictationRoute::type,
       true, DictationDelivery::type, std::nullopt},
      {"disabled password field: nothing", {Focused{deep(field("AXSecureTextField", false), 3)}}, false,
       DictationRoute::copy, true, std::nullopt, std::nullopt},
      {"secure input with a plain field", {Focused{textField}}, true, DictationRoute::type, true,
       DictationDelivery::type, std::nullopt},
      {"secure input with nothing focused", {NothingFocused{}}, true, DictationRoute::copy, true, std::nullopt,
       std::nullopt},
      {"a password field out of reach is not private", {Focused{deep(field("AXSecureTextField"), 7)}}, false,
       DictationRoute::copy, false, DictationDelivery::copy, DictationDelivery::copy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decide(c.probe), c.route);
    // The qualification is needed: the variable is already in scope in its own initializer, so a
    // bare privacy(...) would name the variable and not the function.
    const DictationPrivacy privacy = DictationRoutes::privacy(c.probe, c.secureInput);
    EXPECT_EQ(privacy.isPrivate, c.isPrivate);
    // The four permissions move together: a private dictation loses the history entry, the
    // recording, the tidying and the display of words all at once.
    EXPECT_EQ(privacy.keepsHistoryEntry(), !c.isPrivate);
    EXPECT_EQ(privacy.keepsRecording(), !c.isPrivate);
    EXPECT_EQ(privacy.tidies(), !c.isPrivate);
    EXPECT_EQ(privacy.mayShowWords(), !c.isPrivate);
    // Takes the route from the row, not the one computed above, so a wrong route fails its own
    // check and does not blur the result of the delivery check.
    EXPECT_EQ(DictationDeliveries::decide(c.route, true, privacy), c.trusted);
    EXPECT_EQ(DictationDeliveries::decide(c.route, false, privacy), c.untrusted);
  }
}

TEST(DictationLanding, JudgeAndCopyAsWell) {
  using namespace DictationRoutes;
  struct Case {
    const char* name;
    std::string typed;
    Landing::Look before;
    Landing::Look after;
    Landing::Verdict verdict;
  };
  // With readable text on both sides only a change counts: "abc" to "abd" has landed though
  // "hello" is in neither. Otherwise the end of the typed words is looked for with case, spaces
  // and punctuation ignored, so "STA-TION PLEASE" matches "station, please!". Typed text of
  // punctuation alone leaves nothing to look for, hence cannotTell even where the same marks are
  // on screen.
  const std::vector<Case> cases = {
      {"same text before and after", "hello", text("abc"), text("abc"), Landing::Verdict::missed},
      {"changed text, words not in it", "hello", text("abc"), text("abd"), Landing::Verdict::landed},
      {"unreadable before, tail in other case and spacing", "Meet me at the station, please!", unreadable,
       text("…MEET ME AT THE STA-TION PLEASE"), Landing::Verdict::landed},
      {"unreadable before, tail missing", "Meet me at the station, please!", unreadable, text("meet me at the"),
       Landing::Verdict::cannotTell},
      {"nothing focused before, tail present", "ok 12", nothing, text("it says OK12 here"), Landing::Verdict::landed},
      {"typed only punctuation", "?!…", unreadable, text("?!…"), Landing::Verdict::cannotTell},
      {"nothing focused after", "hello", text("x"), nothing, Landing::Verdict::missed},
      {"unreadable after", "hello", text("x"), unreadable, Landing::Verdict::cannotTell},
      {"accented tail is kept whole", "café crème", unreadable, text("un CAFÉ CRÈME"), Landing::Verdict::landed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Landing::judge(c.typed, c.before, c.after), c.verdict);
  }

  // The flag matters only for cannotTell, where true holds the copy back. A missed text is copied
  // even with true, and a landed one is not copied even with false.
  EXPECT_FALSE(Landing::copiesToo(Landing::Verdict::cannotTell, true));
  EXPECT_TRUE(Landing::copiesToo(Landing::Verdict::cannotTell, false));
  EXPECT_TRUE(Landing::copiesToo(Landing::Verdict::missed, true));
  EXPECT_FALSE(Landing::copiesToo(Landing::Verdict::landed, false));
  // A private dictation never goes to the clipboard, whatever the verdict.
  for (const auto verdict : {Landing::Verdict::landed, Landing::Verdict::missed, Landing::Verdict::cannotTell}) {
    EXPECT_FALSE(Landing::copiesToo(verdict, false, DictationPrivacy{true}));
  }
}

TEST(DictationDelivery, DescriptionsAndRawValues) {
  using namespace DictationRoutes;
  Snapshot quiet;
  quiet.isFocused = true;
  // A snapshot without a role prints a question mark, and an editability that was not declared
  // prints an en dash, which keeps it apart from a declared false.
  EXPECT_EQ(Probe{Focused{quiet}}.shortDescription(),
            "focused(? editable=\u2013 settable=false range=false enabled=false)");
  Snapshot loud = field("AXTextArea");
  loud.declaresEditable = true;
  loud.valueIsSettable = true;
  // The child is there to show that the description covers the focused element alone: nothing of
  // the password field appears in the expected string.
  loud.children = {field("AXSecureTextField")};
  EXPECT_EQ(Probe{Focused{loud}}.shortDescription(),
            "focused(AXTextArea editable=true settable=true range=false enabled=true)");
  EXPECT_EQ(Probe{NothingFocused{}}.shortDescription(), "nothingFocused");
  EXPECT_EQ(Probe{Unknown{}}.shortDescription(), "unknown");

  // The count is in UTF-16 units: one for the letter and two for the emoji make 3, where UTF-8
  // bytes would give 5 and code points 2.
  EXPECT_EQ(text("a😀").shortDescription(), "text(3)");  // never the text itself
  EXPECT_EQ(unreadable.shortDescription(), "unreadable");
  EXPECT_EQ(nothing.shortDescription(), "nothingFocused");

  EXPECT_EQ(DictationRoutes::fromRawValue("copy"), DictationRoute::copy);
  // Raw values match exactly. A capital letter, an empty string or a trailing blank, as in the
  // checks below, gives no value instead of a near match.
  EXPECT_EQ(DictationRoutes::fromRawValue("Copy"), std::nullopt);
  EXPECT_EQ(DictationDeliveries::fromRawValue("type"), DictationDelivery::type);
  EXPECT_EQ(DictationDeliveries::fromRawValue(""), std::nullopt);
  EXPECT_EQ(Landing::fromRawValue("cannotTell"), Landing::Verdict::cannotTell);
  EXPECT_EQ(Landing::fromRawValue("landed "), std::nullopt);
}
