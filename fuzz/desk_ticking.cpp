// A page and a tick from any bytes: ticking changes at most one line, and on
// it only the three characters of its box; the page reader's to-dos keep
// their texts; and a tick carrying the text the page reader gives for that
// box line applies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {
void check(bool holds) {
  if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const long long index = static_cast<signed char>(data[0]) % 8;
  const bool done = (data[1] & 1) != 0;
  const std::string page(reinterpret_cast<const char*>(data + 2), size - 2);

  const auto ticked = DeskTodos::ticking(page, index, std::nullopt, done);
  if (!ticked) return 0;
  const std::vector<std::string> before = Text::split(page, "\n");
  const std::vector<std::string> after = Text::split(*ticked, "\n");
  check(before.size() == after.size());
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    check(before[i].size() == after[i].size());
    std::size_t differing = 0;
    for (std::size_t b = 0; b < before[i].size(); ++b) differing += before[i][b] != after[i][b];
    check(differing == 1);  // "[ ]" and "[x]" or "[X]" differ in one byte
  }
  check(changed <= 1);

  std::vector<std::string> textsBefore, textsAfter;
  for (const auto& box : DeskTodos::boxes(page)) textsBefore.push_back(box.text);
  for (const auto& box : DeskTodos::boxes(*ticked)) textsAfter.push_back(box.text);
  check(textsBefore == textsAfter);

  const auto texts = DeskTodos::boxTexts(page);
  if (index >= 0 && static_cast<std::size_t>(index) < texts.size() && texts[static_cast<std::size_t>(index)]) {
    check(DeskTodos::ticking(page, index, texts[static_cast<std::size_t>(index)], done) == ticked);
  }
  return 0;
}
