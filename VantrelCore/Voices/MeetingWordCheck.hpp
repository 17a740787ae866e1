#pragma once
// The user's answers to the notes page's "Check these words" list: the chosen
// spelling written into the transcript and the page, and the answered item
// taken off the list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::MeetingWordCheck {

// Every whole-word occurrence of a heard form (case and accents ignored) as
// `written`; the longest form wins, and `written` itself is left as it stands.
std::string replace(const std::vector<std::string>& heard, std::string_view written, std::string_view text);

// Writes the spelling into every transcript line and shadow line of the
// record; returns how many transcript lines changed.
int use(std::string_view written, const std::vector<std::string>& forms, MeetingRecord& in);

// The page after one answer: the item whose best spelling is `listed` (else
// `best`) leaves the list, an emptied list loses its heading, and with `use`
// every heard form becomes `best` except in "Your notes" and in the list.
std::string answer(std::string_view page, std::string_view best, const std::vector<std::string>& heard, bool use,
                   const std::optional<std::string>& listed);

// `listed` followed by the heard forms when `listed` differs from `best`,
// else the heard forms.
std::vector<std::string> forms(const std::vector<std::string>& heard, const std::optional<std::string>& listed,
                               std::string_view best);

}  // namespace vantrel::MeetingWordCheck
