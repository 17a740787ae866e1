#include "VantrelCore/Calls/Records/CallLanguage.hpp"

#include "VantrelCore/Platform/Locale.hpp"

namespace vantrel::CallLanguage {

std::optional<std::string> code(std::string_view identifier) { return Locale::languageCode(identifier); }

std::optional<std::string> displayName(std::string_view code, std::string_view inLanguage) {
  return Locale::languageName(code, inLanguage);
}

std::optional<std::string> englishName(std::string_view code) { return Locale::englishName(code); }

}  // namespace vantrel::CallLanguage
