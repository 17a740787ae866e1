#pragma once
// Transcript hygiene: one transcript line cleaned as it comes from the
// recogniser. Recognisers write lines nobody said (the sign-off of an online
// video, a subtitle credit), repeat a word or short phrase many times in a
// row, and leave sentence starts in lower case. `kept` drops a line made only
// of invented sentences, collapses a word or phrase said three or more times
// in a row into one, and capitalises sentence starts (not in languages whose
// writing has no letter case). Pure functions over constant tables, built once
// on first use from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::MeetingWords {

// A word or phrase standing at least this many times in a row is collapsed.
inline constexpr int repeatsToCollapse = 3;
// The longest phrase, in words, looked for as a repeat.
inline constexpr int longestRepeat = 4;
// A sentence of more words is never a subtitle credit.
inline constexpr int longestCredit = 10;
// The subtitling website whose domain marks a credit line, as the two words
// its domain gives: a sentence holding them side by side is a credit.
inline constexpr const char* creditSiteName = "amara";
inline constexpr const char* creditSiteDomain = "org";

// The cleaned line, or nothing when the line is to be dropped: the line
// trimmed, dropped when it has no words or is invented, else its repeats
// collapsed and its sentences capitalised in `locale` (an ICU identifier or
// language tag of the call's language).
std::optional<std::string> kept(std::string_view line, std::string_view locale);

// Every sentence of the text that has a word is a stock phrase of a video's
// sign-off or a subtitle credit, and there is at least one such sentence.
bool isInvented(std::string_view text);

// Runs of a word or phrase (one to four words) repeated three or more times
// written once; the last repeat's closing punctuation is kept. A text in which
// something collapsed comes back with single spaces between its words;
// otherwise exactly as given.
std::string collapsingRepeats(std::string_view text);

// The first letter of each sentence upper-cased in `locale` unless its word
// holds another capital ("iPhone"); unchanged for Japanese, Korean, Chinese
// and Cantonese. A full stop ends a sentence only after a word ending in a
// letter that holds no other full stop and is no abbreviation ("etc.", "vs.").
std::string capitalised(std::string_view text, std::string_view locale);

// The words of a text: folded for case and diacritics, cut at every character
// that is not a letter, mark or number; no empty ones.
std::vector<std::string> words(std::string_view text);

// The sentences of a text: a ".", "?" or "!" ends one when it is the text's
// last character or white space follows it ("Wait...what?" is one sentence).
std::vector<std::string> sentences(std::string_view text);

}  // namespace vantrel::MeetingWords
