#pragma once
// The model behind the Calls tab: the latest finished calls and meetings in
// the room as rows grouped under day headings, this week's count, the search
// filter, the empty tab's texts, the take-notes button's texts, and the day,
// time and length labels that the tab and other panels show. Pure functions;
// texts in the app's language.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Notes/CallNotesPanel.hpp"
#include "VantrelCore/Notes/MeetingNotesFlow.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::CallsCard {

// The most rows the tab shows.
inline constexpr std::size_t limit = 6;

struct Row {
  std::string folder;  // the folder's name
  std::string title;
  Date startedAt = 0;
  Date endedAt = 0;
  int todos = 0;  // open to-dos on its notes page
  std::string bundleID;
  std::optional<MeetingLink::Provider> site;
  std::optional<int> people;
  bool fromRecording = false;

  bool operator==(const Row&) const = default;

  const std::string& id() const { return folder; }
  // The head count worth showing: more than two people.
  std::optional<int> crowd() const;
};

struct Day {
  Date start = 0;  // the first instant of the day
  std::string heading;
  std::vector<Row> rows;

  bool operator==(const Day&) const = default;
  Date id() const { return start; }
};

// The text of a folder's notes page, or nothing.
using PageReader = std::function<std::optional<std::string>(const std::filesystem::path& folder)>;

// Fixed texts.
const std::string& title();
const std::string& allCalls();
const std::string& emptyTitle();
const std::string& emptyLine();
const std::string& emptyRoomLine();

// At most `limit` rows of the finished meetings, newest first (on equal starts
// the later folder name first).
std::vector<Row> rows(const std::vector<MeetingStore::Call>& from, const PageReader& page);
// The rows by day, newest day first; rows keep their order within a day.
std::vector<Day> days(const std::vector<Row>& rows, Date now, const Calendar& calendar);
// Finished meetings that started in the week that holds `now`.
int thisWeek(const std::vector<MeetingStore::Call>& calls, Date now, const Calendar& calendar);
// "1 call this week", "3 calls this week"; nothing below 1.
std::optional<std::string> weekLine(int count);
// Unticked to-do boxes on the page.
int openTodos(const std::optional<std::string>& in);
// "1 to-do", "3 to-dos"; nothing below 1.
std::optional<std::string> todos(int count);
// The panel's ready notice for a record, worded with this list's span (once
// the call ended) and to-do count: CallNotesPanel::readyNotice's texts.
std::optional<CallNotesPanel::Notice> readyNotice(const MeetingRecord& of, CallNotesPanel::Ready ready, int todos,
                                                  const Calendar& calendar);
// Every word of the search occurs (case and accents ignored) in one of the texts.
bool matches(std::string_view search, const std::vector<std::string>& in);

std::optional<std::string> handLabel(MeetingNotesFlow::HandButton button);
std::string handHelp(MeetingNotesFlow::HandButton button);

// "Today", "Yesterday", "Fri, Jan 2" or "Dec 31, 2025".
std::string dayHeading(Date date, Date now, const Calendar& calendar);
std::string day(Date date, Date now, const Calendar& calendar);
// "Today 9:05 AM · 42 min", or "Today 9:05 AM · now".
std::string when(Date startedAt, std::optional<Date> endedAt, Date now, const Calendar& calendar);
// "Today 9:05 AM–9:47 AM · 42 min", or "Today 9:05 AM · now".
std::string header(Date startedAt, std::optional<Date> endedAt, Date now, const Calendar& calendar);
// "Today 9:05 AM–9:47 AM", or "Today 9:05 AM".
std::string dayAndClock(Date startedAt, std::optional<Date> endedAt, Date now, const Calendar& calendar);
// "9:05 AM–9:47 AM".
std::string clock(Date from, Date to, const Calendar& calendar);
// "9:05 AM–9:47 AM · 42 min".
std::string span(Date from, Date to, const Calendar& calendar);
std::string time(Date date, const Calendar& calendar);
// The time of day `seconds` (0 when negative) after `into`.
std::string time(double seconds, Date into, const Calendar& calendar);

}  // namespace vantrel::CallsCard
