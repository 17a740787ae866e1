#pragma once
// Claude Code's user settings file, ".claude/settings.json" in the home
// folder: the reader every edit starts from and the one form it is written in.
// This system edits two of its members, "hooks" and "statusLine", and leaves
// every other member as it was.
#include <cstddef>
#include <filesystem>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

namespace ClaudeSettingsFile {

// ".claude/settings.json" in the home folder.
std::filesystem::path defaultURL();

// The most of the person's file that is read: settings are a few KiB.
inline constexpr std::size_t fileCap = 16 * 1024 * 1024;

// The settings object, read through a symbolic link, without blocking. A
// missing or empty file reads as an empty object. A file that cannot be read,
// or is not a regular file (a pipe, a device), throws the read error; a file
// over `fileCap` bytes, one that is not JSON, or whose top level is not an
// object, throws ConfigFileError: editing it would destroy what the person
// keeps there, so it is never rewritten.
JsonValue read(const std::filesystem::path& file);

// The settings object as written: pretty-printed, keys sorted, "/" unescaped,
// with a final line break.
std::string serialise(const JsonValue& settings);

// Replaces the file with `settings` through the settings-file writer. A form
// longer than `fileCap` is never written: `read` would refuse it, and with it
// every later edit, the removal of this system's own entries included. Nor is
// one that leaves less than `headroom` bytes below the cap, the growth that
// undoing this edit will need. Either throws ConfigFileError, and the file
// stays as it was.
void write(const std::filesystem::path& file, const JsonValue& settings, std::size_t headroom = 0);

}  // namespace ClaudeSettingsFile

}  // namespace vantrel
