#pragma once
// Files entering the tray, the shelf's one folder: whether each dropped file
// is moved, copied or refused, the unique name it gets, what to do when a
// move fails half-way, which files the shelf owns, and the sentences about
// files that could not go on the shelf or could not be moved out of it.
// Pure: the host reads the file system, carries out the plan and reports.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel {

// The name that a dropped file's name gives a file written into the tray:
// its last path component (a name made only of slashes counts as empty), so
// no "/" can lead out of the folder, with each control character (U+0000 to
// U+001F, U+007F to U+009F) written as "-". Other bytes are kept as they are.
namespace TrayNames {
std::string component(std::string_view name);
// Each wanted name in order, made unique by `WorkspaceLayout::uniqueName`
// against `existing` and the names given before it.
std::vector<std::string> unique(const std::vector<std::string>& wanted, const std::set<std::string>& existing);
}  // namespace TrayNames

// How files arrive on the shelf.
struct TrayIngestGesture {
  // Dragged with the pointer; whether the drag lets the files be moved.
  struct Drag {
    bool allowsMove = false;
    bool operator==(const Drag&) const = default;
  };
  // Handed over without a pointer drag: always copied.
  struct Handoff {
    bool operator==(const Handoff&) const = default;
  };
  std::variant<Drag, Handoff> value;

  TrayIngestGesture(Drag v) : value(v) {}
  TrayIngestGesture(Handoff v) : value(v) {}
  bool operator==(const TrayIngestGesture&) const = default;

  // Holding Option always copies.
  static TrayIngestGesture fromPointerDrag(bool sourceAllowsMove, bool optionHeld);
  bool movesFiles() const;
};

enum class TrayIngestDisposition { move, copy, refuse };

namespace TrayIngestDispositions {
// `refuse` for a file already directly in the tray (its parent folder and
// the tray compared as standardized paths, links not resolved); else `move`
// for a drag that allows it, `copy` otherwise.
TrayIngestDisposition decide(const std::filesystem::path& source, const std::filesystem::path& tray,
                             const TrayIngestGesture& gesture);
}  // namespace TrayIngestDispositions

// What to do after a move into the tray failed. Only a destination that the
// failed move itself left behind is ever cleared; a file that was there
// before is never touched.
struct TrayMoveRecovery {
  struct Copy {
    bool clearingDestination = false;
    bool operator==(const Copy&) const = default;
  };
  struct Succeeded {
    bool operator==(const Succeeded&) const = default;
  };
  struct GiveUp {
    bool operator==(const GiveUp&) const = default;
  };
  std::variant<Copy, Succeeded, GiveUp> value;

  TrayMoveRecovery(Copy v) : value(v) {}
  TrayMoveRecovery(Succeeded v) : value(v) {}
  TrayMoveRecovery(GiveUp v) : value(v) {}
  bool operator==(const TrayMoveRecovery&) const = default;

  static TrayMoveRecovery after(bool sourceExists, bool destinationExists, bool destinationPredated);
};

struct TrayIngestPlan {
  struct Item {
    std::filesystem::path source;
    std::filesystem::path destination;  // the tray with the planned name appended
    TrayIngestDisposition disposition = TrayIngestDisposition::copy;  // never `refuse`
    bool operator==(const Item&) const = default;

    // The destination's last path component.
    std::string name() const;
  };

  std::vector<Item> items;
  bool operator==(const TrayIngestPlan&) const = default;

  bool isEmpty() const { return items.empty(); }
  std::vector<std::string> names() const;

  // One item per source in drop order, each named uniquely against `existing`
  // and the names planned before it. Files already directly in the tray are
  // left out, and so is a source that names no file (a root, "." or "..").
  // Picture data dropped without a file is named by
  // `WorkspaceLayout::droppedImageName` and made unique the same way.
  static TrayIngestPlan plan(const std::vector<std::filesystem::path>& sources, const std::filesystem::path& tray,
                             const std::set<std::string>& existing, const TrayIngestGesture& gesture);
};

namespace TrayShelfOwnership {
// The file lies directly in the tray (not in a folder below it).
bool owns(const std::filesystem::path& file, const std::filesystem::path& tray);
// The files of the list that the shelf owns, in their order.
std::vector<std::filesystem::path> filter(const std::vector<std::filesystem::path>& files,
                                          const std::filesystem::path& tray);
}  // namespace TrayShelfOwnership

struct TrayIngestResult {
  // One file that could not be handled; also the failure record of the drop
  // box and of the picture row.
  struct Failure {
    std::string name;
    std::string reason;  // in words
    bool operator==(const Failure&) const = default;
  };

  long long added = 0;
  std::vector<Failure> failures;
  bool operator==(const TrayIngestResult&) const = default;

  // Localised; nothing when nothing failed. Several failures give the count
  // and the first reason.
  std::optional<std::string> message() const;
};

struct TrayRelocationResult {
  struct Failure {
    std::string name;
    std::string reason;
    bool operator==(const Failure&) const = default;
  };

  std::vector<std::string> moved;
  std::vector<Failure> failures;
  std::string destination;  // the folder's name as shown
  bool operator==(const TrayRelocationResult&) const = default;

  std::optional<std::string> message() const;
};

}  // namespace vantrel
