/*
 * Looks up the name, row, sound and tick of a moment, and the properties of a sound, in constant
 * tables indexed by the enumerator's numeric value, so table order must match the enumerations.
 * Raw names are turned back into values by a linear search through the same names. Two small
 * records then decide what passes: one drops quick repeats of a moment, the other settles whether
 * and when a sound plays beside the last admitted one. Both change as they answer, so asking twice
 * about one event can give a different second answer.
 */
#include "VantrelCore/Island/Moment.hpp"

namespace vantrel {

namespace {

struct MomentRow {
  Moment moment;
  std::string_view name;
  std::string_view row;
  std::optional<VantrelSound> sound;
  std::optional<TrackpadTick> tick;
};

constexpr auto none = std::nullopt;
using Sound = VantrelSound;
using Tick = TrackpadTick;

// In the order of the enumeration.
constexpr std::array<MomentRow, 23> momentRows = {{
    {Moment::gateArrived, "gateArrived", "M1", Sound::needsYou, none},
    {Moment::approved, "approved", "M2", Sound::approved, Tick::firm},
    {Moment::denied, "denied", "M3", none, Tick::firm},
    {Moment::agentFinished, "agentFinished", "M4", Sound::done, none},
    {Moment::agentFailed, "agentFailed", "M5", Sound::wentWrong, none},
    {Moment::pointerArrived, "pointerArrived", "M10", none, Tick::light},
    {Moment::islandOpened, "islandOpened", "M10", none, none},
    {Moment::islandClosed, "islandClosed", "M11", none, none},
    {Moment::tabChanged, "tabChanged", "M12", none, Tick::light},
    {Moment::listeningStarted, "listeningStarted", "M13", none, none},
    {Moment::listeningStopped, "listeningStopped", "M14", none, none},
    {Moment::copied, "copied", "M15", none, none},
    {Moment::pastedFromHistory, "pastedFromHistory", "M16", none, none},
    {Moment::fileOver, "fileOver", "M17", none, none},
    {Moment::fileDropped, "fileDropped", "M18", none, Tick::settle},
    {Moment::dropRefused, "dropRefused", "M19", none, none},
    {Moment::permissionNeeded, "permissionNeeded", "M20", none, none},
    {Moment::permissionFixed, "permissionFixed", "M20", none, none},
    {Moment::keepAwakeOn, "keepAwakeOn", "M21", none, none},
    {Moment::keepAwakeStopped, "keepAwakeStopped", "M21", none, none},
    {Moment::usageLimitClose, "usageLimitClose", "M22", none, none},
    {Moment::outputSwitched, "outputSwitched", "M23", none, none},
    {Moment::scrolledToEnd, "scrolledToEnd", "M25", none, Tick::light},
}};

// Checked at compile time: a swapped row, or a row left out so that the array ends in zeroed
// entries, fails the build. A new enumerator needs its row at the same position and a larger array
// size.
constexpr bool rowsFollowTheEnumeration() {
  for (std::size_t i = 0; i < momentRows.size(); ++i) {
    if (static_cast<std::size_t>(momentRows[i].moment) != i) return false;
  }
  return true;
}
static_assert(rowsFollowTheEnumeration());

const MomentRow& rowOf(Moment moment) { return momentRows[static_cast<std::size_t>(moment)]; }

struct SoundRow {
  std::string_view name;
  std::string_view resource;
  bool important;
  int rank;
};

// The row order must be that of VantrelSound, whose numeric value is the index. These rows hold no
// enumerator to check against, and the rank is not the position: wentWrong sits at index 3 with
// rank 2.
constexpr std::array<SoundRow, 4> soundRows = {{
    {"needsYou", "VantrelNeedsYou", true, 3},
    {"done", "VantrelDone", true, 1},
    {"approved", "VantrelApproved", false, 0},
    {"wentWrong", "VantrelWentWrong", false, 2},
}};

const SoundRow& rowOf(VantrelSound sound) { return soundRows[static_cast<std::size_t>(sound)]; }

constexpr std::array<std::string_view, 3> levelNames = {"off", "important", "all"};

}  // namespace

namespace Moments {

const std::array<Moment, 23> all = [] {
  std::array<Moment, 23> moments{};
  for (std::size_t i = 0; i < moments.size(); ++i) moments[i] = momentRows[i].moment;
  return moments;
}();

std::string_view rawValue(Moment moment) { return rowOf(moment).name; }

// The match is exact and case-sensitive, so "Copied" or an empty string finds nothing.
std::optional<Moment> fromRawValue(std::string_view raw) {
  for (const MomentRow& row : momentRows) {
    if (row.name == raw) return row.moment;
  }
  return std::nullopt;
}

std::string_view row(Moment moment) { return rowOf(moment).row; }
std::optional<VantrelSound> sound(Moment moment) { return rowOf(moment).sound; }
std::optional<TrackpadTick> tick(Moment moment) { return rowOf(moment).tick; }

}  // namespace Moments

namespace VantrelSounds {

const std::array<VantrelSound, 4> all = {VantrelSound::needsYou, VantrelSound::done, VantrelSound::approved,
                                         VantrelSound::wentWrong};

std::string_view rawValue(VantrelSound sound) { return rowOf(sound).name; }

std::optional<VantrelSound> fromRawValue(std::string_view raw) {
  for (const VantrelSound sound : all) {
    if (rawValue(sound) == raw) return sound;
  }
  return std::nullopt;
}

std::string_view resourceName(VantrelSound sound) { return rowOf(sound).resource; }
bool isImportant(VantrelSound sound) { return rowOf(sound).important; }
int rank(VantrelSound sound) { return rowOf(sound).rank; }

}  // namespace VantrelSounds

namespace SoundLevels {

const std::array<SoundLevel, 3> all = {SoundLevel::off, SoundLevel::important, SoundLevel::all};

std::string_view rawValue(SoundLevel level) { return levelNames[static_cast<std::size_t>(level)]; }

std::optional<SoundLevel> fromRawValue(std::string_view raw) {
  for (const SoundLevel level : all) {
    if (rawValue(level) == raw) return level;
  }
  return std::nullopt;
}

bool plays(SoundLevel level, VantrelSound sound) {
  switch (level) {
    case SoundLevel::off:
      return false;
    case SoundLevel::important:
      return VantrelSounds::isImportant(sound);
    case SoundLevel::all:
      return true;
  }
  // Reached only by a value outside the enumeration, which plays nothing.
  return false;
}

// An unknown stored name is treated like a missing one and falls through to the older switch:
// "loud" with the switch off gives off, while "all" with the switch off stays all.
SoundLevel resolve(std::optional<std::string_view> stored, std::optional<bool> legacyGateSound) {
  if (stored) {
    if (const auto level = fromRawValue(*stored)) return *level;
  }
  // A switch that was never stored counts as on.
  return legacyGateSound.value_or(true) ? SoundLevel::important : SoundLevel::off;
}

}  // namespace SoundLevels

SoundOverlap::Decision SoundOverlap::admit(VantrelSound sound, double length, Date at) {
  const double playLength = length >= 0 ? length : 0;  // NaN counts as 0 too
  const double remaining = lastEnd - at;
  // The test is negated so that a NaN difference also means nothing is playing. The 10 s limit
  // keeps a record whose end lies far ahead, as after the clock was set back, from holding up new
  // sounds.
  if (!last || !(remaining > 0 && remaining < 10)) {
    last = sound;
    lastStart = at;
    lastEnd = at + playLength;
    return Now{};
  }
  // Returns before any write, so a skipped sound leaves the record as it was.
  if (VantrelSounds::rank(*last) >= VantrelSounds::rank(sound)) return Skip{};
  last = sound;
  // With wentWrong queued for 102 to 103, a needsYou of 2 s at 101.5 is given 102, and the end
  // moves to 104.
  if (lastStart > at) {
    // A sound is queued and has not started: the new one takes its place.
    lastEnd = lastStart + playLength;
    return At{lastStart};
  }
  // With done playing from 100 to 102, a wentWrong of 1 s at 101 is queued for 102 and the record
  // ends at 103.
  const Date start = lastEnd;
  lastStart = start;
  lastEnd = start + playLength;
  return At{start};
}

bool MomentDedupe::admit(Moment moment, Date at) {
  if (const auto found = last.find(moment); found != last.end()) {
    const double since = at - found->second;
    // A moment passed at 10.0 is dropped at 10.2 but passes at 10.3, since the dropped one was not
    // recorded. A negative difference passes, so a clock set back cannot mute a moment.
    if (since >= 0 && since < window) return false;
  }
  last[moment] = at;
  return true;
}

namespace ScrollEnds {

std::optional<ScrollEnd> at(double offset, double content, double visible) {
  if (content <= visible + slack) return std::nullopt;
  // The start is tested first and wins in a list so short that both edges are within the slack.
  // With content 500 and visible 200, offset 0.5 is the start, 299.5 the end and 150 neither.
  if (offset <= slack) return ScrollEnd::start;
  if (content - slack <= offset + visible) return ScrollEnd::end;
  return std::nullopt;
}

// An absent `from` differs from a present `to`, so arriving from the middle counts; resting on at
// the same edge does not.
bool reached(std::optional<ScrollEnd> from, std::optional<ScrollEnd> to) { return to && to != from; }

}  // namespace ScrollEnds

}  // namespace vantrel
