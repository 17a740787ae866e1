#pragma once
// The user's answers to the notes page's "Check these words" list: the chosen
// spelling written into the transcript and the page, and the answered item
// taken off the list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"

namespace vantrel::MeetingWordCheck {

// The listed words of the page's "Check these words" section, in page order.
// A page without the section, or items that do not parse, give none.
std::vector<MeetingPage::Word> listed(std::string_view in);

// Every whole-word occurrence of a heard form (case and accents ignored, no
// locale) as `written`; the longest form wins, and `written` itself is left as
// it stands, so it is never rewritten into itself.
std::string replace(const std::vector<std::string>& heard, std::string_view written, std::string_view text);

// Writes the spelling into every transcript line and shadow line of the
// record: how many transcript lines changed, and whether the record changed
// (an answer that changes only shadow lines changes the record too).
RecordRewrite use(std::string_view written, const std::vector<std::string>& forms, MeetingRecord& in);

// The page after one answer: the item whose best spelling is `listed` (else
// `best`) leaves the list, an emptied list loses its heading, and with `use`
// every heard form becomes `best` except in "Your notes" and in the list.
std::string answer(std::string_view page, std::string_view best, const std::vector<std::string>& heard, bool use,
                   const std::optional<std::string>& listed);

// `listed` followed by the heard forms when `listed` differs from `best`,
// else the heard forms.
std::vector<std::string> forms(const std::vector<std::string>& heard, const std::optional<std::string>& listed,
                               std::string_view best);

// A spelling fit for the known words: it holds no number and its comparison
// key is not empty ("DataHub", "Wi-Fi"; not "R2D2", "3M", "--").
bool belongsInKnownWords(std::string_view spelling);

}  // namespace vantrel::MeetingWordCheck
