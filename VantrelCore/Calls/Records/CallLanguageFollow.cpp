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
  // The interface language: the app's first preferred localisation.
  const auto shown = CallLanguage::displayName(*code, Localized::preferredLocalizations().front());
  if (!shown) return std::nullopt;
  return Text::capitalizedFirst(*shown);
}

}  // namespace vantrel::CallLanguageFollow
