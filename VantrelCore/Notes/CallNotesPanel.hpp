#pragma once
// What the call notes panel of the notch shows while a call's notes are taken
// and once they are done: the heads-up of the first minute, whether the mark
// button is offered, the confirmations after a mark or a jot, the elapsed
// clock, the last transcript lines with their language dividers, the outcome
// (notes ready, too little said, notes later), the "Call notes ready" notice,
// the lead of the summary and the first to-dos.
//
// Constants, fixed texts and pure functions: the host app keeps the clock and
// passes the record, the flow, the notes and the time in. Every text is looked
// up in the app's string table with its English text as key ("%lld" for an
// inserted integer, "%@" for an inserted text); the fixed texts once, on first
// use (thread-safe), the built texts on every call. Nothing fails.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Notes/MeetingNotesFlow.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::CallNotesPanel {

// Seconds after the notes start during which the heads-up shows.
inline constexpr double headsUpWindow = 60;
// Recent transcript lines shown.
inline constexpr int transcriptLines = 4;
// How far (seconds) before the shown lines the newest language divider may lie.
inline constexpr double dividerReach = 300;
// Sentences of the summary shown.
inline constexpr int summarySentences = 2;
// To-dos shown.
inline constexpr int todosShown = 3;

// How a call's saved notes turned out: written notes, too little said to
// write any, or to be written later.
enum class Ready { notes, tooLittleSaid, later };

// One row of the panel's transcript.
struct Line {
  std::string speaker;  // empty for a divider
  std::string text;     // what was said, or the divider's text
  bool isDivider = false;
  bool operator==(const Line&) const = default;
};

struct Notice {
  std::string title;
  std::string body;
  bool operator==(const Notice&) const = default;
};

struct Todos {
  std::vector<std::string> lines;  // the to-dos shown
  long long more = 0;              // the to-dos not shown
  bool operator==(const Todos&) const = default;
  // "+2 more"; nothing below 1.
  std::optional<std::string> moreLine() const;
};

// --- Fixed texts, looked up once and kept ---------------------------------------------
// "Heads up: I'm taking notes of this call. No recording is kept."
const std::string& headsUp();
// "Let everyone in the room know you're taking notes. No audio is kept."
const std::string& roomHeadsUp();
// "Stopped when the Mac went to sleep."
const std::string& stoppedBySleep();
// "Not enough was said for notes"
const std::string& tooLittleSaid();
// "Call saved, notes later"
const std::string& notesLater();

// --- While the notes are taken ---------------------------------------------------------
// Less than `headsUpWindow` seconds since the notes started (also before it).
bool showsHeadsUp(Date notesSince, Date now);
// Recording and not paused.
bool offersMark(const MeetingNotesFlow& flow);
// "Marked the last 30 seconds".
std::string marked();
// "3 jotted"; nothing below 1.
std::optional<std::string> jotted(long long count);
// The elapsed time: the meeting clock ("1:05", "1:02:05").
std::string clock(double seconds);

// The last `count` transcript lines without echoes, each on one line, with
// the language dividers that fall among them (the newest also just before
// them, within `dividerReach`); dividers take the places of the oldest lines.
// Works from the record's end: its cost does not grow with the transcript.
std::vector<Line> recentLines(const MeetingRecord& of, long long count);

// --- Once the call is over ---------------------------------------------------------------
// Notes with a summary or any list of notes; the "too little said" summary
// and words to check or unwritten stretches alone are none.
bool hasNotes(const std::optional<MeetingNotes>& notes);
// `later` when the writer has no notes yet for a reason; else by the notes and
// the words said.
Ready ready(const MeetingRecord& of, const std::optional<MeetingNotes>& notes,
            const std::optional<MeetingNotesWriter>& writer);
Ready ready(const MeetingRecord& of, const std::optional<MeetingNotes>& notes);
Ready ready(long long words, const std::optional<MeetingNotes>& notes);

// "Call notes ready" with the call's span and to-do count joined by " · ", or
// "Click to read them." without either; nothing unless the outcome is
// `notes`. The span ("9:05 AM–9:47 AM · 42 min", present once the call ended)
// and the to-do count ("3 to-dos", present from one to-do) are the Calls
// list's texts, which the caller words (CallsCard::readyNotice takes the
// record and words them).
std::optional<Notice> readyNotice(Ready ready, const std::optional<std::string>& span,
                                  const std::optional<std::string>& todos);

// The summary, cleaned, up to the end of its `sentences`-th sentence, trimmed.
std::string summaryLead(std::string_view summary, long long sentences);

// The first `shown` to-dos as one line each, with " — " and the owner.
Todos todos(const std::vector<MeetingNotes::Item>& items, long long shown);
// The same of the open to-do boxes of a notes page as the store keeps it:
// the owners as the page, the Calls list and the widget show them (voice
// names written in, the user's edits kept), and as many as the Calls list
// counts. The notes as written hold the voices' labels instead.
Todos todos(std::string_view page, long long shown);

}  // namespace vantrel::CallNotesPanel
