#pragma once
// The score of one settings row against the words typed into the settings
// search field: every typed word must begin a word of the row's title, its
// keywords or its page's name, and a match in the title counts most.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::SettingsSearch {

// The text folded (case and diacritics, no locale) and split at every
// character that is not a letter, a mark or a digit; empty pieces dropped.
std::vector<std::string> words(std::string_view text);

// Per query word the first that applies: 9 it is the title's first word, 8
// that word begins with it; 7 / 6 another title word equals / begins with
// it; 5 / 4 a keyword word; 3 / 2 a word of the page. The sum; nothing when
// the query has no words or one of them matches nowhere.
std::optional<int> score(std::string_view query, std::string_view title, const std::vector<std::string>& keywords,
                         std::string_view page);

}  // namespace vantrel::SettingsSearch
