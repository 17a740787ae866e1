/*
 * Guesses which languages a text is written in, either by asking CLD2 or by looking the whole text
 * up in a table of prepared answers. On the CLD2 path the text is first cleaned, then detected,
 * and up to three candidates are ordered by their share of the text before their languages become
 * short codes. Both guessers offer a ranked list and a single best answer that can be limited to
 * allowed codes. When nothing fits, the single answer is `undetermined` and never an error.
 */
#include "VantrelCore/Platform/LanguageGuess.hpp"

// CLD2's public header uses FILE without including <cstdio>.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// What CLD2 may read: well-formed UTF-8 without control characters (tab and
// line breaks aside) or noncharacters.
std::string interchangeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size() && out.size() < static_cast<std::size_t>(INT_MAX) - 4) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Printable ASCII is copied as it is; tabs, line breaks and DEL take the slower path below.
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // A run is one byte and up to three continuation bytes, the longest UTF-8 sequence: for C3 A9
    // `end` stops two bytes on.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 && end - i < 4) ++end;
    // toScalars decodes one maximal subpart at a time, replacing each
    // ill-formed one by U+FFFD.
    for (char32_t scalar : Text::toScalars(text.substr(i, end - i))) {
      const bool control = (scalar < 0x20 && scalar != U'\t' && scalar != U'\n' && scalar != U'\r') ||
                           (scalar >= 0x7F && scalar < 0xA0);
      // The mask drops the plane and the lowest bit, so the last two code points of each plane
      // match: 0x1FFFF gives 0xFFFE.
      const bool nonCharacter = (scalar >= 0xFDD0 && scalar <= 0xFDEF) || (scalar & 0xFFFE) == 0xFFFE;
      // A space rather than nothing keeps the words on either side apart.
      Text::appendScalar(out, control || nonCharacter ? U' ' : scalar);
    }
    i = end;
  }
  return out;
}

// CLD2's answer for a language as a code of the interface.
std::string codeOf(CLD2::Language language) {
  using namespace CLD2;
  if (language == UNKNOWN_LANGUAGE || language == TG_UNKNOWN_LANGUAGE || language >= X_Common ||
      language == X_BORK_BORK_BORK || language == X_PIG_LATIN || language == X_HACKER || language == X_ELMER_FUDD) {
    return std::string(LanguageGuesser::undetermined);
  }
  // Only the part before the first hyphen is kept, so "zh-Hant" becomes "zh" and two candidates
  // can end up with the same code.
  std::string code = LanguageCode(language);
  code = code.substr(0, code.find('-'));
  if (code.empty()) return std::string(LanguageGuesser::undetermined);
  return code;
}

// Index k of both arrays describes one candidate. A share of 0 marks an empty slot, which callers
// skip, so a default Summary means nothing was detected.
struct Summary {
  CLD2::Language languages[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
  int percents[3] = {0, 0, 0};
};

Summary detect(std::string_view text, const std::string& hint) {
  Summary summary;
  const std::string clean = interchangeText(text);
  if (clean.empty()) return summary;
  // The hints point into `hint`, which must outlive the call; an empty one is passed as null.
  const CLD2::CLDHints hints{hint.empty() ? nullptr : hint.c_str(), nullptr, CLD2::UNKNOWN_ENCODING,
                             CLD2::UNKNOWN_LANGUAGE};
  double scores[3];
  int textBytes = 0;
  bool reliable = false;
  int validPrefix = 0;
  CLD2::ExtDetectLanguageSummaryCheckUTF8(clean.data(), static_cast<int>(clean.size()), true, &hints,
                                          CLD2::kCLDFlagBestEffort, summary.languages, summary.percents, scores,
                                          nullptr, &textBytes, &reliable, &validPrefix);
  // A text CLD2 still calls invalid has told nothing.
  if (validPrefix < static_cast<int>(clean.size())) return Summary{};
  // CLD2 lists its top language first, which need not hold the largest share
  // of the text; the interface ranks by share.
  for (int k = 1; k < 3; ++k) {
    // Both arrays swap together to stay paired. The strict comparison leaves equal shares in
    // CLD2's order; 30, 60, 10 becomes 60, 30, 10.
    for (int j = k; j > 0 && summary.percents[j] > summary.percents[j - 1]; --j) {
      std::swap(summary.percents[j], summary.percents[j - 1]);
      std::swap(summary.languages[j], summary.languages[j - 1]);
    }
  }
  return summary;
}

}  // namespace

// Runs without a hint. Undetermined candidates stay in the list, unlike in `dominant`, and skipped
// slots do not count towards `max`.
std::vector<LanguageHypothesis> Cld2LanguageGuesser::hypotheses(std::string_view text, std::size_t max) const {
  const Summary summary = detect(text, {});
  std::vector<LanguageHypothesis> out;
  for (int k = 0; k < 3 && out.size() < max; ++k) {
    if (summary.percents[k] <= 0) continue;
    out.push_back({codeOf(summary.languages[k]), summary.percents[k] / 100.0});
  }
  return out;
}

// The allowed codes serve twice: joined as a hint ("en,de") for CLD2, then as a filter on its
// answer. With shares of 70 for "fr" and 30 for "en" and only "en" allowed, the result is "en". An
// empty list allows every code.
std::string Cld2LanguageGuesser::dominant(std::string_view text, const std::vector<std::string>& allowed) const {
  std::string hint;
  for (const auto& code : allowed) {
    // A hint is a comma-separated list; a code holding a comma is no code.
    if (code.empty() || code.find(',') != std::string::npos) continue;
    if (!hint.empty()) hint += ',';
    hint += code;
  }
  const Summary summary = detect(text, hint);
  for (int k = 0; k < 3; ++k) {
    if (summary.percents[k] <= 0) continue;
    std::string code = codeOf(summary.languages[k]);
    if (code == undetermined) continue;
    if (allowed.empty() || std::find(allowed.begin(), allowed.end(), code) != allowed.end()) return code;
  }
  return std::string(undetermined);
}

TableLanguageGuesser::TableLanguageGuesser(Table answers) : answers_(std::move(answers)) {}

std::vector<LanguageHypothesis> TableLanguageGuesser::hypotheses(std::string_view text, std::size_t max) const {
  const auto found = answers_.find(text);
  if (found == answers_.end()) return {};
  const auto& entries = found->second;
  // The clamp keeps the end iterator inside the entries when `max` exceeds their number.
  return {entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(max, entries.size()))};
}

std::string TableLanguageGuesser::dominant(std::string_view text, const std::vector<std::string>& allowed) const {
  const auto found = answers_.find(text);
  if (found != answers_.end()) {
    // The first acceptable entry wins in the table's own order; shares are not compared.
    for (const auto& entry : found->second) {
      if (entry.language == undetermined) continue;
      if (allowed.empty() || std::find(allowed.begin(), allowed.end(), entry.language) != allowed.end()) {
        return entry.language;
      }
    }
  }
  return std::string(undetermined);
}

}  // namespace vantrel
