/*
 * Replaces agents' settings files through AtomicFile, and builds and recognises the hook commands
 * kept in them. CodexHookInstaller calls requireUtf8Path first, then quotes the path into its
 * block, and hands the finished text to replace.
 */
#include "VantrelCore/Integrations/ConfigFileWriter.hpp"

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace ConfigFileWriter {

fs::path backupPath(const fs::path& file) {
  fs::path backup = file;
  backup += ".vantrel.bak";
  return backup;
}

void replace(const fs::path& file, std::string_view bytes) {
  AtomicFile::Options options;
  options.followLinks = true;
  options.keepMode = true;
  // Next to the path given (the person's link), not next to the file behind it.
  options.backup = backupPath(file);
  options.storeCheck = LogCategory::app;
  AtomicFile::write(file, bytes, options);
}

}  // namespace ConfigFileWriter

namespace HookCommandLine {

std::string quoted(std::string_view path) {
  std::string out = "'";
  for (char c : path) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped
      // quote added and a new part opened: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\'');
  return out;
}

bool namesProgram(std::string_view word, std::initializer_list<std::string_view> names) {
  auto isQuote = [](char c) { return c == '\'' || c == '"'; };
  while (!word.empty() && isQuote(word.front())) word.remove_prefix(1);
  while (!word.empty() && isQuote(word.back())) word.remove_suffix(1);
  // The last path component: trailing slashes do not count.
  while (word.size() > 1 && word.back() == '/') word.remove_suffix(1);
  // The whole component must be equal: '/opt/bin/vantrel-hook' matches once its quotes are off,
  // vantrel-hook-statusline does not.
  const std::size_t slash = word.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? word : word.substr(slash + 1);
  for (std::string_view name : names) {
    if (last == name) return true;
  }
  return false;
}

// Quotes do not hold a word together here. '/My Apps/vantrel-hook' splits at the space, and its
// second half still matches because namesProgram strips quotes from either end without needing a
// pair.
bool hasProgramWord(std::string_view command, bool earlierToo) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && isSpace(command[i])) ++i;
    std::size_t start = i;
    while (i < command.size() && !isSpace(command[i])) ++i;
    // White space at the end of the command leaves no further word.
    if (i == start) break;
    const std::string_view word = command.substr(start, i - start);
    const bool named = earlierToo ? namesProgram(word, {kProgramName, kEarlierProgramName})
                                  : namesProgram(word, {kProgramName});
    if (named) return true;
  }
  return false;
}

void requireUtf8Path(std::string_view path) {
  if (!Text::isValidUtf8(path)) {
    throw ConfigFileError("The hook program's path is not UTF-8 text, so it cannot be written into an agent's settings.");
  }
}

}  // namespace HookCommandLine

}  // namespace vantrel
