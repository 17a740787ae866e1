#pragma once
// Text rules shared by the meeting subsystems for lines a language model wrote
// and for transcript text: cleaning, comparison keys, meaningful words, stems
// and short names, a test whether two texts say the same thing, and the open
// question of a line.
//
// Character classes are those of Platform/Text, taken of a character's (grapheme
// cluster's) first scalar: letter = Alphabetic, number = any Numeric_Type,
// upper-case letter = Text::isUpperCase. Folding is Text::folded (case and
// diacritics, no locale). Trimming spaces and tabs is
// Text::trimHorizontalWhitespace (general category Zs and U+0009).
//
// Every rule takes any bytes and never throws; ill-formed UTF-8 is read with
// each bad sequence as U+FFFD, so every text returned is well-formed.
// Pure functions, callable from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace vantrel::MeetingText {

// The words that say nothing about a subject, 118 English and 129 Spanish,
// folded (lower case, no accents), each of at least 4 characters. Built once,
// on first use.
const std::unordered_set<std::string>& vagueWords();

// Cuts at every white space character (line breaks included), drops the empty
// pieces and joins the rest with one space.
std::string oneLine(std::string_view text);

// The comparison key: lower-cased (no locale), every punctuation or symbol
// scalar made a space, then `oneLine`. Accents stay ("Café" and "Cafe"
// differ).
std::string key(std::string_view text);

// Citations of transcript lines ("[S3]", "(s3; 7)", "[S3–5]", with the white
// space before them) go, lines are joined, leading bullets ("-", "•", "*") and
// then one of each check-box prefix ("[ ] ", "[x] ", "[X] ") go; the result is
// one line with single spaces, trimmed.
std::string clean(std::string_view text);

// `clean`, then one trailing full stop dropped unless the text ends in "..",
// then spaces and tabs trimmed.
std::string line(std::string_view text);

// The folded words of more than 3 characters, and the shorter ones that hold
// a number. Words are cut at every character that is neither a letter nor a
// number. Vague words stay.
std::unordered_set<std::string> meaningfulWords(std::string_view text);

// The meaningful words not in `leaving` (folded words, compared exactly), each
// cut to its first 6 characters.
std::unordered_set<std::string> stems(std::string_view text, const std::unordered_set<std::string>& leaving);

// The words after the first that have 2 or 3 characters and start with an
// upper-case letter, folded: the acronyms and short names that
// `meaningfulWords` leaves out.
std::unordered_set<std::string> shortNames(std::string_view text);

// True when both texts have meaningful words and at least 60 % of the smaller
// set is shared.
bool sameThing(std::string_view a, std::string_view b);

// True when a character of the text is one of the question marks "?", U+FF1F,
// U+061F, U+00BF, U+2E2E or U+037E, compared as written: a semicolon, which
// U+037E becomes under canonical composition, is no question mark.
bool isQuestion(std::string_view text);

// The question of a line: cut after its last closing question mark (any of
// `isQuestion`'s but the inverted U+00BF), or the whole line when it has
// none; nothing unless the line is a question, the cut text has at least 3
// words (Unicode word boundaries) and it says what it is about.
std::optional<std::string> openQuestion(std::string_view text);

// True when a word (cut at every character that is neither a letter, a number
// nor an apostrophe U+0027 or U+2019) holds a number, is an acronym (more
// than one character, at least one letter, every letter upper-case), or
// folds to a first piece between apostrophes of at least 4 characters that is
// not a vague word.
bool saysWhatAbout(std::string_view text);

}  // namespace vantrel::MeetingText
