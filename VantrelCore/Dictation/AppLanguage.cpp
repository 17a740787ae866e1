/*
 * Settles the interface language as "en" or "es", and works separately on spoken-language
 * identifiers. In the first part `apply` leads: the stored text becomes a case through
 * `fromStored`, `resolved` turns that case and the system's list into a code, and the code goes
 * into the argument domain. A later `apply` on the same domain finds that entry and returns it, so
 * a choice stored in between has no effect there. The second part keeps no state:
 * `suggestedSecond` compares identifiers by language code and then by region, and `name` looks up
 * the form that `plain` builds.
 */
#include "VantrelCore/Dictation/AppLanguage.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace AppLanguages {

const std::vector<std::string>& available() {
  static const std::vector<std::string> codes = {"en", "es"};
  return codes;
}

std::string_view rawValue(AppLanguage language) {
  switch (language) {
    case AppLanguage::automatic: return "automatic";
    case AppLanguage::english: return "english";
    case AppLanguage::spanish: return "spanish";
  }
  return "automatic";
}

// Searches `allCases` through `rawValue`, so the two directions cannot disagree. A new case must
// join `allCases` as well, or its own text would read back as none. The match is exact: "English"
// gives none.
std::optional<AppLanguage> fromRawValue(std::string_view raw) {
  for (const AppLanguage language : allCases) {
    if (rawValue(language) == raw) return language;
  }
  return std::nullopt;
}

AppLanguage fromStored(const std::optional<std::string>& storedValue) {
  if (!storedValue) return AppLanguage::automatic;
  return fromRawValue(*storedValue).value_or(AppLanguage::automatic);
}

std::string resolved(AppLanguage language, const std::vector<std::string>& macLanguages) {
  if (language == AppLanguage::english) return "en";
  if (language == AppLanguage::spanish) return "es";
  const std::string first = macLanguages.empty() ? "en" : Text::lowercased(macLanguages.front());
  // The separator is part of the test so that a longer code with the same start, such as "est-EE",
  // does not pass for Spanish.
  if (first == "es" || Text::startsWith(first, "es-") || Text::startsWith(first, "es_")) return "es";
  return "en";
}

std::vector<std::string> macLanguages(const Localized::Environment& environment) {
  return Localized::systemLanguages(environment);
}

std::string apply(const Defaults& defaults, ArgumentDomain& arguments, const Localized::Environment& environment) {
  // An empty list counts as not given, which also keeps `front()` valid.
  if (const auto given = arguments.strings(argumentKey); given && !given->empty()) return given->front();
  const AppLanguage language = fromStored(defaults.string(defaultsKey));
  std::string code = resolved(language, macLanguages(environment));
  arguments.set(argumentKey, JsonValue::array({code}));
  return code;
}

}  // namespace AppLanguages

namespace SpokenLanguages {

std::string languageCode(std::string_view identifier) { return Locale::languageCode(identifier).value_or(""); }

std::string plain(std::string_view identifier) {
  const auto parts = Locale::parts(identifier);
  if (!parts || parts->language.empty()) return std::string(identifier);
  std::string out = parts->language;
  // Empty parts are skipped, so an identifier without a script gets no doubled underscore: es-MX
  // gives es_MX.
  for (const std::string* part : {&parts->script, &parts->region, &parts->variant}) {
    if (!part->empty()) out += "_" + *part;
  }
  return out;
}

std::optional<std::string> name(std::string_view identifier, std::string_view displayLocale) {
  if (identifier.empty()) return std::nullopt;
  auto shown = Locale::name(plain(identifier), displayLocale);
  if (!shown || shown->empty()) return std::nullopt;
  return shown;
}

std::optional<std::string> suggestedSecond(const std::vector<std::string>& preferred, std::string_view primary,
                                           const std::vector<std::string>& available) {
  // Without a primary, the first preferred language stands in for it and so is not suggested as
  // its own second.
  const std::string primaryIdentifier =
      !primary.empty() ? std::string(primary) : (preferred.empty() ? std::string() : preferred.front());
  const std::string primaryCode = languageCode(primaryIdentifier);
  for (const auto& p : preferred) {
    const std::string code = languageCode(p);
    // An empty code must be skipped, or it would match every available identifier that has no code
    // either.
    if (code.empty() || code == primaryCode) continue;
    std::vector<std::string> matches;
    for (const auto& a : available) {
      if (languageCode(a) == code) matches.push_back(a);
    }
    if (matches.empty()) continue;
    // A missing region compares as empty, so a preferred "es" takes an available "es" before
    // "es_MX". With only "es_MX" and "es_ES" on offer no region matches, and the smallest,
    // "es_ES", is returned.
    const std::string region = Locale::region(p).value_or("");
    for (const auto& m : matches) {
      if (Locale::region(m).value_or("") == region) return m;
    }
    return *std::min_element(matches.begin(), matches.end(), [](const std::string& a, const std::string& b) {
      return Text::plainCompare(a, b) < 0;
    });
  }
  return std::nullopt;
}

}  // namespace SpokenLanguages

}  // namespace vantrel
