#pragma once
// The small events of the notch's interface, the sound and trackpad tick that
// mark each, the person's sound level, and the two records the host app keeps
// between moments: which sound is playing or queued, and when each moment last
// passed, so that a repeat within a quarter second is dropped. To play a
// moment: `MomentDedupe::admit`, then the moment's sound through
// `SoundLevels::plays` and `SoundOverlap::admit`, and its tick if it has one.
// Everything is pure or a small value that the caller keeps; time is an argument.
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

// The four sounds of the app's resources. Raw values are the case names.
enum class VantrelSound { needsYou, done, approved, wentWrong };

// The kinds of haptic tick of the trackpad.
enum class TrackpadTick { light, settle, firm };

// Raw values are the case names; iterable in this order.
enum class Moment {
  gateArrived,
  approved,
  denied,
  agentFinished,
  agentFailed,
  pointerArrived,
  islandOpened,
  islandClosed,
  tabChanged,
  listeningStarted,
  listeningStopped,
  copied,
  pastedFromHistory,
  fileOver,
  fileDropped,
  dropRefused,
  permissionNeeded,
  permissionFixed,
  keepAwakeOn,
  keepAwakeStopped,
  usageLimitClose,
  outputSwitched,
  scrolledToEnd,
};

namespace Moments {

extern const std::array<Moment, 23> all;  // in declared order

std::string_view rawValue(Moment moment);
// The moment whose raw value is exactly `raw`; nothing otherwise.
std::optional<Moment> fromRawValue(std::string_view raw);
// "M1" to "M25"; not unique (M10, M20 and M21 are each shared by two moments)
// and with gaps (no M6 to M9, no M24).
std::string_view row(Moment moment);
std::optional<VantrelSound> sound(Moment moment);
std::optional<TrackpadTick> tick(Moment moment);

}  // namespace Moments

namespace VantrelSounds {

extern const std::array<VantrelSound, 4> all;  // in declared order

std::string_view rawValue(VantrelSound sound);
std::optional<VantrelSound> fromRawValue(std::string_view raw);
// The sound's name among the app's resources, without an extension
// ("VantrelNeedsYou", "VantrelDone", "VantrelApproved", "VantrelWentWrong").
std::string_view resourceName(VantrelSound sound);
// needsYou and done; these still play at the level `important`.
bool isImportant(VantrelSound sound);
// needsYou 3, wentWrong 2, done 1, approved 0: a higher rank may wait its
// turn behind a lower one, never the reverse.
int rank(VantrelSound sound);

}  // namespace VantrelSounds

// Raw values "off", "important", "all".
enum class SoundLevel { off, important, all };

namespace SoundLevels {

extern const std::array<SoundLevel, 3> all;  // in declared order
inline constexpr SoundLevel defaultLevel = SoundLevel::important;

std::string_view rawValue(SoundLevel level);
std::optional<SoundLevel> fromRawValue(std::string_view raw);
// off plays nothing, important only the important sounds, all every sound.
bool plays(SoundLevel level, VantrelSound sound);
// The stored level when it is one of the raw values; otherwise off when the
// earlier switch of the permission-request sound was off, else important.
SoundLevel resolve(std::optional<std::string_view> stored, std::optional<bool> legacyGateSound);

}  // namespace SoundLevels

// The sound most recently admitted (playing or queued) and when it starts and
// ends, kept by the caller between sounds.
struct SoundOverlap {
  // The platform's distant past (the year 1), where a new record's times lie.
  static constexpr Date distantPast = -62135596800.0;

  struct At {  // play the sound at this later time
    Date date = 0;
    bool operator==(const At&) const = default;
  };
  struct Now {
    bool operator==(const Now&) const = default;
  };
  struct Skip {
    bool operator==(const Skip&) const = default;
  };
  using Decision = std::variant<At, Now, Skip>;

  std::optional<VantrelSound> last{};
  Date lastStart = distantPast;
  Date lastEnd = distantPast;

  bool operator==(const SoundOverlap&) const = default;

  // Whether `sound`, `length` seconds long (a negative length counts as 0),
  // may play at `at`. With nothing playing, or the last sound's end already
  // past or 10 s or more ahead: now. A sound of equal or lower rank than the
  // one playing or queued is skipped; a higher one waits its turn: it takes
  // the place of a queued sound that has not started, else starts when the
  // playing one ends. Only admitted sounds change the record.
  Decision admit(VantrelSound sound, double length, Date at);
};

// When each moment last passed, kept by the caller. Entries are never
// forgotten (one per moment that ever passed, at most 23).
struct MomentDedupe {
  static constexpr double window = 0.25;  // seconds

  std::map<Moment, Date> last{};

  bool operator==(const MomentDedupe&) const = default;

  // False for a repeat of the same moment less than 0.25 s after it last
  // passed (a suppressed repeat does not extend the window); otherwise
  // records `at` and lets it through. A moment stamped before the stored
  // time passes.
  bool admit(Moment moment, Date at);
};

// The edge of a scrolled list at which the view rests.
enum class ScrollEnd { start, end };

namespace ScrollEnds {

inline constexpr double slack = 0.5;  // points

// Nothing when there is nothing to scroll (content within the visible length
// and the slack) or the view rests in the middle; start within the slack of
// the top, else end within the slack of the bottom. All in one unit.
std::optional<ScrollEnd> at(double offset, double content, double visible);
// The view has just come to rest at an edge: `to` is present and differs
// from `from`.
bool reached(std::optional<ScrollEnd> from, std::optional<ScrollEnd> to);

}  // namespace ScrollEnds

}  // namespace vantrel
