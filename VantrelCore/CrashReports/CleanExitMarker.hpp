#pragma once
// Tells a crash from a clean exit: each run writes a marker file at its start
// ("running", holding the process id) and removes it when it quits cleanly;
// a marker found at the next start means the previous run ended unexpectedly.
#include <filesystem>

namespace vantrel {

struct CleanExitMarker {
  std::filesystem::path url;

  // "running" in the Vantrel folder of Application Support, whatever
  // VANTREL_STATE_HOME says.
  static CleanExitMarker standard();

  // Whether a marker was already there (the previous run did not exit
  // cleanly); then writes this run's marker: the process id in decimal and a
  // line feed, atomically, with the default file mode, creating missing
  // folders. A step that fails is logged and the others still run (a marker
  // that cannot be looked at counts as none); never throws.
  bool beginRun() const;
  // Removes the marker; a failure (none there) is ignored. Never throws.
  void endRun() const;

  bool operator==(const CleanExitMarker&) const = default;
};

}  // namespace vantrel
