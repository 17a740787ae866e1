#include "VantrelCore/Desk/DeskTodos.hpp"

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// Where the three box characters of a raw line start, if it holds a box.
std::optional<std::size_t> boxRange(std::string_view line) {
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
  const std::string_view box = line.substr(i, 4);
  if (box != "[ ] " && box != "[x] " && box != "[X] ") return std::nullopt;
  return i;
}

std::optional<std::string> todoOf(std::string_view line) {
  const auto found = DeskTodos::boxes(line);
  if (found.empty()) return std::nullopt;
  return found.front().text;
}

}  // namespace

std::vector<DeskTodos::Box> DeskTodos::boxes(std::string_view in) {
  std::vector<Box> result;
  for (const auto& block : MeetingPage::blocks(in)) {
    if (const auto* item = block.item(); item && item->checked) result.push_back(Box{item->text, *item->checked});
  }
  return result;
}

std::optional<std::string> DeskTodos::ticking(std::string_view page, long long index,
                                              const std::optional<std::string>& text, bool done) {
  if (index < 0) return std::nullopt;
  std::vector<std::string> lines = Text::split(page, "\n");
  long long number = 0;
  for (auto& line : lines) {
    const auto box = boxRange(line);
    if (!box) continue;
    if (number++ != index) continue;
    if (text && todoOf(line) != *text) return std::nullopt;
    line.replace(*box, 3, done ? "[x]" : "[ ]");
    return Text::join(lines, "\n");
  }
  return std::nullopt;
}

std::vector<std::optional<std::string>> DeskTodos::boxTexts(std::string_view page) {
  std::vector<std::optional<std::string>> result;
  for (const auto& line : Text::split(page, "\n")) {
    if (boxRange(line)) result.push_back(todoOf(line));
  }
  return result;
}

}  // namespace vantrel
