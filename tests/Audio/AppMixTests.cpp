/*
 * The decisions behind a per-app volume mix are checked as plain functions of their arguments,
 * with no sound device involved. They cover the gain applied to an app, which apps are listed and
 * in what order, what becomes of a tap, and which app a process belongs to. Most tests run a table
 * of rows and label failures with the row's name or input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Audio/AppMix.hpp"

namespace vantrel::app_mix_tests {
namespace {

// NaN is not equal to itself, so the tests only feed it in and expect an ordinary number back.
const float nanGain = std::numeric_limits<float>::quiet_NaN();
const float infGain = std::numeric_limits<float>::infinity();

// The process list stays empty, so two apps built here with the same id and name compare equal.
AudibleApp app(std::string id, std::string name) { return AudibleApp(std::move(id), {}, std::move(name)); }

// Order and duplicates are kept, because the order is what the tests compare.
std::vector<std::string> idsOf(const std::vector<AudibleApp>& apps) {
  std::vector<std::string> ids;
  for (const auto& a : apps) ids.push_back(a.bundleID);
  return ids;
}

TEST(AppMixGain, ClampMultiplierAndTap) {
  struct Case {
    float gain;
    bool muted;
    float clamped;
    float multiplier;
    bool needsTap;
  };
  // Gains stay between 0 and 1, and one that is not finite becomes 1, so minus infinity gives 1
  // although -0.3 gives 0. A tap is needed only when the result would be heard: 0.9995 is 0.0005
  // from unity and passes, while 0.998 is 0.002 away and needs one. Muting sets the multiplier to
  // 0 and needs a tap even at full gain, but leaves the clamped gain alone.
  const Case cases[] = {
      {1.0f, false, 1.0f, 1.0f, false},       {1.0005f, false, 1.0f, 1.0f, false},
      {0.9995f, false, 0.9995f, 0.9995f, false},  // within 0.001 of unity
      {0.998f, false, 0.998f, 0.998f, true},  {0.5f, false, 0.5f, 0.5f, true},
      {0.0f, false, 0.0f, 0.0f, true},        {-0.3f, false, 0.0f, 0.0f, true},
      {nanGain, false, 1.0f, 1.0f, false},    {infGain, false, 1.0f, 1.0f, false},
      {-infGain, false, 1.0f, 1.0f, false},   {nanGain, true, 1.0f, 0.0f, true},
      {1.0f, true, 1.0f, 0.0f, true},         {0.5f, true, 0.5f, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gain << (c.muted ? " muted" : ""));
    EXPECT_EQ(AppMix::clamp(c.gain), c.clamped);
    EXPECT_EQ(AppMix::multiplier(c.gain, c.muted), c.multiplier);
    EXPECT_EQ(AppMix::needsTap(c.gain, c.muted), c.needsTap);
  }
}

TEST(AppMixApps, ProcessIdsAreKeptSorted) {
  const AudibleApp a("com.example.A", {42, -1, 7}, "A");
  // Sorting on construction makes equality independent of the order in which the ids were listed;
  // -1 is kept like the others.
  EXPECT_EQ(a.pids, (std::vector<std::int32_t>{-1, 7, 42}));
  EXPECT_EQ(a, AudibleApp("com.example.A", {7, 42, -1}, "A"));
  EXPECT_NE(a, AudibleApp("com.example.A", {7, 42}, "A"));
}

TEST(AppMixRows, Order) {
  struct Case {
    std::string name;
    std::vector<AudibleApp> apps;
    std::optional<std::string> playing;
    std::vector<std::string> order;
  };
  // The playing app comes first, then names without regard to case, then bundle ids. "resume" and
  // "Resume" tie and are ordered by their ids 1 and 3, while the accented name is a different name
  // and follows them.
  const Case cases[] = {
      {"by name, case ignored",
       {app("z", "music"), app("y", "Browser"), app("x", "calls")},
       std::nullopt,
       {"y", "x", "z"}},
      {"the playing app first even when its name sorts last",
       {app("a", "Alpha"), app("z", "Zulu"), app("m", "Mike")},
       "z",
       {"z", "a", "m"}},
      {"equal names fall back to the bundle id", {app("b", "alpha"), app("a", "Alpha")}, std::nullopt, {"a", "b"}},
      {"two entries with the playing id: name, then id, decide between them",
       {app("m", "Mike"), app("p", "Zed"), app("q", "Quiet"), app("p", "Able")},
       "p",
       {"p", "p", "m", "q"}},
      {"a playing id that no app has changes nothing", {app("b", "B"), app("a", "A")}, "none", {"a", "b"}},
      {"accents count", {app("1", "resume"), app("2", "R\u00E9sum\u00E9"), app("3", "Resume")}, std::nullopt,
       {"1", "3", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A limit of 0 shows all apps, and the fixed locale keeps the sorting independent of the
    // machine.
    const auto rows = AppMix::rows(c.apps, c.playing, 0, "en_US");
    EXPECT_EQ(idsOf(rows.shown), c.order);
    EXPECT_EQ(rows.hidden, 0);
  }
  // The two playing entries: the one named Able first.
  const auto twice = AppMix::rows({app("p", "Zed"), app("p", "Able")}, "p", 0, "en_US");
  // Both entries have the id "p", so a list of ids could not tell them apart.
  EXPECT_EQ(twice.shown.front().name, "Able");
}

TEST(AppMixRows, Limit) {
  const std::vector<AudibleApp> five = {app("e", "E"), app("d", "D"), app("c", "C"), app("b", "B"), app("a", "A")};
  struct Case {
    int limit;
    std::size_t shown;
    int hidden;
  };
  // Shown and hidden add up to the five apps: a limit of 2 hides 3. Zero, a negative limit and one
  // above five hide nothing.
  for (const auto& c : {Case{0, 5, 0}, Case{-1, 5, 0}, Case{2, 2, 3}, Case{4, 4, 1}, Case{5, 5, 0}, Case{9, 5, 0}}) {
    const auto rows = AppMix::rows(five, std::nullopt, c.limit, "en_US");
    EXPECT_EQ(rows.shown.size(), c.shown) << c.limit;
    EXPECT_EQ(rows.hidden, c.hidden) << c.limit;
  }
  // The cut comes after sorting, so the playing app "d" is moved to the front first and only then
  // is the list shortened.
  EXPECT_EQ(idsOf(AppMix::rows(five, "d", 2, "en_US").shown), (std::vector<std::string>{"d", "a"}));
}

TEST(AppMixSlots, IdleAppsJoinOnce) {
  const std::vector<AudibleApp> live = {app("b", "Browser"), app("m", "Music")};
  const std::vector<AudibleApp> idle = {app("m", "Music"), app("c", "Calls"), app("a", "Arcade")};
  // "m" is both live and idle and counts once, as live. That leaves four apps, sorted together as
  // Music, Arcade, Browser, Calls, so a limit of 3 hides one. Idle apps are not put behind the
  // live ones.
  const auto slots = AppMix::slots(live, idle, "m", 3, "en_US");
  ASSERT_EQ(slots.shown.size(), 3u);
  EXPECT_EQ(slots.shown[0], (AppMix::MixSlot{app("m", "Music"), false}));
  EXPECT_EQ(slots.shown[1], (AppMix::MixSlot{app("a", "Arcade"), true}));
  EXPECT_EQ(slots.shown[2], (AppMix::MixSlot{app("b", "Browser"), false}));
  EXPECT_EQ(slots.hidden, 1);
  EXPECT_EQ(slots.shown[1].id(), "a");
}

TEST(AppMixTaps, Supervision) {
  struct Case {
    bool output, processes, advancing, somewhere;
    TapAction action;
  };
  // Either of the first two flags is enough for a rebuild, whatever the others say. With both off,
  // the tap is kept only if advancing and somewhere are both true, and is abandoned otherwise.
  const Case cases[] = {
      {true, false, true, true, TapAction::rebuild},    {false, true, false, false, TapAction::rebuild},
      {true, true, false, false, TapAction::rebuild},   {false, false, true, true, TapAction::keep},
      {false, false, false, true, TapAction::abandon},  {false, false, true, false, TapAction::abandon},
      {false, false, false, false, TapAction::abandon},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppMix::supervise(c.output, c.processes, c.advancing, c.somewhere), c.action);
  }
}

TEST(AppMixOwners, NearestOwnerFirst) {
  using List = std::vector<std::string>;
  // An owner is the id itself or a prefix of it that ends at a dot, longest first, so "a.bx" is no
  // owner of "a.b.c.d".
  EXPECT_EQ(AppMix::owningBundleIDs("a.b.c.d", {"a.b", "a.b.c", "a.b.c.d", "a.bx"}), (List{"a.b.c.d", "a.b.c", "a.b"}));
  // "a.b" is listed twice among the candidates but may be returned only once.
  EXPECT_EQ(AppMix::owningBundleIDs("a.b.c.d", {"a.b", "a.b.c", "a.bx", "a.b"}), (List{"a.b.c", "a.b"}));
  EXPECT_EQ(AppMix::owningBundleIDs("com.example.Browser.helper", {"com.example.Brow", "com.example.Browser"}),
            (List{"com.example.Browser"}));
  // None of these match: a trailing dot, another letter case, a longer id and an empty one.
  EXPECT_EQ(AppMix::owningBundleIDs("a.b", {"a.b.", "A", "a.b.c", ""}), List{});
  EXPECT_EQ(AppMix::owningBundleID("a.b.c.d", {"a.b", "a.b.c"}), "a.b.c");
  EXPECT_EQ(AppMix::owningBundleID("a.b", {"x"}), std::nullopt);
}

TEST(AppMixOwners, PickOwner) {
  // Plain numbers act as candidates, and a positive one counts as regular, so the sign shows at a
  // glance which entries qualify.
  const auto regular = [](int candidate) { return candidate > 0; };
  using Opt = std::optional<int>;
  struct Case {
    std::string name;
    Opt own;
    std::vector<int> ancestors;
    std::vector<int> named;
    Opt picked;
  };
  // Two passes run over own, ancestors and named, in that order: the first looks for a regular
  // candidate, the second takes whatever comes first. With -1, {-2} and {-3, 6} the answer is 6,
  // although it comes last.
  const Case cases[] = {
      {"own and regular", 1, {2}, {3}, 1},
      {"first regular ancestor", -1, {-2, 4, 5}, {3}, 4},
      {"first regular named", -1, {-2}, {-3, 6}, 6},
      {"own although not regular", -1, {-2}, {-3}, -1},
      {"first ancestor", std::nullopt, {-2, -4}, {-3}, -2},
      {"first named", std::nullopt, {}, {-3, -5}, -3},
      {"nothing at all", std::nullopt, {}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppMix::pickOwner(c.own, c.ancestors, c.named, regular), c.picked) << c.name;
  }
}

TEST(AppMixSystem, ProcessesAndForm) {
  for (const char* id : {"com.apple.Siri.helper", "com.vantrel.app", "com.brumello.x", "systemsoundserverd",
                         "com.apple.audio.coreaudiod"}) {
    EXPECT_TRUE(AppMix::isSystemProcess(id)) << id;
  }
  // Matching respects letter case and starts at the beginning of the id. "com.vantrel" without a
  // further part does not count, while "com.vantrel.app" does.
  for (const char* id : {"com.apple.Safari", "com.apple.siri", "com.vantrel", "", "xcom.apple.Siri"}) {
    EXPECT_FALSE(AppMix::isSystemProcess(id)) << id;
  }
  EXPECT_EQ(AppMix::form(9), AppMix::Form::rows);
  // The second argument is the smallest count that gives the console, so 4 reaches it and 3 does
  // not; without that argument even 9 gives rows.
  EXPECT_EQ(AppMix::form(4, 4), AppMix::Form::console);
  EXPECT_EQ(AppMix::form(3, 4), AppMix::Form::rows);
  EXPECT_EQ(AppMix::rawValue(AppMix::Form::console), "console");
  EXPECT_EQ(AppMix::formFromRawValue("rows"), AppMix::Form::rows);
  EXPECT_EQ(AppMix::formFromRawValue("Rows"), std::nullopt);
}

}  // namespace
}  // namespace vantrel::app_mix_tests
