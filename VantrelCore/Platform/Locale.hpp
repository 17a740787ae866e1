#pragma once
// Locale data over ICU: the parts of a locale identifier or language tag,
// names of languages and locales, likely subtags, regions and their
// containing regions, and the ISO language list. An identifier may be an ICU
// or platform identifier ("es_ES", "ES_es", "en_US_POSIX", "en_US@rg=gbzzzz")
// or a language tag ("en-US", "zh-Hant-TW", "es-419"); both read alike.
// Nothing here fails: an empty, overlong or unreadable identifier, or one
// whose language is not two to eight ASCII letters, has no parts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::Locale {

struct Parts {
  std::string language;  // "zh"; lower case; empty when the identifier has none ("und-ES")
  std::string script;    // "Hant"; empty when none
  std::string region;    // "TW", "419"; upper case; empty when none
  std::string variant;   // "POSIX"; empty when none
  bool operator==(const Parts&) const = default;
};

std::optional<Parts> parts(std::string_view identifier);

// The language subtag ("en" for "en-US", "es" for "ES_es"); nothing when the
// identifier has no language.
std::optional<std::string> languageCode(std::string_view identifier);

// The region subtag ("US" for "en-US"); nothing when it has none.
std::optional<std::string> region(std::string_view identifier);

// The identifier completed with its likely script and region ("es" gives
// es_Latn_ES, "zh-TW" zh_Hant_TW); a language without likely subtags stays as
// it is. Nothing when the identifier has no parts or no language.
std::optional<Parts> likely(std::string_view identifier);

// The name of a language code in the locale `inLocale` ("Spanish" for "es"
// in "en", "espagnol" in "fr"); nothing when the locale data has none, gives
// back the code itself, or has no data for `inLocale`'s language.
std::optional<std::string> languageName(std::string_view code, std::string_view inLocale);
// The name of a language code in English.
std::optional<std::string> englishName(std::string_view code);

// The name of a whole identifier in `inLocale` ("Spanish (Spain)" for es_ES
// in "en"); nothing for an identifier without parts, an empty name, or a
// locale without data.
std::optional<std::string> name(std::string_view identifier, std::string_view inLocale);

// The region that directly contains a region code ("DE" gives 155, "US"
// 021); nothing for an unknown code or one contained by nothing ("419", "001").
std::optional<std::string> containingRegion(std::string_view region);
// The continent of a region code ("ES" gives 150, "MX" 019); nothing for an
// unknown code or one in no continent ("419", "150" itself).
std::optional<std::string> continent(std::string_view region);

// The ISO 639 language codes (two letters where one exists, else three), in
// ICU's order; the list is made once.
const std::vector<std::string>& isoLanguageCodes();

}  // namespace vantrel::Locale
