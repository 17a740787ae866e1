// The usage link's state and sync, and the readout's freshness and texts.
#include "VantrelCore/Integrations/UsageReadout.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Change = UsageConnectionChange;
using State = UsageConnectionState;
using UsageReadout::Freshness;

// A settings file as the two installers see it.
struct FakeSettings {
  // Takes just the two values that the cases vary; the errors start empty and the write count at
  // zero.
  FakeSettings(HookInstallStatus hooks, std::optional<std::string> command)
      : hooks(std::move(hooks)), statusLineCommand(std::move(command)) {}

  HookInstallStatus hooks;
  std::optional<std::string> statusLineCommand;  // ours when it holds "--statusline"
  // When set, the fake installer throws this text before it changes anything.
  std::optional<std::string> installError;
  std::optional<std::string> uninstallError;
  // Counts successful installs and removals, so a test can tell a sync that did nothing from one
  // that wrote the same value again.
  int writes = 0;
  std::optional<std::string> installedWith;
};

// Works on settings it does not own. The hooks fake points at the same object, so what a sync
// changes here is seen at once by the next state check.
struct FakeStatusLine {
  FakeSettings* settings;
  bool isInstalled() const {
    return settings->statusLineCommand && settings->statusLineCommand->find("--statusline") != std::string::npos;
  }
  void install(const std::string& path) {
    // Thrown before the counter and the command are touched, so a failed install leaves the
    // settings as they were.
    if (settings->installError) throw std::runtime_error(*settings->installError);
    ++settings->writes;
    settings->installedWith = path;
    settings->statusLineCommand = "'" + path + "' --statusline";
  }
  void uninstall() {
    if (settings->uninstallError) throw std::runtime_error(*settings->uninstallError);
    ++settings->writes;
    // Leaves no command at all; this fake does not bring back an earlier one.
    settings->statusLineCommand.reset();
  }
};

struct FakeHooks {
  FakeSettings* settings;
  HookInstallStatus status() const { return settings->hooks; }
};

using FakeConnection = BasicUsageConnection<FakeStatusLine, FakeHooks>;

// Both halves get a pointer to the same settings, which therefore have to outlive the returned
// connection.
FakeConnection connect(FakeSettings& settings) { return FakeConnection{{&settings}, {&settings}}; }

const std::string kOurs = "'/h/.vantrel/bin/vantrel-hook' --statusline";
// Chosen to look almost like ours: it holds "-statusline" with one dash, while the fake looks for
// two, so it must not pass for our link.
const std::string kTheirs = "npx other-statusline";

TEST(UsageConnection, StateFollowsHooksAndStatusLine) {
  struct Case {
    HookInstallStatus hooks;
    std::optional<std::string> command;
    State state;
  };
  // The hooks are decisive: without them our own command still gives hooksMissing, and a conflict
  // counts the same. With hooks installed, having no status line at all is reported like having
  // another tool's.
  const std::vector<Case> cases = {
      {HookInstallStatus::Installed{}, kOurs, State::connected},
      {HookInstallStatus::Installed{}, kTheirs, State::replaced},
      {HookInstallStatus::Installed{}, std::nullopt, State::replaced},
      {HookInstallStatus::NotInstalled{}, kOurs, State::hooksMissing},
      {HookInstallStatus::Conflict{"unmanaged"}, kOurs, State::hooksMissing},
  };
  for (const Case& c : cases) {
    FakeSettings settings{c.hooks, c.command};
    EXPECT_EQ(connect(settings).state(), c.state);
  }
}

TEST(UsageConnection, SyncInstallsOrRemovesAsWished) {
  const std::string path = "/h/.vantrel/bin/vantrel-hook";
  struct Case {
    const char* label;
    HookInstallStatus hooks;
    std::optional<std::string> command;
    bool wants;
    std::optional<std::string> path;
    Change change;
    int writes;
  };
  // The program path matters just when something has to be installed: the case without one fails,
  // while the removal succeeds without it. Missing or conflicting hooks give no change whatever
  // the wish, even with our command still in place.
  const std::vector<Case> cases = {
      {"hooks missing, wanted", HookInstallStatus::NotInstalled{}, std::nullopt, true, path, Change::None{}, 0},
      {"hooks missing, not wanted", HookInstallStatus::NotInstalled{}, kOurs, false, path, Change::None{}, 0},
      {"hooks in conflict", HookInstallStatus::Conflict{"x"}, std::nullopt, true, path, Change::None{}, 0},
      {"already installed", HookInstallStatus::Installed{}, kOurs, true, path, Change::None{}, 0},
      {"installs", HookInstallStatus::Installed{}, std::nullopt, true, path, Change::Connected{}, 1},
      {"takes back a replaced link", HookInstallStatus::Installed{}, kTheirs, true, path, Change::Connected{}, 1},
      {"no hook program", HookInstallStatus::Installed{}, std::nullopt, true, std::nullopt,
       Change::Failed{"Vantrel can't find its hook binary."}, 0},
      {"removes", HookInstallStatus::Installed{}, kOurs, false, std::nullopt, Change::Disconnected{}, 1},
      {"nothing to remove", HookInstallStatus::Installed{}, kTheirs, false, path, Change::None{}, 0},
  };
  Localized::clearTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Fresh settings for each case, so the write count starts at zero.
    FakeSettings settings{c.hooks, c.command};
    FakeConnection connection = connect(settings);
    EXPECT_EQ(connection.sync(c.wants, c.path), c.change);
    EXPECT_EQ(settings.writes, c.writes);
    // A second sync with the same wish has nothing left to do.
    if (c.writes > 0) {
      EXPECT_EQ(connection.sync(c.wants, c.path), Change::None{});
      EXPECT_EQ(settings.writes, c.writes);
    }
  }
}

TEST(UsageConnection, AnInstallerErrorBecomesAFailureWithItsDescription) {
  // The text of the thrown exception has to arrive unchanged in the failure, and the exception
  // itself must not leave sync.
  FakeSettings installing{HookInstallStatus::Installed{}, kTheirs};
  installing.installError = "The settings file is not valid JSON.";
  EXPECT_EQ(connect(installing).sync(true, "/p"), Change::Failed{"The settings file is not valid JSON."});
  // The other tool's command is still there, so a failed attempt costs the person nothing.
  EXPECT_EQ(installing.statusLineCommand, kTheirs);

  FakeSettings removing{HookInstallStatus::Installed{}, kOurs};
  removing.uninstallError = "Permission denied";
  EXPECT_EQ(connect(removing).sync(false, std::nullopt), Change::Failed{"Permission denied"});
  // The removal did not happen, so the state must go on saying connected.
  EXPECT_EQ(connect(removing).state(), State::connected);
}

TEST(UsageConnection, RemovingTheLinkLeavesItReplaced) {
  FakeSettings settings{HookInstallStatus::Installed{}, kOurs};
  FakeConnection connection = connect(settings);
  EXPECT_EQ(connection.sync(false, std::nullopt), Change::Disconnected{});
  // The state tells whether our link is there, not who took it away, so a removal the person asked
  // for looks the same as a replacement. Whether to speak of it depends on the wish, which
  // showsStopped takes separately.
  EXPECT_EQ(connection.state(), State::replaced);
  EXPECT_EQ(connection.sync(true, "/p"), Change::Connected{});
  EXPECT_EQ(settings.installedWith, "/p");
  EXPECT_EQ(connection.state(), State::connected);
}

TEST(UsageReadout, FreshnessByAge) {
  Localized::clearTable();
  const Date now = 1'800'000'000;
  struct Case {
    std::optional<Date> capturedAt;
    Freshness freshness;
  };
  // Both bounds are tried on each side. An age of 1800 seconds is still current, and 1801 is old
  // and reads as 30 minutes because the rest is dropped. In the same way 10,859 seconds give 3
  // hours and 43,199 give 11. At 43,200 the figures are no longer shown, and a capture time in the
  // future counts as current.
  const std::vector<Case> cases = {
      {std::nullopt, Freshness::None{}},
      {now, Freshness::Current{}},
      {now + 600, Freshness::Current{}},  // a capture time in the future
      {now - 1800, Freshness::Current{}},
      {now - 1801, Freshness::Old{"30 min ago"}},
      {now - 3 * 3600 - 59, Freshness::Old{"3 h ago"}},
      {now - 43199, Freshness::Old{"11 h ago"}},
      {now - 43200, Freshness::None{}},
      {now - 90 * 86400, Freshness::None{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capturedAt ? std::to_string(now - *c.capturedAt) : "none");
    EXPECT_EQ(UsageReadout::freshness(c.capturedAt, now), c.freshness);
  }
  // NaN compares false with any bound, so a check that merely asks whether the age is too great
  // would let it through.
  EXPECT_EQ(UsageReadout::freshness(std::numeric_limits<double>::quiet_NaN(), now), Freshness::None{});
}

TEST(UsageReadout, SpokenSentence) {
  Localized::clearTable();
  struct Case {
    // A missing figure leaves its part out of the sentence, comma included. Zero is a real figure
    // and is spoken as "0% used".
    std::optional<long long> fiveHour, weekly;
    // Without an age the sentence ends after the figures; with one, "as of" and the age follow as
    // given.
    std::optional<std::string> age;
    std::string sentence;
  };
  const std::vector<Case> cases = {
      {42, 7, std::nullopt, "Claude usage: 5-hour limit 42% used, weekly limit 7% used"},
      {std::nullopt, 88, "3 min ago", "Claude usage: weekly limit 88% used, as of 3 min ago"},
      {100, std::nullopt, std::nullopt, "Claude usage: 5-hour limit 100% used"},
      {0, 0, "just now", "Claude usage: 5-hour limit 0% used, weekly limit 0% used, as of just now"},
  };
  for (const Case& c : cases) EXPECT_EQ(UsageReadout::spoken(c.fiveHour, c.weekly, c.age), c.sentence);
}

TEST(UsageReadout, Texts) {
  Localized::clearTable();
  EXPECT_EQ(UsageReadout::currentHelp(),
            "Claude usage: how much of your 5-hour and weekly limits you've used. It updates each time Claude Code "
            "answers in a terminal.");
  EXPECT_EQ(UsageReadout::oldHelp("2 h ago"),
            "Claude usage from 2 h ago. It only updates while Claude Code runs in a terminal; the Claude app "
            "doesn't send it. Click to open a terminal with Claude Code.");
  EXPECT_EQ(UsageReadout::oldHelp("50% %@ odd"),  // an argument is never read as a pattern
            "Claude usage from 50% %@ odd. It only updates while Claude Code runs in a terminal; the Claude app "
            "doesn't send it. Click to open a terminal with Claude Code.");
  EXPECT_EQ(UsageReadout::stoppedSentence(),
            "Claude usage stopped updating: another tool replaced Vantrel's link to it.");
  EXPECT_EQ(UsageReadout::restoreButton(), "Restore");
  // In seconds: half an hour until figures count as old, and twelve hours until they are not shown
  // at all. These are the bounds the freshness cases step over.
  EXPECT_EQ(UsageReadout::staleAfter, 1800);
  EXPECT_EQ(UsageReadout::trustWindow, 43200);
}

TEST(UsageReadout, WhatShows) {
  // The stopped notice needs both a true first argument and a replaced link. Missing hooks do not
  // bring it up, because then there is no link that another tool could have taken.
  for (State state : {State::connected, State::replaced, State::hooksMissing}) {
    EXPECT_EQ(UsageReadout::showsStopped(true, state), state == State::replaced);
    EXPECT_FALSE(UsageReadout::showsStopped(false, state));
  }
  // One of the four combinations shows the line: the first argument has to be true and the second
  // false.
  EXPECT_TRUE(UsageReadout::showsLine(true, false));
  EXPECT_FALSE(UsageReadout::showsLine(true, true));
  EXPECT_FALSE(UsageReadout::showsLine(false, false));
  EXPECT_FALSE(UsageReadout::showsLine(false, true));
}

}  // namespace
}  // namespace vantrel
