#include "VantrelCore/Meetings/MeetingPageEdit.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "VantrelCore/Meetings/MeetingNaming.hpp"
#include "VantrelCore/Meetings/OngoingCall.hpp"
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
  const std::string& text(long long i) const { return lines_[static_cast<std::size_t>(i)].text; }
  void set(long long i, std::string text) { lines_[static_cast<std::size_t>(i)].text = std::move(text); }

  // Removes [lower, upper); the line left last ends the page.
  void erase(long long lower, long long upper) {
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
  for (std::string_view marker : {"- ", "* ", "\u2022 "}) {
    if (MeetingPage::startsWithCharacters(text, marker)) return marker.size();
  }
  return 0;
}

// The box ("[ ] ", "[x] ", "[X] ") at the start of the text, as found.
std::string_view boxAt(std::string_view text) {
  for (std::string_view box : {"[ ] ", "[x] ", "[X] "}) {
    if (MeetingPage::startsWithCharacters(text, box)) return text.substr(0, box.size());
  }
  return {};
}

std::string wholeWord(std::string_view literal) {
  return "(?<![\\p{L}\\p{N}])(?:" + Regex::escapedPattern(literal) + ")(?![\\p{L}\\p{N}])";
}

}  // namespace

std::string oneLine(std::string_view text) {
  const std::vector<std::string> lines = MeetingPage::lines(text);
  return MeetingPage::trimmed(Text::join(lines, " "));
}

std::string toggle(std::string_view page, LineRange lines) {
  Lines all(page);
  if (lines.empty() || lines.lower < 0 || lines.lower >= all.count()) return std::string(page);
  const std::string& line = all.text(lines.lower);
  const std::string indent = indentOf(line);
  const std::string_view afterIndent = std::string_view(line).substr(indent.size());
  const std::size_t marker = markerLength(afterIndent);
  if (marker == 0) return std::string(page);
  const std::string_view box = boxAt(afterIndent.substr(marker));
  if (box.empty()) return std::string(page);
  const std::string_view newBox = box == "[ ] " ? "[x] " : "[ ] ";
  all.set(lines.lower, indent + std::string(afterIndent.substr(0, marker)) + std::string(newBox) +
                           std::string(afterIndent.substr(marker + box.size())));
  return all.joined();
}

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
    const std::string line = MeetingPage::trimmed(all.text(lines.lower));
    if (const auto item = MeetingPage::item(line)) {
      const std::size_t marker = markerLength(line);
      const std::string_view afterMarker = std::string_view(line).substr(marker);
      const std::string_view box = boxAt(afterMarker);
      const std::string_view rest = afterMarker.substr(box.size());
      const std::string_view tail =
          Text::startsWith(rest, item->text) ? rest.substr(item->text.size()) : std::string_view();
      const MeetingPage::Point point = MeetingPage::point(item->text);
      if (point.lead) text = MeetingPage::bolded(text);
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
  if (position > 0 && MeetingPage::heading(MeetingPage::trimmed(all.text(position - 1)))) {
    all.insert(position, "");
    all.insert(position + 1, added);
  } else {
    all.insert(position, added);
  }
  return all.joined();
}

std::optional<long long> end(const MeetingPage::Section& of) {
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
    const std::string line = MeetingPage::trimmed(all.text(i));
    if (line.empty()) continue;
    if (const auto heading = MeetingPage::heading(line); heading && heading->level == 1) {
      all.set(i, "# " + title);
      return all.joined();
    }
    break;
  }
  all.insert(0, "");
  all.insert(0, "# " + title);
  return all.joined();
}

bool hasEdits(std::string_view page, const std::optional<std::string>& written, const MeetingRecord& record) {
  if (!written) return false;
  return page != MeetingNaming::apply(*written, record);
}

std::vector<std::pair<std::string, std::string>> swaps(const MeetingRecord& from, const MeetingRecord& to) {
  std::vector<std::pair<std::string, std::string>> result;
  for (const auto& entry : from.names()) {
    if (entry.isYou || entry.name.empty()) continue;
    std::string label;
    if (const auto now = to.givenName(entry.voice)) {
      label = now->isYou ? std::string("You") : now->name;
    } else if (entry.voice != MeetingRecord::otherSide) {
      label = MeetingRecord::personLabel(entry.voice);
    } else {
      label = from.bundleID == OngoingCall::inPersonBundleID ? "Someone" : "Them";
    }
    if (entry.name != label) result.emplace_back(entry.name, std::move(label));
  }
  return result;
}

std::string renamed(std::string_view page, std::string_view written, const MeetingRecord& from,
                    const MeetingRecord& to) {
  const std::string earlierView = MeetingNaming::apply(written, from);
  const std::string newView = MeetingNaming::apply(written, to);
  if (page == earlierView) return newView;

  std::unordered_map<std::string, std::string> map;
  const std::vector<std::string> earlierLines = MeetingPage::lines(earlierView);
  const std::vector<std::string> newLines = MeetingPage::lines(newView);
  if (earlierLines.size() == newLines.size()) {
    for (std::size_t i = 0; i < earlierLines.size(); ++i) map.try_emplace(earlierLines[i], newLines[i]);
  }

  std::vector<std::pair<std::unique_ptr<Regex>, std::string>> patterns;
  for (const auto& [earlier, label] : swaps(from, to)) {
    try {
      patterns.emplace_back(std::make_unique<Regex>(wholeWord(earlier)), Regex::escapedTemplate(label));
    } catch (const RegexError&) {
      // A label that cannot be matched keeps its lines as they are.
    }
  }

  Lines all(page);
  for (auto& line : all.all()) {
    if (const auto mapped = map.find(line.text); mapped != map.end()) {
      line.text = mapped->second;
      continue;
    }
    std::string text = line.text;
    for (const auto& [regex, label] : patterns) {
      try {
        text = regex->replacingAll(text, label);
      } catch (const RegexError&) {
      }
    }
    line.text = MeetingNaming::apply(text, to);
  }
  return all.joined();
}

}  // namespace vantrel::MeetingPageEdit
