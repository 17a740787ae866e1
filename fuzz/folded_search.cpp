// A folded search over any bytes for any form: every range lies inside the
// text, starts and ends on character boundaries, the ranges come in order
// without overlapping, the first one is what findFolded gives, and whole-word
// ranges have no letter or number beside them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool letterOrNumber(std::string_view character) { return Text::isLetter(character) || Text::isNumber(character); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool wholeWords = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The lowest bit picks whole words and the upper six bits the form's length, 0 to 63, cut to
  // what there is. A first byte of 13 means whole words and a form of three bytes.
  const std::size_t cut = std::min<std::size_t>(bytes.size(), data[0] >> 2);
  const std::string form(bytes.substr(0, cut));
  const std::string text(bytes.substr(cut));

  // Holds 0 and the running end offset of each character.
  std::set<std::size_t> boundaries{0};
  std::size_t at = 0;
  for (const auto& character : Text::characters(text)) boundaries.insert(at += character.size());
  // Needs a start before the last boundary, or there is no next one to dereference; the caller
  // tests end < text.size() first.
  const auto characterAt = [&text, &boundaries](std::size_t start) {
    const auto next = boundaries.upper_bound(start);
    return std::string_view(text).substr(start, *next - start);
  };
  // Needs an end above 0, since nothing stands before the first boundary; lower_bound lands on the
  // end itself and prev steps back one character.
  const auto characterBefore = [&text, &boundaries](std::size_t end) {
    const auto start = std::prev(boundaries.lower_bound(end));
    return std::string_view(text).substr(*start, end - *start);
  };

  const Text::FoldedText folded = Text::foldedForSearch(text);
  check(folded.original == text);
  const auto ranges = Text::findAllFolded(folded, form, {.wholeWords = wholeWords});
  std::size_t previousEnd = 0;
  for (const auto& range : ranges) {
    check(range.length > 0);
    // Equality is allowed: two matches may touch, but not overlap.
    check(range.location >= previousEnd);
    check(range.location + range.length <= text.size());
    check(boundaries.contains(range.location) && boundaries.contains(range.location + range.length));
    const std::size_t end = range.location + range.length;
    if (wholeWords) {
      if (range.location > 0) check(!letterOrNumber(characterBefore(range.location)));
      if (end < text.size()) check(!letterOrNumber(characterAt(end)));
    }
    previousEnd = end;
  }
  const auto first = Text::findFolded(folded, form, 0, {.wholeWords = wholeWords});
  check(first.has_value() == !ranges.empty());
  if (first) check(*first == ranges.front());
  // A form that folds to nothing must match nowhere, rather than at every position.
  if (Text::folded(form).empty()) check(ranges.empty());
  return 0;
}
