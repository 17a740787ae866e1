#pragma once
// Localisable texts: the English text (or a dotted key with an English
// default) is the key; "%@" stands for a text and "%lld" for an integer;
// "%%" is a percent sign. With no translation the English text is shown.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel {
class ArgumentDomain;
}

namespace vantrel::Localized {

using Argument = std::variant<std::string, long long>;

// The translation of `key` in the current table, else `key` itself.
std::string text(std::string_view key);
// The translation of `key`, else `englishDefault`.
std::string text(std::string_view key, std::string_view englishDefault);
// Looks `key` up, then fills its placeholders in order.
std::string format(std::string_view key, const std::vector<Argument>& arguments);
std::string formatDefault(std::string_view key, std::string_view englishDefault,
                          const std::vector<Argument>& arguments);
// Fills placeholders of an already looked-up text.
std::string fill(std::string_view pattern, const std::vector<Argument>& arguments);

// A text looked up once and kept: the first call for a key looks it up, later
// calls give the same text without a lookup until the table changes. The
// reference stays valid for the whole run (texts of an earlier table are
// kept, unused), so callers may hold it.
const std::string& kept(std::string_view key);
const std::string& kept(std::string_view key, std::string_view englishDefault);

// The current table (the host app's resources; tests set their own). Setting
// or clearing it starts the kept texts afresh.
void setTable(std::string languageCode, std::map<std::string, std::string> table);
void clearTable();
std::string currentLanguage();  // "en" when no table is set

// --- Languages ------------------------------------------------------------------
// The app's localisations, as language codes: "en" and "es".
const std::vector<std::string>& availableLocalizations();

// Reads one environment variable; nothing when it is unset.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;
// The process environment.
Environment processEnvironment();

// The system's language list, most preferred first, as language tags: the
// entries of LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and
// LANG, each without its codeset and modifier and with "-" for "_"
// ("es_ES.UTF-8" gives "es-ES"); empty values, "C" and "POSIX" are left out,
// and a language already listed is not listed again.
std::vector<std::string> systemLanguages(const Environment& environment);

// The app's preferred localisations, best first, never empty: the entries of
// `languages` whose language code is one of `availableLocalizations`, each
// once; "en" when none is.
std::vector<std::string> preferredLocalizations(const std::vector<std::string>& languages);
// The languages the app is run in: "AppleLanguages" of the argument domain
// when it is a list of texts with at least one entry, else `systemLanguages`.
std::vector<std::string> appLanguages(const ArgumentDomain& arguments, const Environment& environment);
// The process's preferred localisations: from its argument domain and its
// environment.
std::vector<std::string> preferredLocalizations();

}  // namespace vantrel::Localized
