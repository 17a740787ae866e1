#include "VantrelCore/Island/IslandPresentation.hpp"

#include <cmath>

namespace vantrel {

namespace IslandPresentations {

void LastShown::record(Holds holds, bool awaitingOwner, Date now) {
  const bool reason = !holds.without(Holds::peeked).isEmpty() || awaitingOwner;
  if (reason || hadReason) date = now;
  hadReason = reason;
}

IslandPresentation resolve(bool hasTargetScreen, bool canRest, Holds holds, bool awaitingOwner, bool pointerAtTop,
                           std::optional<Date> lastShown, Date now) {
  if (!hasTargetScreen) return IslandPresentation::hidden;
  if (!holds.isEmpty()) return IslandPresentation::expanded;
  if (canRest || awaitingOwner || pointerAtTop) return IslandPresentation::compact;
  if (!lastShown) return IslandPresentation::hidden;
  // Half-open like every window: a time recorded after `now` (a clock set
  // back) does not keep the island on screen until the clock catches up.
  const double since = now - *lastShown;
  return since >= 0 && since < linger ? IslandPresentation::compact : IslandPresentation::hidden;
}

bool mayRest(bool menuBarShows, bool onStandIn, bool hidesWhenIdle, bool hasContent) {
  if (!menuBarShows) return false;
  return !(onStandIn && hidesWhenIdle && !hasContent);
}

std::optional<Date> lingerDeadline(bool canRest, Holds holds, bool awaitingOwner, std::optional<Date> lastShown) {
  if (canRest || awaitingOwner || !holds.isEmpty() || !lastShown) return std::nullopt;
  return *lastShown + linger;
}

}  // namespace IslandPresentations

namespace {

// Within the tolerance of the anchor in x and in y; a NaN is never within.
bool near(Point pointer, Point anchor) {
  return std::fabs(pointer.x - anchor.x) <= HoverArbiter::jitterTolerance &&
         std::fabs(pointer.y - anchor.y) <= HoverArbiter::jitterTolerance;
}

}  // namespace

HoverArbiter::Change HoverArbiter::update(Source source, bool hovering, Point pointer) {
  const bool wasReported = isReported();
  if (hovering) {
    reporting.insert(source);
  } else {
    reporting.erase(source);
  }
  const bool reported = isReported();

  Change change = Change::unchanged;
  if (!wasReported && reported) {
    if (!lastActed || (anchor && !near(pointer, *anchor))) {
      change = Change::entered;
      lastActed = true;
      anchor = pointer;
    }
  } else if (reported == lastActed) {
    change = Change::unchanged;
  } else if (reported) {
    change = Change::entered;
    lastActed = true;
    anchor = pointer;
  } else if (!anchor || !near(pointer, *anchor)) {
    change = Change::left;
    lastActed = false;
    anchor.reset();
  }
  if (change != Change::unchanged) lastSample.reset();
  return change;
}

bool HoverArbiter::hasStopped(Point at) {
  bool stopped = false;
  if (lastSample) {
    // fmax leaves out a NaN; with both NaN the measure is NaN and no stop.
    const double moved = std::fmax(std::fabs(at.x - lastSample->x), std::fabs(at.y - lastSample->y));
    stopped = moved <= jitterTolerance;
  }
  lastSample = at;
  return stopped;
}

bool HoverArbiter::withdrawsAfterReshape(bool reported, const Rect& region, Point pointer) {
  return reported && !region.contains(pointer);
}

namespace PeekDwell {

Step step(long long tick, bool suppressed, std::optional<IslandPresentation> presentation, bool pointerReported,
          bool pointerStopped) {
  if (tick >= maxTicks || suppressed || presentation != IslandPresentation::compact || !pointerReported) {
    return Step::abandon;
  }
  return pointerStopped ? Step::peek : Step::sample;
}

}  // namespace PeekDwell

}  // namespace vantrel
