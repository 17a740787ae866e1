#pragma once
// What to try after a failed on-device model call for one part of the
// transcript (ask again, halve the part, ask for plain-text notes, or give the
// part up), with one budget of extra calls for the whole notes run; and the
// stretches of the meeting whose parts were given up. Every failure ends in
// `giveUp` after a bounded number of steps: cuts are bounded by the split
// limits, extra calls by `extrasLeft`, which never rises.
// Small values without I/O or clock; the host app owns one of each per run.
#include <vector>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

namespace vantrel {

struct CallNotesLadder {
  // A too-long part may be cut while it was cut fewer times than this.
  static constexpr int maximumSplits = 3;
  // A garbled or refused part may be cut while it was cut fewer times than this.
  static constexpr int failureSplits = 2;
  // The extra calls a new ladder gets.
  static constexpr int extraCalls = 2;

  enum class Failure {
    tooLong,   // the model rejected the prompt as too long
    garbled,   // an answer came back but could not be read
    refused,   // the model refused to answer
    language,  // the model does not work in the meeting's language
  };

  enum class Step {
    again,      // ask the same prompt once more (an extra call)
    halve,      // cut the part in two; each half one split deeper
    plainText,  // ask again with the plain-text instructions (an extra call)
    giveUp,     // leave the part unwritten
  };

  explicit CallNotesLadder(int extraCalls);

  int extrasLeft() const { return extrasLeft_; }

  // The step after a failure of a part already cut `splits` times; `retried`:
  // the part was already asked again; `canHalve`: the host can cut it.
  Step next(Failure after, int splits, bool retried, bool canHalve);

  bool operator==(const CallNotesLadder&) const = default;

 private:
  int extrasLeft_ = 0;
};

struct CallNotesCoverage {
  CallNotesCoverage() = default;

  // A part gave notes.
  void written();
  // A part covering `from`–`to` (seconds, either order) was given up; it
  // widens the last stretch when the part before was given up too.
  void failed(double from, double to);
  // The given-up stretches, merged.
  std::vector<MeetingNotes::Stretch> unwritten() const;

  bool operator==(const CallNotesCoverage&) const = default;

 private:
  std::vector<MeetingNotes::Stretch> stretches_{};
  bool lastFailed_ = false;
};

}  // namespace vantrel
