// Any bytes as a process listing: the table holds only well-formed UTF-8 with
// no line break inside a field, terminals as "/dev/" paths (never for "?" or
// "??"), and the ancestor walk ends for any id and any parent chain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Readouts/ProcessSnapshot.hpp"

using namespace vantrel;

namespace {

bool holdsLineBreak(std::string_view text) {
  for (char32_t c : Text::toScalars(text))
    if (Text::isNewline(c)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ProcessSnapshot snapshot = ProcessSnapshot::parse(text);
  for (const auto& [pid, entry] : snapshot.byPID) {
    if (pid != entry.pid) std::abort();
    if (!Text::isValidUtf8(entry.command) || holdsLineBreak(entry.command)) std::abort();
    if (!entry.command.empty() && entry.command.front() == ' ') std::abort();
    if (entry.tty) {
      if (!Text::isValidUtf8(*entry.tty) || holdsLineBreak(*entry.tty)) std::abort();
      if (!Text::startsWith(*entry.tty, "/dev/") || *entry.tty == "/dev/?" || *entry.tty == "/dev/??") std::abort();
      if (entry.tty->find(' ') != std::string::npos) std::abort();
    }
    int steps = 0;
    const auto found = snapshot.ancestor(pid, 1000, [&](const ProcessSnapshot::Entry&) { return ++steps > 1000; });
    if (found || steps > 1000) std::abort();
  }
  // The same listing parses alike after its ill-formed bytes are replaced.
  if (!(ProcessSnapshot::parse(Text::fromScalars(Text::toScalars(text))) == snapshot)) std::abort();
  return 0;
}
