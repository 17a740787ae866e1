#include "VantrelCore/CrashReports/CleanExitMarker.hpp"

#include <unistd.h>

#include <exception>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Log.hpp"

namespace vantrel {

namespace {
// The mode a plain file gets under the usual umask: the marker holds nothing
// private.
constexpr mode_t kDefaultMode = 0644;
}  // namespace

CleanExitMarker CleanExitMarker::standard() { return {Folders::appSupportFolder() / "running"}; }

bool CleanExitMarker::beginRun() const {
  // Every step goes on after a failure, and the failure is logged: without a
  // marker the next start cannot tell a crash, and someone should be able to
  // learn why.
  const auto failed = [&](std::string_view step, const std::exception& error) {
    Log::error(LogCategory::app, "clean-exit marker: cannot %{public}s %{private}s: %{private}s",
               {std::string(step), url.string(), error.what()});
  };
  bool existed = false;
  try {
    existed = Files::itemAt(url).has_value();
  } catch (const std::exception& error) {
    failed("look at", error);  // counts as no marker
  }
  try {
    Files::createFolders(url.parent_path());
  } catch (const std::exception& error) {
    failed("create the folder of", error);
  }
  try {
    AtomicFile::Options options;
    options.mode = kDefaultMode;
    options.storeCheck = LogCategory::app;  // a marker it may not read is set aside, logged
    AtomicFile::write(url, std::to_string(::getpid()) + "\n", options);
  } catch (const std::exception& error) {
    failed("write", error);
  }
  return existed;
}

void CleanExitMarker::endRun() const { Files::remove(url); }

}  // namespace vantrel
