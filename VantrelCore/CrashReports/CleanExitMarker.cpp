#include "VantrelCore/CrashReports/CleanExitMarker.hpp"

#include <unistd.h>

#include <exception>
#include <string>

#include "VantrelCore/Platform/Files.hpp"

namespace vantrel {

namespace {
// The mode a plain file gets under the usual umask: the marker holds nothing
// private.
constexpr mode_t kDefaultMode = 0644;
}  // namespace

CleanExitMarker CleanExitMarker::standard() { return {Folders::appSupportFolder() / "running"}; }

bool CleanExitMarker::beginRun() const {
  bool existed = false;
  try {
    existed = Files::itemAt(url).has_value();
  } catch (const std::exception&) {
    // Cannot look: counts as no marker (the write below fails the same way).
  }
  try {
    Files::createFolders(url.parent_path());
  } catch (const std::exception&) {
  }
  try {
    AtomicFile::write(url, std::to_string(::getpid()) + "\n", kDefaultMode);
  } catch (const std::exception&) {
  }
  return existed;
}

void CleanExitMarker::endRun() const { Files::remove(url); }

}  // namespace vantrel
