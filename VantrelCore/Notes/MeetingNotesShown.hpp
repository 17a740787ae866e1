#pragma once
// The notes page's own lines as the user is shown them. The page stores the
// lines it adds (headings, notices, fallback lines, the footer) in English;
// here each is recognised by its stored text and shown in the user's language
// through the host app's string table, the English text being the key. Every
// other line (the notes themselves) is shown as stored, so a stored page never
// changes when the user changes the app's language.
//
// Reads the current string table, the app's preferred localisations and the
// platform's language names; keeps no state. Never fails.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

namespace vantrel::MeetingNotesShown {

// A stored heading: translated when it is one of the page's English section
// headings; any other heading (a Spanish one too) as stored.
std::string heading(std::string_view stored);

// "Couldn't write notes for 4:05–9:30. The transcript has it all.",
// translated, with the caller's clock texts of the stretch's ends.
std::string unwritten(const MeetingNotes::Stretch& stretch, const std::function<std::string(double)>& clock);

// The line to show for a stored line: an italic line ("_…_", more than two
// characters) keeps its underscores around the shown text. Lines that are not
// the system's own come back unchanged.
std::string line(std::string_view stored);

// The shown text of one of the system's own lines (without underscores):
// fixed lines, own-key problems, the footer, a fallback joined to the
// transcript line, and the written-from sentence; nothing for any other text.
std::optional<std::string> shown(std::string_view stored);

// For a waiting line's rest (what follows "No notes yet. "): its translation
// without the translated "No notes yet. ", for the host app to show under its
// own "No notes yet." headline; the rest unchanged when the translation does
// not start that way.
std::string afterNoNotesYet(std::string_view rest);

}  // namespace vantrel::MeetingNotesShown
