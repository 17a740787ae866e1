#include "VantrelCore/Voices/MeetingWordCheck.hpp"

#include <algorithm>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingWordCheck {

namespace {

struct Candidate {
  std::string folded;
  std::size_t length = 0;  // characters of the form
  bool keep = false;
};

// The text's characters with their byte ranges and their folded forms laid
// end to end, so a folded form can be found and mapped back to characters.
struct FoldedText {
  std::vector<std::size_t> starts;       // byte start of each character in the text, then its size
  std::vector<std::string> characters;   // each character
  std::string folded;                    // the folded characters end to end
  std::vector<std::size_t> foldedStarts;  // where each character's folding begins, then folded.size()

  explicit FoldedText(std::string_view text) {
    characters = Text::characters(text);
    std::size_t at = 0;
    for (const auto& character : characters) {
      starts.push_back(at);
      at += character.size();
      foldedStarts.push_back(folded.size());
      if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
        const char c = character[0];
        folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      } else {
        folded += Text::folded(character);
      }
    }
    starts.push_back(at);
    foldedStarts.push_back(folded.size());
  }

  // The character index that begins at a folded byte offset, if any.
  std::optional<std::size_t> characterAt(std::size_t offset) const {
    const auto found = std::lower_bound(foldedStarts.begin(), foldedStarts.end(), offset);
    if (found == foldedStarts.end() || *found != offset) return std::nullopt;
    return static_cast<std::size_t>(found - foldedStarts.begin());
  }
};

bool isLetterOrNumber(const std::string& character) {
  static const Regex letterOrNumber("^[\\p{L}\\p{N}]");
  return letterOrNumber.matches(character);
}

struct Occurrence {
  std::size_t first = 0;  // character index
  std::size_t end = 0;    // character index after it
};

// The first whole-word occurrence of the candidate at or after character `from`.
std::optional<Occurrence> find(const FoldedText& text, const Candidate& candidate, std::size_t from) {
  std::size_t offset = text.foldedStarts[from];
  while (offset <= text.folded.size()) {
    const auto at = text.folded.find(candidate.folded, offset);
    if (at == std::string::npos) return std::nullopt;
    const auto first = text.characterAt(at);
    const auto end = text.characterAt(at + candidate.folded.size());
    if (first && end && *end > *first) {
      const bool openBefore = *first == 0 || !isLetterOrNumber(text.characters[*first - 1]);
      const bool openAfter = *end >= text.characters.size() || !isLetterOrNumber(text.characters[*end]);
      if (openBefore && openAfter) return Occurrence{*first, *end};
    }
    // Search again from the character after this start.
    const auto next = std::upper_bound(text.foldedStarts.begin(), text.foldedStarts.end(), at);
    if (next == text.foldedStarts.end()) return std::nullopt;
    offset = *next;
  }
  return std::nullopt;
}

bool same(std::string_view a, std::string_view b) { return MeetingKnownWords::key(a) == MeetingKnownWords::key(b); }

std::optional<MeetingPage::Word> listedWord(const std::string& trimmedLine) {
  const auto blocks = MeetingPage::blocks(trimmedLine);
  if (blocks.empty()) return std::nullopt;
  const auto* item = blocks.front().item();
  if (!item) return std::nullopt;
  return MeetingPage::word(item->text);
}

std::optional<std::string> sectionOpened(const std::string& trimmedLine) {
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
  if (!listed || *listed == best) return heard;
  std::vector<std::string> result{*listed};
  result.insert(result.end(), heard.begin(), heard.end());
  return result;
}

std::string replace(const std::vector<std::string>& heard, std::string_view written, std::string_view text) {
  std::vector<std::string> kept;
  for (const auto& form : heard) {
    std::string trimmed = Text::trimWhitespaceAndNewlines(form);
    if (!trimmed.empty() && trimmed != written) kept.push_back(std::move(trimmed));
  }
  if (kept.empty()) return std::string(text);

  std::vector<Candidate> candidates;
  const auto addCandidate = [&](std::string_view form, bool keep) {
    std::string folded = Text::folded(form);
    if (folded.empty()) return;
    candidates.push_back(Candidate{std::move(folded), Text::characterCount(form), keep});
  };
  addCandidate(written, true);
  for (const auto& form : kept) addCandidate(form, false);
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.length != b.length) return a.length > b.length;
    return !a.keep && b.keep;
  });

  // Most texts hold none of the forms: look before taking the text apart.
  const std::string wholeFolded = Text::folded(text);
  const bool mayHold = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
    return !c.keep && wholeFolded.find(c.folded) != std::string::npos;
  });
  if (!mayHold) return std::string(text);

  const FoldedText folded(text);
  std::string result;
  std::size_t position = 0;
  const std::size_t count = folded.characters.size();
  while (position < count) {
    std::optional<Occurrence> best;
    const Candidate* chosen = nullptr;
    for (const auto& candidate : candidates) {
      const auto found = find(folded, candidate, position);
      if (found && (!best || found->first < best->first)) {
        best = found;
        chosen = &candidate;
      }
    }
    if (!best) break;
    result.append(text.substr(folded.starts[position], folded.starts[best->first] - folded.starts[position]));
    if (chosen->keep) {
      result.append(text.substr(folded.starts[best->first], folded.starts[best->end] - folded.starts[best->first]));
    } else {
      result.append(written);
    }
    position = best->end;
  }
  result.append(text.substr(folded.starts[position]));
  return result;
}

int use(std::string_view written, const std::vector<std::string>& forms, MeetingRecord& in) {
  int changed = 0;
  std::vector<MeetingSegment> segments = in.segments();
  for (auto& segment : segments) {
    std::string text = replace(forms, written, segment.text);
    if (text != segment.text) {
      segment.text = std::move(text);
      ++changed;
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
  if (changed > 0) in.replaceSegments(std::move(segments));
  if (shadowChanged) in.replaceShadow(std::move(shadow));
  return changed;
}

std::string answer(std::string_view page, std::string_view best, const std::vector<std::string>& heard, bool use,
                   const std::optional<std::string>& listed) {
  const std::vector<std::string> replaced = forms(heard, listed, best);
  const std::string answered = listed ? *listed : std::string(best);
  const auto rewrite = [&](const std::string& line) { return use ? replace(replaced, best, line) : line; };

  std::vector<std::string> output;
  std::optional<std::string> section;
  std::optional<std::size_t> wordsHeading;
  int left = 0;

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
