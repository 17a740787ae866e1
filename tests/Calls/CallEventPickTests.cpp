/*
 * Settles which calendar event a call belongs to. Candidates that can't be the call's event are
 * dropped first; among the rest, one on the call's own service comes before the others, then the
 * nearest start wins, and list order breaks a tie. The tests build candidates around one fixed
 * call time, and most look only at the title of the winner.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Calls/CallEventPick.hpp"

namespace vantrel {
namespace {

using Candidate = CallEventMatch::Candidate;
using Provider = MeetingLink::Provider;

// Starts are written as offsets from this instant, so a row shows its distance from the call
// directly.
constexpr Date kCall = 1'000'000;

// The guest list is built before the title is moved into the result; the other way round it would
// read a moved-from string.
Candidate event(std::string title, Date start, std::optional<Provider> link, int invited = 0) {
  std::vector<std::string> others{title + " guest"};
  return {.title = std::move(title),
          .start = start,
          .end = start + 1800,
          .link = link,
          .invited = invited,
          .others = std::move(others)};
}

// The title of the chosen event.
std::optional<std::string> picked(const std::vector<Candidate>& candidates, std::optional<Provider> site) {
  const auto chosen = CallEventMatch::pick(candidates, kCall, site);
  if (!chosen) return std::nullopt;
  return chosen->title;
}

TEST(CallEventMatch, PickingTheEventOfACall) {
  // Ideal in every other respect, with a start at the call itself, a link and five invited, so
  // only the all-day flag can rule it out.
  Candidate allDay = event("all day", kCall, Provider::zoom, 5);
  allDay.isAllDay = true;
  // Comparisons with NaN are false, so a check for "too far away" wouldn't catch this start; it
  // has to be refused explicitly or by asking whether it is near enough.
  Candidate notANumber = event("no time", std::numeric_limits<double>::quiet_NaN(), Provider::zoom);
  struct Case {
    std::string what;
    std::vector<Candidate> candidates;
    std::optional<Provider> site;
    std::optional<std::string> title;
  };
  // An event stays in the running if it starts within 900 s of the call, both ends included, and
  // has a link or at least two people invited. The service then outweighs distance: for a Zoom
  // call the Zoom event 600 s away beats the Teams event 60 s away. A site that no candidate
  // matches changes nothing, and the nearest wins.
  const std::vector<Case> cases{
      {"nothing offered", {}, std::nullopt, std::nullopt},
      {"exactly the reach after", {event("late", kCall + 900, Provider::zoom)}, std::nullopt, "late"},
      {"exactly the reach before", {event("early", kCall - 900, Provider::zoom)}, std::nullopt, "early"},
      {"just beyond the reach", {event("early", kCall - 901, Provider::zoom), event("late", kCall + 900.5, Provider::zoom)},
       std::nullopt, std::nullopt},
      {"all-day events never", {allDay}, Provider::zoom, std::nullopt},
      {"a start that is no time", {notANumber}, Provider::zoom, std::nullopt},
      {"no link and one invited", {event("solo", kCall, std::nullopt, 1)}, std::nullopt, std::nullopt},
      {"no link and two invited", {event("pair", kCall, std::nullopt, 2)}, std::nullopt, "pair"},
      {"a link and nobody invited", {event("linked", kCall, Provider::unknown, 0)}, std::nullopt, "linked"},
      {"the call's service beats nearness",
       {event("teams", kCall + 60, Provider::teams), event("zoom", kCall + 600, Provider::zoom)}, Provider::zoom, "zoom"},
      {"without a site the nearest wins",
       {event("zoom", kCall + 600, Provider::zoom), event("teams", kCall + 60, Provider::teams)}, std::nullopt, "teams"},
      {"a site no event has: the nearest",
       {event("zoom", kCall + 600, Provider::zoom), event("teams", kCall - 60, Provider::teams)}, Provider::webex, "teams"},
      {"equal distance: the earlier in the list",
       {event("after", kCall + 300, Provider::zoom), event("before", kCall - 300, Provider::zoom)}, std::nullopt, "after"},
      {"equal distance, the other order",
       {event("before", kCall - 300, Provider::zoom), event("after", kCall + 300, Provider::zoom)}, std::nullopt, "before"},
      {"on the site, then nearest",
       {event("far zoom", kCall + 800, Provider::zoom), event("near zoom", kCall - 100, Provider::zoom),
        event("teams", kCall, Provider::teams)},
       Provider::zoom, "near zoom"},
      {"a dropped event never wins", {event("solo", kCall, std::nullopt, 1), event("pair", kCall + 800, std::nullopt, 3)},
       std::nullopt, "pair"},
  };
  for (const auto& c : cases) EXPECT_EQ(picked(c.candidates, c.site), c.title) << c.what;
}

TEST(CallEventMatch, TheEventCarriesTitleStartAndOthers) {
  Candidate chosen = event("Weekly sync", kCall + 120, Provider::googleMeet, 4);
  // The names arrive as attendees in the same order, with the blank one kept.
  chosen.others = {"Ana", "", "Luis"};
  EXPECT_EQ(CallEventMatch::pick({chosen}, kCall, std::nullopt),
            (MeetingEvent{.title = "Weekly sync", .start = kCall + 120, .attendees = {"Ana", "", "Luis"}}));
}

}  // namespace
}  // namespace vantrel
