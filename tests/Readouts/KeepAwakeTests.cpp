/*
 * Checks the keep-awake timer and its battery and agent rules as pure functions: the tests pass
 * the current moment in as a number of seconds, so nothing waits and nothing reads a clock. Clock
 * times go in as TimeOfDay, become deadlines through a Calendar, and come back as countdown
 * wordings whose next change can be computed in advance. The policy half decides from battery
 * level, power source and agent activity whether staying awake is allowed. The one state set up
 * here is the Localized table, which the wording test clears again before it ends.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Readouts/KeepAwake.hpp"

namespace vantrel::keep_awake_tests {
namespace {

using KeepAwakeTimer::TimeOfDay;
namespace Timer = KeepAwakeTimer;
namespace Policy = KeepAwakePolicy;

const Calendar newYork{std::nullopt, "America/New_York", 1};
const Date jun3At1400 = 1748973600;  // Tuesday 3 June 2025, 14:00:00 in New York
const Date hour = 3600;
// From here to mar9At0300 is 14 real hours (50400 s) although the clock face advances by 15.
const Date mar8Noon = 1741453200;    // the day before the clocks skip 2:00-3:00
const Date mar9At0300 = 1741503600;
const Date nov1Noon = 1762012800;    // the day before 1:00-2:00 repeats
// 13.5 hours after nov1Noon. The second 1:30 of that night comes 3600 s later, so the two readings
// of the same clock time can be told apart.
const Date nov2At0130First = 1762061400;

TEST(KeepAwakeTimeOfDay, NormalisesAndSteps) {
  // Out-of-range parts wrap round the day in both directions, and minutes carry into hours: 1441
  // minutes is one day and one minute, so 0:01. The largest long long is 7 more than a multiple of
  // 24, hence 7:00; turning those hours into minutes before wrapping would overflow.
  const std::pair<TimeOfDay, TimeOfDay> made[] = {
      {TimeOfDay(25, 0), TimeOfDay(1, 0)},   {TimeOfDay(-1, 0), TimeOfDay(23, 0)},
      {TimeOfDay(24, 0), TimeOfDay(0, 0)},   {TimeOfDay(0, -15), TimeOfDay(23, 45)},
      {TimeOfDay(0, 1441), TimeOfDay(0, 1)}, {TimeOfDay(std::numeric_limits<long long>::max(), 0), TimeOfDay(7, 0)},
  };
  for (const auto& [got, want] : made) {
    EXPECT_EQ(got, want) << got.hour() << ":" << got.minute();
    EXPECT_TRUE(got.hour() >= 0 && got.hour() < 24 && got.minute() >= 0 && got.minute() < 60);
  }
  struct Step {
    TimeOfDay from;
    long long steps;
    TimeOfDay to;
  };
  // Steps move along a quarter-hour grid. From a time off the grid the first step goes just to the
  // next mark in its direction, so 10:07 gives 10:15 or 10:00, and later steps are full quarters:
  // two forward is 10:30. Zero steps leave 10:07 unrounded. 96 steps make a day, so -97 acts as
  // -1. The smallest long long has no positive counterpart, so negating it would overflow; its 32
  // leftover steps back are 8 hours, from 10:00 to 2:00.
  const Step steps[] = {
      {TimeOfDay(0, 0), -1, TimeOfDay(23, 45)},  {TimeOfDay(23, 45), 1, TimeOfDay(0, 0)},
      {TimeOfDay(10, 7), 1, TimeOfDay(10, 15)},  {TimeOfDay(10, 7), -1, TimeOfDay(10, 0)},
      {TimeOfDay(10, 7), 2, TimeOfDay(10, 30)},  {TimeOfDay(10, 7), -2, TimeOfDay(9, 45)},
      {TimeOfDay(10, 15), 1, TimeOfDay(10, 30)}, {TimeOfDay(10, 7), 0, TimeOfDay(10, 7)},
      {TimeOfDay(10, 0), 96, TimeOfDay(10, 0)},  {TimeOfDay(10, 0), -97, TimeOfDay(9, 45)},
      {TimeOfDay(10, 0), std::numeric_limits<long long>::min(), TimeOfDay(2, 0)},  // 2^63 steps: 32 below whole days
  };
  for (const auto& s : steps) EXPECT_EQ(s.from.stepped(s.steps), s.to) << s.steps;
}

TEST(KeepAwakeTimer, SuggestedUntil) {
  const Calendar utc{};
  // The suggestion is one hour ahead, rounded up to a full hour: 14:00:00 gives 15:00 exactly,
  // while one second later 15:00:01 rounds up to 16:00. It therefore lies at least one hour and
  // less than two hours away. Past 23:00 it wraps into the next day.
  const std::pair<Date, TimeOfDay> cases[] = {
      {14 * hour, TimeOfDay(15, 0)},        {14 * hour + 1, TimeOfDay(16, 0)},
      {14 * hour + 23 * 60, TimeOfDay(16, 0)}, {23 * hour, TimeOfDay(0, 0)},
      {23 * hour + 30, TimeOfDay(1, 0)},    {23.5 * hour, TimeOfDay(1, 0)},
  };
  for (const auto& [now, want] : cases) EXPECT_EQ(Timer::suggestedUntil(now, utc), want) << now;
  EXPECT_EQ(Timer::suggestedUntil(jun3At1400, newYork), TimeOfDay(15, 0));
  // NaN still has to yield a valid time; 1:00 is what the rule gives for midnight.
  EXPECT_EQ(Timer::suggestedUntil(std::numeric_limits<double>::quiet_NaN(), utc), TimeOfDay(1, 0));
}

TEST(KeepAwakeTimer, DeadlinesAndTheirEnd) {
  EXPECT_EQ(Timer::deadline(Timer::Lasting{30}, 1000, newYork), 1000 + 1800);
  EXPECT_EQ(Timer::deadline(Timer::UntilTurnedOff{}, 1000, newYork), std::nullopt);
  EXPECT_EQ(Timer::deadline(Timer::singleClick, 1000, newYork), std::nullopt);
  // Chosen at exactly 17:00: the next day's 17:00.
  const Date jun3At1700 = jun3At1400 + 3 * hour;
  // Adding a flat 24 hours is right here because no clock change falls between 3 and 4 June.
  EXPECT_EQ(Timer::deadline(Timer::Until{TimeOfDay(17, 0)}, jun3At1700, newYork), jun3At1700 + 24 * hour);
  EXPECT_EQ(Timer::deadline(Timer::Until{TimeOfDay(17, 0)}, jun3At1400, newYork), jun3At1700);

  // The extra 1800 s count from the later of the old deadline and now, so extending an expired
  // timer gives a full half hour, and extending a running one keeps its remaining 600 s.
  EXPECT_EQ(Timer::extended(1000 - 600, 1000), 1000 + 1800);
  EXPECT_EQ(Timer::extended(1000 + 600, 1000), 1000 + 600 + 1800);

  // The arguments are deadline, start and now. The deadline itself already counts as ended.
  EXPECT_TRUE(Timer::hasEnded(2000, 1000, 2000));
  EXPECT_FALSE(Timer::hasEnded(2000, 1000, 1999));
  EXPECT_TRUE(Timer::hasEnded(2000, 1000, 999));  // the clock went back past the start
}

TEST(KeepAwakeTimer, NextOccurrenceInADaylightSavingZone) {
  // 2:30 does not exist on that night, so the result is the first moment after the gap, 3:00, and
  // not 3:30 or the following day.
  EXPECT_EQ(Timer::nextOccurrence(TimeOfDay(2, 30), mar8Noon, newYork), mar9At0300);
  EXPECT_EQ(Timer::nextOccurrence(TimeOfDay(1, 30), nov1Noon, newYork), nov2At0130First);
  // A moment the calendar cannot form a date from: a day later.
  EXPECT_EQ(Timer::nextOccurrence(TimeOfDay(1, 30), 1e15, newYork), 1e15 + 86400);
}

TEST(KeepAwakeTimer, TimeLeftWordings) {
  struct Case {
    double left;
    std::string line;
    std::string spoken;
  };
  // Up to and including 60 s the wording is "less than a minute"; above that, minutes are rounded
  // to the nearest, with exact halves going down. So 90 s is 1 minute and 91 s is 2, and 3630 s
  // (60.5 minutes) is still "1 h". The rounding comes before the split into hours and minutes.
  // Negative and NaN remainders fall into the shortest wording.
  const Case cases[] = {
      {-5, "less than a minute left", "less than a minute left"},
      {60, "less than a minute left", "less than a minute left"},
      {61, "1 min left", "1 minute left"},
      {90, "1 min left", "1 minute left"},
      {91, "2 min left", "2 minutes left"},
      {150, "2 min left", "2 minutes left"},
      {3630, "1 h left", "1 hour left"},
      {3631, "1 h 1 min left", "1 hour 1 minute left"},
      {3600 + 5 * 60, "1 h 5 min left", "1 hour 5 minutes left"},
      {121 * 60, "2 h 1 min left", "2 hours 1 minute left"},
      {120 * 60, "2 h left", "2 hours left"},
      {125 * 60, "2 h 5 min left", "2 hours 5 minutes left"},
      {std::numeric_limits<double>::quiet_NaN(), "less than a minute left", "less than a minute left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    EXPECT_EQ(Timer::timeLeft(1000 + c.left, 1000), c.line);
    EXPECT_EQ(Timer::countdownLine(1000 + c.left, 1000), "Awake \u00B7 " + c.line);
    EXPECT_EQ(Timer::spokenCountdown(1000 + c.left, 1000), "Keeping this Mac awake, " + c.spoken);
  }
  // The table changes the spoken phrase for its key, while the short line stays English. The
  // checks before clearTable are EXPECT on purpose of control flow: a failing ASSERT would return
  // early and leave the table set for later tests.
  Localized::setTable("es", {{"spoken.lessThanAMinuteLeft", "menos de un minuto"}});
  EXPECT_EQ(Timer::spokenCountdown(1030, 1000), "Keeping this Mac awake, menos de un minuto");
  EXPECT_EQ(Timer::timeLeft(1030, 1000), "less than a minute left");
  Localized::clearTable();
}

TEST(KeepAwakeTimer, NextWordingChangeIsWhereTheWordingChanges) {
  const Date until = 100000;
  // Changes fall on the half minutes where the rounding tips: with 3631 s left the text shows 61
  // minutes until 3630 s remain. Below 90 s the next change is at 60 s, then the deadline itself,
  // and from the deadline on there is none.
  const std::pair<double, std::optional<Date>> cases[] = {
      {3631, until - 3630}, {75, until - 60}, {30, until}, {0, std::nullopt}, {-10, std::nullopt},
  };
  for (const auto& [left, change] : cases) EXPECT_EQ(Timer::nextWordingChange(until, until - left), change) << left;
  // The wording is the same up to the change and different from it on.
  for (const double left : {3631.0, 3700.0, 95.0, 75.0, 61.5, 7300.0}) {
    const Date after = until - left;
    const Date change = *Timer::nextWordingChange(until, after);
    // With 95 s left the text says 2 minutes; a millisecond before the 90 s mark it still does,
    // and at the mark it says 1.
    EXPECT_EQ(Timer::spokenCountdown(until, change - 0.001), Timer::spokenCountdown(until, after)) << left;
    EXPECT_NE(Timer::spokenCountdown(until, change), Timer::spokenCountdown(until, after)) << left;
  }
}

TEST(KeepAwakeTimer, Titles) {
  const std::pair<long long, std::string> cases[] = {
      {1, "1 minutes"},   {30, "30 minutes"},  {60, "1 hour"},  {61, "1 hour 1 minutes"}, {90, "1 hour 30 minutes"},
      {120, "2 hours"},   {125, "2 hours 5 minutes"},         {240, "4 hours"},
  };
  for (const auto& [minutes, title] : cases) {
    EXPECT_EQ(Timer::title(minutes), title);
    EXPECT_EQ(Timer::spokenTitle(minutes), "Keep awake for " + title);
  }
}

TEST(KeepAwakeTimer, UntilLineInTheLocalesShortTime) {
  // CLDR 42 writes a narrow no-break space before the day period.
  EXPECT_EQ(Timer::untilLine(TimeOfDay(17, 0), jun3At1400, newYork, "en_US"), "Until 5:00\u202FPM");
  EXPECT_EQ(Timer::untilLine(TimeOfDay(9, 0), jun3At1400, newYork, "en_US"), "Until 9:00\u202FAM tomorrow");
  // The locale shapes the time, here without a day period; the words around it stay English.
  EXPECT_EQ(Timer::untilLine(TimeOfDay(9, 0), jun3At1400, newYork, "es_ES"), "Until 9:00 tomorrow");
  // The same instant in another zone is another day.
  const Calendar tokyo{std::nullopt, "Asia/Tokyo", 1};
  // 14:00 in New York is already 3:00 on 4 June in Tokyo, so 9:00 is still to come on that same
  // day and "tomorrow" is left out.
  EXPECT_EQ(Timer::untilLine(TimeOfDay(9, 0), jun3At1400, tokyo, "en_US"), "Until 9:00\u202FAM");
}

TEST(KeepAwakePolicy, BatteryCutoff) {
  struct Case {
    long long cutoff;
    std::optional<long long> percentage;
    bool onBattery;
    bool stops;
  };
  // Stopping needs battery power, a known percentage and a level strictly below the cutoff, so 20
  // at a cutoff of 20 carries on. A cutoff of zero or less switches the rule off: -20 is below -10
  // and still does not stop.
  const Case cases[] = {
      {20, 19, true, true},  {20, 20, true, false}, {0, 5, true, false},
      {20, 19, false, false}, {20, std::nullopt, true, false}, {-10, -20, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cutoff << " " << c.percentage.value_or(-1) << " " << c.onBattery);
    EXPECT_EQ(Policy::shouldStop(c.cutoff, c.percentage, c.onBattery), c.stops);
    // A refusal text exists exactly when shouldStop is true, so starting and stopping follow one
    // rule.
    EXPECT_EQ(Policy::refusal(c.cutoff, c.percentage, c.onBattery).has_value(), c.stops);
  }
  EXPECT_EQ(Policy::refusal(20, 19, true),
            "The battery is below 20%, where keep awake stops. Plug in, or lower the cutoff in Settings.");
  EXPECT_EQ(Policy::stoppedMessage(30), "Keep awake stopped: the battery went below 30%.");
}

TEST(KeepAwakePolicy, Agents) {
  EXPECT_TRUE(Policy::agentsBusy(true, std::nullopt, 1000));
  // Activity counts for less than 120 s, and a timestamp later than now does not count.
  EXPECT_TRUE(Policy::agentsBusy(false, 1000 - 119.9, 1000));
  EXPECT_TRUE(Policy::agentsBusy(false, 1000, 1000));
  EXPECT_FALSE(Policy::agentsBusy(false, 1000 - 120, 1000));
  EXPECT_FALSE(Policy::agentsBusy(false, 1000 + 1, 1000));
  EXPECT_FALSE(Policy::agentsBusy(false, std::nullopt, 1000));

  struct Case {
    bool enabled, onBatteryToo, busy;
    long long cutoff;
    std::optional<long long> percentage;
    bool onBattery;
    bool holds;
  };
  // The first row holds at 10% despite a cutoff of 20 because the cutoff matters on battery alone.
  // On battery the separate permission is needed as well, and an unknown percentage does not
  // prevent holding.
  const Case cases[] = {
      {true, false, true, 20, 10, false, true},   {false, true, true, 0, 50, false, false},
      {true, true, false, 0, 50, false, false},   {true, false, true, 0, 50, true, false},
      {true, true, true, 20, 50, true, true},     {true, true, true, 20, 19, true, false},
      {true, true, true, 20, std::nullopt, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Policy::holdsForAgents(c.enabled, c.onBatteryToo, c.busy, c.cutoff, c.percentage, c.onBattery), c.holds);
  }

  // Without a time the notice stays; with one it goes at exactly 300 s.
  EXPECT_TRUE(Policy::keepsStoppedNotice(std::nullopt, 1000));
  EXPECT_TRUE(Policy::keepsStoppedNotice(1000 - 299.9, 1000));
  EXPECT_FALSE(Policy::keepsStoppedNotice(1000 - 300, 1000));
}

}  // namespace
}  // namespace vantrel::keep_awake_tests
