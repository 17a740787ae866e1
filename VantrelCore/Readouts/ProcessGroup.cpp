/*
 * Sorts processes into groups by executable path and short name. owner tries its rules from the
 * most specific to the most general, and the first match wins, so their order is part of the
 * result. outermostApp and programName supply the names for the last rules, both working on the
 * pieces that components cuts from the path.
 */
#include "VantrelCore/Readouts/ProcessGroup.hpp"

#include <algorithm>
#include <vector>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The non-empty pieces of `path` between slashes.
std::vector<std::string_view> components(std::string_view path) {
  // The pieces are views into the path's characters, so they must not outlive them.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // After the last piece start reaches size + 1, which ends the loop; "/a//b/" gives "a" and "b".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool isIn(std::string_view text, const auto& set) { return std::find(set.begin(), set.end(), text) != set.end(); }

// Only ASCII letters lower-case into ASCII letters, so a text longer than
// every folder name is none of them.
bool isVersionFolder(std::string_view component) {
  // The limit is the length of "versions"; a longer entry in versionFolders would need it raised.
  return component.size() <= 8 && isIn(Text::lowercased(component), ProcessGroup::versionFolders);
}

ProcessGroup program(std::string_view name) {
  return ProcessGroup{ProcessGroup::Kind::program, name.empty() ? std::string("?") : std::string(name), std::nullopt};
}

}  // namespace

const ProcessGroup ProcessGroup::simulator{ProcessGroup::Kind::simulator, "Simulator", std::nullopt};
const ProcessGroup ProcessGroup::spotlight{ProcessGroup::Kind::system, "Spotlight", std::nullopt};
const ProcessGroup ProcessGroup::virtualMachines{ProcessGroup::Kind::system, "Virtual machines", std::nullopt};

std::string ProcessGroup::key() const {
  std::string out(rawValue(kind));
  // No raw value holds a colon, so the first one ends the kind even when the name contains others.
  out += ':';
  out += name;
  return out;
}

ProcessGroup ProcessGroup::renamed(std::string newName) const { return ProcessGroup{kind, std::move(newName), bundlePath}; }

std::string_view ProcessGroup::rawValue(Kind kind) {
  switch (kind) {
    case Kind::app: return "app";
    case Kind::program: return "program";
    case Kind::simulator: return "simulator";
    case Kind::system: return "system";
  }
  // Reached only by a value outside the enumerators.
  return "program";
}

std::optional<ProcessGroup::Kind> ProcessGroup::kindFromRawValue(std::string_view raw) {
  // A Kind left out of this list would have a raw value that cannot be read back.
  for (Kind kind : {Kind::app, Kind::program, Kind::simulator, Kind::system})
    if (rawValue(kind) == raw) return kind;
  return std::nullopt;
}

bool ProcessGroup::isVersion(std::string_view text) {
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  // Without a "-" or "+" the search gives npos, and substr keeps the whole text.
  text = text.substr(0, text.find_first_of("-+"));
  if (text.empty() || !Text::isAsciiDigit(text.front())) return false;
  bool dot = false;
  for (char c : text) {
    if (c == '.') {
      dot = true;
    } else if (!Text::isAsciiDigit(c)) {
      return false;
    }
  }
  // A bare number such as "20" is no version, so programName can still return it as a name.
  return dot;
}

std::optional<ProcessGroup::App> ProcessGroup::outermostApp(std::string_view path) {
  static constexpr std::string_view suffix = ".app";
  std::string sofar;
  // Stops at the first match from the root, so a helper in "/Applications/A.app/Contents/B.app"
  // counts for "A" with path "/Applications/A.app".
  for (std::string_view component : components(path)) {
    sofar += '/';
    sofar += component;
    if (component.size() > suffix.size() && component.substr(component.size() - suffix.size()) == suffix)
      return App{std::string(component.substr(0, component.size() - suffix.size())), sofar};
  }
  return std::nullopt;
}

std::optional<std::string> ProcessGroup::programName(std::string_view path) {
  const auto parts = components(path);
  if (parts.empty()) return std::nullopt;
  const std::string_view last = parts.back();
  if (!isVersion(last)) return std::string(last);
  // Walks back from the second-last piece; testing before the decrement keeps the unsigned index
  // in range, and a single piece gets no pass. "/opt/tool/versions/1.2.3" skips "versions" and
  // gives "tool".
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    if (isVersion(parts[i]) || isVersionFolder(parts[i])) continue;
    return std::string(parts[i]);
  }
  return std::string(last);
}

ProcessGroup ProcessGroup::owner(const std::optional<std::string>& path, std::string_view name) {
  // Tested before the path, so it also holds when the path is unknown.
  if (isIn(name, simulatorProcessNames)) return simulator;
  // A relative path is treated like a missing one: the short name alone decides.
  if (!path || !Text::startsWith(*path, "/")) return program(name);
  const std::string_view full = *path;
  // These path rules must precede outermostApp, which would give a Simulator.app nested in another
  // bundle to the outer app.
  for (std::string_view part :
       {".simruntime/", "/Library/Developer/CoreSimulator/", "/CoreSimulator.framework/", "/Simulator.app/"})
    if (full.find(part) != std::string_view::npos) return simulator;
  for (std::string_view part : {"/Metadata.framework/", "/CoreSpotlight.framework/", "/Spotlight.app/"})
    if (full.find(part) != std::string_view::npos) return spotlight;
  if (full.find("/Virtualization.framework/") != std::string_view::npos) return virtualMachines;
  if (auto app = outermostApp(full)) return ProcessGroup{Kind::app, std::move(app->name), std::move(app->path)};
  const auto programFromPath = programName(full);
  // A path of slashes alone has no pieces, so the short name is used, and program turns an empty
  // one into "?".
  return program(programFromPath ? std::string_view(*programFromPath) : name);
}

}  // namespace vantrel
