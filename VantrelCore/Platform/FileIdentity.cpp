/*
 * Packs what stat reports for a regular file into an Identity, with both times as single
 * nanosecond counts.
 */
#include "VantrelCore/Platform/FileIdentity.hpp"

#include <sys/stat.h>

namespace vantrel::Files {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  // Widened before multiplying, so a narrower time_t cannot overflow.
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<Identity> identityOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return Identity{info.st_dev, info.st_ino, static_cast<std::uintmax_t>(info.st_size), nanoseconds(info.st_mtim),
                  nanoseconds(info.st_ctim)};
}

}  // namespace vantrel::Files
