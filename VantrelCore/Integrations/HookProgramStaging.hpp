#pragma once
// The hook program ships inside the host app, next to a file whose location
// the host app passes in (such as its own executable). A private copy is kept
// at one fixed place, ".vantrel/bin/vantrel-hook" in the home folder, and the
// agents' settings files name that copy; it is refreshed when the shipped
// program changes.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantrel {

namespace HookBinaryStager {

// The hook program's file name, shipped and staged.
inline constexpr std::string_view binaryName = "vantrel-hook";

// ".vantrel/bin/vantrel-hook" in the home folder.
std::filesystem::path defaultStagedURL();

// The shipped program next to the real file behind `near` (links resolved);
// nothing when `near` is absent or no item is there.
std::optional<std::filesystem::path> locateSourceHook(const std::optional<std::filesystem::path>& near);

// Copies `from` to `to` (mode 0755) and returns `to`. Missing folders are
// created 0700. The copy is written beside `to` and renamed over it, so the
// agents never find a missing or half-written program. Throws the failing
// step's error; nothing at `to` changes then, except that a folder standing
// at `to` (never a program) is removed once `from` is known to be a file.
std::filesystem::path stage(const std::filesystem::path& from, const std::filesystem::path& to);

// The staged copy must be replaced: it is missing, or its size or bytes differ
// from the shipped program's (dates, owners and modes do not count). Any
// problem reading either counts as outdated.
bool isOutdated(const std::filesystem::path& source, const std::filesystem::path& destination);

// Replaces a staged copy that is outdated; true when it did. Never stages for
// the first time, and does nothing without a shipped program next to `near`.
bool refreshIfInstalled(const std::optional<std::filesystem::path>& near, const std::filesystem::path& destination);

}  // namespace HookBinaryStager

}  // namespace vantrel
