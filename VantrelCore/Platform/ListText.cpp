/*
 * Joins names through an ICU list formatter made for the call, and falls back to plain ", "
 * joining when ICU fails. Creation and formatting report through one status, which is checked
 * after each of the two steps before its result is used.
 */
#include "VantrelCore/Platform/ListText.hpp"

#include <unicode/listformatter.h>
#include <unicode/locid.h>

#include <memory>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::ListText {

std::string andList(const std::vector<std::string>& items, std::string_view locale) {
  if (items.empty()) return {};
  if (items.size() == 1) return items.front();
  // Resolved only for lists of two or more, so shorter ones come back without asking for the
  // current language.
  const std::string id = locale.empty() ? Localized::currentLanguage() : std::string(locale);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
      icu::Locale::createCanonical(id.c_str()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  if (U_FAILURE(status) || !formatter) return Text::join(items, ", ");
  std::vector<icu::UnicodeString> unicode;
  unicode.reserve(items.size());
  for (const auto& item : items) {
    unicode.push_back(icu::UnicodeString::fromUTF8(icu::StringPiece(item.data(), static_cast<int32_t>(item.size()))));
  }
  icu::UnicodeString joined;
  formatter->format(unicode.data(), static_cast<int32_t>(unicode.size()), joined, status);
  if (U_FAILURE(status)) return Text::join(items, ", ");
  std::string out;
  joined.toUTF8String(out);
  return out;
}

}  // namespace vantrel::ListText
