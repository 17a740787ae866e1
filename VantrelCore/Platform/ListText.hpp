#pragma once
// Lists of names joined as a locale writes them ("A, B, and C"), through
// ICU's list formatter.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::ListText {

// The items joined as an "and" list at standard width in `locale` (an ICU
// identifier or a language tag; empty is the app's current language): in
// English two items read "A and B", three "A, B, and C". No items give "",
// one gives that item. Falls back to ", " between the items when the locale
// data cannot be loaded.
std::string andList(const std::vector<std::string>& items, std::string_view locale = {});

}  // namespace vantrel::ListText
