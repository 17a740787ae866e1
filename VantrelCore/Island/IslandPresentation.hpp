#pragma once
// Whether the island is hidden, compact or expanded, from what the host app
// passes in each time it re-evaluates; the memory of when the island last had
// a reason to show, so that it lingers 4 s after the reason ends; the arbiter
// of hover between the open panel and the catcher over the closed notch,
// which ignores a leave within 2 points of where hover began (a surface
// changing shape under a still pointer); and the dwell after which a hover
// peeks the closed notch open. Time and pointer positions are arguments; the
// records are small values that the caller keeps and serialises calls into.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Geometry.hpp"

namespace vantrel {

// Ordered hidden < compact < expanded.
enum class IslandPresentation { hidden, compact, expanded };

namespace IslandPresentations {

inline constexpr std::array<IslandPresentation, 3> all = {IslandPresentation::hidden, IslandPresentation::compact,
                                                          IslandPresentation::expanded};

// The reasons that hold the island expanded, as a set of bits. A list of
// members is their union. Bits 16 and 128 name no member; any bit set counts
// as a hold.
struct Holds {
  std::int64_t rawValue = 0;

  constexpr Holds() = default;
  constexpr explicit Holds(std::int64_t raw) : rawValue(raw) {}
  constexpr Holds(std::initializer_list<Holds> members) {
    for (const Holds member : members) rawValue |= member.rawValue;
  }
  constexpr bool operator==(const Holds&) const = default;

  constexpr bool isEmpty() const { return rawValue == 0; }
  constexpr bool contains(Holds members) const { return (rawValue & members.rawValue) == members.rawValue; }
  constexpr Holds without(Holds members) const { return Holds(rawValue & ~members.rawValue); }

  static const Holds pinned, peeked, hotkey, dictating, scrubbing, onboarding, notes, dropping;
};

inline constexpr Holds Holds::pinned{1};
inline constexpr Holds Holds::peeked{2};
inline constexpr Holds Holds::hotkey{4};
inline constexpr Holds Holds::dictating{8};
inline constexpr Holds Holds::scrubbing{32};
inline constexpr Holds Holds::onboarding{64};
inline constexpr Holds Holds::notes{256};
inline constexpr Holds Holds::dropping{512};

// How long the island stays compact after its last reason to show ended.
inline constexpr double linger = 4;

// The last time the island had a reason to show, kept by the caller.
struct LastShown {
  std::optional<Date> date{};
  bool hadReason = false;  // the previous `record` had a reason

  bool operator==(const LastShown&) const = default;

  // A reason is any hold but a peek, or awaiting the owner (a peek alone
  // neither moves the date nor starts a linger). While there is a reason,
  // and once more on the first call after it ended, the date becomes `now`.
  void record(Holds holds, bool awaitingOwner, Date now);
};

// Hidden without a target screen; expanded while held; compact when it may
// rest, awaits its owner or the pointer is at the top edge; otherwise compact
// while 0 <= now - `lastShown` < 4 s, else hidden (also without a
// `lastShown`, or with one later than `now`).
IslandPresentation resolve(bool hasTargetScreen, bool canRest, Holds holds, bool awaitingOwner, bool pointerAtTop,
                           std::optional<Date> lastShown, Date now);

// Whether the island may rest on screen while idle (the `canRest` of
// `resolve`): never while the menu bar is hidden; not when it stands in for a
// notch on a screen without one, the person hides it when idle, and the
// closed island has nothing to show.
bool mayRest(bool menuBarShows, bool onStandIn, bool hidesWhenIdle, bool hasContent);

// When a lingering island is due to hide: `lastShown` + 4 s; nothing when it
// stays (it may rest, awaits its owner or is held) or was never shown. The
// caller resolves again at that time.
std::optional<Date> lingerDeadline(bool canRest, Holds holds, bool awaitingOwner, std::optional<Date> lastShown);

}  // namespace IslandPresentations

// Which surfaces report the pointer over them and the hover last announced.
// States: idle; hovering (announced, with an anchor); hovering with a leave
// suppressed (announced, nothing reporting, anchor kept); idle again on a
// leave or `reset`.
struct HoverArbiter {
  enum class Source { panel, catcher };
  enum class Change { entered, left, unchanged };

  // Points the pointer may stray from the anchor, in x and in y, before a
  // leave counts.
  static constexpr double jitterTolerance = 2;

  std::set<Source> reporting{};
  bool lastActed = false;             // entered announced, not yet left
  std::optional<Point> anchor{};      // where the pointer was when entered was announced
  std::optional<Point> lastSample{};  // the previous sample of `hasStopped`

  bool operator==(const HoverArbiter&) const = default;

  bool isHovering() const { return lastActed; }
  bool isReported() const { return !reporting.empty(); }

  // Notes that `source` reports hover or not with the pointer at `pointer`
  // and answers what to announce. A leave of the last surface within 2 points
  // of the anchor is ignored; a return after such a leave far from the anchor
  // announces entered again. A coordinate that is not a number counts as far.
  Change update(Source source, bool hovering, Point pointer);
  // The pointer moved at most 2 points in x and in y since the previous
  // sample (a coordinate that is not a number is left out of the measure);
  // the first sample after a change is never a stop. Keeps `at` as the sample.
  bool hasStopped(Point at);
  // The next leave is announced wherever the pointer is.
  void forgetAnchor() { anchor.reset(); }
  void reset() { *this = HoverArbiter{}; }

  // After a hover surface is resized: withdraw a reported hover that the new
  // shape (half-open) no longer covers.
  static bool withdrawsAfterReshape(bool reported, const Rect& region, Point pointer);
};

// The dwell after which a hover that rests on the closed island peeks it
// open: the caller calls `step` every 0.15 s, counting ticks from 0.
namespace PeekDwell {

inline constexpr std::uint64_t tickNanoseconds = 150'000'000;
inline constexpr long long maxTicks = 40;

enum class Step { peek, sample, abandon };

// Abandon at tick 40 or later, when suppressed, when the island is not
// compact (nothing counts as not compact) or the pointer is not reported;
// otherwise peek once the pointer stopped, else sample again.
Step step(long long tick, bool suppressed, std::optional<IslandPresentation> presentation, bool pointerReported,
          bool pointerStopped);

}  // namespace PeekDwell

}  // namespace vantrel
