#pragma once
// Following a switch of language during a call. So far only the names of a
// locale identifier's language: the English one written into files and the
// one shown on screen in the app's language.
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::CallLanguageFollow {

// The English name of the identifier's language ("Spanish" for "es-ES").
std::optional<std::string> name(std::string_view identifier);

// The name in the app's interface language (its first preferred
// localisation), its first character upper-cased.
std::optional<std::string> shownName(std::string_view identifier);

}  // namespace vantrel::CallLanguageFollow
