#pragma once
// The names, layout and texts of a meeting folder's files: the file names,
// the notes page's section headings (English, and Spanish for Spanish
// notes), the folder's name, the meeting's title and header line, the
// transcript page, the clock text of a time within a meeting, the joining of
// lines into speaker turns, the fixed lines of the notes page (the store keeps
// the waiting line current), the notes' language, whether a stored page holds
// notes, and the name of the earlier version of a page.
//
// The page itself is written one floor up, where the numbered transcript and
// the writers' names are (Notes/NotesPage.hpp, in this namespace too).
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/MeetingRecordParts.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Notes/Records/ModelAvailability.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"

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

// The headings that only a page with notes has.
inline constexpr std::array<const char*, 7> notesHeadings{summaryHeading,   todosHeading,     decisionsHeading,
                                                          questionsHeading, keyPointsHeading, topicsHeading,
                                                          wordsHeading};

// Every section heading, English then Spanish: the one table behind
// `headingWords` and `canonicalHeading`.
const std::array<std::pair<std::string_view, std::string_view>, 8>& spanishHeadings();

// The heading in the notes' language: the Spanish word when `in` is exactly
// "es" and the heading is in the table; otherwise the heading unchanged (a
// regional code such as "es-MX" gives English).
std::string headingWords(std::string_view heading, const std::optional<std::string>& in);

// The English heading whose Spanish form the text is ("Tareas" gives
// "To-dos"); any other text unchanged.
std::string canonicalHeading(std::string_view heading);

// The notes' language (a base code such as "es"), read from their summary,
// items and topics together and decided with the record's engine languages;
// nothing when no language can be decided.
std::optional<std::string> language(const MeetingNotes& of, const MeetingRecord& record,
                                    const LanguageGuesser& guesser);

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
// Stored in English; shown translated (Notes/MeetingNotesShown.hpp).
inline constexpr const char* transcriptLine = "The full transcript is in the Transcript tab.";
inline constexpr const char* nothingHeardLine = "Nothing was heard on this call, so there is nothing to summarise.";
inline constexpr const char* noSummaryLine = "No summary this time.";
// The footer: the writer's sentence, ". ", then `footerEnd`. The sentence
// is one of the footers below ("Written online by Vantrel" may go on with
// `footerMakerJoin` and the model's maker) or the own-key footer.
inline constexpr const char* footerEnd =
    "No audio was kept. The summary is written by AI and can be wrong; check the transcript before relying on it.";
inline constexpr const char* onlineFooter = "Written online by Vantrel";
inline constexpr const char* footerMakerJoin = ", with ";
inline constexpr const char* noNotesFooter = "Written on this Mac by Vantrel";
inline constexpr const char* basicModelFooter = "Written on your Mac";
inline constexpr const char* serviceDownFooter =
    "The online notes service didn't answer, so these were written on your Mac";
inline constexpr const char* turnOnAppleIntelligence = "Turn on Apple Intelligence to get notes and to-dos.";
inline constexpr const char* appleIntelligenceOffLine =
    "Vantrel writes call notes with Apple Intelligence, which is switched off.";
inline constexpr const char* offlineLine =
    "Written on this Mac while offline. They'll be improved once you're back online.";
inline constexpr const char* noNotesYet = "No notes yet.";
inline constexpr const char* noNotesOfflineLine = "No notes yet. They'll be written online once you're back online.";
inline constexpr const char* noNotesFailedLine =
    "No notes yet. The online notes service didn't answer, so Vantrel will try again later.";

// The italic line under the header while the notes wait for the online notes
// service (without its underscores); nothing when they do not wait. The
// locale and time zone are the page's; no line depends on them today.
std::optional<std::string> waitingLine(const std::optional<MeetingNotesWriter>& writer, std::string_view locale = {},
                                       std::string_view timeZone = {});

// The page with its waiting line brought in line with the writer: replaced,
// or removed with its empty line when the writer no longer waits. The waiting
// line is looked for only among the notices under the header (after the
// header line, before the first heading), as a whole line followed by an empty
// line; the same words anywhere else (notes, jots, the user's edits) are never
// touched. A page without a waiting line never gets one.
std::string withWaitingLine(std::string_view page, const std::optional<MeetingNotesWriter>& writer,
                            std::string_view locale = {}, std::string_view timeZone = {});
std::string withoutWaitingLine(std::string_view page);

// The lines shown when the on-device model wrote no notes.
struct NoModelLines {
  std::string headline;
  std::string detail;
  bool operator==(const NoModelLines&) const = default;
};
// Apple Intelligence switched off, and no online notes to wait for: the
// headline `turnOnAppleIntelligence` with its detail. Nothing in every other
// state, for no state, and for a writer that waits for online notes.
std::optional<NoModelLines> noModelLines(const std::optional<ModelAvailability>& availability,
                                         const std::optional<MeetingNotesWriter>& writer);

// The stored page has a section of notes (a level-2 heading of
// `notesHeadings`, English or Spanish); "Your notes" alone is no notes.
bool hasNotes(std::string_view page);

// "Notes (earlier version).md", or its " 2", " 3" ... form when taken.
std::string earlierNotesName(const std::set<std::string>& existing);

}  // namespace vantrel::MeetingFiles
