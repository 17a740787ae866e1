#pragma once
// Numbers as the features print and convert them: texts without locale (a
// full stop as the decimal mark everywhere), small numbers spelled out in a
// locale, and the one conversion of a double to an integer that every stored
// or outside double goes through.
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::Numbers {

// `value` with `decimals` digits after a full stop, as printf's "%.Nf" in the
// C locale prints it ("0.80", "-1.25", "nan", "inf"). `decimals` is clamped
// to 0...30.
std::string fixed(double value, int decimals);

// The decimal digits of `value`, zero-padded on the left to `width`
// characters, a minus sign counted among them, as printf's "%0Nlld" ("07",
// "-7" for width 2, "123" for width 2). `width` is clamped to 0...64.
std::string zeroPadded(long long value, int width);

// `value` made an integer: the fraction is cut toward zero (round first where
// a rule says so), NaN gives 0, and infinities and values beyond the type's
// range give its nearest limit.
template <std::integral Integer>
Integer saturating(double value) {
  using Limits = std::numeric_limits<Integer>;
  if (value != value) return 0;
  // 2 to the number of value bits: the first double past the largest value.
  constexpr double beyond = [] {
    double power = 1;
    for (int bit = 0; bit < Limits::digits; ++bit) power *= 2;
    return power;
  }();
  if (value >= beyond) return Limits::max();
  if constexpr (Limits::is_signed) {
    // -beyond is the smallest value itself.
    if (value < -beyond) return Limits::min();
  } else {
    if (value <= -1) return 0;
  }
  return static_cast<Integer>(value);
}

// The number in words by the locale's spell-out rules ("tres" for 3 in "es",
// "three" in "en"); a locale is an ICU identifier or a language tag. A region
// without rules of its own takes its language's; a language without rules
// takes the root's, which write digits ("7"). Nothing when the rules give no
// text.
std::optional<std::string> spelledOut(long long value, std::string_view locale);

}  // namespace vantrel::Numbers
