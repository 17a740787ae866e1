#pragma once
// The hook program ships inside the host app, next to a file whose location
// the host app passes in (such as its own executable). A private copy is kept
// at one fixed place, ".vantrel/bin/vantrel-hook" in the home folder, and the
// agents' settings files name that copy; it is refreshed when the shipped
// program changes.
//
// The hook program is a pair: "vantrel-hook" answers the hooks and hands the
// status line to "vantrel-hook-statusline" in its own folder (the hook starts
// once per tool call and links only the wire's side; the status line needs the
// rest of the library). Both are staged, refreshed and checked together: a
// staged hook without its companion would draw an empty status line.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantrel {

namespace HookBinaryStager {

// The hook program's file name, shipped and staged.
inline constexpr std::string_view binaryName = "vantrel-hook";
// The status-line program it hands over to, shipped and staged beside it.
inline constexpr std::string_view statusLineName = "vantrel-hook-statusline";

// `program`'s companion: the status-line program in the same folder.
std::filesystem::path companionOf(const std::filesystem::path& program);

// ".vantrel/bin/vantrel-hook" in the home folder.
std::filesystem::path defaultStagedURL();

// The shipped program next to the real file behind `near` (links resolved);
// nothing when `near` is absent or no item is there.
std::optional<std::filesystem::path> locateSourceHook(const std::optional<std::filesystem::path>& near);

// Copies `from` to `to` (mode 0755), and its companion beside `from` to the
// companion beside `to`, and returns `to`. Missing folders are created 0700.
// Each copy is written beside its place and renamed over it, the companion
// first, so the agents never find a missing or half-written program. Throws
// the failing step's error (ENOENT for a missing companion); nothing at `to`
// changes then, except that a folder standing at either place (never a
// program) is removed once both shipped programs are known to be files.
std::filesystem::path stage(const std::filesystem::path& from, const std::filesystem::path& to);

// The staged pair must be replaced: a staged program is missing, or its size
// or bytes differ from the shipped one's (dates, owners and modes do not
// count). Any problem reading a file counts as outdated.
bool isOutdated(const std::filesystem::path& source, const std::filesystem::path& destination);

// Replaces a staged pair that is outdated (a copy staged before the companion
// existed is); true when it did. Never stages for the first time (no hook
// program at `destination`), and does nothing without a shipped program next
// to `near`.
bool refreshIfInstalled(const std::optional<std::filesystem::path>& near, const std::filesystem::path& destination);

}  // namespace HookBinaryStager

}  // namespace vantrel
