#pragma once
// Whether the person is muted in the call app itself.
//
// - CallMuteLabels reads what the host app saw of the call app's microphone
//   button (its accessibility label and, for a toggle, whether it is
//   checked) as muted, heard or unknown, tells which browser pages are call
//   pages worth reading, and which Google Meet button is the microphone's.
// - MuteTimeline keeps, for one call, the stretches during which the person
//   was muted, from those periodic looks.
//
// Labels are compared in a normalized form (no invisible format marks,
// folded for case and accents, no trailing shortcut hint); English and
// Spanish labels are known.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"

namespace vantrel {

namespace CallMuteLabels {

// Where a label was read: a call page in a web browser, or a desktop call app.
enum class Family { browser, app };

// Whether the page at this address (or bare host) belongs to a call service
// whose microphone button is worth reading: Zoom's and Teams' web apps and
// every known meeting service's host but Discord's.
bool isCallPage(std::string_view address);

// True muted, false heard, nothing when the label says nothing about the
// microphone. A label offering to turn the microphone off reads as muted only
// when its toggle is checked. Plain "Mute"/"Unmute" labels count in a
// desktop app only.
std::optional<bool> isMuted(std::string_view label, std::optional<bool> checked, Family in);

// The label ends with the keyboard shortcut of Google Meet's microphone
// button ("(⌘+d)", "(ctrl + D)", ...), spaces and case aside.
bool looksLikeMeetMicButton(std::string_view label);

// Format characters removed, folded for case and accents and lower-cased,
// trailing parenthesised groups (and what follows them) cut, white space and
// ".", "," and ":" trimmed from both ends, inner white space made one space.
std::string normalized(std::string_view label);

}  // namespace CallMuteLabels

// The mute history of one call.
struct MuteTimeline {
  // One stretch of being muted; `end` is absent while it lasts.
  struct Stretch {
    Date start = 0;
    std::optional<Date> end{};
    bool operator==(const Stretch&) const = default;
  };

  bool operator==(const MuteTimeline&) const = default;

  // In the order they began.
  const std::vector<Stretch>& stretches() const { return stretches_; }
  // The last stretch is still open.
  bool isMuted() const;

  // A look: muted, heard, or unknown (nothing). Muting opens a stretch that
  // starts at the previous look when there was one not later than this one,
  // so the whole gap counts as muted; hearing closes the open stretch at
  // this look; an unknown look changes no stretch. Every look is remembered.
  void observe(std::optional<bool> muted, Date at);
  // Some stretch covers the moment (its start counts, its end does not).
  bool isMuted(Date at) const;
  // Drops the closed stretches that ended before the date.
  void forget(Date before);

 private:
  std::vector<Stretch> stretches_{};
  std::optional<Date> lastLook_{};
};

}  // namespace vantrel
