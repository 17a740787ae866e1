#pragma once
// A meeting as one time-ordered list: speaker turns (with whether the user
// marked them), the user's jots, pauses and dividers where the language of
// the call changed.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::MeetingTimeline {

// The longest turn text, in characters, in the shown timeline.
inline constexpr int longestShown = 1500;

struct Speech {
  MeetingSegment segment{};  // one turn
  bool marked = false;
  bool operator==(const Speech&) const = default;
};
struct Jot {
  MeetingJot jot{};
  bool operator==(const Jot&) const = default;
};
struct Pause {
  MeetingPause pause{};
  bool operator==(const Pause&) const = default;
};
struct Language {
  MeetingListening listening{};  // a divider
  bool operator==(const Language&) const = default;
};

struct Entry {
  std::variant<Speech, Jot, Pause, Language> value{};

  bool operator==(const Entry&) const = default;

  // Seconds from the meeting's start: a turn's start, a jot's time, a pause's
  // start or a divider's `from`.
  double at() const;
  bool isSpeech() const { return std::holds_alternative<Speech>(value); }
};

// The language switches shown as dividers, in record order: a side's first
// listening never is one, nor a switch to the language of the last divider.
std::vector<MeetingListening> dividers(const MeetingRecord& of);

// The timeline of the spoken transcript (echoes left out), turns cut to
// `longest` characters when given. At one time a divider comes first, then a
// turn, a jot and a pause.
std::vector<Entry> entries(const MeetingRecord& of, std::optional<int> longest);

// `entries` with turns of at most `longestShown` characters.
std::vector<Entry> shown(const MeetingRecord& of);

// The index of the turn being spoken at a second: the last turn starting (to
// the whole second) at or before it, else the first turn; nothing without turns.
std::optional<std::size_t> spoken(double at, const std::vector<Entry>& in);

using Clock = std::function<std::string(double)>;

// "Paused from 1:05", or "Paused 1:05–2:10" once listening resumed.
std::string pauseLabel(const MeetingPause& pause, const Clock& clock);

// "Spanish from 5:00": the language's shown name (the identifier when it has
// none) and the time of the switch.
std::string languageLabel(const MeetingListening& listening, const Clock& clock);

}  // namespace vantrel::MeetingTimeline
