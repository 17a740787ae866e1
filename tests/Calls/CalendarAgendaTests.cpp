/*
 * Pins down the calendar panel's decisions: what a request for access amounted to, which card and
 * button follow, how an event's day is named, which event comes into view, and how wide the day
 * strip's cells are. The outcome worked out in the first test is what the card in the second takes
 * as input. Time and calendar are passed in as arguments, so the expectations don't hang on the
 * machine's clock or time zone. The Madrid instants serve both the label and the agenda tests.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Calls/CalendarAgenda.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Auth = CalendarAuthorization;
using Outcome = CalendarAccessOutcome;
using Remedy = CalendarAccessCard::Remedy;
using Event = CalendarDayAgenda::Event;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A denial counts as the answer to the question just put only if the status before was
// notDetermined; then the elapsed time decides. Below 0.5 s the prompt is taken not to have
// appeared, so 0.49 gives promptSuppressed and exactly 0.5 gives declined. NaN is not less than
// 0.5, so it lands on declined too. Coming from other, even 9 s gives standingDenial.
TEST(CalendarAccessDiagnosis, WhatAskingDid) {
  struct Case {
    Auth before;
    Auth after;
    double elapsed;
    Outcome outcome;
  };
  const std::vector<Case> cases{
      {Auth::notDetermined, Auth::denied, 0.49, Outcome::promptSuppressed},
      {Auth::notDetermined, Auth::denied, 0.5, Outcome::declined},
      {Auth::notDetermined, Auth::denied, nan, Outcome::declined},
      {Auth::denied, Auth::denied, 0.1, Outcome::standingDenial},
      {Auth::other, Auth::denied, 9, Outcome::standingDenial},
      {Auth::notDetermined, Auth::fullAccess, 0.1, Outcome::granted},
      {Auth::notDetermined, Auth::restricted, 3, Outcome::standingDenial},
      {Auth::notDetermined, Auth::writeOnly, 3, Outcome::inconclusive},
      {Auth::notDetermined, Auth::notDetermined, 3, Outcome::inconclusive},
      {Auth::notDetermined, Auth::other, 3, Outcome::inconclusive},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalendarAccessDiagnosis::outcome(c.before, c.after, c.elapsed), c.outcome) << c.elapsed;
  }
}

// fullAccess, restricted and writeOnly settle the card whatever the outcome was. For the remaining
// three statuses the outcome is weighed first, and the status decides only when the outcome is
// neither promptSuppressed nor inconclusive.
TEST(CalendarAccessCard, TheCardForEachStatusAndOutcome) {
  const std::vector<std::optional<Outcome>> everyOutcome{std::nullopt,           Outcome::granted,
                                                         Outcome::promptSuppressed, Outcome::declined,
                                                         Outcome::standingDenial, Outcome::inconclusive};
  const CalendarAccessCard invitation{
      "See your next meetings here, with one-click join for Zoom, Meet and Teams links.", Remedy::ask, false};
  const CalendarAccessCard refused{"Calendar access was refused, so your meetings can't show here.",
                                   Remedy::openSystemSettings, true};
  const CalendarAccessCard suppressed{
      "macOS didn't show its question. Quit Vantrel, open it again from Finder, then try again.", Remedy::nothing, true};
  const CalendarAccessCard couldNotAsk{"Calendar access couldn't be asked for. Try again in a moment.",
                                       Remedy::tryAgain, true};
  for (const auto& outcome : everyOutcome) {
    EXPECT_EQ(CalendarAccessCard::card(Auth::fullAccess, outcome), std::nullopt);
    EXPECT_EQ(CalendarAccessCard::card(Auth::restricted, outcome),
              (CalendarAccessCard{"Whoever manages this Mac has turned calendar access off, so your meetings can't "
                                  "show here.",
                                  Remedy::nothing, true}));
    EXPECT_EQ(CalendarAccessCard::card(Auth::writeOnly, outcome),
              (CalendarAccessCard{"Vantrel can only add events, so your meetings can't show here.",
                                  Remedy::openSystemSettings, true}));
    for (const auto status : {Auth::notDetermined, Auth::denied, Auth::other}) {
      const auto card = CalendarAccessCard::card(status, outcome);
      // Must win over the status: a suppressed prompt leaves the status at denied, as in the 0.49
      // s row above, and going by status first would send the user to System Settings.
      if (outcome == Outcome::promptSuppressed) {
        EXPECT_EQ(card, suppressed);
      } else if (outcome == Outcome::inconclusive) {
        EXPECT_EQ(card, couldNotAsk);
      } else {
        EXPECT_EQ(card, status == Auth::denied ? refused : invitation);
      }
    }
  }
  EXPECT_EQ(CalendarAccessCard::button(Remedy::ask), "Grant Calendar Access");
  EXPECT_EQ(CalendarAccessCard::button(Remedy::openSystemSettings), "Open System Settings");
  EXPECT_EQ(CalendarAccessCard::button(Remedy::tryAgain), "Try again");
  EXPECT_EQ(CalendarAccessCard::button(Remedy::nothing), std::nullopt);
}

const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};

// Europe/Madrid around the short night of 30 March 2025 (23 hours) and the
// long one of 26 October 2025 (25 hours), as instants.
constexpr Date kSat2350 = 1743288600;    // Saturday 29 March, 23:50 CET
constexpr Date kSat2359 = 1743289140;
constexpr Date kSun0030 = 1743291000;    // Sunday 30 March, 00:30 CET
// Just 79,200 s (22 hours) after 00:30 on the same date, because the clocks skip an hour that
// night.
constexpr Date kSun2330 = 1743370200;    // 23:30 CEST
constexpr Date kMon0010 = 1743372600;    // Monday 31 March, 00:10 CEST
constexpr Date kSat0010 = 1743203400;    // Saturday 29 March, 00:10 CET
constexpr Date kOct26_0030 = 1761431400;  // Sunday 26 October, 00:30 CEST
constexpr Date kOct26_2345 = 1761518700;  // 23:45 CET, more than 24 hours later
constexpr Date kOct27_0015 = 1761520500;  // Monday 27 October, 00:15 CET

// The label counts calendar days in the calendar's own zone, not blocks of 24 hours. The same day
// gives no label, one day either way gives a word, and two days give the short weekday name.
TEST(EventDayLabel, DaysCountedAcrossDaylightSavingNights) {
  struct Case {
    Date event;
    Date now;
    std::optional<std::string> label;
  };
  // Dividing seconds by 86,400 would fail here: Saturday 00:10 to Monday 00:10 is 169,200 s, or
  // 1.96 days, which truncates to one, while the 87,300 s inside 26 October come to 1.01 and would
  // read as tomorrow.
  const std::vector<Case> cases{
      {kSat2359, kSat2350, std::nullopt},  // later today
      {kSun0030, kSat2350, "Tomorrow"},    // forty minutes away
      {kMon0010, kSun2330, "Tomorrow"},
      {kSat2359, kSun2330, "Yesterday"},
      {kMon0010, kSat0010, "Mon"},  // 47 hours: two days
      {kSat0010, kMon0010, "Sat"},
      {kOct26_2345, kOct26_0030, std::nullopt},  // 24¼ hours, the same day
      {kOct27_0015, kOct26_0030, "Tomorrow"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventDayLabel::label(c.event, c.now, kMadrid), c.label) << c.event;

  const Calendar spanish{.locale = "es_ES", .timeZone = "Europe/Madrid"};
  Localized::setTable("es", {{"Tomorrow", "Mañana"}});
  EXPECT_EQ(EventDayLabel::label(kSun0030, kSat2350, spanish), "Mañana");
  // The table outlives this test unless cleared, and would put later tests into Spanish. Clearing
  // it before the next check also shows that "lun" comes from the calendar's locale, not from the
  // table.
  Localized::clearTable();
  EXPECT_EQ(EventDayLabel::label(kMon0010, kSat0010, spanish), "lun");
}

TEST(EventDayLabel, InstantsOfAnyShapeGiveAnAnswer) {
  // Each odd value is tried as the event and as the current time. Only the absence of an exception
  // is promised, not which label comes back.
  for (const Date odd : {nan, inf, -inf, 1e300, -1e300}) {
    EXPECT_NO_THROW((void)EventDayLabel::label(odd, kSat2350, kMadrid)) << odd;
    EXPECT_NO_THROW((void)EventDayLabel::label(kSat2350, odd, kMadrid)) << odd;
  }
}

TEST(CalendarDayAgenda, TodayPastEventsAndTheEventInView) {
  const Date now = kSun2330;
  EXPECT_TRUE(CalendarDayAgenda::reflectsNow(std::nullopt, now, kMadrid));
  EXPECT_TRUE(CalendarDayAgenda::reflectsNow(kSun0030, now, kMadrid));
  EXPECT_FALSE(CalendarDayAgenda::reflectsNow(kMon0010, now, kMadrid));

  // Ends exactly at the current time, the boundary at which an event already counts as past.
  const Event endsNow{now - 3600, now, false};
  const Event running{now - 60, now + 60, false};
  const Event allDay{now - 80000, now - 1, true};
  EXPECT_TRUE(CalendarDayAgenda::isPast(endsNow, std::nullopt, now, kMadrid));
  EXPECT_TRUE(CalendarDayAgenda::isPast(endsNow, kSun0030, now, kMadrid));
  EXPECT_FALSE(CalendarDayAgenda::isPast(endsNow, kSat2350, now, kMadrid));  // another day shown
  EXPECT_FALSE(CalendarDayAgenda::isPast(running, std::nullopt, now, kMadrid));
  EXPECT_FALSE(CalendarDayAgenda::isPast(allDay, std::nullopt, now, kMadrid));

  struct Case {
    std::vector<Event> events;
    std::optional<Date> day;
    std::size_t index;
  };
  // The focus is the first timed event that hasn't ended, so all-day events are stepped over even
  // while they run. With no such event, or with another day in view, it is 0. An empty list also
  // gives 0, which is no valid index there.
  const std::vector<Case> cases{
      {{}, std::nullopt, 0},
      {{allDay, endsNow, running}, std::nullopt, 2},
      {{allDay, endsNow}, std::nullopt, 0},  // every timed event has ended
      {{Event{now - 10, now + 10, true}, running}, std::nullopt, 1},
      {{endsNow, running}, kMon0010, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CalendarDayAgenda::focusIndex(c.events, c.day, now, kMadrid), c.index);
}

TEST(DayStripFit, CellsFillTheWidth) {
  struct Case {
    double width;
    double minimum;
    double spacing;
    double cell;
  };
  // The count is (width + spacing) / (minimum + spacing) rounded down, and the cells share what
  // the gaps leave: six cells have five gaps of 4, so 300 - 20 = 280 is split by six. Where no
  // whole cell fits, or the width or minimum is unusable, the minimum comes back unchanged.
  const std::vector<Case> cases{
      {300, 40, 4, 280.0 / 6},  // 304 / 44 = 6.9: six cells
      {300, 300, 4, 300},       // a minimum as wide as the width
      {300, 0, 4, 0},
      {300, -5, 4, -5},
      {300, 400, 4, 400},
      {inf, 40, 4, 40},
      {-inf, 40, 4, 40},
      {0, 40, 4, 40},
      {100, 60, 0, 100},  // one cell
      {1e308, 1e-300, 0, 1e308 / 9223372036854775807.0},  // the count saturates
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(DayStripFit::cellWidth(c.width, c.minimum, c.spacing), c.cell) << c.width << " " << c.minimum;
  }
  EXPECT_EQ(DayStripFit::cellWidth(nan, 40, 4), 40);
  // NaN never equals itself, so this result needs isnan rather than a row in the table.
  EXPECT_TRUE(std::isnan(DayStripFit::cellWidth(300, nan, 4)));
}

}  // namespace
}  // namespace vantrel
