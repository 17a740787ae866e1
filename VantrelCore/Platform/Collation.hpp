#pragma once
// Names in a locale's collation order, case ignored: the platform's
// case-insensitive comparison under a locale (ICU collation at secondary
// strength: letters and accents count, case does not).
#include <string_view>

namespace vantrel::Collation {

// Negative, zero or positive as `a` sorts before, with or after `b` under the
// collation of `locale` (an ICU or BCP 47 identifier such as "en_US",
// "sv-SE"; an empty or unknown one gives the root collation). "apple" and "Apple" are
// equal; "resume" and "résumé" are not. Ill-formed UTF-8 counts as U+FFFD.
int compareIgnoringCase(std::string_view a, std::string_view b, std::string_view locale);

// compareIgnoringCase(a, b, locale) < 0; a strict weak order for sorting.
bool lessIgnoringCase(std::string_view a, std::string_view b, std::string_view locale);

}  // namespace vantrel::Collation
