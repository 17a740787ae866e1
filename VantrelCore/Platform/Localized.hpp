#pragma once
// Localisable texts: the English text (or a dotted key with an English
// default) is the key; "%@" stands for a text and "%lld" for an integer;
// "%%" is a percent sign. With no translation the English text is shown.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// The current table (the host app's resources; tests set their own).
void setTable(std::string languageCode, std::map<std::string, std::string> table);
void clearTable();
std::string currentLanguage();  // "en" when no table is set

}  // namespace vantrel::Localized
