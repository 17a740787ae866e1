#pragma once
// Guessing the language of a text: ranked hypotheses with probabilities, and
// the dominant language, also among a set of allowed languages. Features take
// a `LanguageGuesser` so that tests answer from a table; the platform's
// guesser is CLD2 with its full language tables.
//
// Codes are language subtags ("en", "zh": CLD2's "zh-Hant" is cut to "zh").
// What CLD2 cannot place ("un", its script-only and joke languages) is
// `LanguageGuesser::undetermined`. CLD2 reports at most three hypotheses.
// Guessers keep no state between calls and may be shared between threads.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct LanguageHypothesis {
  std::string language;  // a language subtag, or LanguageGuesser::undetermined
  double probability = 0;  // 0...1
  bool operator==(const LanguageHypothesis&) const = default;
};

class LanguageGuesser {
 public:
  // The undetermined language (a language tag with no language in it).
  static constexpr std::string_view undetermined = "und";

  virtual ~LanguageGuesser() = default;
  // At most `max` hypotheses, most probable first; two of them may share a
  // code (two scripts of one language). Empty for a text with nothing to read.
  virtual std::vector<LanguageHypothesis> hypotheses(std::string_view text, std::size_t max) const = 0;
  // The most probable language of the text among `allowed` (codes; any
  // language when empty); `undetermined` when none of them is heard.
  virtual std::string dominant(std::string_view text, const std::vector<std::string>& allowed) const = 0;
};

// CLD2 over the text as plain text. Ill-formed UTF-8 is replaced by U+FFFD
// and control characters and noncharacters by spaces first, since CLD2 reads
// only interchange-valid UTF-8; probabilities are CLD2's percentages of the
// text over 100. Short texts get CLD2's best-effort answer; `allowed`
// languages are also passed to CLD2 as hints.
class Cld2LanguageGuesser final : public LanguageGuesser {
 public:
  std::vector<LanguageHypothesis> hypotheses(std::string_view text, std::size_t max) const override;
  std::string dominant(std::string_view text, const std::vector<std::string>& allowed) const override;
};

// Answers from a table of texts, for tests: `hypotheses` gives the text's
// entries (at most `max`), `dominant` the first entry whose language is
// allowed; a text not in the table gives no hypotheses and `undetermined`.
class TableLanguageGuesser final : public LanguageGuesser {
 public:
  using Table = std::map<std::string, std::vector<LanguageHypothesis>, std::less<>>;
  explicit TableLanguageGuesser(Table answers);
  std::vector<LanguageHypothesis> hypotheses(std::string_view text, std::size_t max) const override;
  std::string dominant(std::string_view text, const std::vector<std::string>& allowed) const override;

 private:
  Table answers_;
};

}  // namespace vantrel
