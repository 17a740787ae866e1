/*
 * Turns page text into blocks, then regroups them for display. sourced splits the page, trims each
 * line and takes the first shape that fits, gathering the remaining text into paragraphs; each
 * block keeps its range of page lines. placed adds the section, closing and changed marks,
 * sections groups the result by heading, and cards puts numbered topics under their heading.
 * Nothing is kept between calls, and line indexes refer to the full page even after leading blocks
 * are dropped.
 */
#include "VantrelCore/Meetings/MeetingPage.hpp"

#include <charconv>
#include <unordered_set>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingPage {

namespace {

constexpr std::string_view kMiddleDot = timeMark;
constexpr std::string_view kEmDash = ownerMark;
constexpr std::string_view kStretchStart = MeetingNotes::Stretch::sentenceStart;
constexpr std::string_view kStretchEnd = MeetingNotes::Stretch::sentenceEnd;
// "** — heard as ": the end of the word's bold, then the writer's separator.
const std::string kHeardMarker = std::string("**") + std::string(ownerMark) + heardAs + " ";
constexpr std::string_view kOpenQuote = "\u201C";
constexpr std::string_view kCloseQuote = "\u201D";
constexpr std::size_t kLongestLead = 40;
constexpr std::size_t kMostLeadWords = 5;

// The length in bytes of the newline character at `i`, or 0.
std::size_t newlineAt(std::string_view page, std::size_t i) {
  // `i` is read unchecked and must be below page.size(); the longer sequences test their own
  // bounds, so one cut off at the page's end counts as ordinary text. The cast matters where char
  // is signed, since 0xC2 would otherwise compare as a negative number.
  const auto byte = static_cast<unsigned char>(page[i]);
  if (byte >= 0x0A && byte <= 0x0D) return 1;
  if (byte == 0xC2 && i + 1 < page.size() && static_cast<unsigned char>(page[i + 1]) == 0x85) return 2;
  if (byte == 0xE2 && i + 2 < page.size() && static_cast<unsigned char>(page[i + 1]) == 0x80) {
    const auto third = static_cast<unsigned char>(page[i + 2]);
    if (third == 0xA8 || third == 0xA9) return 3;
  }
  return 0;
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An ordinary integer: an optional sign, then digits, in range.
std::optional<long long> integer(std::string_view text) {
  // from_chars does not accept a leading "+", so the sign is taken off first and put back on the
  // result. "+7" gives 7, while a magnitude too large for long long gives nothing.
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (!isDigits(digits)) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return text.front() == '-' ? -value : value;
}

struct Split {
  std::string_view before;
  std::string_view after;
};

// The text around the last occurrence of `marker`.
std::optional<Split> splitLast(std::string_view text, std::string_view marker) {
  const auto at = text.rfind(marker);
  if (at == std::string_view::npos) return std::nullopt;
  return Split{text.substr(0, at), text.substr(at + marker.size())};
}

// Gathers consecutive text lines into one Paragraph. close must run before another block is
// appended to the same vector, or the paragraph would land after a block that follows it on the
// page. With nothing gathered, close does nothing.
class ParagraphCollector {
 public:
  explicit ParagraphCollector(std::vector<Sourced>& out) : out_(out) {}
  void add(std::string line, long long index) {
    if (lines_.empty()) first_ = index;
    lines_.push_back(std::move(line));
  }
  void close(long long at) {
    if (lines_.empty()) return;
    out_.push_back({Block{Paragraph{Text::join(lines_, " ")}}, LineRange{first_, at}});
    lines_.clear();
  }

 private:
  std::vector<Sourced>& out_;
  std::vector<std::string> lines_;
  long long first_ = 0;
};

}  // namespace

// After the byte match, takes as many characters from `text` as `prefix` has: if a combining mark
// follows, that cut is longer than the prefix and the match fails. So "- " followed by U+0301 is
// no list marker.
bool startsWithCharacters(std::string_view text, std::string_view prefix) {
  if (!Text::startsWith(text, prefix)) return false;
  if (text.size() == prefix.size() || prefix.empty()) return true;
  const auto next = static_cast<unsigned char>(text[prefix.size()]);
  // An ASCII character never extends the one before it, except "\n" after "\r".
  if (next < 0x80 && !(next == '\n' && prefix.back() == '\r')) return true;
  return Text::characterPrefix(text, Text::characterCount(prefix)).size() == prefix.size();
}

// Joining every text and end in order gives the page back byte for byte. "a\r\nb" gives "a" ended
// by "\r", an empty line ended by "\n", and "b"; an empty page gives one empty line.
std::vector<Line> linesWithEnds(std::string_view page) {
  std::vector<Line> result;
  std::size_t start = 0;
  for (std::size_t i = 0; i < page.size();) {
    if (const std::size_t length = newlineAt(page, i)) {
      result.push_back(Line{std::string(page.substr(start, i - start)), std::string(page.substr(i, length))});
      i += length;
      start = i;
    } else {
      ++i;
    }
  }
  result.push_back(Line{std::string(page.substr(start)), {}});
  return result;
}

// Must split exactly as linesWithEnds does: ranges built from these indexes are later applied to
// its lines when the page is edited.
std::vector<std::string> lines(std::string_view page) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t i = 0; i < page.size();) {
    if (const std::size_t length = newlineAt(page, i)) {
      result.emplace_back(page.substr(start, i - start));
      i += length;
      start = i;
    } else {
      ++i;
    }
  }
  result.emplace_back(page.substr(start));
  return result;
}

bool Placed::isYours() const {
  return !closing && section == std::string(MeetingFiles::yourNotesHeading) && !block.heading();
}

Section::Section(std::optional<std::string> heading, std::vector<Placed> lines, std::optional<int> level,
                 std::optional<long long> headingLine)
    : heading(std::move(heading)), lines(std::move(lines)), headingLine(headingLine) {
  // `this->` is needed because the parameters hide the members of the same name.
  this->level = level.value_or(this->heading ? 2 : 0);
}

// --- One line ----------------------------------------------------------------------

std::optional<Heading> heading(std::string_view line) {
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  if (hashes < 1 || hashes > 6) return std::nullopt;
  // A space must follow the hashes: "## Topics" is level 2, while "##Topics" and a bare "##" are
  // no headings.
  if (!startsWithCharacters(line.substr(hashes), " ")) return std::nullopt;
  return Heading{Text::trimHorizontalWhitespace(line.substr(hashes + 1)), static_cast<int>(hashes)};
}

std::optional<double> seconds(std::string_view time) {
  const std::vector<std::string> parts = Text::split(time, ":");
  if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
  // Each part is added to 60 times the total so far: "1:02:05" goes 1, 62, 3725. Only the first
  // part may pass 59, so "90:00" is 5400.
  double total = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (!isDigits(part)) return std::nullopt;
    // The limit of three digits also keeps std::stoi in range, so it cannot throw here.
    if (i == 0 && part.size() > 3) return std::nullopt;
    if (i > 0 && part.size() != 2) return std::nullopt;
    const int value = std::stoi(part);
    if (i > 0 && value > 59) return std::nullopt;
    total = total * 60 + value;
  }
  return total;
}

std::optional<Item> item(std::string_view line) {
  std::size_t markerLength = 0;
  for (std::string_view marker : {"- ", "* ", "\u2022 "}) {
    if (startsWithCharacters(line, marker)) {
      markerLength = marker.size();
      break;
    }
  }
  if (markerLength == 0) return std::nullopt;
  std::string_view text = line.substr(markerLength);

  Item result;
  if (startsWithCharacters(text, "[ ] ")) {
    result.checked = false;
  } else if (startsWithCharacters(text, "[x] ") || startsWithCharacters(text, "[X] ")) {
    result.checked = true;
  }
  // Tests whether a box was found, not whether it is ticked; each box form is four bytes with its
  // space.
  if (result.checked) text.remove_prefix(4);

  // Peels from the right, time before owner, because the time comes last. "- [ ] Send plan — Ana ·
  // 12:30" gives 750 seconds, then the owner "Ana", and leaves "Send plan".
  if (const auto time = splitLast(text, kMiddleDot)) {
    if (const auto at = seconds(time->after)) {
      result.at = at;
      text = time->before;
    }
  }
  // The writer puts a to-do's owner after the last " — " whether or not a
  // time follows (a dash inside a note's text is written as " – "), so a
  // boxed line reads back its owner either way. A " · " after the dash that
  // reads as no time leaves the line whole: the writer never writes one.
  if (result.checked) {
    if (const auto owner = splitLast(text, kEmDash); owner && owner->after.find(kMiddleDot) == std::string_view::npos) {
      std::string name = Text::trimHorizontalWhitespace(owner->after);
      if (!name.empty()) {
        result.owner = std::move(name);
        text = owner->before;
      }
    }
  }
  // The text stays an exact slice of the line; MeetingPageEdit::replace relies on this to find the
  // owner and time behind it.
  result.text = std::string(text);
  return result;
}

std::optional<Unwritten> stretch(std::string_view line) {
  std::string_view text = line;
  // One pair of "_" or "*" around the sentence is dropped. The whole-character checks make sure no
  // combining mark has joined either sign, so one byte from each end is exactly the pair.
  if (!text.empty() && (text.front() == '_' || text.front() == '*')) {
    const std::string_view wrap = text.substr(0, 1);
    if (Text::characterCount(text) >= 3 && Text::characterPrefix(text, 1) == wrap &&
        Text::characterSuffix(text, 1) == wrap) {
      text = text.substr(1, text.size() - 2);
    }
  }
  // Keeps the start and end phrases from overlapping and the unsigned length below from wrapping.
  if (text.size() < kStretchStart.size() + kStretchEnd.size()) return std::nullopt;
  if (!Text::startsWith(text, kStretchStart) || !Text::endsWith(text, kStretchEnd)) return std::nullopt;
  const std::string_view between =
      text.substr(kStretchStart.size(), text.size() - kStretchStart.size() - kStretchEnd.size());
  std::vector<std::string> pieces;
  for (auto& piece : Text::split(between, MeetingNotes::Stretch::sentenceJoin)) {
    if (!piece.empty()) pieces.push_back(std::move(piece));
  }
  if (pieces.size() != 2) return std::nullopt;
  const auto from = seconds(pieces[0]);
  const auto to = seconds(pieces[1]);
  // The times may be equal but not reversed; "12:30" and "15:00" give 750 and 900.
  if (!from || !to || *from > *to) return std::nullopt;
  return Unwritten{*from, *to};
}

Point point(std::string_view text) {
  Point result;
  if (Text::startsWith(text, decidedMark)) {
    result.decided = true;
    text.remove_prefix(std::string_view(decidedMark).size());
  }
  if (Text::startsWith(text, "**")) {
    // The search starts past the opening stars. "**Budget:** cut by half" gives the lead "Budget"
    // and the rest "cut by half". An empty side or a star inside the lead leaves the text whole,
    // with the decided mark still recorded.
    const auto close = text.find(":** ", 2);
    if (close != std::string_view::npos) {
      const std::string_view lead = text.substr(2, close - 2);
      const std::string_view rest = text.substr(close + 4);
      if (!lead.empty() && !rest.empty() && lead.find('*') == std::string_view::npos) {
        result.lead = std::string(lead);
        result.rest = std::string(rest);
        return result;
      }
    }
  }
  result.rest = std::string(text);
  return result;
}

std::optional<Topic> topic(std::string_view text) {
  // Only the first ". " counts, so the title may hold more. "3. Budget · 12:30" gives number 3,
  // title "Budget" and 750 seconds, while "0. Budget" is no topic.
  const auto stop = text.find(". ");
  if (stop == std::string_view::npos) return std::nullopt;
  const auto number = integer(text.substr(0, stop));
  if (!number || *number < 1) return std::nullopt;
  std::string_view title = text.substr(stop + 2);
  std::optional<double> at;
  if (const auto time = splitLast(title, kMiddleDot)) {
    // The qualified name is required: the new variable `seconds` already hides the function in its
    // own initializer.
    if (const auto seconds = MeetingPage::seconds(time->after)) {
      at = seconds;
      title = time->before;
    }
  }
  std::string cleanTitle = Text::trimHorizontalWhitespace(title);
  if (cleanTitle.empty()) return std::nullopt;
  return Topic{*number, std::move(cleanTitle), at};
}

std::optional<Word> word(std::string_view text) {
  if (!Text::startsWith(text, "**")) return std::nullopt;
  const auto marker = text.find(kHeardMarker, 2);
  if (marker == std::string_view::npos || marker == 2) return std::nullopt;
  Word result{std::string(text.substr(2, marker - 2)), {}};
  std::string_view rest = text.substr(marker + kHeardMarker.size());
  // Collects each quoted form and skips what stands between them. `rest` moves past the closing
  // quote each round, so the loop ends; an unclosed quote stops it but keeps the forms already
  // found.
  for (;;) {
    const auto open = rest.find(kOpenQuote);
    if (open == std::string_view::npos) break;
    const auto close = rest.find(kCloseQuote, open + kOpenQuote.size());
    if (close == std::string_view::npos) break;
    std::string heard =
        Text::trimHorizontalWhitespace(rest.substr(open + kOpenQuote.size(), close - open - kOpenQuote.size()));
    if (!heard.empty()) result.heard.push_back(std::move(heard));
    rest = rest.substr(close + kCloseQuote.size());
  }
  if (result.heard.empty()) return std::nullopt;
  return result;
}

Question question(std::string_view text) {
  const std::string marker = std::string(ownerMark) + "_";
  if (Text::endsWith(text, "_")) {
    const auto at = text.rfind(marker);
    // In "Why? — _" the marker's own underscore is also the last character, and this test turns
    // that away before the length below would wrap. "Why? — _cost_" passes and gives the context
    // "cost".
    if (at != std::string_view::npos && at + marker.size() <= text.size() - 1) {
      std::string context =
          Text::trimHorizontalWhitespace(text.substr(at + marker.size(), text.size() - 1 - at - marker.size()));
      const std::string_view asked = text.substr(0, at);
      if (!context.empty() && !asked.empty()) return Question{std::string(asked), std::move(context)};
    }
  }
  return Question{std::string(text), std::nullopt};
}

// Writes the shape that point reads as a lead: "Budget: cut by half" becomes "**Budget:** cut by
// half". A lead of exactly 40 characters or five words still passes; text that does not qualify
// comes back unchanged.
std::string bolded(std::string_view text) {
  if (Text::startsWith(text, "**")) return std::string(text);
  const auto colon = text.find(": ");
  if (colon == std::string_view::npos) return std::string(text);
  const std::string lead = Text::trimHorizontalWhitespace(text.substr(0, colon));
  const std::string rest = Text::trimHorizontalWhitespace(text.substr(colon + 2));
  if (lead.empty() || rest.empty() || lead.find('*') != std::string::npos) return std::string(text);
  if (Text::characterCount(lead) > kLongestLead) return std::string(text);
  std::size_t words = 0;
  for (const auto& piece : Text::split(lead, " ")) words += piece.empty() ? 0 : 1;
  if (words > kMostLeadWords) return std::string(text);
  return "**" + lead + ":** " + rest;
}

// --- The page ------------------------------------------------------------------------

std::vector<Sourced> sourced(std::string_view page) {
  const std::vector<std::string> all = lines(page);
  std::vector<Sourced> result;
  ParagraphCollector paragraph(result);
  // Blank lines advance the index too, so ranges match the page as it stands: for "a", "b", an
  // empty line and "- c", the paragraph is [0, 2) and the item [3, 4). Every branch but the last
  // closes the open paragraph first, which keeps blocks in page order.
  for (std::size_t index = 0; index < all.size(); ++index) {
    const auto i = static_cast<long long>(index);
    std::string line = Text::trimHorizontalWhitespace(all[index]);
    const LineRange one{i, i + 1};
    if (line.empty()) {
      paragraph.close(i);
    } else if (auto found = heading(line)) {
      paragraph.close(i);
      // isYours and cards compare heading text with the MeetingFiles constants, so level-2
      // headings are put through canonicalHeading first; other levels keep their text.
      if (found->level == 2) found->text = MeetingFiles::canonicalHeading(found->text);
      result.push_back({Block{std::move(*found)}, one});
    } else if (line == "---" || line == "***") {
      paragraph.close(i);
      result.push_back({Block{Rule{}}, one});
    } else if (auto listed = item(line)) {
      paragraph.close(i);
      result.push_back({Block{std::move(*listed)}, one});
    } else if (auto gap = stretch(line)) {
      paragraph.close(i);
      result.push_back({Block{*gap}, one});
    } else {
      paragraph.add(std::move(line), i);
    }
  }
  paragraph.close(static_cast<long long>(all.size()));
  return result;
}

std::vector<Block> blocks(std::string_view page) {
  std::vector<Block> result;
  for (auto& entry : sourced(page)) result.push_back(std::move(entry.block));
  return result;
}

// A missing title does not stop the header from being dropped. The header must equal the whole
// joined paragraph, so text directly under it without a blank line keeps both in place.
std::vector<Sourced> sourcedBody(std::string_view page, std::string_view header) {
  std::vector<Sourced> all = sourced(page);
  std::size_t first = 0;
  if (first < all.size()) {
    if (const auto* title = all[first].block.heading(); title && title->level == 1) ++first;
  }
  if (first < all.size()) {
    if (const auto* line = all[first].block.paragraph(); line && line->text == header) ++first;
  }
  all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
  return all;
}

std::vector<Block> body(std::string_view page, std::string_view header) {
  std::vector<Block> result;
  for (auto& entry : sourcedBody(page, header)) result.push_back(std::move(entry.block));
  return result;
}

std::vector<Placed> placed(const std::vector<Block>& blocks) {
  std::vector<Placed> result;
  result.reserve(blocks.size());
  std::optional<std::string> section;
  bool closing = false;
  for (const auto& block : blocks) {
    // Both updates come before the block is stored, so a heading belongs to its own section and
    // the first rule is already closing. Later headings still change the section, but `closing` is
    // not reset.
    if (const auto* title = block.heading()) section = title->text;
    if (block.isRule()) closing = true;
    result.emplace_back(block, section, closing, std::nullopt, false);
  }
  return result;
}

std::vector<Placed> placed(std::string_view page, std::string_view header, const std::optional<std::string>& written) {
  const std::vector<Sourced> source = sourcedBody(page, header);
  std::vector<Block> bodyBlocks;
  bodyBlocks.reserve(source.size());
  for (const auto& entry : source) bodyBlocks.push_back(entry.block);
  std::vector<Placed> result = placed(bodyBlocks);

  std::vector<std::string> pageLines;
  std::unordered_set<std::string> writtenLines;
  // Without `written` nothing is marked changed. Its trimmed lines form a set, so moving or
  // repeating a line is no change, and a deleted line leaves no mark.
  if (written) {
    pageLines = lines(page);
    for (const auto& line : lines(*written)) writtenLines.insert(Text::trimHorizontalWhitespace(line));
  }
  for (std::size_t i = 0; i < result.size(); ++i) {
    // placed gives one entry per block in the same order, so one index fits both vectors.
    const LineRange range = source[i].lines;
    result[i].lines = range;
    if (!written || range.empty()) continue;
    for (long long line = range.lower; line < range.upper; ++line) {
      if (line < 0 || static_cast<std::size_t>(line) >= pageLines.size()) continue;
      if (!writtenLines.contains(Text::trimHorizontalWhitespace(pageLines[static_cast<std::size_t>(line)]))) {
        result[i].changed = true;
        break;
      }
    }
  }
  return result;
}

Sections sections(const std::vector<Placed>& placed) {
  Sections result;
  Section current;
  bool sawHeading = false;
  const auto emit = [&] {
    // Text before the first heading forms a section only if there is some, while a heading with
    // nothing under it still gets one. `current` is moved from here and must be assigned again
    // before it takes more lines.
    if (sawHeading || !current.lines.empty()) result.sections.push_back(std::move(current));
  };
  for (const auto& entry : placed) {
    // Checked ahead of headings, so a heading below the first rule goes to the closing part and
    // opens no section; the rules themselves are dropped.
    if (entry.closing) {
      if (!entry.block.isRule()) result.closing.push_back(entry);
      continue;
    }
    if (const auto* title = entry.block.heading()) {
      emit();
      std::optional<long long> line;
      if (entry.lines) line = entry.lines->lower;
      current = Section(title->text, {}, title->level, line);
      sawHeading = true;
      continue;
    }
    current.lines.push_back(entry);
  }
  emit();
  return result;
}

std::vector<Card> cards(const std::vector<Section>& sections) {
  std::vector<Card> result;
  std::optional<TopicsCard> group;
  for (const auto& section : sections) {
    // An open group takes numbered sections of level 3 or deeper. The first other section ends it
    // and is then handled itself, so "Topics", "1. Budget" and "Decisions" give two cards.
    if (group) {
      if (section.level >= 3 && section.heading && topic(*section.heading)) {
        group->topics.push_back(section);
        continue;
      }
      result.push_back(Card{std::move(*group)});
      group.reset();
    }
    if (section.level == 2 && section.heading == std::string(MeetingFiles::topicsHeading)) {
      group = TopicsCard{section, {}};
    } else {
      result.push_back(Card{SectionCard{section}});
    }
  }
  // Topics that run to the end of the page have no later section to close their group.
  if (group) result.push_back(Card{std::move(*group)});
  return result;
}

std::optional<TaskBox> taskBox(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::nullopt;
  std::size_t marker = 0;
  for (std::string_view m : {"-", "*", "\u2022"}) {
    if (line.substr(i, m.size()) == m) {
      marker = m.size();
      break;
    }
  }
  if (marker == 0) return std::nullopt;
  i += marker;
  if (i >= line.size() || line[i] != ' ') return std::nullopt;
  ++i;
  // `i` is at most line.size() here, so substr cannot throw, and a shorter remainder matches no
  // box. In "  - [x] Send" the offset is 4.
  const std::string_view box = line.substr(i, 4);
  if (box == "[ ] ") return TaskBox{i, false};
  if (box == "[x] " || box == "[X] ") return TaskBox{i, true};
  return std::nullopt;
}

std::string settingBox(std::string_view line, const TaskBox& box, bool ticked) {
  std::string out(line);
  // Three bytes replace three, so other offsets in the line still hold. `box.at` must come from
  // this same line, since replace throws when it lies past the end.
  out.replace(box.at, 3, ticked ? "[x]" : "[ ]");
  return out;
}

}  // namespace vantrel::MeetingPage
