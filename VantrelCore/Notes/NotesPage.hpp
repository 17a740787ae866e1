#pragma once
// The notes page "Notes.md": the meeting record, its notes and how they were
// written, as one Markdown text that the meetings folder store writes and the
// page reader (Meetings/MeetingPage.hpp) reads back. It sits with the notes
// writers because it names them and counts the numbered transcript's words;
// its fixed lines and headings are the meeting files' (MeetingFiles.hpp).
//
// Section headings are in the notes' language (Spanish for Spanish notes,
// else English); every other line the page adds is stored in English and
// translated only when shown (MeetingNotesShown.hpp). Pure: no clock, no
// files; callable from any thread.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Notes/Records/ModelAvailability.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"

namespace vantrel::MeetingFiles {

// What the page is written from, besides the record and its notes.
struct PageFacts {
  // Why there is no summary, shown after "No summary this time: ".
  std::optional<std::string> unavailableReason{};
  // The sentence that the notes were written from another language's version
  // of the call.
  std::optional<std::string> writtenFrom{};
  std::optional<MeetingNotesWriter> writer{};
  // The on-device model's state when it wrote no notes.
  std::optional<ModelAvailability> noModel{};
  // The page's locale (passed to the waiting line; it does not choose the
  // page's language) and the time zone of its header (an IANA identifier).
  std::string locale{};
  std::string timeZone{"UTC"};
};

// The whole page: title block, notices, the summary or a fallback, the
// user's jots, the note sections and the footer, ending with one line feed.
// Empty notes count as none (their title still names the page). Line breaks
// inside the unavailable reason and the written-from sentence are written as
// single spaces, so neither can start a line of its own. `guesser` reads the
// notes' language.
std::string notesPage(const MeetingRecord& record, const std::optional<MeetingNotes>& notes, const PageFacts& facts,
                      const LanguageGuesser& guesser);

}  // namespace vantrel::MeetingFiles
