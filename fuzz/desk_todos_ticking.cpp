// Any notes page and box number: ticking never fails; when it gives a page,
// that page has the same box lines with only the chosen one changed, set as
// asked, so ticking it again changes nothing; naming the box by its own to-do
// gives the same page, and naming it by any other text gives none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskTodos.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte: the box number (low bits, up to 63) and whether it is ticked.
  const long long index = data[0] & 0x3F;
  const bool done = (data[0] & 0x80) != 0;
  const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::vector<std::optional<std::string>> before = DeskTodos::boxTexts(page);
  (void)DeskTodos::boxes(page);
  const std::optional<std::string> ticked = DeskTodos::ticking(page, index, std::nullopt, done);
  check(ticked.has_value() == (index < static_cast<long long>(before.size())));
  if (!ticked) return 0;

  check(DeskTodos::boxTexts(*ticked) == before);
  check(DeskTodos::ticking(*ticked, index, std::nullopt, done) == ticked);
  if (const auto& own = before[static_cast<std::size_t>(index)]) {
    check(DeskTodos::ticking(page, index, *own, done) == ticked);
    check(!DeskTodos::ticking(page, index, *own + "?", done));
  }
  check(!DeskTodos::ticking(page, -1 - index, std::nullopt, done));
  return 0;
}
