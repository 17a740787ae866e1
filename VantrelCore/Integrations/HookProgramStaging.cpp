#include "VantrelCore/Integrations/HookProgramStaging.hpp"

#include <cerrno>
#include <string>
#include <system_error>

#include "VantrelCore/Platform/Descriptor.hpp"
#include "VantrelCore/Platform/Files.hpp"

namespace vantrel::HookBinaryStager {

namespace fs = std::filesystem;

fs::path defaultStagedURL() { return Folders::hookProgramFolder() / std::string(binaryName); }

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
  // A folder in the way cannot be renamed over, so it goes first; only once
  // the shipped program is known to be a file, so that a bad source changes
  // nothing. A file or a link there is replaced by the rename itself.
  if (!Files::isRegularFile(from)) {
    throwSystemError(Files::exists(from) ? EINVAL : ENOENT, "not a regular file:", from);
  }
  const std::optional<Files::Item> existing = Files::itemAt(to);
  if (existing && existing->kind == Files::ItemKind::folder) {
    std::error_code error;
    fs::remove_all(to, error);
    if (error) throwSystemError(error.value(), "cannot remove", to);
  }
  // Written beside the destination and renamed over it: the agents run the
  // staged program at any moment and must never find it missing or partial.
  AtomicFile::Options options;
  options.mode = 0755;
  AtomicFile::copy(from, to, options);
  return to;
}

bool isOutdated(const fs::path& source, const fs::path& destination) {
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

bool refreshIfInstalled(const std::optional<fs::path>& near, const fs::path& destination) {
  if (!Files::exists(destination)) return false;
  const std::optional<fs::path> shipped = locateSourceHook(near);
  if (!shipped) return false;
  if (!isOutdated(*shipped, destination)) return false;
  stage(*shipped, destination);
  return true;
}

}  // namespace vantrel::HookBinaryStager
