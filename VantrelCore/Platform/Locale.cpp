/*
 * Answers questions about locale identifiers and region codes from ICU's data. Texts first pass
 * through icuLocale or icuRegion, which turn away what does not have the shape of an identifier or
 * code; the public functions then copy what they need out of the ICU objects into strings. A
 * missing answer is an empty optional, not an error. The set of languages with data and the ISO
 * code list are built on first use and kept.
 */
#include "VantrelCore/Platform/Locale.hpp"

#include <unicode/locid.h>
#include <unicode/region.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>

namespace vantrel::Locale {

namespace {

// ICU keeps identifiers of at most 157 bytes; longer ones are no identifiers.
constexpr std::size_t kLongestIdentifier = ULOC_FULLNAME_CAPACITY - 1;

// True for an empty text as well, so callers check the length themselves.
bool asciiLetters(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

bool asciiDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two letters in either case or three digits: "es" and "419" pass, "E1" and "41" do not.
bool validRegion(std::string_view region) {
  return (region.size() == 2 && asciiLetters(region)) || (region.size() == 3 && asciiDigits(region));
}

// The ICU locale an identifier names; ICU's own parser reads identifiers and
// language tags alike. Nothing for a text that cannot be one.
std::optional<icu::Locale> icuLocale(std::string_view identifier) {
  if (identifier.empty() || identifier.size() > kLongestIdentifier) return std::nullopt;
  // The text goes to ICU as a C string, which would end at the first NUL, so an "en" followed by a
  // NUL and more text would read as plain "en".
  if (identifier.find('\0') != std::string_view::npos) return std::nullopt;
  icu::Locale locale(std::string(identifier).c_str());
  if (locale.isBogus()) return std::nullopt;
  // These views point into the locale's own buffers, so they hold only while it lives. An empty
  // language is let through, since "und-ES" still has a region; functions that need a language
  // test for it themselves.
  const std::string_view language = locale.getLanguage();
  if (!language.empty() && (language.size() < 2 || language.size() > 8 || !asciiLetters(language))) {
    return std::nullopt;
  }
  const std::string_view script = locale.getScript();
  if (!script.empty() && (script.size() != 4 || !asciiLetters(script))) return std::nullopt;
  const std::string_view country = locale.getCountry();
  if (!country.empty() && !validRegion(country)) return std::nullopt;
  return locale;
}

Parts partsOf(const icu::Locale& locale) {
  return {locale.getLanguage(), locale.getScript(), locale.getCountry(), locale.getVariant()};
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// ICU answers a display locale it has no data for with the process's default
// locale; such a locale gives no names, so the answer never depends on the
// environment.
bool hasData(const icu::Locale& locale) {
  // Built by the first call, once even with several threads. The transparent comparator allows a
  // lookup by string view without making a string.
  static const std::set<std::string, std::less<>> languages = [] {
    std::set<std::string, std::less<>> out;
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) out.emplace(available[i].getLanguage());
    return out;
  }();
  // Only the language is compared: an unusual region in the display locale does not matter as long
  // as ICU has some locale of that language.
  return languages.contains(std::string_view(locale.getLanguage()));
}

// The region belongs to ICU and must not be deleted. Lower-case codes are accepted, as they are
// raised to upper case before the lookup.
const icu::Region* icuRegion(std::string_view code) {
  if (!validRegion(code)) return nullptr;
  std::string upper(code);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Region* found = icu::Region::getInstance(upper.c_str(), status);
  if (U_FAILURE(status) || found == nullptr || found->getType() == URGN_UNKNOWN) return nullptr;
  return found;
}

}  // namespace

std::optional<Parts> parts(std::string_view identifier) {
  const auto locale = icuLocale(identifier);
  if (!locale) return std::nullopt;
  return partsOf(*locale);
}

std::optional<std::string> languageCode(std::string_view identifier) {
  const auto locale = icuLocale(identifier);
  if (!locale || *locale->getLanguage() == '\0') return std::nullopt;
  return std::string(locale->getLanguage());
}

std::optional<std::string> region(std::string_view identifier) {
  const auto locale = icuLocale(identifier);
  if (!locale || *locale->getCountry() == '\0') return std::nullopt;
  return std::string(locale->getCountry());
}

std::optional<Parts> likely(std::string_view identifier) {
  auto locale = icuLocale(identifier);
  if (!locale || *locale->getLanguage() == '\0') return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Expanded on a copy, as the original is needed for the comparison below and is the answer when
  // expansion fails.
  icu::Locale expanded = *locale;
  expanded.addLikelySubtags(status);
  // ICU reads some languages as "und" ("root") and completes them as another
  // language; such a language has no likely subtags of its own.
  if (U_FAILURE(status) || expanded.isBogus() || std::string_view(expanded.getLanguage()) != locale->getLanguage()) {
    return partsOf(*locale);
  }
  return partsOf(expanded);
}

std::optional<std::string> languageName(std::string_view code, std::string_view inLocale) {
  const auto language = icuLocale(code);
  const auto display = icuLocale(inLocale);
  if (!language || !display || *language->getLanguage() == '\0' || !hasData(*display)) return std::nullopt;
  icu::UnicodeString name;
  language->getDisplayLanguage(*display, name);
  std::string text = utf8(name);
  // ICU gives back the code when it has no name for it. Both spellings are compared because the
  // caller's may differ from ICU's: for "XX-YY" the echo would be "xx", which only the last test
  // catches.
  if (text.empty() || text == code || text == language->getLanguage()) return std::nullopt;
  return text;
}

std::optional<std::string> englishName(std::string_view code) { return languageName(code, "en"); }

std::optional<std::string> name(std::string_view identifier, std::string_view inLocale) {
  const auto locale = icuLocale(identifier);
  const auto display = icuLocale(inLocale);
  if (!locale || !display || !hasData(*display)) return std::nullopt;
  icu::UnicodeString name;
  locale->getDisplayName(*display, name);
  std::string text = utf8(name);
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> containingRegion(std::string_view code) {
  const icu::Region* found = icuRegion(code);
  const icu::Region* container = found ? found->getContainingRegion() : nullptr;
  if (container == nullptr) return std::nullopt;
  return std::string(container->getRegionCode());
}

std::optional<std::string> continent(std::string_view code) {
  // Climbs past containers of other types until it meets a continent, where containingRegion stops
  // at the first container.
  const icu::Region* found = icuRegion(code);
  const icu::Region* container = found ? found->getContainingRegion(URGN_CONTINENT) : nullptr;
  if (container == nullptr) return std::nullopt;
  return std::string(container->getRegionCode());
}

const std::vector<std::string>& isoLanguageCodes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    for (const char* const* code = icu::Locale::getISOLanguages(); *code != nullptr; ++code) out.emplace_back(*code);
    return out;
  }();
  return codes;
}

}  // namespace vantrel::Locale
