#pragma once
// The recognisers' results during one hold. `DictationTranscript` gathers one
// recogniser's results: final results accumulate, the latest partial result
// is shown after them. `TranscriptRace` chooses between recognisers that hear
// the same speech in different locales. `DictationText` prepares the final
// words for delivery and cuts them into pieces for typing.
//
// Plain values and pure functions; the host owns every value.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct DictationTranscript {
  std::string finalized;  // every final result so far, joined
  std::string volatileText;  // the latest partial result

  bool operator==(const DictationTranscript&) const = default;

  // What the user sees live: both joined.
  std::string display() const { return joined(finalized, volatileText); }
  // What is delivered: a partial result that never became final is not.
  const std::string& deliverable() const { return finalized; }
  bool isEmpty() const { return finalized.empty() && volatileText.empty(); }

  // The text trimmed of white space and line breaks: a final one (when not
  // empty) joins `finalized` and clears the partial; a partial one replaces it.
  void apply(std::string_view text, bool isFinal);
  void reset() { *this = {}; }

  // a, b joined by one space; directly when b begins with punctuation, a
  // mathematical symbol or an apostrophe (U+0027, U+2019); either alone
  // when the other is empty.
  static std::string joined(std::string_view a, std::string_view b);
};

namespace TranscriptRace {

// One recogniser's current result.
struct Candidate {
  std::string localeIdentifier;
  std::string text;
  double confidence = 0;  // higher is better
  bool operator==(const Candidate&) const = default;
};

inline constexpr double takeoverMargin = 0.1;
inline constexpr double clearMargin = 0.25;
inline constexpr std::size_t clearAfter = 80;  // characters

// The text to deliver: the primary locale's result unless another leads it
// by more than `takeoverMargin`; blank results never win.
std::optional<Candidate> winner(const std::vector<Candidate>& among, std::string_view primary);
// A leader of at least `clearAfter` characters that leads every other
// locale by at least `clearMargin`; none unless every confidence is above 0.
std::optional<Candidate> clearWinner(const std::vector<Candidate>& among);
// The locale to show live: the leader's once the shown one trails it by
// more than `takeoverMargin`; else `showing`.
std::string liveChoice(const std::vector<Candidate>& among, std::string_view showing);

}  // namespace TranscriptRace

namespace DictationText {

inline constexpr std::size_t defaultChunkLimit = 20;  // UTF-16 code units

// Runs of white space and line breaks made single spaces, none at the ends;
// none when nothing is left.
std::optional<std::string> prepared(std::string_view text);
// Pieces of at most max(limit, 2) UTF-16 units, cut between scalars only (a
// surrogate pair is never split). Ill-formed bytes count as U+FFFD.
std::vector<std::string> chunked(std::string_view text, std::size_t limit = defaultChunkLimit);

}  // namespace DictationText

}  // namespace vantrel
