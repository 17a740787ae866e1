/*
 * Prepares the list of finished calls and the texts around it. `rows` picks the newest finished
 * calls and reads their pages for open to-dos, and `days` groups those rows under day headings.
 * The date texts are put together from the same few helpers, `dayName`, `time` and `clock`, so a
 * change there shows in several labels. The caller passes in the current time and the calendar.
 */
#include "VantrelCore/Meetings/Store/CallsCard.hpp"

#include <algorithm>

#include "VantrelCore/Calls/CallLive.hpp"
#include "VantrelCore/Voices/CallPeople.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallsCard {

namespace {

constexpr std::string_view kDot = " \u00B7 ";
constexpr std::string_view kDash = "\u2013";

std::string dayName(Date date, Date now, const Calendar& calendar) {
  if (calendar.isSameDay(date, now)) return Localized::text("Today");
  // Tested before the year, so 31 December seen on 1 January still reads as yesterday. If the
  // calendar can't give the day before, the date is written out.
  if (const auto yesterday = calendar.addingDays(now, -1); yesterday && calendar.isSameDay(date, *yesterday)) {
    return Localized::text("Yesterday");
  }
  if (calendar.isSameYear(date, now)) return calendar.formatted(date, "EEEdMMM");
  return calendar.formatted(date, "dMMMy");
}

}  // namespace

// Two people or fewer are no crowd, and neither is an unknown number.
std::optional<int> Row::crowd() const {
  if (people && *people > 2) return people;
  return std::nullopt;
}

const std::string& title() { return Localized::kept("Calls"); }
const std::string& allCalls() { return Localized::kept("All calls"); }
const std::string& emptyTitle() { return Localized::kept("No calls yet"); }
const std::string& emptyLine() { return Localized::kept("Notes from your calls will show here."); }
const std::string& emptyRoomLine() { return Localized::kept("For a meeting in the room, press Take notes."); }

std::vector<Row> rows(const std::vector<MeetingStore::Call>& from, const PageReader& page) {
  struct Finished {
    // Points into `from`, which must stay unchanged while the rows are built.
    const MeetingStore::Call* call;
    std::string name;  // canonically composed folder name
  };
  std::vector<Finished> finished;
  for (const auto& call : from) {
    // Calls still running are left out here, which is what allows `*record.endedAt` to be read
    // below without a test.
    if (call.record.endedAt) finished.push_back({&call, Text::nfc(call.folder.filename().string())});
  }
  // Newest first. Calls with the same start are ordered by folder name, descending. The names are
  // composed beforehand, so the same name stored in another Unicode form compares equal.
  std::stable_sort(finished.begin(), finished.end(), [](const Finished& a, const Finished& b) {
    if (a.call->record.startedAt != b.call->record.startedAt) return a.call->record.startedAt > b.call->record.startedAt;
    return a.name > b.name;
  });
  // Cut before the rows are built, so pages are read only for calls that will be listed.
  if (finished.size() > limit) finished.resize(limit);

  std::vector<Row> result;
  for (const auto& entry : finished) {
    const MeetingRecord& record = entry.call->record;
    Row row;
    row.folder = entry.call->folder.filename().string();
    row.title = MeetingFiles::title(record, false);
    row.startedAt = record.startedAt;
    row.endedAt = *record.endedAt;
    // Without a page reader the row simply has no open to-dos.
    row.todos = openTodos(page ? page(entry.call->folder) : std::nullopt);
    row.bundleID = record.bundleID;
    row.site = record.site;
    row.people = CallPeople::count(record);
    row.fromRecording = record.recording.has_value();
    result.push_back(std::move(row));
  }
  return result;
}

// Each row joins the day its start falls on, and rows keep their given order within it. The days
// are sorted newest first afterwards, so the rows need not arrive in order.
std::vector<Day> days(const std::vector<Row>& rows, Date now, const Calendar& calendar) {
  std::vector<Day> result;
  for (const auto& row : rows) {
    const Date start = calendar.startOfDay(row.startedAt);
    auto found = std::find_if(result.begin(), result.end(), [&](const Day& d) { return d.start == start; });
    if (found == result.end()) {
      result.push_back(Day{start, dayName(start, now, calendar), {}});
      // Adding a day may move the vector's storage, so the iterator is taken afresh.
      found = result.end() - 1;
    }
    found->rows.push_back(row);
  }
  std::stable_sort(result.begin(), result.end(), [](const Day& a, const Day& b) { return a.start > b.start; });
  return result;
}

// Counts finished calls by their start, from the whole list and not just the rows shown. Gives 0
// when the calendar can't tell the week.
int thisWeek(const std::vector<MeetingStore::Call>& calls, Date now, const Calendar& calendar) {
  const auto week = calendar.week(now);
  if (!week) return 0;
  int count = 0;
  for (const auto& call : calls) {
    const Date start = call.record.startedAt;
    if (call.record.endedAt && start >= week->start && start <= week->end) ++count;
  }
  return count;
}

std::optional<std::string> weekLine(int count) {
  // No line at all instead of "0 calls".
  if (count < 1) return std::nullopt;
  if (count == 1) return Localized::text("1 call this week");
  return Localized::format("%lld calls this week", {static_cast<long long>(count)});
}

int openTodos(const std::optional<std::string>& in) {
  if (!in) return 0;
  int count = 0;
  for (const auto& block : MeetingPage::blocks(*in)) {
    // Blocks that are no items are passed over, as are items already ticked.
    if (const auto* item = block.item(); item && item->checked == false) ++count;
  }
  return count;
}

std::optional<std::string> todos(int count) {
  if (count < 1) return std::nullopt;
  if (count == 1) return Localized::text("1 to-do");
  return Localized::format("%lld to-dos", {static_cast<long long>(count)});
}

std::optional<CallNotesPanel::Notice> readyNotice(const MeetingRecord& of, CallNotesPanel::Ready ready, int todos,
                                                  const Calendar& calendar) {
  const std::optional<std::string> span =
      of.endedAt ? std::optional<std::string>(CallsCard::span(of.startedAt, *of.endedAt, calendar)) : std::nullopt;
  return CallNotesPanel::readyNotice(ready, span, CallsCard::todos(todos));
}

// Every word must occur in some text, but not all in the same one: "team mon" matches the texts
// "team sync" and "monday". A search of white space alone matches everything. Words and texts are
// folded alike before they are compared.
bool matches(std::string_view search, const std::vector<std::string>& in) {
  const std::vector<std::string> words = Text::splitWhitespace(search);
  if (words.empty()) return true;
  std::vector<std::string> texts;
  texts.reserve(in.size());
  for (const auto& text : in) texts.push_back(Text::folded(text));
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    const std::string folded = Text::folded(word);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(folded) != std::string::npos; });
  });
}

// Both ways of starting share one label, and `handHelp` tells them apart. While busy there is no
// label.
std::optional<std::string> handLabel(MeetingNotesFlow::HandButton button) {
  switch (button) {
    case MeetingNotesFlow::HandButton::takeNotes:
    case MeetingNotesFlow::HandButton::takeNotesOfCall:
      return Localized::text("Take notes");
    case MeetingNotesFlow::HandButton::stop:
      return Localized::text("Stop notes");
    case MeetingNotesFlow::HandButton::busy:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string handHelp(MeetingNotesFlow::HandButton button) {
  switch (button) {
    case MeetingNotesFlow::HandButton::takeNotes:
      return Localized::text("Takes notes of a meeting in the room, through this Mac's microphone");
    case MeetingNotesFlow::HandButton::takeNotesOfCall:
      return Localized::text("Takes notes of the call you're on");
    case MeetingNotesFlow::HandButton::stop:
      return Localized::text("Stops the notes and writes them up");
    case MeetingNotesFlow::HandButton::busy:
      return {};
  }
  return {};
}

std::string dayHeading(Date date, Date now, const Calendar& calendar) { return dayName(date, now, calendar); }

std::string day(Date date, Date now, const Calendar& calendar) { return dayName(date, now, calendar); }

// A running call shows "now" where a finished one shows its length.
std::string when(Date startedAt, std::optional<Date> endedAt, Date now, const Calendar& calendar) {
  const std::string dayText = dayName(startedAt, now, calendar);
  const std::string start = time(startedAt, calendar);
  if (!endedAt) return Localized::format("%@ %@ \u00B7 now", {dayText, start});
  return dayText + " " + start + std::string(kDot) + CallLive::length(startedAt, *endedAt);
}

// Like `when`, with the end time added for a finished call.
std::string header(Date startedAt, std::optional<Date> endedAt, Date now, const Calendar& calendar) {
  const std::string dayText = dayName(startedAt, now, calendar);
  const std::string start = time(startedAt, calendar);
  if (!endedAt) return Localized::format("%@ %@ \u00B7 now", {dayText, start});
  return dayText + " " + start + std::string(kDash) + time(*endedAt, calendar) + std::string(kDot) +
         CallLive::length(startedAt, *endedAt);
}

// Leaves out the length, and a running call gets only its day and start, without "now".
std::string dayAndClock(Date startedAt, std::optional<Date> endedAt, Date now, const Calendar& calendar) {
  std::string text = dayName(startedAt, now, calendar) + " " + time(startedAt, calendar);
  if (endedAt) text += std::string(kDash) + time(*endedAt, calendar);
  return text;
}

std::string clock(Date from, Date to, const Calendar& calendar) {
  return time(from, calendar) + std::string(kDash) + time(to, calendar);
}

std::string span(Date from, Date to, const Calendar& calendar) {
  return clock(from, to, calendar) + std::string(kDot) + CallLive::length(from, to);
}

std::string time(Date date, const Calendar& calendar) { return calendar.shortTime(date); }

std::string time(double seconds, Date into, const Calendar& calendar) {
  // An offset that is negative or not a number counts as 0, so the result never falls before
  // `into`.
  return calendar.shortTime(into + (seconds > 0 ? seconds : 0));
}

}  // namespace vantrel::CallsCard
