#pragma once
// The names, layout and texts of a meeting folder's files: the file names,
// the notes page's section headings, the folder's name, the meeting's title
// and header line, the transcript page, the clock text of a time within a
// meeting, the joining of lines into speaker turns, and the fixed lines of
// the notes page that the store keeps current.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/MeetingRecordParts.hpp"

namespace vantrel::MeetingFiles {

// --- Files of a meeting folder ------------------------------------------------
inline constexpr const char* recordName = "meeting.json";
inline constexpr const char* transcriptName = "Transcript.md";
inline constexpr const char* notesName = "Notes.md";
inline constexpr const char* earlierNotesFirstName = "Notes (earlier version).md";

// --- Section headings of the notes page (English) ------------------------------
inline constexpr const char* yourNotesHeading = "Your notes";
inline constexpr const char* summaryHeading = "Summary";
inline constexpr const char* todosHeading = "To-dos";
inline constexpr const char* decisionsHeading = "Decisions";
inline constexpr const char* questionsHeading = "Open questions";
inline constexpr const char* keyPointsHeading = "Key points";
inline constexpr const char* topicsHeading = "Topics";
inline constexpr const char* wordsHeading = "Check these words";

// --- Names and titles ------------------------------------------------------------

// A text made fit to be part of a folder name: "/", ":", "\" and control
// characters as spaces, trimmed, leading dots dropped, at most 60 characters.
// May be empty.
std::string safe(std::string_view text);

// "2025-03-04 09.05 – Weekly planning": the start in `timeZone` (an IANA
// identifier), then the event's title, the recording's title or the call's
// name when one is left after `safe`.
std::string folderName(const MeetingRecord& record, std::string_view timeZone);

// The meeting's title: the given title, the event's title, the recording's
// title, the topic, "Call with Dana" / "Meeting with Dana", then "Meeting in
// person" or "Call in Zoom". `inFile` keeps the fallbacks in English; else
// they are in the app's language.
std::string title(const MeetingRecord& of, bool inFile);
// The title from its parts, for callers that hold no record yet.
std::string title(const std::optional<MeetingEvent>& event, std::string_view callName, bool inPerson,
                  const std::optional<std::string>& topic, bool inFile);
// The title names this meeting (given title, event title, recording or topic)
// rather than being a generic fallback.
bool titleIsAName(const MeetingRecord& record);

// A length in whole minutes: the seconds over 60, halves away from zero, at
// least 1 (also for NaN); lengths beyond the integer range saturate.
long long wholeMinutes(double seconds);

// "2025-03-04 09:05–09:47 · 42 min", or "2025-03-04 09:05 · in progress".
std::string header(const MeetingRecord& of, std::string_view timeZone);

// The whole text of "Transcript.md".
std::string transcript(const MeetingRecord& of, std::string_view timeZone);

// --- Clock and turns ----------------------------------------------------------------

// Seconds from the meeting's start as "m:ss" below an hour, else "h:mm:ss";
// the fraction is cut off and a negative time counts as 0.
std::string clock(double seconds);

// Joins consecutive lines of one speaker and person into turns: at most 8 s
// apart and with no break time after the turn's start and at or before the
// line's start. With `longest`, lines are first cut into pieces of at most that
// many characters (at spaces where possible) and no turn grows past it.
std::vector<MeetingSegment> turns(const std::vector<MeetingSegment>& segments, const std::vector<double>& breakingAt,
                                  std::optional<int> longest);

// --- Fixed lines of the notes page ----------------------------------------------------
inline constexpr const char* offlineLine =
    "Written on this Mac while offline. They'll be improved once you're back online.";
inline constexpr const char* noNotesOfflineLine = "No notes yet. They'll be written online once you're back online.";
inline constexpr const char* noNotesFailedLine =
    "No notes yet. The online notes service didn't answer, so Vantrel will try again later.";

// The italic line under the header while the notes wait for the online notes
// service (without its underscores); nothing when they do not wait.
std::optional<std::string> waitingLine(const std::optional<MeetingNotesWriter>& writer);

// The page with its waiting line brought in line with the writer: replaced,
// or removed with its empty line when the writer no longer waits. A page
// without a waiting line never gets one.
std::string withWaitingLine(std::string_view page, const std::optional<MeetingNotesWriter>& writer);
std::string withoutWaitingLine(std::string_view page);

// The English heading whose Spanish form the text is ("Tareas" gives
// "To-dos"); any other text unchanged.
std::string canonicalHeading(std::string_view heading);

}  // namespace vantrel::MeetingFiles
