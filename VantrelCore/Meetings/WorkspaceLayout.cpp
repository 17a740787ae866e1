/*
 * Works out where the workspace root lies, creates two of its folders, and forms file names that
 * stay clear of taken ones. Finding the root is split in two: `resolve` depends on its arguments
 * alone, while `current` gathers them from the process. Both naming functions lean on
 * `splitExtension`, one to put a number ahead of the extension, the other to drop the extension
 * the hint came with.
 */
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"

#include <cstdlib>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

WorkspaceLayout WorkspaceLayout::resolve(const std::map<std::string, std::string>& environment,
                                         const std::filesystem::path& homeDirectory) {
  if (const auto found = environment.find(environmentOverride); found != environment.end() && !found->second.empty()) {
    return WorkspaceLayout(std::filesystem::path(found->second));
  }
  return WorkspaceLayout(homeDirectory / "Vantrel");
}

WorkspaceLayout WorkspaceLayout::current() {
  std::map<std::string, std::string> environment;
  if (const auto value = Folders::environment(environmentOverride)) environment[environmentOverride] = *value;
  return resolve(environment, Folders::home());
}

void WorkspaceLayout::ensureExists() const {
  Files::createFolders(workspace(), 0700);
  Files::createFolders(tray(), 0700);
}

std::pair<std::string, std::string> WorkspaceLayout::splitExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  // The search runs from the end, so "a.tar.gz" splits into "a.tar" and "gz", while ".profile"
  // stays whole because its only dot comes first.
  if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
  const std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || extension.find(' ') != std::string_view::npos) return {std::string(name), {}};
  return {std::string(name.substr(0, dot)), std::string(extension)};
}

std::string WorkspaceLayout::uniqueName(std::string_view wanted, const std::set<std::string>& existing) {
  std::string name(wanted);
  if (!existing.contains(name)) return name;
  const auto [base, extension] = splitExtension(wanted);
  // The set is finite, so a free number turns up: with "Notes.md" and "Notes 2.md" taken, 2 is
  // refused and 3 gives "Notes 3.md".
  for (unsigned long long n = 2;; ++n) {
    std::string numbered = base + " " + std::to_string(n);
    if (!extension.empty()) numbered += "." + extension;
    if (!existing.contains(numbered)) return numbered;
  }
}

std::string WorkspaceLayout::droppedImageName(const std::optional<std::string>& hint, std::string_view extension) {
  std::string name;
  if (hint) {
    const std::string last = PathRules::lastComponent(*hint);
    if (last != "/") name = splitExtension(last).first;
  }
  name = Text::replaceAll(name, "/", "-");
  name = Text::replaceAll(name, ":", "-");
  // A name written into the workspace never holds a NUL, a line break or any
  // other control character.
  name = Text::replacingIf(Text::repaired(name), Text::isControl, "-");
  // A base of nothing but dots, such as "..", ends up empty here and takes the "Dropped image"
  // name below.
  const auto firstKept = name.find_first_not_of('.');
  name = firstKept == std::string::npos ? std::string() : name.substr(firstKept);
  if (!name.empty()) return name + "." + std::string(extension);
  return "Dropped image." + std::string(extension);
}

}  // namespace vantrel
