/*
 * Reads the path out of a .git file's text without touching the disk, so the result may not exist.
 */
#include "VantrelCore/Git/GitDirectory.hpp"

#include <string>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::GitDirectory {

std::optional<std::filesystem::path> target(std::string_view text, const std::filesystem::path& root) {
  std::optional<std::string> first;
  for (const std::string& line : Text::splitLines(text)) {
    if (!line.empty()) {
      first = line;
      break;
    }
  }
  if (!first) return std::nullopt;
  static constexpr std::string_view prefix = "gitdir:";
  if (first->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string rest = Text::trimWhitespace(std::string_view(*first).substr(prefix.size()));
  if (rest.empty()) return std::nullopt;
  if (rest.front() == '/') return std::filesystem::path(rest);
  // Root "/p/sub" with "../.git/modules/sub" gives "/p/.git/modules/sub"; the dots are resolved as
  // text, so symbolic links are not followed.
  return (root / rest).lexically_normal();
}

}  // namespace vantrel::GitDirectory
