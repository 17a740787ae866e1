#pragma once
// The one way an agent's settings file (Claude Code's settings.json, Codex's
// config.toml) is replaced. These files belong to the person and to their
// agents: they may be reached through symbolic links and read by the agent at
// any moment. The writer replaces the real file behind the links, never leaves
// a half-written file in place, keeps the file's permission bits and keeps the
// content from before the first change once, as NAME.vantrel.bak, made before
// that change.
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// An agent's settings file whose content this system will not edit (it is not
// valid JSON, not an object, not UTF-8 text, ...). The file is left as it was;
// the text says so for the person.
struct ConfigFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace ConfigFileWriter {

// Replaces the file at `file` (or the file its links lead to) with `bytes`,
// keeping its permission bits. Before the first change, the content found
// there is kept whole as backupPath(file); a backup that cannot be made stops
// the write. Creates missing folders (0700). Throws std::system_error (or the
// filesystem's error) and leaves the old file in place on any failure.
void replace(const std::filesystem::path& file, std::string_view bytes);

// "settings.json" -> "settings.json.vantrel.bak", next to the path given.
std::filesystem::path backupPath(const std::filesystem::path& file);

}  // namespace ConfigFileWriter

// The command lines this system writes into agents' settings files, and how it
// recognises its own among the person's other entries.
namespace HookCommandLine {

// The hook program's file name, current and earlier.
inline constexpr std::string_view kProgramName = "vantrel-hook";
inline constexpr std::string_view kEarlierProgramName = "brumello-hook";

// `path` as one shell word: in single quotes, each "'" written as '\''.
std::string quoted(std::string_view path);

// The word, after removing single and double quotes from both ends, ends in a
// path component equal to one of `names` (exact, case-sensitive).
bool namesProgram(std::string_view word, std::initializer_list<std::string_view> names);

// Some white-space-separated word of `command` names the hook program under
// either name (or only the current one when `earlierToo` is false).
bool hasProgramWord(std::string_view command, bool earlierToo = true);

// Throws ConfigFileError when `path` is not UTF-8 text: it could not be
// written into the settings without changing it.
void requireUtf8Path(std::string_view path);

}  // namespace HookCommandLine

}  // namespace vantrel
