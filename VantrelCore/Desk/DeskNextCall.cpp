/*
 * Works out which calendar event the next-call widget shows, when that picture changes, and which
 * finished call has notes to offer. The upcoming events and the latest notes fill the snapshot;
 * the widget side then asks for the moment at an instant and for the list of later instants worth
 * redrawing at. Selection, moment and change list all go through the same ordering by start, and
 * must keep doing so, or the redraw times would belong to a different event than the one
 * displayed. Time enters only as an argument, in seconds. JSON conversion, links and the widget's
 * wording complete it.
 */
#include "VantrelCore/Desk/DeskNextCall.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "VantrelCore/Desk/DeskLinks.hpp"
#include "VantrelCore/Desk/DeskSupport.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

namespace {

constexpr auto kNextEventFields = Json::fields(
    Json::required("end", &DeskNextCall::Event::end, Json::iso8601), Json::required("id", &DeskNextCall::Event::id),
    Json::optional("join", &DeskNextCall::Event::join),
    Json::required("start", &DeskNextCall::Event::start, Json::iso8601),
    Json::required("title", &DeskNextCall::Event::title));

constexpr auto kNextNotesFields = Json::fields(Json::required("at", &DeskNextCall::Notes::at, Json::iso8601),
                                               Json::required("call", &DeskNextCall::Notes::call),
                                               Json::required("folder", &DeskNextCall::Notes::folder));

constexpr auto kNextCallFields = Json::fields(Json::required("events", &DeskNextCall::events),
                                              Json::optional("notes", &DeskNextCall::notes),
                                              Json::optional("surface", &DeskNextCall::surface, DeskSurfaces::coder));

constexpr double kMinute = 60;
constexpr int kMarksInAnHour = 60;
// A day of 25 hours at most: the minute marks on one day.
constexpr int kMarksInADay = 25 * 60;
// How many local midnights `changes` lists at most (a year and a little).
constexpr int kMostMidnights = 400;

// The events by start, equal starts in their stored order.
std::vector<const DeskNextCall::Event*> byStart(const std::vector<DeskNextCall::Event>& events) {
  // The pointers refer to the caller's vector, so the result is valid only while that vector lives
  // unchanged.
  std::vector<const DeskNextCall::Event*> ordered;
  ordered.reserve(events.size());
  for (const auto& event : events) ordered.push_back(&event);
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) {
    return DeskSupport::sortable(a->start) < DeskSupport::sortable(b->start);
  });
  return ordered;
}

// The larger of two times, a NaN one not counted.
Date later(Date a, Date b) { return std::isnan(b) || b < a ? a : b; }

}  // namespace

std::optional<std::string> DeskNextCall::Event::joinURL() const {
  // `join` is the button's text, and its presence is what marks an event as joinable. The link
  // carries the event's id, not that text.
  if (!join) return std::nullopt;
  return DeskLinks::make(joinHost, "event", id);
}
std::optional<std::string> DeskNextCall::Notes::openURL() const { return DeskLinks::make(notesHost, "call", folder); }

JsonValue DeskNextCall::Event::toJson() const { return Json::encode(*this, kNextEventFields); }
DeskNextCall::Event DeskNextCall::Event::fromJson(const JsonValue& json) { return Json::decode(json, kNextEventFields); }
JsonValue DeskNextCall::Notes::toJson() const { return Json::encode(*this, kNextNotesFields); }
DeskNextCall::Notes DeskNextCall::Notes::fromJson(const JsonValue& json) { return Json::decode(json, kNextNotesFields); }
JsonValue DeskNextCall::toJson() const { return Json::encode(*this, kNextCallFields); }
DeskNextCall DeskNextCall::fromJson(const JsonValue& json) { return Json::decode(json, kNextCallFields); }

DeskNextCall DeskNextCall::empty() { return DeskNextCall{}; }

std::vector<DeskNextCall::Event> DeskNextCall::upcoming(const std::vector<Event>& events, Date now, long long limit) {
  const std::size_t most = DeskSupport::count(limit);
  std::vector<Event> kept;
  for (const Event* event : byStart(events)) {
    // Tested before adding, so a limit of 0 gives an empty list.
    if (kept.size() == most) break;
    // An event under way is kept, and one that ends exactly at `now` is dropped. A NaN end
    // compares false and is dropped too.
    if (event->end > now) kept.push_back(*event);
  }
  return kept;
}

std::optional<DeskNextCall::Notes> DeskNextCall::notesReady(const std::vector<Call>& calls, Date now,
                                                            const Calendar& calendar) {
  const Call* latest = nullptr;
  for (const Call& call : calls) {
    const auto& writer = call.record.notesWriter;
    if (!writer || writer->noNotesYet || !calendar.isSameDay(call.record.startedAt, now)) continue;
    // The strict comparison keeps the first of equal starts.
    if (!latest || DeskSupport::sortable(call.record.startedAt) > DeskSupport::sortable(latest->record.startedAt)) {
      latest = &call;
    }
  }
  if (!latest) return std::nullopt;
  return Notes{MeetingFiles::title(latest->record, false), latest->folder, latest->record.startedAt};
}

DeskNextCall::Moment DeskNextCall::moment(Date at) const {
  std::vector<const Event*> left;
  for (const Event* event : byStart(events)) {
    // With events 9:00–10:00, 9:30–11:00 and 13:00–14:00, asking at 10:00 drops the first, as its
    // end is not later. The second has started, so the result is Now with the third as `then`.
    if (event->end > at) left.push_back(event);
    if (left.size() == 2) break;
  }
  // Must come before the code below, which reads left[0].
  if (left.empty()) return Moment{Moment::Clear{}};
  std::optional<Event> then;
  if (left.size() > 1) then = *left[1];
  if (left[0]->start <= at) return Moment{Moment::Now{*left[0], then}};
  return Moment{Moment::Next{*left[0], then}};
}

std::vector<Date> DeskNextCall::changes(Date after, const Calendar& calendar) const {
  std::set<Date> found;
  // The set sorts the instants and merges those that several events share. `after` itself is left
  // out.
  const auto add = [&](Date date) {
    if (date > after) found.insert(date);  // false for NaN
  };
  // Returning here keeps a NaN out of the std::max and calendar calls below.
  if (std::isnan(after)) return {};
  // The latest end of the events before this one: it is shown from then on.
  Date shownFrom = -std::numeric_limits<double>::infinity();
  // Limits the midnight loop. It stays at minus infinity when no start lies ahead, which ends that
  // loop on its first pass.
  Date lastStart = -std::numeric_limits<double>::infinity();
  for (const Event* event : byStart(events)) {
    const Date start = event->start;
    add(start);
    add(event->end);
    // A start that has passed has no countdown left, and an infinite one has no minute marks or
    // day.
    if (start > after && std::isfinite(start)) {
      lastStart = std::max(lastStart, start);
      // These marks are added even while an earlier event is shown, and they may cross midnight: a
      // start at 00:20 gives marks back to 23:20 the day before.
      for (int k = 1; k <= kMarksInAnHour; ++k) add(start - k * kMinute);
      // Before its own day the event reads "Tomorrow"; on it, the countdown
      // changes at every minute mark while the event is the one shown.
      const Date dayStart = calendar.startOfDay(start);
      add(dayStart);
      // With `after` at 9:00, the earlier event ending at 11:30 and a start at 15:00 the same day,
      // the marks run from 14:59 back to 11:30, 210 in all.
      const Date from = std::max({after, shownFrom, dayStart});
      for (int k = 1; k <= kMarksInADay; ++k) {
        const Date mark = start - k * kMinute;
        // Marks only get earlier, so the first one before `from` ends the loop.
        if (!(mark >= from)) break;
        add(mark);
      }
    }
    // Updated after the marks, so an event's own end does not cut its own countdown. The latest
    // end wins: after events ending at 17:00 and then 10:00, the next one is shown from 17:00.
    shownFrom = later(shownFrom, event->end);
  }
  if (std::isfinite(after)) {
    Date midnight = calendar.startOfDay(after);
    for (int day = 0; day < kMostMidnights; ++day) {
      const std::optional<Date> next = calendar.addingDays(midnight, 1);
      // Stops when the calendar gives no later day or the midnight lies past the last start. From
      // Monday 10:00 with a last start on Wednesday 9:00, the midnights of Tuesday and Wednesday
      // are added.
      if (!next || !(*next > midnight) || *next > lastStart) break;
      // Taken back to the start of the day, since adding a day across a clock change need not land
      // on it.
      midnight = calendar.startOfDay(*next);
      add(midnight);
    }
  }
  return {found.begin(), found.end()};
}

std::optional<std::string> DeskNextCall::eventID(std::string_view url) {
  return DeskLinks::value(url, joinHost, "event");
}

std::optional<std::string> DeskNextCall::callFolder(std::string_view url) {
  std::optional<std::string> folder = DeskLinks::value(url, notesHost, "call");
  // A name that is not one plain component gives nothing, so a caller can use the result as a
  // single folder name.
  if (!folder || !DeskShelf::isPlainComponent(*folder)) return std::nullopt;
  return folder;
}

namespace DeskCallWords {

const std::string& name() { return Localized::kept("Next call"); }
const std::string& blurb() { return Localized::kept("Your next call, how long until it starts, and a button to join it."); }
const std::string& next() { return Localized::kept("Next call"); }
const std::string& now() { return Localized::kept("Now"); }
const std::string& then() { return Localized::kept("Then"); }
const std::string& clearTitle() { return Localized::kept("Nothing else today"); }
const std::string& clearLine() { return Localized::kept("Your calendar is clear."); }
const std::string& notesReady() { return Localized::kept("Notes ready"); }
const std::string& join() { return Localized::kept("Join"); }
const std::string& tomorrow() { return Localized::kept("Tomorrow"); }

std::string ends(std::string_view time) { return Localized::format("ends %@", {std::string(time)}); }

std::string startsIn(double seconds) {
  const long long minutes = Numbers::saturating<long long>(std::ceil(seconds / 60));
  // A start that is due or just past still reads as 1 minute: -30 seconds rounds up to 0 and is
  // raised to 1.
  const long long shown = std::max(minutes, 1LL);
  // Rounding comes before the choice of wording: 3540 s is "in 59 min", 3541 s becomes 60 minutes
  // and reads "in 1 h", and 5400 s reads "in 1 h 30 min".
  if (minutes <= 59) return Localized::format("in %lld min", {shown});
  if (shown % 60 == 0) return Localized::format("in %lld h", {shown / 60});
  return Localized::format("in %lld h %lld min", {shown / 60, shown % 60});
}

}  // namespace DeskCallWords

}  // namespace vantrel
