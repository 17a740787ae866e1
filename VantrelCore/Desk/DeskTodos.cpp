#include "VantrelCore/Desk/DeskTodos.hpp"

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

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
    const auto box = MeetingPage::taskBox(line);
    if (!box) continue;
    if (number++ != index) continue;
    if (text && todoOf(line) != *text) return std::nullopt;
    line = MeetingPage::settingBox(line, *box, done);
    return Text::join(lines, "\n");
  }
  return std::nullopt;
}

std::vector<std::optional<std::string>> DeskTodos::boxTexts(std::string_view page) {
  std::vector<std::optional<std::string>> result;
  for (const auto& line : Text::split(page, "\n")) {
    if (MeetingPage::taskBox(line)) result.push_back(todoOf(line));
  }
  return result;
}

}  // namespace vantrel
