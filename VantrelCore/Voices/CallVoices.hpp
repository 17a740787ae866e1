#pragma once
// The voices of a call or an in-person meeting, from the host app's two
// streams: one activity score per voice and frame, and the raw samples of the
// audio. The tracker turns the scores into stretches of speech per voice, the
// loudness meter keeps the audio's power per fixed step; from those and the
// recogniser's timed words the numbering pass says which voice said each line
// of the other side, as Person 1, Person 2 ... in order of first hearing.
//
// Every type is a plain value that the host app owns and feeds one block at a
// time; no function reads the clock, starts a thread or fails. Times are
// seconds on the clock of the record's transcript lines. A voice index is the
// host app's number for a voice (0, 1, 2 ...), never a Person number; only the
// numbering turns voices into Person numbers. Every double made an integer
// here (samples per step, step and frame indices) goes through
// Numbers::saturating, so a time that is not a number counts as 0.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"

namespace vantrel::CallVoices {

// The order in which times are sorted here: ascending, a time that is not a
// number before every other (so outside input never breaks a sort).
bool earlier(double a, double b);

// --- Activity and loudness -----------------------------------------------------

// One stretch of one voice's activity; never negative.
struct Span {
  int voice = 0;
  double start = 0;
  double end = 0;

  Span() = default;
  // Stores the larger of start and end as the end.
  Span(int voice, double start, double end);
  bool operator==(const Span&) const = default;
};

// Mean-square power of the audio in consecutive steps of equal length. Sample
// values are linear amplitudes (full scale 1.0); sums and means are single
// precision.
struct Loudness {
  double origin = 0;      // when step 0 begins
  double step = 0;        // seconds per step
  double sampleRate = 0;  // samples per second
  // One mean of squared samples per completed step; step i covers
  // origin + i × step up to origin + (i + 1) × step. Only grows.
  std::vector<float> power{};
  float sum = 0;           // squares of the step in progress
  std::int64_t count = 0;  // samples of the step in progress

  Loudness() = default;
  Loudness(double origin, double step, double sampleRate);
  bool operator==(const Loudness&) const = default;

  // step × sampleRate to the nearest integer (halves away from zero), at least 1.
  std::int64_t samplesPerStep() const;
  // Folds the samples into the steps; a step may be completed across calls.
  // One pass, no allocation but the growth of `power`. A sample that is not
  // a finite number counts as silence, so one broken sample cannot make the
  // whole step, and every level over it, not a number.
  void add(std::span<const float> samples);
  // The stretch's loudness in decibels: 10 × log10 of the mean of the louder
  // half of the steps it touches (at least one), plus 1e-12, in single
  // precision; silence gives -120. None when no completed step lies in it.
  std::optional<float> level(double from, double to) const;
};

// The state of activity tracking. A voice is active in a frame when its score
// is strictly above the threshold (a score that is not a number is not); a
// run counts when it lasts at least `shortest` seconds.
struct Tracker {
  double origin = 0;        // the time of frame 0
  double frameSeconds = 0;  // length of one frame
  float threshold = 0;
  double shortest = 0;
  // Closed stretches in the order they closed; sorted by start after `finish`.
  std::vector<Span> spans{};
  std::int64_t frames = 0;               // the index of the next frame added
  std::map<int, std::int64_t> open{};    // active voice → frame its run began

  Tracker() = default;
  Tracker(double origin, double frameSeconds, float threshold, double shortest);

  // A block of `frames` frames of `voices` scores each, frame by frame
  // (voice i of frame a is values[a × voices + i]). Fewer than voices < 1,
  // a negative frame count, or fewer values than frames × voices leave the
  // tracker untouched, `frames` included.
  void add(std::span<const float> values, std::int64_t frames, int voices);
  // The spans (sorted by start) and the through time the tracker would
  // report if it were finished now; the tracker is unchanged.
  std::pair<std::vector<Span>, double> soFar() const;
  // Closes every open run that is long enough and sorts the spans by start (stably).
  void finish();
};

// --- Words and voices --------------------------------------------------------------

// The part of a transcript line that one voice said.
struct Piece {
  MeetingSegment segment{};  // the line's speaker and person, the piece's times and text
  std::optional<int> voice;  // none when no voice could be given
  bool operator==(const Piece&) const = default;
};

// The voice that fills most of the stretch from `over.first` to `over.second`:
// each touching span weighs its overlap (an instant or a reversed stretch
// weighs 1 per span that touches it); the lower index wins a tie; none when
// no voice weighs above 0.
std::optional<int> majority(std::pair<double, double> over, std::span<const Span> in);
// The voice of one word: the majority over the spans near it (found by
// bisection when the longest span's length is given; `in` sorted by start),
// else the nearest span within 1 s of the word's midpoint, else none.
std::optional<int> voice(std::pair<double, double> at, std::span<const Span> in, std::optional<double> longest);
// Short flickers removed: a run of fewer than 3 words or under 1 s between two
// runs of one voice takes that voice. Words without a voice stay without.
std::vector<std::optional<int>> smooth(const std::vector<std::optional<int>>& voices,
                                       const std::vector<CallLanguageFollow::Timed>& words);
// The text's spoken words as slices of it: pieces between white space, a
// piece of punctuation alone joined to the word before it.
std::vector<std::string_view> spoken(std::string_view text);
// At least two different words (lower-cased, letters and numbers only).
bool isTalk(std::string_view text);
// The line cut into pieces where its words change voice, when its words spell
// its text token for token; otherwise the whole line with the voice that has
// the most word time (or the majority of its stretch).
std::vector<Piece> cut(const MeetingSegment& line, const std::vector<CallLanguageFollow::Timed>& words,
                       const std::vector<std::optional<int>>& voices, std::span<const Span> spans);

// --- Room loudness ------------------------------------------------------------------

// Each voice's mean level over its lines, weighted by length (at least 0.1 s).
// The three lists run in step, one entry per line.
std::map<int, float> meanLevels(const std::vector<std::optional<float>>& levels,
                                const std::vector<MeetingSegment>& lines,
                                const std::vector<std::optional<int>>& owners);
// Gives lines before a voice's first line (by at most 120 s) back to it when
// the voices sound 4 dB apart and the line sounds 3 dB more like it. Returns
// the number of lines moved.
int moveBack(std::vector<std::optional<int>>& owners, const std::vector<MeetingSegment>& lines,
             const std::vector<std::optional<float>>& levels, const std::map<int, float>& means);
// The one voice clearly louder than the rest (4 dB above the next, 15 s of talk).
std::optional<int> loudest(const std::map<int, float>& means, const std::map<int, double>& talk);
// The user's voice guessed as Person `person` (none removes the guess); a
// guess never replaces a name that is not itself a guess.
void guessYou(std::optional<int> person, MeetingRecord& in);

// --- Numbering ---------------------------------------------------------------------

// The report of one numbering pass.
struct Outcome {
  int heard = 0;   // different voices among the usable spans
  int people = 0;  // Person numbers given (0 when none)
  int folded = 0;  // voices folded into their neighbours
  int split = 0;   // lines cut into two or more pieces
  std::optional<std::string> reason;  // why no Person numbers were given
  std::vector<double> talk;           // each voice's talk, most first
  int moved = 0;                      // lines given back by loudness
  std::optional<int> guessedYou;      // Person number guessed to be the user

  Outcome() = default;
  Outcome(int heard, int people, int folded, int split, std::optional<std::string> reason, std::vector<double> talk);
  bool operator==(const Outcome&) const = default;
};

// The reasons a pass gives no Person numbers.
inline constexpr std::string_view nothingSaid = "nothing said";
inline constexpr std::string_view oneToOneCall = "one-to-one call";
inline constexpr std::string_view namedAsOne = "the other side was named";
inline constexpr std::string_view oneVoiceHeard = "one voice heard";
inline constexpr std::string_view oneVoiceAfterFolding = "one voice after folding";

// What one pass hands to the next within a capture.
struct Numbering {
  std::vector<int> order{};    // voices that owned numbered lines, first heard first; only grows
  std::map<int, int> people{};  // voice → Person number of the last pass
  std::optional<int> lone{};    // the one voice, once a pass removed numbers for it

  bool operator==(const Numbering&) const = default;

  // Appends each voice not yet in `order`, in the given order.
  void believe(const std::vector<int>& voices);
  // The names moved from the Person numbers of a former pass (voice →
  // number) to this numbering's; a name of the lone voice goes to Person 0
  // unless one is there; names of other vanished voices are dropped.
  std::vector<MeetingVoiceName> carry(const std::vector<MeetingVoiceName>& names,
                                      const std::map<int, int>& numberedAs) const;
};

// What one numbering pass is given: the stretch of the record it numbers,
// the host's voice spans and the recogniser's timed words, in a room the
// loudness meter, and whether the loudest voice is to be guessed as the user.
struct Pass {
  double from = 0;
  double through = std::numeric_limits<double>::infinity();
  std::span<const Span> spans{};
  std::span<const CallLanguageFollow::Timed> words{};
  const Loudness* loudness = nullptr;  // none outside a room
  bool guessesYou = false;
};

// Numbers the other side's lines of the pass's stretch in the record,
// cutting lines two voices share and folding voices that hardly spoke; the
// numbers of a capture stay in the order of first hearing from pass to pass,
// and the given names follow their voices. In a room with a loudness meter,
// lines may move back by loudness and, with `guessesYou`, the loudest voice
// is guessed as the user.
Outcome number(MeetingRecord& record, const Pass& pass, Numbering& numbering);
// The same pass with a numbering of its own.
Outcome number(MeetingRecord& record, const Pass& pass);
// A call without numbered lines whose other side the user named as one.
bool isNamedAsOne(const MeetingRecord& record);
// Whether the people can be named: any count but 0; with 0 only a call
// without numbered lines.
bool canName(int count, const MeetingRecord& of);
// Each small voice's lines given to the nearest owner at or before them, else
// the first after them; lines without an owner get one the same way.
std::vector<std::optional<int>> fold(const std::vector<std::optional<int>>& owners, const std::set<int>& small);

}  // namespace vantrel::CallVoices
