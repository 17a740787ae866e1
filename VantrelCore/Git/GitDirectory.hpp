#pragma once
// Follows a .git file (worktrees, submodules) to the real git directory.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantrel::GitDirectory {

// `text` is the .git file's content, `root` the folder holding it. The first
// non-empty line must read "gitdir: PATH"; a relative PATH is taken from
// `root` and normalised. Nothing when the file names no git directory.
std::optional<std::filesystem::path> target(std::string_view text, const std::filesystem::path& root);

}  // namespace vantrel::GitDirectory
