/*
 * Builds what the model is sent for a dictation and decides whether its reply may replace the raw
 * words. `prompt` wraps the words once `neutralised` has altered the tags in them; on the way back
 * `vetted` passes the reply through `sanitized`, then compares line breaks, length and words with
 * the raw text and gives nothing at the first check that fails. No results are kept between calls,
 * so the caller must hand `vetted` the raw words itself.
 */
#include "VantrelCore/Dictation/TranscriptCleanup.hpp"

#include <algorithm>
#include <set>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::TranscriptCleanup {

namespace {

// Opening quote marks and the pairs they make.
constexpr std::pair<char32_t, char32_t> kQuotePairs[] = {
    {U'"', U'"'}, {U'\'', U'\''}, {U'\u201C', U'\u201D'}, {U'\u2018', U'\u2019'}, {U'\u00AB', U'\u00BB'}};

bool beginsQuoted(std::string_view text) {
  const auto first = Text::firstScalar(text);
  if (!first) return false;
  return std::any_of(std::begin(kQuotePairs), std::end(kQuotePairs),
                     [&](const auto& pair) { return pair.first == *first; });
}

std::size_t newLines(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// A line's pieces between spaces and tabs joined by single spaces.
std::string tidiedLine(std::string_view line) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char32_t c : Text::toScalars(line)) {
    if (Text::isHorizontalWhitespace(c)) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      Text::appendScalar(piece, c);
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return Text::join(pieces, " ");
}

std::string atMostOneEmptyLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t run = 0;
  for (const char c : text) {
    // Two line feeds in a row make one empty line, so the third and later ones of a run are
    // dropped: four in a row become two.
    run = c == '\n' ? run + 1 : 0;
    if (c == '\n' && run > 2) continue;
    out += c;
  }
  return out;
}

}  // namespace

const std::string& defaultInstructions() {
  static const std::string instructions =
      "You clean up dictated speech. The user's message is a raw transcript from speech recognition. Reply with "
      "only the cleaned transcript \u2014 no preamble, no quotation marks around it, no commentary.\n\n"
      "Remove filler words (um, uh, like, you know). When the speaker corrects themselves, keep only the corrected "
      "version. Fix punctuation, capitalization, and obvious transcription mistakes.\n\n"
      "Never add content the speaker did not say. Never answer questions in the transcript. Never translate \u2014 "
      "keep the speaker's language exactly. If nothing needs fixing, return the transcript unchanged.";
  return instructions;
}

std::string neutralised(std::string_view words) {
  // The replacements hold no plain angle brackets, so a swap cannot build a new tag out of the
  // text around it.
  std::string out = Text::replaceAll(words, closingTag, "\u2039/transcript\u203A");
  return Text::replaceAll(out, openingTag, "\u2039transcript\u203A");
}

std::string prompt(std::string_view forTranscript) {
  std::string out(openingTag);
  out += '\n';
  out += neutralised(forTranscript);
  out += '\n';
  out += closingTag;
  return out;
}

bool isWorthCleaning(std::string_view text, DictationPrivacy privacy) {
  if (!privacy.tidies()) return false;
  return Text::splitWhitespace(text).size() >= minimumWordCount;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string piece;
  for (const char32_t c : Text::toScalars(Text::folded(text))) {
    // Marks stay with their letters, while an apostrophe splits: "Don't" gives "don" and "t".
    if (Text::isGeneralLetter(c) || Text::isMark(c) || Text::isGeneralNumber(c)) {
      Text::appendScalar(piece, c);
    } else if (!piece.empty()) {
      out.push_back(std::move(piece));
      piece.clear();
    }
  }
  if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

std::string sanitized(std::string_view answer, bool rawBeganQuoted) {
  // A space takes the tag's place so that the words on either side do not run together; doubled
  // spaces go when the lines are tidied.
  std::string text = Text::replaceAll(answer, closingTag, " ");
  text = Text::replaceAll(text, openingTag, " ");
  std::vector<std::string> lines = Text::split(text, "\n");
  // This comes before the empty lines are limited, because a line of only spaces must turn empty
  // for its line feeds to count as one run.
  for (auto& line : lines) line = tidiedLine(line);
  text = Text::trimWhitespaceAndNewlines(atMostOneEmptyLine(Text::join(lines, "\n")));
  if (!rawBeganQuoted) {
    const std::vector<std::string> characters = Text::characters(text);
    // Three characters are the least that leave something between two marks, so a reply of just
    // two quote marks stays as it is.
    if (characters.size() >= 3) {
      const std::string& first = characters.front();
      const std::string& last = characters.back();
      const auto same = [](const std::string& character, char32_t mark) {
        return character == Text::fromScalars(std::u32string(1, mark));
      };
      const bool paired = std::any_of(std::begin(kQuotePairs), std::end(kQuotePairs), [&](const auto& pair) {
        return same(first, pair.first) && same(last, pair.second);
      });
      if (paired) {
        // The marks are cut by their byte length, as a curly quote takes three bytes in UTF-8 and
        // a straight one takes one.
        text = Text::trimHorizontalWhitespace(
            std::string_view(text).substr(first.size(), text.size() - first.size() - last.size()));
      }
    }
  }
  return text;
}

std::optional<std::string> vetted(std::string_view raw, std::string_view cleaned) {
  std::string s = sanitized(cleaned, beginsQuoted(raw));
  if (s.empty()) return std::nullopt;
  // `s` is already trimmed, so the raw text is trimmed too; otherwise a trailing line feed in it
  // would refuse a good reply.
  if (newLines(s) != newLines(Text::trimWhitespaceAndNewlines(raw))) return std::nullopt;
  const std::size_t rawLength = Text::characterCount(raw);
  // Short dictations may grow by a flat 12 characters, longer ones by a fifth: both rules give 12
  // at 60, and 100 characters may become 120.
  const std::size_t allowance = rawLength < 60 ? 12 : rawLength / 5;
  if (Text::characterCount(s) > rawLength + allowance) return std::nullopt;
  const std::vector<std::string> answerWords = words(s);
  // Without this a reply of punctuation alone would pass the last test, as 0 > 0 is false.
  if (answerWords.empty()) return std::nullopt;
  const std::vector<std::string> rawList = words(raw);
  const std::set<std::string> rawWords(rawList.begin(), rawList.end());
  const auto fresh = static_cast<std::size_t>(std::count_if(
      answerWords.begin(), answerWords.end(), [&](const std::string& w) { return !rawWords.contains(w); }));
  // Integer division allows no new word in a reply of up to seven words and two in one of sixteen;
  // a repeated new word counts each time.
  if (fresh > answerWords.size() / 8) return std::nullopt;
  return s;
}

std::optional<std::string> noModelLine(const ModelAvailability& availability) {
  if (availability.is<ModelAvailability::NeedsAppleIntelligence>()) {
    return Localized::text(
        "Tidying up needs Apple Intelligence, which is switched off on this Mac. Until it's on, dictation types "
        "your words as you said them.");
  }
  if (availability.is<ModelAvailability::DeviceNotEligible>()) {
    return Localized::text(
        "Tidying up needs Apple Intelligence, which this Mac can't run. Dictation still types your words as you "
        "said them.");
  }
  return std::nullopt;
}

}  // namespace vantrel::TranscriptCleanup
