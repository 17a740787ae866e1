#include "VantrelCore/Calls/Records/CallLanguage.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

// Locale data comes straight from ICU here: the platform layer has no wrapper
// for locale identifiers and language names yet.

namespace vantrel::CallLanguage {

std::optional<std::string> code(std::string_view identifier) {
  if (identifier.empty()) return std::nullopt;
  // ICU reads both "es-ES" and "es_ES"; a text with a NUL in it is no identifier.
  if (identifier.find('\0') != std::string_view::npos) return std::nullopt;
  const icu::Locale locale(std::string(identifier).c_str());
  if (locale.isBogus()) return std::nullopt;
  std::string language = locale.getLanguage();
  if (language.empty()) return std::nullopt;
  return language;
}

std::optional<std::string> displayName(std::string_view code, std::string_view inLanguage) {
  if (code.empty() || code.find('\0') != std::string_view::npos) return std::nullopt;
  const icu::Locale language(std::string(code).c_str());
  const icu::Locale display(std::string(inLanguage).c_str());
  if (language.isBogus() || display.isBogus()) return std::nullopt;
  icu::UnicodeString name;
  language.getDisplayLanguage(display, name);
  std::string text;
  name.toUTF8String(text);
  if (text.empty() || text == code) return std::nullopt;
  return text;
}

std::optional<std::string> englishName(std::string_view code) { return displayName(code, "en"); }

}  // namespace vantrel::CallLanguage
