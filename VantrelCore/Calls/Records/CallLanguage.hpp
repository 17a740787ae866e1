#pragma once
// A call's language. So far only the language code of a locale identifier and
// the English name of a code, which the meeting files and timeline use.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::CallLanguage {

// The language subtag of a locale identifier read as a language tag ("es" for
// "es-ES" or "es_ES"); nothing for an empty identifier or one without a language.
std::optional<std::string> code(std::string_view identifier);

// The display name of a language code in the English locale; nothing when the
// locale data has none or only gives the code back.
std::optional<std::string> englishName(std::string_view code);

// The display name of a language code in the language `inLanguage` (a code);
// nothing when the locale data has none, only gives the code back, or has no
// data for `inLanguage`.
std::optional<std::string> displayName(std::string_view code, std::string_view inLanguage);

}  // namespace vantrel::CallLanguage
