// Any text as a status-line command from the person's settings: telling ours
// apart and finding the chained value never fail, and the value found is a
// word without spaces that comes after "--chain-b64 ". Our own command line,
// for any folder and any chained bytes, is told as ours and gives back its
// chain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Integrations/ClaudeStatusLineInstaller.hpp"
#include "VantrelCore/Platform/Base64.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  (void)ClaudeStatusLineInstaller::isOurCommand(text);
  if (const std::optional<std::string> chain = ClaudeStatusLineInstaller::chainArgument(text)) {
    check(!chain->empty() && chain->find(' ') == std::string::npos);
    check(text.find(*chain, text.find("--chain-b64 ") + 12) != std::string_view::npos);
  }

  // A folder name from the text up to the first NUL (no white space or
  // quotes, as a word of the path), the chained command after it.
  const std::size_t split = text.find('\0');
  std::string folder;
  for (char c : text.substr(0, split)) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f' && c != '\'' && c != '"') {
      folder.push_back(c);
    }
  }
  const std::string command = split == std::string_view::npos ? std::string() : std::string(text.substr(split + 1));
  if (folder.find("--chain-b64") != std::string::npos) return 0;
  const std::string path = "/" + folder + "/vantrel-hook";
  const std::optional<std::string> chain =
      command.empty() ? std::nullopt : std::optional<std::string>(Base64::encode(command));
  const std::string line = ClaudeStatusLineInstaller::commandLine(path, chain);
  check(ClaudeStatusLineInstaller::isOurCommand(line));
  check(ClaudeStatusLineInstaller::chainArgument(line) == chain);
  return 0;
}
