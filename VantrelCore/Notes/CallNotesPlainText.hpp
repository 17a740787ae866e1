#pragma once
// Plain-text notes: the instructions that ask the on-device model for one
// labelled note per line ("TODO: … | owner | due [S41]") when its structured
// answer failed, and the forgiving reader that turns such an answer into a
// `MeetingDraft`: Spanish and plural labels, Markdown bullets, bold and
// numbering, citations in brackets, parentheses or bare at the end, to-do
// owners and due dates by position or by label, at most `perKind` notes of
// each kind. Nothing here fails: lines that do not fit are skipped.
// Pure functions; the tables are built once, thread-safely.
#include <set>
#include <string>
#include <string_view>

#include "VantrelCore/Notes/MeetingDraft.hpp"

namespace vantrel::CallNotesPlainText {

// The most notes of one kind that `read` keeps.
inline constexpr int perKind = 6;

// The instructions of the plain-text prompt (10 lines).
const std::string& instructions();

// The labelled lines of an answer as a draft, in line order.
MeetingDraft read(std::string_view answer);

// True when some note of the draft cites a line in `shown`.
bool answers(const MeetingDraft& draft, const std::set<int>& shown);

}  // namespace vantrel::CallNotesPlainText
