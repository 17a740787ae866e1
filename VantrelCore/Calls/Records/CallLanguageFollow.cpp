#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallLanguageFollow {

std::optional<std::string> name(std::string_view identifier) {
  const auto code = CallLanguage::code(identifier);
  if (!code) return std::nullopt;
  return CallLanguage::englishName(*code);
}

std::optional<std::string> shownName(std::string_view identifier) {
  const auto code = CallLanguage::code(identifier);
  if (!code) return std::nullopt;
  std::string interface = Localized::currentLanguage();
  if (interface.empty()) interface = "en";
  const auto shown = CallLanguage::displayName(*code, interface);
  if (!shown) return std::nullopt;
  return Text::capitalizedFirst(*shown);
}

}  // namespace vantrel::CallLanguageFollow
