#pragma once
// Whom a process counts for in the processor readout: the outermost app
// bundle that holds its executable, the device simulator, one of two system
// groups, or a plain program named after its executable. CPU seconds are
// keyed by group and the readout's lines name groups.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vantrel {

struct ProcessGroup {
  // Declared in this order; the raw value is the case name.
  enum class Kind { app, program, simulator, system };

  Kind kind = Kind::program;
  std::string name;                       // shown in the readout
  std::optional<std::string> bundlePath;  // apps only: the outermost ".app" folder, from the root

  // Kind and name only: one app in two folders is one group, and a map keeps
  // the bundle path of the group that entered it first.
  bool operator==(const ProcessGroup& other) const { return kind == other.kind && name == other.name; }

  // Raw value, ":" and name ("app:Mail", "program:?"); `description` is the same.
  std::string key() const;
  std::string description() const { return key(); }
  // The same kind and bundle path under another name.
  ProcessGroup renamed(std::string newName) const;

  static std::string_view rawValue(Kind kind);
  // The kind whose raw value is exactly `raw`; nothing otherwise.
  static std::optional<Kind> kindFromRawValue(std::string_view raw);

  static const ProcessGroup simulator;        // simulator "Simulator"
  static const ProcessGroup spotlight;        // system "Spotlight"
  static const ProcessGroup virtualMachines;  // system "Virtual machines"

  // Short process names that always belong to the simulator.
  static constexpr std::array<std::string_view, 1> simulatorProcessNames = {"launchd_sim"};
  // Folder names (compared lower-cased) that never name a program.
  static constexpr std::array<std::string_view, 4> versionFolders = {"versions", "version", "bin", "current"};

  // The group of a process from its executable's full path (when known) and
  // its short name. The simulator's process name first, then the simulator,
  // Spotlight and virtualisation paths (case-sensitive substrings), then the
  // outermost app bundle, then the program name; "?" when nothing names it.
  // Never fails.
  static ProcessGroup owner(const std::optional<std::string>& path, std::string_view name);

  struct App {
    std::string name;  // the folder's name without ".app"
    std::string path;  // "/" and the components up to that folder, single slashes
    bool operator==(const App&) const = default;
  };
  // The first path component from the root that ends in ".app" (case-sensitive)
  // with something before it. Empty components are dropped.
  static std::optional<App> outermostApp(std::string_view path);
  // The last component, or when that is a version the nearest earlier one that
  // is neither a version nor a version folder; the last component when every
  // earlier one is skipped. Nothing for a path without components.
  static std::optional<std::string> programName(std::string_view path);
  // "1.2", "V20.11.0", "1.2.3-rc.1", "4.0+build7": an optional "v" or "V",
  // then ASCII digits and dots, starting with a digit, holding a dot, up to
  // the first "-" or "+".
  static bool isVersion(std::string_view text);
};

// Values per group (CPU seconds, percent shares).
template <typename Value>
using ProcessGroupMap = std::unordered_map<ProcessGroup, Value>;

}  // namespace vantrel

template <>
struct std::hash<vantrel::ProcessGroup> {
  std::size_t operator()(const vantrel::ProcessGroup& group) const noexcept {
    const std::size_t name = std::hash<std::string>{}(group.name);
    return name ^ (static_cast<std::size_t>(group.kind) + 0x9e3779b97f4a7c15ULL + (name << 6) + (name >> 2));
  }
};
