#include <gtest/gtest.h>

#include "VantrelCore/Calls/CallTap.hpp"

namespace vantrel {

// Found by the test framework next to the scope.
static void PrintTo(const CallTapScope& scope, std::ostream* out) {
  if (const auto* ids = std::get_if<CallTapScope::BundleIDs>(&scope.value)) {
    *out << "bundleIDs:";
    for (const auto& id : ids->ids) *out << " " << id;
  } else {
    *out << "processes: " << std::get<CallTapScope::Processes>(scope.value).why;
  }
}

namespace {

using Scope = CallTapScope;
using Action = CallTapWatch::Action;

CallAudioProcess process(std::uint32_t id, std::optional<std::string> bundleID) { return {id, std::move(bundleID)}; }

TEST(CallTapScope, ChoosingBetweenIdentifiersAndProcessObjects) {
  struct Case {
    std::string callApp;
    std::vector<CallAudioProcess> processes;
    std::optional<std::string> own;
    Scope scope;
  };
  const std::string teams = "com.microsoft.teams2";
  const std::vector<Case> cases{
      {teams, {}, std::nullopt, {Scope::BundleIDs{{teams}}}},
      {teams,
       {process(1, "com.microsoft.teams2.agent"), process(2, teams), process(3, teams)},
       std::nullopt,
       {Scope::BundleIDs{{teams, "com.microsoft.teams2.agent"}}}},
      {teams, {process(1, "COM.MICROSOFT.TEAMS2")}, std::nullopt, {Scope::BundleIDs{{"COM.MICROSOFT.TEAMS2", teams}}}},
      {"com.apple.FaceTime",
       {process(1, "com.apple.avconferenced")},
       std::nullopt,
       {Scope::BundleIDs{{"com.apple.FaceTime", "com.apple.avconferenced"}}}},
      // A call daemon counts only for the app it carries, and only in its own case.
      {teams, {process(1, "com.apple.avconferenced")}, std::nullopt,
       {Scope::Processes{"com.apple.avconferenced is not named after com.microsoft.teams2"}}},
      {"com.apple.FaceTime", {process(1, "com.apple.AVCONFERENCED")}, std::nullopt,
       {Scope::Processes{"com.apple.AVCONFERENCED is not named after com.apple.FaceTime"}}},
      {"com.apple.Safari", {process(1, "com.apple.Safari"), process(2, "com.apple.WebKit.GPU")}, std::nullopt,
       {Scope::Processes{"com.apple.WebKit.GPU is not named after com.apple.Safari"}}},
      {teams, {process(1, "com.microsoft.teams2x")}, std::nullopt,
       {Scope::Processes{"com.microsoft.teams2x is not named after com.microsoft.teams2"}}},
      // A process without an identifier wins over anything after it, also
      // when processes that belong came first.
      {teams, {process(1, teams), process(2, std::nullopt), process(3, "other")}, std::nullopt,
       {Scope::Processes{"a process has no bundle ID"}}},
      {teams, {process(1, "")}, std::nullopt, {Scope::Processes{"a process has no bundle ID"}}},
      // Never a call, or the host app itself in another case.
      {"com.apple.QuickTimePlayerX", {}, std::nullopt,
       {Scope::Processes{"com.apple.QuickTimePlayerX is never a call"}}},
      {"org.example.host", {}, "ORG.EXAMPLE.HOST", {Scope::Processes{"org.example.host is never a call"}}},
      {"org.example.host", {process(1, "org.example.host.helper")}, "org.example.host.helper",
       {Scope::Processes{"org.example.host.helper is never a call"}}},
      {"org.example.call", {}, "org.example.host", {Scope::BundleIDs{{"org.example.call"}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallTapScope::choose(c.callApp, c.processes, c.own), c.scope) << c.callApp;
  }
}

TEST(CallTapCoverage, OutgrownByAProcessItDoesNotCover) {
  const CallTapCoverage objects{{}, {7}};
  EXPECT_FALSE(objects.isOutgrown({}));
  EXPECT_FALSE(objects.isOutgrown({process(7, "us.zoom.xos")}));
  EXPECT_TRUE(objects.isOutgrown({process(7, std::nullopt), process(8, "us.zoom.xos")}));

  const CallTapCoverage identifiers{{"us.zoom.xos"}, {1}};
  EXPECT_FALSE(identifiers.isOutgrown({process(1, std::nullopt), process(9, "us.zoom.xos")}));
  EXPECT_TRUE(identifiers.isOutgrown({process(9, "US.ZOOM.XOS")}));
  EXPECT_TRUE(identifiers.isOutgrown({process(9, std::nullopt)}));
}

// The answers of a look's two questions, and how often each was asked.
struct Questions {
  bool callAppPlays = false;
  bool othersPlay = false;
  int callAppAsked = 0;
  int othersAsked = 0;
  std::vector<char> order{};

  std::function<bool()> callApp() {
    return [this] {
      ++callAppAsked;
      order.push_back('c');
      return callAppPlays;
    };
  }
  std::function<bool()> others() {
    return [this] {
      ++othersAsked;
      order.push_back('o');
      return othersPlay;
    };
  }
};

// A look at `now` of a tap started at `since` that never carried sound.
Action quietLook(CallTapWatch& watch, Questions& q, Date now, Date since, bool speakers) {
  return watch.look(now, since, std::nullopt, speakers, q.callApp(), q.others());
}

TEST(CallTapWatch, SpeakersCarryTheCallButTheTapIsQuiet) {
  CallTapWatch watch(false);
  Questions q;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(quietLook(watch, q, 100 + i, 100, true), Action::none);
  // The tap started 9.9 s ago: nothing yet, and no question asked.
  EXPECT_EQ(quietLook(watch, q, 109.9, 100, true), Action::none);
  EXPECT_EQ(q.othersAsked + q.callAppAsked, 0);
  EXPECT_EQ(quietLook(watch, q, 110, 100, true), Action::restartCallTap);
  EXPECT_EQ(watch.restarts(), 1);
  EXPECT_EQ(q.order, (std::vector<char>{'o'}));
  // The new tap started at 110 and stays quiet: 20 s after the restart the
  // speakers take over, and the watch stays silent from then on.
  EXPECT_EQ(quietLook(watch, q, 125, 110, true), Action::none);
  EXPECT_EQ(quietLook(watch, q, 129.9, 110, true), Action::none);
  EXPECT_EQ(quietLook(watch, q, 130, 110, true), Action::useSpeakers);
  EXPECT_TRUE(watch.usingSpeakers());
  EXPECT_EQ(watch.restarts(), 1);
  const int asked = q.othersAsked + q.callAppAsked;
  EXPECT_EQ(quietLook(watch, q, 500, 110, true), Action::none);
  EXPECT_EQ(q.othersAsked + q.callAppAsked, asked);
}

TEST(CallTapWatch, TheCallAppPlaysButTheTapIsQuiet) {
  CallTapWatch watch(false);
  Questions q{.callAppPlays = true};
  const std::vector<std::pair<Date, Action>> script{
      {110, Action::restartBoth}, {129.9, Action::none}, {130, Action::restartBoth},
      {189.9, Action::none},      {190, Action::restartBoth}, {250, Action::restartBoth},
  };
  for (const auto& [now, action] : script) EXPECT_EQ(quietLook(watch, q, now, 100, false), action) << now;
  EXPECT_EQ(watch.restarts(), 4);
  // Fewer than five speaking looks: the others are never asked about.
  EXPECT_EQ(q.othersAsked, 0);
}

TEST(CallTapWatch, FourSpeakingLooksOfTenAreNotTheSpeakersCase) {
  CallTapWatch watch(false);
  Questions q;
  for (int i = 0; i < 10; ++i) quietLook(watch, q, 100 + i * 0.1, 100, i >= 6);
  EXPECT_EQ(quietLook(watch, q, 111, 100, false), Action::none);  // 4 of the last 10
  EXPECT_EQ(quietLook(watch, q, 112, 100, true), Action::restartCallTap);  // 5 of the last 10
}

TEST(CallTapWatch, AnotherAppPlayingOrAQuietCallAppHoldsBack) {
  Questions others{.callAppPlays = true, .othersPlay = true};
  CallTapWatch busy(false);
  for (int i = 0; i < 5; ++i) quietLook(busy, others, 100 + i, 100, true);
  // Another app plays, so the speakers may not be the call: the call app case.
  EXPECT_EQ(quietLook(busy, others, 110, 100, true), Action::restartBoth);
  EXPECT_EQ(others.order.back(), 'c');

  CallTapWatch silent(true);
  EXPECT_TRUE(silent.silentBetweenWords());
  Questions playing{.callAppPlays = true};
  EXPECT_EQ(quietLook(silent, playing, 110, 100, false), Action::none);
  EXPECT_EQ(playing.callAppAsked, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(quietLook(silent, playing, 111 + i, 110, true), Action::none);
  EXPECT_EQ(quietLook(silent, playing, 120, 110, true), Action::restartCallTap);  // the speakers case still acts
}

TEST(CallTapWatch, RecentSoundClearsTheRestartCount) {
  CallTapWatch watch(false);
  Questions q{.callAppPlays = true};
  EXPECT_EQ(quietLook(watch, q, 110, 100, false), Action::restartBoth);
  EXPECT_EQ(quietLook(watch, q, 130, 100, false), Action::restartBoth);
  // Sound 9 s ago on a tap started 30 s ago: nothing, and the count is cleared.
  EXPECT_EQ(watch.look(130 + 30, 130, 151, false, q.callApp(), q.others()), Action::none);
  EXPECT_EQ(watch.restarts(), 0);
  // The next trouble starts again from the first step, without waiting.
  EXPECT_EQ(watch.look(161, 130, 151, false, q.callApp(), q.others()), Action::restartBoth);
  EXPECT_EQ(watch.look(181, 161, 151, false, q.callApp(), q.others()), Action::restartBoth);
  EXPECT_EQ(watch.restarts(), 2);
}

TEST(CallTapWatch, SilentApps) {
  EXPECT_TRUE(CallTapWatch::silentBetweenWords("com.hnc.Discord"));
  EXPECT_FALSE(CallTapWatch::silentBetweenWords("com.hnc.discord"));
  EXPECT_FALSE(CallTapWatch::silentBetweenWords("us.zoom.xos"));
}

}  // namespace
}  // namespace vantrel
