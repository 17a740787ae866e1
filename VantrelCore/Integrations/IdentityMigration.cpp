#include "VantrelCore/Integrations/IdentityMigration.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel::IdentityMigration {

namespace fs = std::filesystem;

namespace {

// Copies one regular file to a path where nothing exists yet, keeping its
// permission bits. A partly written copy is removed again, so a later run
// does not mistake it for the person's current file.
void copyFile(const fs::path& source, const fs::path& target, mode_t mode) {
  Descriptor in = Descriptor::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (!in) throwSystemError(errno, "cannot open", source);
  Descriptor out = Descriptor::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 0700);
  if (!out) {
    int error = errno;
    in.reset();
    throwSystemError(error, "cannot create", target);
  }
  auto abandon = [&](int error) {
    in.reset();
    out.reset();
    ::unlink(target.c_str());
    throwSystemError(error, "cannot copy to", target);
  };
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(in.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      abandon(errno);
    }
    if (got == 0) break;
    if (int error = out.writeAll(std::string_view(buffer, static_cast<std::size_t>(got)))) abandon(error);
  }
  if (::fchmod(out.get(), mode) != 0) abandon(errno);
  in.reset();
  if (int error = out.close()) {
    ::unlink(target.c_str());
    throwSystemError(error, "cannot write", target);
  }
}

// Copies the tree at `source` into `target`, merging into folders already
// there and keeping files already there. The number of files copied; the first
// error ends the whole copy.
std::size_t copyTree(const fs::path& source, const fs::path& target) {
  struct stat info {};
  if (::lstat(source.c_str(), &info) != 0) throwSystemError(errno, "cannot read", source);
  if (S_ISDIR(info.st_mode)) {
    Files::createFolders(target, 0700);
    std::size_t copied = 0;
    // Hidden entries are listed too.
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
      copied += copyTree(entry.path(), target / entry.path().filename());
    }
    return copied;
  }
  if (S_ISREG(info.st_mode)) {
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) return 0;  // the current side wins
    copyFile(source, target, info.st_mode & 0777);
    return 1;
  }
  return 0;  // links, sockets, devices: not carried over
}

}  // namespace

std::vector<Move> standardCandidates(const fs::path& home, const fs::path& applicationSupport) {
  return {
      Move{home / std::string(Legacy::dotDirectory), home / ".vantrel"},
      Move{applicationSupport / std::string(Legacy::supportDirectory), applicationSupport / "Vantrel"},
      Move{home / std::string(Legacy::workspaceDirectory), home / "Vantrel"},
  };
}

Plan plan(const std::vector<Move>& candidates, bool hasLegacyHooks, const std::function<bool(const fs::path&)>& exists) {
  Plan result;
  for (const Move& move : candidates) {
    if (exists(move.from)) result.copies.push_back(move);
  }
  result.reinstallsHooks = hasLegacyHooks;
  return result;
}

std::vector<Move> perform(const Plan& plan) {
  std::vector<Move> copied;
  for (const Move& move : plan.copies) {
    try {
      fs::path parent = move.to.parent_path();
      if (!parent.empty()) Files::createFolders(parent, 0700);
      if (copyTree(move.from, move.to) > 0) copied.push_back(move);
    } catch (const std::exception& error) {
      Log::migration().error("could not migrate %{private}s \xE2\x80\x94 %{private}s",
                             {move.from.string(), error.what()});
    }
  }
  return copied;
}

std::size_t migrateDefaults(std::string_view fromDomain, const DefaultsOpener& open, Defaults& into,
                            std::string_view sentinel) {
  if (into.value(sentinel)) return 0;
  std::unique_ptr<const Defaults> earlier;
  try {
    if (open) earlier = open(fromDomain);
  } catch (const std::exception&) {
    earlier.reset();  // a domain that cannot be opened holds nothing to copy
  }
  std::size_t count = 0;
  if (earlier) {
    for (const auto& [key, value] : earlier->all()) {
      if (into.value(key)) continue;  // the current setting stays
      into.set(key, value);
      ++count;
    }
  }
  into.set(sentinel, true);
  return count;
}

void flagPermissionReview(Defaults& defaults) { defaults.set(permissionsNeedReviewKey, true); }

bool needsPermissionReview(const Defaults& defaults) {
  return defaults.boolean(permissionsNeedReviewKey).value_or(false);
}

void clearPermissionReview(Defaults& defaults) { defaults.remove(permissionsNeedReviewKey); }

}  // namespace vantrel::IdentityMigration
