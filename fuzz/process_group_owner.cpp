// Any path and name: the owner is always named, only apps carry a bundle
// path, and that path is the listed path's own outermost ".app" folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Readouts/ProcessGroup.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses whether a path is given; a NUL splits path and name.
  if (size == 0) return 0;
  const bool hasPath = data[0] & 1;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\0');
  const std::string path(rest.substr(0, cut));
  const std::string_view name = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  const std::optional<std::string> given = hasPath ? std::optional<std::string>(path) : std::nullopt;

  const ProcessGroup group = ProcessGroup::owner(given, name);
  if (group.name.empty()) std::abort();
  if (group.bundlePath.has_value() != (group.kind == ProcessGroup::Kind::app)) std::abort();
  if (group.kind == ProcessGroup::Kind::app) {
    const std::string& bundle = *group.bundlePath;
    if (!Text::startsWith(bundle, "/") || !Text::endsWith(bundle, "/" + group.name + ".app")) std::abort();
    if (bundle.find("//") != std::string::npos) std::abort();
  }
  if (!(ProcessGroup::owner(given, name) == group)) std::abort();
  if (std::hash<ProcessGroup>{}(group) != std::hash<ProcessGroup>{}(group.renamed(group.name))) std::abort();
  return 0;
}
