/*
 * Turns a file name or path into a meeting title. The name is narrowed to its last component,
 * loses a type extension, and then has underscores and white space tidied. Whatever ends up empty
 * gets the fallback title.
 */
#include <vector>

#include "VantrelCore/Meetings/RecordingImport.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::RecordingImport {

namespace {

constexpr std::size_t kLongestExtension = 5;

// An extension that names a file type: a few letters and digits, at least one letter.
bool isTypeExtension(std::string_view extension) {
  static const Regex lettersAndDigits("^[\\p{L}\\p{M}\\p{N}]+$");
  // Requiring a letter keeps the "15" of "Sync 3.15" in the title.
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
  const std::string last = PathRules::lastComponent(forFile);
  // A path of slashes alone names no file.
  std::string_view name = last == "/" ? std::string_view() : std::string_view(last);
  // A name whose only dot comes first, such as ".m4a", is all extension and gives the fallback.
  if (!name.empty() && name.front() == '.' && name.substr(1).find('.') == std::string_view::npos) name = {};
  // Only the last ending goes: "sync.v2.m4a" becomes "sync.v2".
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && isTypeExtension(name.substr(dot + 1))) {
    name = name.substr(0, dot);
  }
  const std::string spaced = Text::replaceAll(name, "_", " ");
  std::string result = Text::collapsedWhitespace(spaced);
  if (result.empty()) return fallbackTitle();
  return result;
}

}  // namespace vantrel::RecordingImport
