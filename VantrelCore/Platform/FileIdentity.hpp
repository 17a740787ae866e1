#pragma once
// Which file stands at a path, as the file system tells it apart: a file
// whose identity is unchanged holds the same bytes, since every change to a
// file's bytes or metadata moves its change time, which no user can set back,
// and an atomic replacement is a new file. A reader that checked a file whole
// may remember its identity and skip the check while it stays the same.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vantrel::Files {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since 1970
  std::int64_t changed = 0;   // nanoseconds since 1970
  bool operator==(const Identity&) const = default;
};

// The identity of the regular file at the path (links followed); nothing
// when nothing is there, it is not a regular file or it cannot be looked at.
// Never throws.
std::optional<Identity> identityOf(const std::filesystem::path& path);

}  // namespace vantrel::Files
