#include "VantrelCore/Integrations/HookProgramStaging.hpp"

#include <cerrno>
#include <string>
#include <system_error>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::HookBinaryStager {

namespace fs = std::filesystem;

namespace {

bool differ(const fs::path& source, const fs::path& destination) {
  const std::optional<std::size_t> stagedSize = Files::outsideSize(destination);
  const std::optional<std::size_t> shippedSize = Files::outsideSize(source);
  if (!stagedSize || !shippedSize || *stagedSize != *shippedSize) return true;
  try {
    // Both are the size just seen; one that grew meanwhile counts as changed.
    const std::optional<std::string> shipped = Files::read(source, *shippedSize);
    const std::optional<std::string> staged = Files::read(destination, *stagedSize);
    if (!shipped || !staged) return true;
    return *shipped != *staged;
  } catch (const std::exception&) {
    return true;
  }
}

void requireProgram(const fs::path& from) {
  if (!Files::isRegularFile(from)) {
    throwSystemError(Files::exists(from) ? EINVAL : ENOENT, "not a regular file:", from);
  }
}

// A folder in the way cannot be renamed over, so it goes first. A file or a
// link there is replaced by the rename itself.
void clearFolderAt(const fs::path& to) {
  const std::optional<Files::Item> existing = Files::itemAt(to);
  if (existing && existing->kind == Files::ItemKind::folder) {
    std::error_code error;
    fs::remove_all(to, error);
    if (error) throwSystemError(error.value(), "cannot remove", to);
  }
}

// Written beside the destination and renamed over it: the agents run the
// staged program at any moment and must never find it missing or partial.
void copyProgram(const fs::path& from, const fs::path& to) {
  clearFolderAt(to);
  AtomicFile::Options options;
  options.mode = 0755;
  AtomicFile::copy(from, to, options);
}

}  // namespace

fs::path defaultStagedURL() { return Folders::hookProgramFolder() / std::string(binaryName); }

fs::path companionOf(const fs::path& program) { return program.parent_path() / std::string(statusLineName); }

std::optional<fs::path> locateSourceHook(const std::optional<fs::path>& near) {
  if (!near) return std::nullopt;
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(*near, error);
  if (error) resolved = *near;
  const fs::path candidate = resolved.parent_path() / std::string(binaryName);
  if (!Files::exists(candidate)) return std::nullopt;
  return candidate;
}

fs::path stage(const fs::path& from, const fs::path& to) {
  // Both shipped programs are checked before anything is touched, so that a
  // bad or half shipment changes nothing.
  requireProgram(from);
  requireProgram(companionOf(from));
  // The companion first: a new hook program may hand the status line over the
  // moment it is in place.
  copyProgram(companionOf(from), companionOf(to));
  copyProgram(from, to);
  return to;
}

bool isOutdated(const fs::path& source, const fs::path& destination) {
  return differ(source, destination) || differ(companionOf(source), companionOf(destination));
}

bool refreshIfInstalled(const std::optional<fs::path>& near, const fs::path& destination) {
  if (!Files::exists(destination)) return false;
  const std::optional<fs::path> shipped = locateSourceHook(near);
  if (!shipped) return false;
  if (!isOutdated(*shipped, destination)) return false;
  stage(*shipped, destination);
  return true;
}

}  // namespace vantrel::HookBinaryStager
