#include "VantrelCore/Platform/Numbers.hpp"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace vantrel::Numbers {

std::string fixed(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  // The largest double has 309 integer digits.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

std::string zeroPadded(long long value, int width) {
  width = std::clamp(width, 0, 64);
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string out;
  if (negative) out.push_back('-');
  const std::size_t used = text.size() + (negative ? 1 : 0);
  if (used < static_cast<std::size_t>(width)) out.append(static_cast<std::size_t>(width) - used, '0');
  out.append(text);
  return out;
}

std::optional<std::string> spelledOut(long long value, std::string_view locale) {
  if (locale.find('\0') != std::string_view::npos) return std::nullopt;
  // ICU reads "es-ES", "es_ES" and "zh-Hant-TW" alike.
  const icu::Locale where(std::string(locale).c_str());
  if (where.isBogus()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Formatters load rule sets on creation; one per locale and thread.
  thread_local std::string cachedLocale;
  thread_local std::unique_ptr<icu::RuleBasedNumberFormat> formatter;
  if (!formatter || cachedLocale != where.getName()) {
    formatter = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, where, status);
    if (U_SUCCESS(status)) {
      // ICU answers a language it has no rules for with the process's default
      // language; the root's rules (digits) keep the answer the same everywhere.
      const icu::Locale actual = formatter->getLocale(ULOC_ACTUAL_LOCALE, status);
      const std::string_view language = actual.getLanguage();
      if (U_SUCCESS(status) && !language.empty() && language != where.getLanguage()) {
        formatter = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale::getRoot(), status);
      }
    }
    if (U_FAILURE(status)) {
      formatter.reset();
      return std::nullopt;
    }
    cachedLocale = where.getName();
  }
  icu::UnicodeString words;
  formatter->format(static_cast<int64_t>(value), words);
  if (words.isEmpty()) return std::nullopt;
  std::string out;
  words.toUTF8String(out);
  return out;
}

}  // namespace vantrel::Numbers
