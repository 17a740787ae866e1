#include <vector>

#include "VantrelCore/Meetings/RecordingImport.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::RecordingImport {

namespace {

constexpr std::size_t kLongestExtension = 5;

// The text after the last "/", ignoring slashes at the end.
std::string_view lastComponent(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (const auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path;
}

// An extension that names a file type: a few letters and digits, at least one letter.
bool isTypeExtension(std::string_view extension) {
  static const Regex lettersAndDigits("^[\\p{L}\\p{M}\\p{N}]+$");
  static const Regex letter("\\p{L}");
  return !extension.empty() && Text::characterCount(extension) <= kLongestExtension &&
         lettersAndDigits.matches(extension) && letter.matches(extension);
}

}  // namespace

const std::string& fallbackTitle() {
  static const std::string title = Localized::text("Recording");
  return title;
}

std::string title(std::string_view forFile) {
  std::string_view name = lastComponent(forFile);
  if (!name.empty() && name.front() == '.' && name.substr(1).find('.') == std::string_view::npos) name = {};
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && isTypeExtension(name.substr(dot + 1))) {
    name = name.substr(0, dot);
  }
  const std::string spaced = Text::replaceAll(name, "_", " ");
  std::string result = Text::collapsedWhitespace(spaced);
  if (result.empty()) return fallbackTitle();
  return result;
}

}  // namespace vantrel::RecordingImport
