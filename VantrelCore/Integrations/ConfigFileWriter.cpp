#include "VantrelCore/Integrations/ConfigFileWriter.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace fs = std::filesystem;

namespace {

// Makes the rename durable; a folder that cannot be opened for this still
// holds the new file.
void syncFolder(const fs::path& folder) {
  const Descriptor folderFd = Descriptor::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!folderFd) return;
  (void)::fsync(folderFd.get());
}

// The old content of a regular file; nothing when there is none or it cannot
// be read. Anything but a regular file (a FIFO, a folder) is never opened.
std::optional<std::string> oldContent(const fs::path& real) {
  struct stat info {};
  if (::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  try {
    return Files::read(real);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

namespace ConfigFileWriter {

bool isSymbolicLink(const fs::path& item) {
  struct stat info {};
  return ::lstat(item.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

fs::path backupPath(const fs::path& file) {
  fs::path backup = file;
  backup += ".vantrel.bak";
  return backup;
}

fs::path realFile(const fs::path& file) {
  if (char* resolved = ::realpath(file.c_str(), nullptr)) {
    fs::path result(resolved);
    ::free(resolved);
    return result;
  }
  // The file (or a link's target) does not exist yet: follow the links by hand
  // so the new file lands where they lead.
  fs::path current = file;
  int budget = kLinkBudget;
  for (;;) {
    if (!isSymbolicLink(current)) return current;
    std::error_code error;
    fs::path destination = fs::read_symlink(current, error);
    if (error) throw fs::filesystem_error("cannot read the symbolic link", current, error);
    current = destination.is_absolute() ? destination : current.parent_path() / destination;
    if (--budget == 0) throwSystemError(ELOOP, "too many symbolic links to", file);
  }
}

void createPrivateFile(const fs::path& at, std::string_view bytes) {
  Descriptor file = Descriptor::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (!file) throwSystemError(errno, "cannot create", at);
  auto abandon = [&](int error, const char* what) {
    file.reset();
    ::unlink(at.c_str());
    throwSystemError(error, what, at);
  };
  // The umask may have narrowed the creation mode; owner read and write exactly.
  if (::fchmod(file.get(), 0600) != 0) abandon(errno, "cannot set the mode of");
  if (int error = file.writeAll(bytes)) abandon(error, "cannot write");
  if (::fsync(file.get()) != 0) abandon(errno, "cannot sync");
  if (int error = file.close()) {
    ::unlink(at.c_str());
    throwSystemError(error, "cannot close", at);
  }
}

void backUpOnce(std::string_view old, const fs::path& to) {
  if (isSymbolicLink(to)) ::unlink(to.c_str());
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return;  // the first backup is kept
  try {
    createPrivateFile(to, old);
  } catch (const std::exception&) {
    // A missing backup never stops the settings from being written.
  }
}

void replace(const fs::path& file, std::string_view bytes) {
  const fs::path real = realFile(file);
  fs::path folder = real.parent_path();
  if (folder.empty()) folder = ".";
  Files::createFolders(folder, 0700);

  const std::optional<std::string> old = oldContent(real);
  struct stat before {};
  const bool hadMode = ::stat(real.c_str(), &before) == 0;
  const mode_t bits = before.st_mode & 07777;

  const fs::path temporary = folder / (real.filename().string() + ".vantrel-" + Uuid::make() + ".tmp");
  createPrivateFile(temporary, bytes);
  if (::rename(temporary.c_str(), real.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    throwSystemError(error, "cannot replace", real);
  }
  syncFolder(folder);

  if (hadMode) {
    struct stat after {};
    if (::stat(real.c_str(), &after) != 0 || (after.st_mode & 07777) != bits) (void)::chmod(real.c_str(), bits);
  }
  if (old) backUpOnce(*old, backupPath(file));
}

}  // namespace ConfigFileWriter

namespace HookCommandLine {

std::string quoted(std::string_view path) {
  std::string out = "'";
  for (char c : path) {
    if (c == '\'') {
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
  const std::size_t slash = word.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? word : word.substr(slash + 1);
  for (std::string_view name : names) {
    if (last == name) return true;
  }
  return false;
}

bool hasProgramWord(std::string_view command, bool earlierToo) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && isSpace(command[i])) ++i;
    std::size_t start = i;
    while (i < command.size() && !isSpace(command[i])) ++i;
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
