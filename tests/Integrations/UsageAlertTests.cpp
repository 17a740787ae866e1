// Near-limit and reset notices, followed call by call across window resets.
#include "VantrelCore/Integrations/UsageAlert.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using UsageAlert::Memory;
using UsageAlert::Notice;
using UsageAlert::Window;
using W = RateLimitWindow;

// Times in these tests are plain seconds, so hours can be added to them directly.
constexpr Date kHour = 3600;
constexpr Date kT0 = 1'800'000'000;  // a Thursday, for no reason but round numbers

// Returns an optional so that it fits the snapshot field of a step, where an empty value means
// there is no snapshot at that call.
std::optional<UsageSnapshot> usage(std::optional<W> fiveHour, std::optional<W> sevenDay, Date at = kT0) {
  return UsageSnapshot{fiveHour, sevenDay, at};
}

Notice nearLimit(Window window, long long percent) { return Notice::NearLimit{window, percent}; }
Notice reset(Window window) { return Notice::Reset{window}; }

// Setting a window to nothing leaves no entry for it, so a memory built from two empty values
// equals a fresh one and the steps can write it as {}.
Memory memory(std::optional<Date> fiveHour, std::optional<Date> sevenDay) {
  Memory m;
  m.set(Window::fiveHour, fiveHour);
  m.set(Window::sevenDay, sevenDay);
  return m;
}

// One call of evaluate with what it should give; each step starts from the
// memory the step before returned.
struct Step {
  const char* label;
  std::optional<UsageSnapshot> snapshot;
  // The percentage from which a window is warned about; zero turns these warnings off.
  int level;
  // Decides whether an expired warning ends with a reset notice or is dropped without a word.
  bool announcesReset;
  Date now;
  std::optional<Notice> notice;
  Memory memoryAfter;
};

// Carries the returned memory into the next call, not the expected one. After a step that fails,
// the later steps therefore follow what evaluate really did, and the first failure is the one to
// look at.
void play(const std::vector<Step>& steps, Memory start = {}) {
  Memory kept = std::move(start);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    const UsageAlert::Evaluation result =
        UsageAlert::evaluate(step.snapshot, kept, step.level, step.announcesReset, step.now);
    EXPECT_EQ(result.notice, step.notice);
    EXPECT_EQ(result.memory, step.memoryAfter);
    kept = result.memory;
  }
}

TEST(UsageAlert, TheLevelIsReachedAtItsValueAndThePercentDropsItsFraction) {
  struct Case {
    int level;
    double used;
    std::optional<Notice> notice;
  };
  // The level is compared with the full figure and the fraction is dropped for the text alone:
  // 89.9 stays below 90, while 97.6 is reported as 97. Figures above 100 are kept as they are. NaN
  // reaches no level, and values too large for a long long give its maximum, since converting them
  // directly would be undefined.
  const std::vector<Case> cases = {
      {90, 89.9, std::nullopt},
      {90, 90.0, nearLimit(Window::fiveHour, 90)},
      {90, 97.6, nearLimit(Window::fiveHour, 97)},
      {75, 75.0, nearLimit(Window::fiveHour, 75)},
      {95, 94.999, std::nullopt},
      {90, 250.4, nearLimit(Window::fiveHour, 250)},
      {0, 100.0, std::nullopt},  // notices off
      {90, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {90, std::numeric_limits<double>::infinity(), nearLimit(Window::fiveHour, std::numeric_limits<long long>::max())},
      {90, 1e300, nearLimit(Window::fiveHour, std::numeric_limits<long long>::max())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " at " + std::to_string(c.used));
    const auto result = UsageAlert::evaluate(usage(W{c.used, kT0 + kHour}, std::nullopt), {}, c.level, true, kT0);
    EXPECT_EQ(result.notice, c.notice);
    // The reset time is remembered just when a warning was given; a figure below the level leaves
    // the memory empty.
    EXPECT_EQ(result.memory, c.notice ? memory(kT0 + kHour, std::nullopt) : Memory{});
  }
}

TEST(UsageAlert, AFiveHourWindowIsWarnedOnceAndAnnouncedOnceWhenItResets) {
  const Date resets = kT0 + 2 * kHour;
  // The first warning stores the reset time, and that entry keeps the climb to 99 silent. When the
  // time is reached, exactly at its second, the entry turns into a reset notice and is removed.
  // The cached 99 then belongs to a window that is over, so it may not warn again; a snapshot with
  // a later reset time may.
  play({
      {"below the level", usage(W{80, resets}, std::nullopt), 90, true, kT0, std::nullopt, {}},
      {"reaches the level", usage(W{91, resets}, std::nullopt), 90, true, kT0 + 60,
       nearLimit(Window::fiveHour, 91), memory(resets, std::nullopt)},
      {"climbs further: no second warning", usage(W{99, resets}, std::nullopt), 90, true, kT0 + 120, std::nullopt,
       memory(resets, std::nullopt)},
      {"the cache still shows the old figure at the reset time", usage(W{99, resets}, std::nullopt), 90, true,
       resets, reset(Window::fiveHour), {}},
      {"old figure of a window that is over: silent", usage(W{99, resets}, std::nullopt), 90, true, resets + 60,
       std::nullopt, {}},
      {"the new window fills up again", usage(W{93, resets + 5 * kHour}, std::nullopt), 90, true, resets + 4 * kHour,
       nearLimit(Window::fiveHour, 93), memory(resets + 5 * kHour, std::nullopt)},
  });
}

TEST(UsageAlert, WithoutResetAnnouncementsAnExpiredWarningLapsesSilently) {
  const Date resets = kT0 + kHour;
  // One second after the reset the entry is dropped without a notice, even though there is no
  // snapshot to look at. If it stayed, the figure of 96 in the new window would not be warned
  // about.
  play({
      {"warned", usage(W{95, resets}, std::nullopt), 90, false, kT0, nearLimit(Window::fiveHour, 95),
       memory(resets, std::nullopt)},
      {"after the reset, no snapshot", std::nullopt, 90, false, resets + 1, std::nullopt, {}},
      {"a fresh high figure warns again", usage(W{96, resets + 5 * kHour}, std::nullopt), 90, false, resets + 2,
       nearLimit(Window::fiveHour, 96), memory(resets + 5 * kHour, std::nullopt)},
  });
}

TEST(UsageAlert, BothWindowsHighAreWarnedOneByOneWeeklyFirst) {
  const Date fiveResets = kT0 + 3 * kHour;
  const Date weekResets = kT0 + 50 * kHour;
  const auto both = usage(W{92, fiveResets}, W{96, weekResets});
  // One call returns at most one notice, so two high windows need two calls with the same
  // snapshot. The weekly entry stored by the first call is what lets the second move on to the
  // five-hour window. Each reset later removes its own entry and leaves the other alone.
  play({
      {"first call: weekly", both, 90, true, kT0, nearLimit(Window::sevenDay, 96), memory(std::nullopt, weekResets)},
      {"second call: five-hour", both, 90, true, kT0 + 1, nearLimit(Window::fiveHour, 92),
       memory(fiveResets, weekResets)},
      {"third call: nothing", both, 90, true, kT0 + 2, std::nullopt, memory(fiveResets, weekResets)},
      {"five-hour resets", usage(W{3, fiveResets + 5 * kHour}, W{96, weekResets}), 90, true, fiveResets,
       reset(Window::fiveHour), memory(std::nullopt, weekResets)},
      {"weekly resets", usage(W{4, fiveResets + 5 * kHour}, W{1, weekResets + 168 * kHour}), 90, true, weekResets,
       reset(Window::sevenDay), {}},
  });
}

TEST(UsageAlert, BothExpiredResetsComeFiveHourFirstUnlessANearLimitNoticeTakesTheTurn) {
  // Both entries are already expired when the first call is made, so they compete for a single
  // notice.
  const Memory expired = memory(kT0 - 10, kT0 - 5);
  // In the second step the weekly entry stays in memory although its time has passed. It must be
  // kept until its notice is really given, or the near-limit notice that took its turn would have
  // made it disappear.
  play(
      {
          {"five-hour reset first", std::nullopt, 90, true, kT0, reset(Window::fiveHour),
           memory(std::nullopt, kT0 - 5)},
          {"a high five-hour figure takes the turn; the weekly reset waits",
           usage(W{95, kT0 + 4 * kHour}, std::nullopt), 90, true, kT0 + 1, nearLimit(Window::fiveHour, 95),
           memory(kT0 + 4 * kHour, kT0 - 5)},
          {"then the weekly reset", std::nullopt, 90, true, kT0 + 2, reset(Window::sevenDay),
           memory(kT0 + 4 * kHour, std::nullopt)},
      },
      expired);
}

TEST(UsageAlert, AWindowWithoutAResetTimeIsRememberedForItsNominalLength) {
  // Without a reset time the end is estimated from the time of the call: kT0 plus 18,000 seconds
  // for five hours, or plus 604,800 for a week. One second before the estimate nothing happens,
  // and at the estimate the reset is announced. The weekly-only snapshot leaves the five-hour
  // entry in place.
  play({
      {"five-hour", usage(W{90, std::nullopt}, std::nullopt), 90, true, kT0, nearLimit(Window::fiveHour, 90),
       memory(kT0 + 5 * kHour, std::nullopt)},
      {"weekly", usage(std::nullopt, W{90, std::nullopt}), 90, true, kT0, nearLimit(Window::sevenDay, 90),
       memory(kT0 + 5 * kHour, kT0 + 7 * 24 * kHour)},
      {"just before the estimate", std::nullopt, 90, true, kT0 + 5 * kHour - 1, std::nullopt,
       memory(kT0 + 5 * kHour, kT0 + 7 * 24 * kHour)},
      {"at the estimate", std::nullopt, 90, true, kT0 + 5 * kHour, reset(Window::fiveHour),
       memory(std::nullopt, kT0 + 7 * 24 * kHour)},
  });
}

TEST(UsageAlert, AFigureFromAWindowThatIsAlreadyOverIsIgnored) {
  // A reset time equal to the current time counts as over, just like one a second earlier, so two
  // windows at 100 percent stay silent and leave nothing in memory.
  play({
      {"reset time in the past", usage(W{100, kT0 - 1}, W{100, kT0}), 90, true, kT0, std::nullopt, {}},
  });
}

TEST(UsageAlert, LevelZeroStillAnnouncesOrDropsExpiredWarnings) {
  // Both windows are full and still running, so any level above zero that is on offer would warn
  // here. Level zero must not, but it still has to deal with warnings remembered from before.
  const auto high = usage(W{100, kT0 + kHour}, W{100, kT0 + 9 * kHour});
  play({{"announced", high, 0, true, kT0, reset(Window::fiveHour), memory(std::nullopt, kT0 + 5)}},
       memory(kT0 - 1, kT0 + 5));
  // The five-hour entry goes away with or without an announcement. The weekly one has five seconds
  // left and stays in both runs.
  play({{"dropped", high, 0, false, kT0, std::nullopt, memory(std::nullopt, kT0 + 5)}}, memory(kT0 - 1, kT0 + 5));
}

TEST(UsageAlert, NoticeTexts) {
  // The translation table is shared by the whole process, so it is emptied before English
  // sentences are compared.
  Localized::clearTable();
  struct Case {
    Notice notice;
    Window window;
    std::string sentence;
    // A near-limit notice has a short form with its percentage; a reset has no figure to show and
    // gives none.
    std::optional<std::string> compact;
  };
  const std::vector<Case> cases = {
      {nearLimit(Window::fiveHour, 92), Window::fiveHour, "Claude's 5-hour limit is 92% used", "92%"},
      {nearLimit(Window::sevenDay, 100), Window::sevenDay, "Claude's weekly limit is 100% used", "100%"},
      {reset(Window::fiveHour), Window::fiveHour, "Claude's 5-hour limit has reset", std::nullopt},
      {reset(Window::sevenDay), Window::sevenDay, "Claude's weekly limit has reset", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_EQ(c.notice.window(), c.window);
    EXPECT_EQ(c.notice.sentence(), c.sentence);
    EXPECT_EQ(c.notice.compactLabel(), c.compact);
  }
  EXPECT_EQ(UsageAlert::name(Window::fiveHour), "5-hour");
  EXPECT_EQ(UsageAlert::name(Window::sevenDay), "weekly");
  // Equality has to cover both the percentage and the window, since the step tests above compare
  // notices as whole values.
  EXPECT_NE(nearLimit(Window::fiveHour, 91), nearLimit(Window::fiveHour, 92));
  EXPECT_NE(nearLimit(Window::fiveHour, 91), nearLimit(Window::sevenDay, 91));
  EXPECT_NE(reset(Window::fiveHour), reset(Window::sevenDay));
}

TEST(UsageAlert, ATranslationCanMoveThePercent) {
  // The key is the English pattern itself, and %% stands for one percent sign in it. The
  // translation puts the number at the end with a space before the sign, so the sentence must be
  // filled in after the lookup.
  Localized::setTable("es", {{"Claude's weekly limit is %lld%% used", "Uso del límite semanal de Claude: %lld %%"}});
  EXPECT_EQ(nearLimit(Window::sevenDay, 91).sentence(), "Uso del límite semanal de Claude: 91 %");
  // The table would otherwise stay in place for tests that run later in the same process.
  Localized::clearTable();
}

TEST(UsageAlert, WindowsAndSettings) {
  EXPECT_EQ(UsageAlert::nominalLength(Window::fiveHour), 18000);
  EXPECT_EQ(UsageAlert::nominalLength(Window::sevenDay), 604800);
  for (Window window : UsageAlert::allWindows)
    EXPECT_EQ(UsageAlert::windowFromRawValue(UsageAlert::rawValue(window)), window);
  // This is the name shown to the person, not the stored value, so it must not be accepted when
  // reading back.
  EXPECT_EQ(UsageAlert::windowFromRawValue("weekly"), std::nullopt);
  // Zero is among the choices because it is how the person turns the warnings off.
  EXPECT_EQ(UsageAlert::levelChoices, (std::array<int, 5>{0, 75, 80, 90, 95}));
  EXPECT_EQ(UsageAlert::defaultLevel, 90);
}

TEST(UsageAlertMemory, IndexAndJson) {
  Memory m;
  EXPECT_EQ(m[Window::sevenDay], std::nullopt);
  m.set(Window::sevenDay, 1800000000.5);
  m.set(Window::fiveHour, 1700000000.0);
  // Setting nothing removes the key instead of storing an empty value, which is why the map below
  // holds the weekly entry alone.
  m.set(Window::fiveHour, std::nullopt);
  EXPECT_EQ(m.warnedUntil, (std::map<std::string, Date>{{"sevenDay", 1800000000.5}}));

  const JsonValue json = m.toJson();
  // Times are seconds in memory and milliseconds in JSON, so 1800000000.5 is written as
  // 1800000000500.
  EXPECT_EQ(json, JsonValue::parse(R"({"warnedUntil":{"sevenDay":1800000000500.0}})"));
  EXPECT_EQ(Memory::fromJson(json), m);
  EXPECT_EQ(Memory::fromJson(JsonValue::parse(R"({"warnedUntil":{}})")), Memory{});
  // An empty map is a valid memory, but a document without the key is refused, as is a time that
  // is not a number.
  EXPECT_THROW(Memory::fromJson(JsonValue::parse(R"({})")), DecodingError);
  EXPECT_THROW(Memory::fromJson(JsonValue::parse(R"({"warnedUntil":{"fiveHour":"soon"}})")), DecodingError);
  // The bytes the host keeps.
  m.set(Window::fiveHour, 1700000000.25);
  // Compared as text, since equal JSON values could still be written differently: the five-hour
  // key comes first, there are no spaces, and whole milliseconds have no decimal point.
  EXPECT_EQ(Json::write(m.toJson()), R"({"warnedUntil":{"fiveHour":1700000000250,"sevenDay":1800000000500}})");
}

}  // namespace
}  // namespace vantrel
