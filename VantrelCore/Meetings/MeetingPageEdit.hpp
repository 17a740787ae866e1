#pragma once
// Carries the user's edits into the text of a notes page: tick or untick a
// to-do, replace, delete or add lines and set the title. (Carrying new voice
// names into an edited page is in Store/MeetingPageRenames.) Each operation
// takes the page and returns the new page; a target that is missing or out of range leaves
// the page unchanged. Only the targeted lines change: every other line keeps
// its bytes and its line ending.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::MeetingPageEdit {

// The text's lines joined by single spaces, trimmed.
std::string oneLine(std::string_view text);

// Ticks an unticked box or unticks a ticked one on the range's first line.
std::string toggle(std::string_view page, MeetingPage::LineRange lines);

// The text the user edits: a paragraph's text, or an item's text without the
// decided mark and bold markers; nothing for other blocks.
std::optional<std::string> editable(const MeetingPage::Block& block);

// Puts the edited text in place of the range. A single item line keeps its
// marker, box, decided mark, bold lead, owner and time; an empty text deletes.
std::string replace(std::string_view page, MeetingPage::LineRange lines, std::string_view with);

// Removes the range's lines.
std::string deleteLines(std::string_view page, MeetingPage::LineRange lines);

// Inserts "- [ ] text" (or "- text") before line `at`, after an empty line
// when it would follow a heading directly.
std::string add(std::string_view page, long long at, std::string_view text, bool todo);

// Where a new item goes at the end of a section.
std::optional<long long> end(const MeetingPage::Section& of);

// The page with "# title" as its title line (inserted when it has none).
std::string retitled(std::string_view page, std::string_view as);

}  // namespace vantrel::MeetingPageEdit
