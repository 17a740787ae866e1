#pragma once
// The app's own interface language, and the spoken languages' identifiers.
//
// `AppLanguage` is the user's choice, kept in the user defaults under
// "app.language": follow the Mac, or force English or Spanish. `apply` puts
// the language in force into the argument domain's "AppleLanguages", the
// first place the localisation looks, for the running process only; a
// language given at launch wins.
//
// `SpokenLanguages` names spoken-language identifiers for the user, writes
// them in a plain underscore form and suggests a second spoken language.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/ArgumentDomain.hpp"
#include "VantrelCore/Platform/Defaults.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

enum class AppLanguage { automatic, english, spanish };

namespace AppLanguages {

inline constexpr std::string_view defaultsKey = "app.language";
inline constexpr std::string_view argumentKey = "AppleLanguages";
inline constexpr std::array<AppLanguage, 3> allCases = {AppLanguage::automatic, AppLanguage::english,
                                                        AppLanguage::spanish};
// The interface languages the app has: "en" and "es".
const std::vector<std::string>& available();

std::string_view rawValue(AppLanguage language);  // "automatic", "english", "spanish"
std::optional<AppLanguage> fromRawValue(std::string_view raw);
// The case of a stored value; none, or a value that is no case, is automatic.
AppLanguage fromStored(const std::optional<std::string>& storedValue);

// "en" or "es": automatic follows the first of the Mac's languages only
// ("es", "es-…" or "es_…", in any case, give "es"; an empty list "en").
std::string resolved(AppLanguage language, const std::vector<std::string>& macLanguages);
// The system's language list (the environment's, most preferred first).
std::vector<std::string> macLanguages(const Localized::Environment& environment = Localized::processEnvironment());

// The language code in force. A non-empty "AppleLanguages" list in the
// argument domain (given at launch) wins and nothing is written; otherwise
// the stored choice is resolved against the Mac's languages and written to
// the argument domain as a one-entry list, its other values kept. The
// persistent defaults are never written.
std::string apply(const Defaults& defaults, ArgumentDomain& arguments = ArgumentDomain::process(),
                  const Localized::Environment& environment = Localized::processEnvironment());

}  // namespace AppLanguages

namespace SpokenLanguages {

// The identifier's language code; empty when it has none.
std::string languageCode(std::string_view identifier);
// Language, script, region and variant joined with "_" (zh-Hant-TW gives
// zh_Hant_TW); the identifier unchanged when it has no language code.
std::string plain(std::string_view identifier);
// The name of the plain form in `displayLocale`; none for an empty
// identifier or when the platform has no name.
std::optional<std::string> name(std::string_view identifier, std::string_view displayLocale);
// From `available`: for the first preferred language other than the
// primary's with a match, the match of the same region, else the smallest
// match in plain text order. None when no preferred language has one.
std::optional<std::string> suggestedSecond(const std::vector<std::string>& preferred, std::string_view primary,
                                           const std::vector<std::string>& available);

}  // namespace SpokenLanguages

}  // namespace vantrel
