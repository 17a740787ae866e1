#pragma once
// Naming the voices of a call. Before naming: one sketch per voice of the
// other side (its label, its turns, a quote and the names to suggest, from
// self-introductions and the calendar's invitees). After naming: the chosen
// names written into a notes text, "Person 2", "Them" or an owner "Someone"
// read as the name the user gave that voice, and a voice marked as the user
// reads as the second person in the notes' language.
//
// Pure functions of their arguments; the tables and compiled patterns are
// built once and shared between threads. Nothing fails: a pattern that cannot
// be used leaves the text, a language that cannot be decided takes the
// English path.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"

namespace vantrel::MeetingNaming {

// --- Sketches of the voices ------------------------------------------------------

struct Sketch {
  // A name to offer: one or two words; `heard` is the introduction as heard
  // ("I'm Nuria Pérez"), none for an invitee.
  struct Suggestion {
    std::string name;
    std::optional<std::string> heard;
    bool operator==(const Suggestion&) const = default;
  };
  // One line of the voice to recognise it by.
  struct Quote {
    std::string text;  // on one line, at most 140 characters and an ellipsis
    double at = 0;     // the turn's start, seconds from the meeting's start
    bool operator==(const Quote&) const = default;
  };

  int voice = 0;       // a Person number, or 0 for the undivided other side
  std::string label;   // the label the transcript shows before naming
  int turns = 0;       // the voice's turns
  std::optional<Quote> quote;
  std::vector<Suggestion> suggestions;  // in order, without repeats
  bool operator==(const Sketch&) const = default;
};

// Words never taken as a name, folded (no capitals, no accents).
const std::unordered_set<std::string>& notNames();

// One sketch per voice of the record, in the record's order of voices.
std::vector<Sketch> sketches(const MeetingRecord& of);

struct Introduction {
  std::string name;   // one or two capitalised words
  std::string heard;  // from the introducing phrase to the end of the name
  bool operator==(const Introduction&) const = default;
};
// The first acceptable self-introduction in the text ("I'm Nuria", "me llamo
// Irene", "em dic Jordi"), or none.
std::optional<Introduction> introductionMatch(std::string_view in);
// The name of `introductionMatch`.
std::optional<std::string> introduction(std::string_view in);

// The text on one line (white space runs as single spaces); longer than
// `limit` characters, cut before its last space within the limit, trimmed of
// punctuation and white space, followed by "…".
std::string excerpt(std::string_view text, std::size_t limit);

// --- Writing chosen names ----------------------------------------------------------

// How a language says "you" to one person.
struct Second {
  std::string subject;                        // opens a sentence, capitalised there
  std::optional<std::string> inside;          // inside a sentence, where it differs
  std::map<std::string, std::string> after;   // preposition (lower case) → the form after it
  std::map<std::string, std::string> joins;   // preposition → one word for it and the label

  bool operator==(const Second&) const = default;

  // The form to write for a label after `before` (the text before it): "You"
  // in a to-do's owner column, the form after a preposition, else the
  // subject (capitalised where `you` gives "You") or the inside form.
  std::string word(std::string_view before) const;
};

// The second person by a language's English name: Spanish, Catalan, French,
// German, Italian and Portuguese.
const std::map<std::string, Second, std::less<>>& seconds();

// The text with the call's voice labels written as the record's voice names.
// The notes' language (for a voice marked as the user) is read with the
// platform's language guesser. With no voice names the text comes back
// unchanged.
std::string apply(std::string_view text, const MeetingRecord& to);
// The same, reading the notes' language with `guesser`.
std::string apply(std::string_view text, const MeetingRecord& to, const LanguageGuesser& guesser);

// The second person for the notes text: its language decided (headings left
// out, the record's languages as the recognisers'); none for English or an
// undecided language; a language without a row says "You".
std::optional<Second> second(std::string_view in, const MeetingRecord& of, const LanguageGuesser& guesser);

// "You" when a label after `before` opens a sentence, a list item, a to-do or
// a later owner in a to-do's owner list; "you" inside a sentence.
std::string you(std::string_view before);

// The text with every match of `label` (a pattern) written as the second
// person: a joining preposition and the label become one word, other labels
// take `Second::word`. A label the English "you" would stand for that is
// followed by "'s" or "’s" becomes "your" ("Your" where `you` gives "You").
std::string replace(std::string_view label, const Second& with, std::string_view in);

// The text with `owner` replaced by `name` where it stands in a to-do's owner
// column: after " — " and before " · " or the end of a line.
std::string replaceOwner(std::string_view owner, std::string_view name, std::string_view in);

}  // namespace vantrel::MeetingNaming
