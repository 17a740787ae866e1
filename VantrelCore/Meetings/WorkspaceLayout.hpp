#pragma once
// The workspace: the folder tree in the user's home folder where the system
// keeps what the user sees as files (meeting folders, the shelf's tray and a
// general work folder), and the naming rules every writer into it follows so
// that no existing file or folder is ever overwritten.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vantrel {

struct WorkspaceLayout {
  // The environment variable that moves the root.
  static constexpr const char* environmentOverride = "VANTREL_WORKSPACE";

  std::filesystem::path root;

  WorkspaceLayout() = default;
  explicit WorkspaceLayout(std::filesystem::path root) : root(std::move(root)) {}

  bool operator==(const WorkspaceLayout&) const = default;

  // The override when set and not empty (used as given, no "~" expansion),
  // else "Vantrel" in the home folder.
  static WorkspaceLayout resolve(const std::map<std::string, std::string>& environment,
                                 const std::filesystem::path& homeDirectory);
  // `resolve` from this process's environment and home folder.
  static WorkspaceLayout current();

  std::filesystem::path meetings() const { return root / "Meetings"; }
  std::filesystem::path workspace() const { return root / "workspace"; }
  std::filesystem::path tray() const { return root / "tray"; }

  // Makes "workspace" and then "tray" (and the root when missing), new folders
  // 0700. Throws std::system_error for the first folder that cannot be made.
  void ensureExists() const;

  // The wanted name when it is not taken; else the base, a space, 2, 3, ...
  // and the extension ("Notes 2.md"), the first that is free. Case counts.
  static std::string uniqueName(std::string_view wanted, const std::set<std::string>& existing);

  // The name for an image dropped as picture data: the hint's last path
  // component without its extension, "/" ":" and control characters as "-",
  // leading dots dropped, then "." and `extension`; else "Dropped image.EXT".
  static std::string droppedImageName(const std::optional<std::string>& hint, std::string_view extension);

  // The platform's path-extension rule for one file name: the text after the
  // last dot, unless that dot is the name's first character or the text is
  // empty or holds a space. Returns {base, extension}.
  static std::pair<std::string, std::string> splitExtension(std::string_view name);
};

}  // namespace vantrel
