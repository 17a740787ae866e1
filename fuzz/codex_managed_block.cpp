// Any text as Codex's config.toml: removing the managed blocks takes every
// one of them, so that removing again changes nothing and no start marker is
// left behind, and adds nothing of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Integrations/CodexHookInstaller.hpp"

namespace {

using vantrel::CodexHookInstaller;

bool startsBlock(std::string_view line) {
  return line.starts_with(CodexHookInstaller::startMarker) || line.starts_with(CodexHookInstaller::earlierStartMarker);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Marker lines are rare in random bytes: a leading byte can splice them in,
  // so that blocks, damaged blocks and blocks of either name come up often.
  std::string text;
  const std::string_view markers[] = {CodexHookInstaller::startMarker, CodexHookInstaller::endMarker,
                                      CodexHookInstaller::earlierStartMarker, CodexHookInstaller::earlierEndMarker,
                                      "[[hooks.Stop]]", "hooks = []"};
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte >= 0xF0 && byte - 0xF0u < std::size(markers)) {
      text += markers[byte - 0xF0];
      text += '\n';
    } else {
      text += static_cast<char>(byte);
    }
  }

  const std::string once = CodexHookInstaller::removingManagedBlock(text);
  const std::string twice = CodexHookInstaller::removingManagedBlock(once);
  if (twice != once) std::abort();

  std::size_t start = 0;
  while (start <= once.size()) {
    const std::size_t end = once.find('\n', start);
    const std::string_view line = std::string_view(once).substr(start, end == std::string::npos ? once.npos : end - start);
    if (startsBlock(line)) std::abort();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Nothing is added: what is left is at most the text and one line break.
  if (once.size() > text.size() + 1) std::abort();
  return 0;
}
