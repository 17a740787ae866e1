/*
 * Carries one answer about a doubtful word into a meeting's transcript and its notes page.
 * `replace` does the rewriting in a single pass over a text; `use` runs it over the record's
 * segments and shadow lines, and `answer` over the page, line by line. Both `listed` and `answer`
 * follow the page's sections by the same rule: a heading opens one, a rule line ends it. `use`
 * takes its forms as given, while `answer` builds them with `forms`.
 */
#include "VantrelCore/Voices/MeetingWordCheck.hpp"

#include <algorithm>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingWordCheck {

namespace {

struct Candidate {
  std::string form;
  std::size_t length = 0;  // characters of the form
  bool keep = false;       // the chosen spelling itself: left as it stands
};

// Compares by the known words' key, not letter by letter, so spellings that share a key count as
// one word.
bool same(std::string_view a, std::string_view b) { return MeetingKnownWords::key(a) == MeetingKnownWords::key(b); }

// Parses the line as a page of its own, so it has to be trimmed first. A line whose first block is
// not a list item gives none.
std::optional<MeetingPage::Word> listedWord(const std::string& trimmedLine) {
  const auto blocks = MeetingPage::blocks(trimmedLine);
  if (blocks.empty()) return std::nullopt;
  const auto* item = blocks.front().item();
  if (!item) return std::nullopt;
  return MeetingPage::word(item->text);
}

std::optional<std::string> sectionOpened(const std::string& trimmedLine) {
  // A quick test that spares most lines the parsing. The parser still decides, so a line that
  // begins with "#" but is no heading opens no section.
  if (!Text::startsWith(trimmedLine, "#")) return std::nullopt;
  const auto blocks = MeetingPage::blocks(trimmedLine);
  if (blocks.empty()) return std::nullopt;
  if (const auto* heading = blocks.front().heading()) return heading->text;
  return std::nullopt;
}

bool isRuleLine(const std::string& trimmedLine) { return trimmedLine == "---" || trimmedLine == "***"; }

}  // namespace

std::vector<std::string> forms(const std::vector<std::string>& heard, const std::optional<std::string>& listed,
                               std::string_view best) {
  // The comparison is exact: "Datahub" listed for "DataHub" is still added, so that the listed
  // spelling is rewritten too.
  if (!listed || *listed == best) return heard;
  std::vector<std::string> result{*listed};
  result.insert(result.end(), heard.begin(), heard.end());
  return result;
}

std::string replace(const std::vector<std::string>& heard, std::string_view written, std::string_view text) {
  std::vector<std::string> kept;
  for (const auto& form : heard) {
    std::string trimmed = Text::trimWhitespaceAndNewlines(form);
    // Drops a form only when it equals `written` exactly. One that differs in case stays, since
    // correcting the case is a change as well.
    if (!trimmed.empty() && trimmed != written) kept.push_back(std::move(trimmed));
  }
  if (kept.empty()) return std::string(text);

  std::vector<Candidate> candidates;
  // The chosen spelling is searched for too, so that a shorter form inside it is not rewritten.
  // With "Data Hub Pro" for "data hub", a text that already says "Data Hub Pro" would otherwise
  // become "Data Hub Pro Pro".
  if (!written.empty()) candidates.push_back(Candidate{std::string(written), Text::characterCount(written), true});
  for (auto& form : kept) {
    const std::size_t length = Text::characterCount(form);
    candidates.push_back(Candidate{std::move(form), length, false});
  }
  // Longer candidates come first. At equal length a heard form goes before the kept spelling: both
  // find "datahub" at the same place, and with "DataHub" first it would be left uncorrected.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.length != b.length) return a.length > b.length;
    return !a.keep && b.keep;
  });

  // Each candidate's next occurrence is kept until the scan passes its start,
  // so a long text is searched once per candidate and occurrence.
  const Text::FoldedText folded = Text::foldedForSearch(text);
  constexpr Text::FoldedSearchOptions wholeWords{.wholeWords = true};
  std::vector<std::optional<Text::TextRange>> next;
  next.reserve(candidates.size());
  for (const auto& candidate : candidates) next.push_back(Text::findFolded(folded, candidate.form, 0, wholeWords));

  std::string result;
  std::size_t position = 0;
  for (;;) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // The strict comparison leaves a tie to the candidate that comes first in the sorted order,
      // so the longest form wins at one position.
      if (next[i] && (!chosen || next[i]->location < next[*chosen]->location)) chosen = i;
    }
    if (!chosen) break;
    const Text::TextRange found = *next[*chosen];
    result.append(text.substr(position, found.location - position));
    result.append(candidates[*chosen].keep ? text.substr(found.location, found.length) : written);
    position = found.location + found.length;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // Occurrences that begin inside the part just written are searched for again after it, so
      // replacements do not overlap. The chosen candidate is among them, which moves the scan on.
      // Later occurrences stay valid.
      if (next[i] && next[i]->location < position) next[i] = Text::findFolded(folded, candidates[i].form, position, wholeWords);
    }
  }
  result.append(text.substr(position));
  return result;
}

RecordRewrite use(std::string_view written, const std::vector<std::string>& forms, MeetingRecord& in) {
  RecordRewrite result;
  std::vector<MeetingSegment> segments = in.segments();
  for (auto& segment : segments) {
    std::string text = replace(forms, written, segment.text);
    // Compares the texts, because a match of the spelling itself changes nothing. The record is
    // written back below only where something differs.
    if (text != segment.text) {
      segment.text = std::move(text);
      ++result.segments;
    }
  }
  std::vector<MeetingShadowLine> shadow = in.shadow();
  bool shadowChanged = false;
  for (auto& line : shadow) {
    std::string text = replace(forms, written, line.segment.text);
    if (text != line.segment.text) {
      line.segment.text = std::move(text);
      shadowChanged = true;
    }
  }
  if (result.segments > 0) in.replaceSegments(std::move(segments));
  if (shadowChanged) in.replaceShadow(std::move(shadow));
  result.recordChanged = result.segments > 0 || shadowChanged;
  return result;
}

std::vector<MeetingPage::Word> listed(std::string_view page) {
  std::vector<MeetingPage::Word> result;
  std::optional<std::string> section;
  for (const auto& line : Text::split(page, "\n")) {
    const std::string trimmed = Text::trimWhitespaceAndNewlines(line);
    if (auto opened = sectionOpened(trimmed)) {
      section = std::move(opened);
    } else if (isRuleLine(trimmed)) {
      section.reset();
    } else if (section == std::string(MeetingFiles::wordsHeading)) {
      if (auto word = listedWord(trimmed)) result.push_back(std::move(*word));
    }
  }
  return result;
}

bool belongsInKnownWords(std::string_view spelling) {
  const auto characters = Text::characters(spelling);
  if (std::any_of(characters.begin(), characters.end(), [](const std::string& c) { return Text::isNumber(c); })) {
    return false;
  }
  return !MeetingKnownWords::key(spelling).empty();
}

std::string answer(std::string_view page, std::string_view best, const std::vector<std::string>& heard, bool use,
                   const std::optional<std::string>& listed) {
  const std::vector<std::string> replaced = forms(heard, listed, best);
  const std::string answered = listed ? *listed : std::string(best);
  const auto rewrite = [&](const std::string& line) { return use ? replace(replaced, best, line) : line; };

  std::vector<std::string> output;
  std::optional<std::string> section;
  // Index in `output` of the list's heading while its section is open; `left` counts the words
  // still listed under it.
  std::optional<std::size_t> wordsHeading;
  int left = 0;

  // Removes the heading and the blank lines after it once no word is left. With the heading at 5
  // and blanks at 6 and 7, `output` shrinks to 5 lines. Any other text under the heading keeps it.
  const auto closeWords = [&] {
    if (!wordsHeading || left > 0) return;
    bool onlyEmpty = true;
    for (std::size_t i = *wordsHeading + 1; i < output.size(); ++i) {
      const std::string trimmed = Text::trimWhitespaceAndNewlines(output[i]);
      if (listedWord(trimmed)) return;
      if (!trimmed.empty()) onlyEmpty = false;
    }
    if (onlyEmpty) output.erase(output.begin() + static_cast<std::ptrdiff_t>(*wordsHeading), output.end());
  };

  for (const auto& line : Text::split(page, "\n")) {
    const std::string trimmed = Text::trimWhitespaceAndNewlines(line);
    if (auto opened = sectionOpened(trimmed)) {
      // Has to run before `wordsHeading` changes and before the new line is added, because the
      // erasing reaches to the end of `output`.
      closeWords();
      section = std::move(opened);
      if (*section == MeetingFiles::wordsHeading) {
        wordsHeading = output.size();
        left = 0;
      } else {
        wordsHeading.reset();
      }
      output.push_back(rewrite(line));
    } else if (isRuleLine(trimmed)) {
      closeWords();
      wordsHeading.reset();
      section.reset();
      output.push_back(rewrite(line));
    } else if (!section) {
      output.push_back(rewrite(line));
    } else if (*section != MeetingFiles::wordsHeading || !wordsHeading) {
      output.push_back(*section == MeetingFiles::yourNotesHeading ? line : rewrite(line));
    } else if (const auto word = listedWord(trimmed)) {
      // Drops the answered item by leaving it out of `output`. The other items are added as they
      // stand, not rewritten, so their own spellings stay intact.
      if (same(word->best, answered)) continue;
      output.push_back(line);
      ++left;
    } else {
      output.push_back(line);
    }
  }
  closeWords();
  return Text::join(output, "\n");
}

}  // namespace vantrel::MeetingWordCheck
