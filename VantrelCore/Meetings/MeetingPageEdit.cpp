/*
 * Applies single edits to a page by splitting it into lines, changing the ones asked for and
 * joining them again. Ranges are line indexes as MeetingPage's readers give them, so they hold
 * only for the text they were read from, and an edit that adds or removes lines makes older ranges
 * stale. toggle, replace and deleteLines return the page unchanged when the range is empty or
 * starts outside it.
 */
#include "VantrelCore/Meetings/MeetingPageEdit.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingPageEdit {

namespace {

using MeetingPage::Line;
using MeetingPage::LineRange;

constexpr std::string_view kDecided = MeetingPage::decidedMark;

// The page as lines that keep their own line endings, so that an edit leaves
// every line it does not target byte for byte. New lines end in "\n".
class Lines {
 public:
  explicit Lines(std::string_view page) : lines_(MeetingPage::linesWithEnds(page)) {}

  long long count() const { return static_cast<long long>(lines_.size()); }
  // Indexes are not checked in this class, so callers compare them with count() first.
  const std::string& text(long long i) const { return lines_[static_cast<std::size_t>(i)].text; }
  void set(long long i, std::string text) { lines_[static_cast<std::size_t>(i)].text = std::move(text); }

  // Removes [lower, upper); the line left last ends the page.
  void erase(long long lower, long long upper) {
    // Read before the erase changes count(). Removing "c" from "a\nb\nc" also clears the ending of
    // "b" and leaves "a\nb", with no empty last line.
    const bool throughLast = upper >= count();
    lines_.erase(lines_.begin() + lower, lines_.begin() + upper);
    if (throughLast && !lines_.empty()) lines_.back().end.clear();
  }

  // Puts the range's lines together as one line with the last one's ending.
  void collapse(long long lower, long long upper, std::string text) {
    std::string ending = lines_[static_cast<std::size_t>(upper - 1)].end;
    lines_.erase(lines_.begin() + lower, lines_.begin() + upper);
    lines_.insert(lines_.begin() + lower, Line{std::move(text), std::move(ending)});
  }

  void insert(long long at, std::string text) {
    if (at >= count()) {
      // The old last line had no ending and needs one now; the new line becomes the last and takes
      // none.
      if (!lines_.empty()) lines_.back().end.assign(1, '\n');
      lines_.push_back(Line{std::move(text), {}});
      return;
    }
    lines_.insert(lines_.begin() + at, Line{std::move(text), "\n"});
  }

  std::string joined() const {
    std::string page;
    for (const auto& line : lines_) {
      page += line.text;
      page += line.end;
    }
    return page;
  }

  std::vector<Line>& all() { return lines_; }

 private:
  std::vector<Line> lines_;
};

std::string indentOf(std::string_view line) {
  const auto end = line.find_first_not_of(" \t");
  return std::string(line.substr(0, end == std::string_view::npos ? line.size() : end));
}

// The length of the list marker and its space ("- ", "* ", "• ") at the start.
std::size_t markerLength(std::string_view text) {
  // These markers must match those in MeetingPage::item, because replace cuts the line by the byte
  // length found here.
  for (std::string_view marker : {"- ", "* ", "\u2022 "}) {
    if (MeetingPage::startsWithCharacters(text, marker)) return marker.size();
  }
  return 0;
}

}  // namespace

std::string oneLine(std::string_view text) {
  // Newlines become spaces, so entered text stays one page line.
  const std::vector<std::string> lines = MeetingPage::lines(text);
  return Text::trimHorizontalWhitespace(Text::join(lines, " "));
}

std::string toggle(std::string_view page, LineRange lines) {
  Lines all(page);
  if (lines.empty() || lines.lower < 0 || lines.lower >= all.count()) return std::string(page);
  const std::string& line = all.text(lines.lower);
  const auto box = MeetingPage::taskBox(line);
  // As for the page reader, nothing may join the box's space to what follows.
  if (!box || !MeetingPage::startsWithCharacters(std::string_view(line).substr(box->at),
                                                 std::string_view(line).substr(box->at, 4)))
    return std::string(page);
  // settingBox builds a new string before set replaces the one `line` refers to. Only the first
  // line of the range is touched.
  all.set(lines.lower, MeetingPage::settingBox(line, *box, !box->ticked));
  return all.joined();
}

// Leaves out what replace restores from the old line: box, owner, time, decided mark and the bold
// of a lead. Headings, stretches and rules give nothing to edit.
std::optional<std::string> editable(const MeetingPage::Block& block) {
  if (const auto* paragraph = block.paragraph()) return paragraph->text;
  if (const auto* item = block.item()) {
    std::string_view text = item->text;
    if (Text::startsWith(text, kDecided)) text.remove_prefix(kDecided.size());
    return Text::replaceAll(text, "**", "");
  }
  return std::nullopt;
}

std::string replace(std::string_view page, LineRange lines, std::string_view with) {
  std::string text = oneLine(with);
  if (text.empty()) return deleteLines(page, lines);
  Lines all(page);
  if (lines.empty() || lines.lower < 0 || lines.upper > all.count()) return std::string(page);
  const std::string indent = indentOf(all.text(lines.lower));

  if (lines.count() == 1) {
    const std::string line = Text::trimHorizontalWhitespace(all.text(lines.lower));
    if (const auto item = MeetingPage::item(line)) {
      const std::size_t marker = markerLength(line);
      const std::string_view afterMarker = std::string_view(line).substr(marker);
      // The box as found, when the reader saw one.
      const std::string_view box = item->checked ? afterMarker.substr(0, 4) : std::string_view();
      const std::string_view rest = afterMarker.substr(box.size());
      // What follows the item's text is its owner and time as written. Replacing with "Plan:
      // final" turns "- [ ] **Plan:** draft — Ana · 12:30" into "- [ ] **Plan:** final — Ana ·
      // 12:30".
      const std::string_view tail =
          Text::startsWith(rest, item->text) ? rest.substr(item->text.size()) : std::string_view();
      const MeetingPage::Point point = MeetingPage::point(item->text);
      if (point.lead) text = MeetingPage::bolded(text);
      // Comes after the bolding, since bolded takes everything before the colon as the lead and
      // would put the mark inside it.
      if (point.decided) text = std::string(kDecided) + text;
      all.set(lines.lower,
              indent + line.substr(0, marker) + std::string(box) + text + std::string(tail));
      return all.joined();
    }
  }
  all.collapse(lines.lower, lines.upper, indent + text);
  return all.joined();
}

std::string deleteLines(std::string_view page, LineRange lines) {
  Lines all(page);
  if (lines.lower < 0 || lines.empty() || lines.upper > all.count()) return std::string(page);
  all.erase(lines.lower, lines.upper);
  return all.joined();
}

std::string add(std::string_view page, long long at, std::string_view text, bool todo) {
  const std::string line = oneLine(text);
  if (line.empty()) return std::string(page);
  Lines all(page);
  const long long position = std::clamp(at, 0LL, all.count());
  const std::string added = (todo ? "- [ ] " : "- ") + line;
  // Right below a heading a blank line goes in first: with the heading at index 4 and position 5,
  // index 5 becomes blank and the new item gets 6.
  if (position > 0 && MeetingPage::heading(Text::trimHorizontalWhitespace(all.text(position - 1)))) {
    all.insert(position, "");
    all.insert(position + 1, added);
  } else {
    all.insert(position, added);
  }
  return all.joined();
}

std::optional<long long> end(const MeetingPage::Section& of) {
  // Goes back to the last entry with a range; its upper bound is a position that add can take. A
  // section with only a heading ends just after it.
  for (auto it = of.lines.rbegin(); it != of.lines.rend(); ++it) {
    if (it->lines) return it->lines->upper;
  }
  if (of.headingLine) return *of.headingLine + 1;
  return std::nullopt;
}

std::string retitled(std::string_view page, std::string_view as) {
  const std::string title = oneLine(as);
  if (title.empty()) return std::string(page);
  Lines all(page);
  for (long long i = 0; i < all.count(); ++i) {
    const std::string line = Text::trimHorizontalWhitespace(all.text(i));
    if (line.empty()) continue;
    if (const auto heading = MeetingPage::heading(line); heading && heading->level == 1) {
      all.set(i, "# " + title);
      return all.joined();
    }
    // Only the first line with text can be the title, so the search stops here.
    break;
  }
  // Both lines go in at 0, so the blank one is inserted first and ends up under the title.
  all.insert(0, "");
  all.insert(0, "# " + title);
  return all.joined();
}

}  // namespace vantrel::MeetingPageEdit
