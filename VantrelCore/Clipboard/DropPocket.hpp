#pragma once
// The pocket that opens under the notch while a file is dragged: when it
// opens and closes as the pointer moves, its phases while a drag is caught,
// landed or handed to the shelf's panel, its geometry and what a point in it
// hits, and the line it shows after a drop. The host tracks the pointer,
// owns the timers and redraws when an operation reports a change.
#include <optional>
#include <string>
#include <variant>

#include "VantrelCore/Clipboard/DropNames.hpp"
#include "VantrelCore/Clipboard/DropOffer.hpp"
#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {

struct DropPocket {
  enum class Phase {
    open,    // open, the pointer not on it
    over,    // the pointer is over the drop area
    landed,  // a drop has landed
  };
  static bool isCatching(Phase phase) { return phase == Phase::open || phase == Phase::over; }

  // Screen distances in points and times in seconds.
  static constexpr double opensWithin = 200;   // a closed pocket opens this near the screen's top
  static constexpr double closesBeyond = 380;  // an open pocket closes further down than this
  static constexpr double sideSlack = 60;      // an open pocket's tolerance beside the notch's column
  static constexpr double landedFor = 1.2;     // a landed drop shows this long before `expire`
  static constexpr double refusedFor = 2.5;    // a refusal note shows this long
  static constexpr double workingFor = 10;     // a note of work going on shows this long
  static constexpr double dropWait = 0.5;      // after a release over the pocket, before `dropMissed`

  std::optional<Phase> phase;  // absent while closed
  bool trayHasIt = false;      // the shelf's own panel took the drag; the pocket stays closed
  bool operator==(const DropPocket&) const = default;

  // Screen coordinates, y up. A pointer above the screen's top is never
  // near. One that was not near is near within `opensWithin` of the top and
  // inside the column (edges included); one that was near stays near within
  // `closesBeyond` and `sideSlack` beside the column.
  static bool isNear(Point pointer, const Rect& screen, const Rect& column, bool wasNear);

  // The operations below return true when the pocket changed, so the host
  // redraws only then.

  // On every pointer move of a drag: a closed pocket opens when near, allowed
  // and not held by the shelf's panel; a catching pocket closes when no
  // longer near; a landed pocket ignores the pointer.
  bool follow(Point pointer, const Rect& screen, const Rect& column, bool mayOpen);
  bool entered();     // open to over
  bool exited();      // over to open
  bool handToTray();  // catching to closed, held by the shelf's panel
  void trayLetGo();   // the shelf's panel gave the drag back
  bool landed();      // catching to landed
  bool expire();      // landed to closed
  // The button went up: an open pocket closes; an `over` pocket stays to
  // await the drop. Always gives the drag back from the shelf's panel; true
  // only when the pocket closed.
  bool released();
  bool dropMissed();  // catching to closed: no drop came after the release
};

// What a point of the pocket hits.
struct DropPocketTarget {
  struct Shelf {  // the shelf tile, and every point that hits nothing else
    bool operator==(const Shelf&) const = default;
  };
  struct AirDrop {
    bool operator==(const AirDrop&) const = default;
  };
  struct Choice {
    DropChoice choice;
    bool operator==(const Choice&) const = default;
  };
  std::variant<Shelf, AirDrop, Choice> value;

  DropPocketTarget(Shelf v) : value(v) {}
  DropPocketTarget(AirDrop v) : value(v) {}
  DropPocketTarget(Choice v) : value(std::move(v)) {}
  bool operator==(const DropPocketTarget&) const = default;
};

// The pocket's geometry in points, origin at its top-left corner, y down:
// the shelf and AirDrop tiles side by side, then a caption line, the row of
// format chips, a separator and the row of action chips, each present only
// when it has chips to show.
struct DropPocketLayout {
  static constexpr double width = 540;
  static constexpr double top = 8;
  static constexpr double tileHeight = 110;
  static constexpr double tileGap = 10;
  static constexpr double airDropWidth = 120;
  static constexpr double rowGap = 12;
  static constexpr double captionHeight = 16;
  static constexpr double captionGap = 8;
  static constexpr double separatorGap = 10;
  static constexpr double separatorHeight = 1;
  static constexpr double stripHeight = 46;
  static constexpr double stripInset = 4;
  static constexpr double stripSpacing = 4;
  static constexpr double actionHeight = 62;
  static constexpr double actionSpacing = 8;

  long long formats = 0;  // never below 0
  long long actions = 0;  // never below 0
  bool operator==(const DropPocketLayout&) const = default;

  DropPocketLayout() = default;
  // A negative count counts as 0.
  DropPocketLayout(long long formats, long long actions);
  explicit DropPocketLayout(const DropOffer& offer);

  Size size() const;
  Rect airDrop() const;
  Rect shelf() const;
  std::optional<Rect> caption() const;      // when there are chips
  std::optional<Rect> formatRow() const;    // when there are format chips
  std::optional<Rect> formatChips() const;  // the format row inset by `stripInset`
  std::optional<Rect> separator() const;    // when there are both rows
  std::optional<Rect> actionRow() const;    // when there are action chips

  // The AirDrop tile (left and top edges in, right and bottom out), then a
  // chip of the format or action row (a row's top and bottom edges both in;
  // the chips from `offer`, which the layout was built from), else the shelf.
  DropPocketTarget target(Point point, const DropOffer& offer) const;
};

// The line shown after a drop.
struct DropPocketNote {
  enum class Work {
    none,      // no work follows
    going,     // a conversion or action is running
    finished,
    failed,
  };

  std::string line;
  bool ok = true;  // good news; false for a refusal or a failure
  Work work = Work::none;
  bool operator==(const DropPocketNote&) const = default;

  // What a drop on `target` starts: AirDrop opens, the shelf keeps the files,
  // a chip's work goes on with its note (notes from a recording land among
  // the calls, so no work follows on the shelf).
  static DropPocketNote done(const DropPocketTarget& target, long long count);
  static DropPocketNote finished(const DropWorkResult& result);
  static DropPocketNote failed(std::string line);
  // The reason, or the general refusal.
  static DropPocketNote refused(const std::optional<std::string>& reason);
};

}  // namespace vantrel
