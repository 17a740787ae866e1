#pragma once
// The small value records a meeting record is built from: transcript lines,
// typed notes, pauses, language switches, lines kept from before a switch,
// voice names, the calendar event and an imported sound file.
//
// Times are seconds from the record's start (doubles); only the event's start
// is a date. Constructors make a value consistent (a line never ends before it
// starts, ...); fields changed afterwards, and values read from JSON, are
// stored as given.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

// Which side of the meeting spoke: the user (`me`) or the other side (`them`).
// Stored as "me" and "them".
enum class MeetingSpeaker { me, them };

std::string_view rawValue(MeetingSpeaker speaker);
// Exactly "me" or "them"; anything else gives nothing.
std::optional<MeetingSpeaker> meetingSpeakerFrom(std::string_view raw);
// The plain English label of a side: "You" or "Them".
std::string_view plainLabel(MeetingSpeaker speaker);

// One transcript line.
struct MeetingSegment {
  MeetingSpeaker speaker = MeetingSpeaker::me;
  double start = 0;
  double end = 0;
  std::string text;
  // The number of the other side's voice that said it, when voices were told apart.
  std::optional<int> person;

  MeetingSegment() = default;
  // An end before the start (or not a number) is stored as the start.
  MeetingSegment(MeetingSpeaker speaker, double start, double end, std::string text,
                 std::optional<int> person = std::nullopt);

  bool operator==(const MeetingSegment&) const = default;

  JsonValue toJson() const;
  static MeetingSegment fromJson(const JsonValue& json);  // throws DecodingError
};

// A note the user typed during the meeting.
struct MeetingJot {
  double at = 0;
  std::string text{};

  bool operator==(const MeetingJot&) const = default;

  JsonValue toJson() const;
  static MeetingJot fromJson(const JsonValue& json);
};

// A stretch during which listening was paused; open while `end` is absent.
struct MeetingPause {
  double start = 0;
  std::optional<double> end;

  MeetingPause() = default;
  // A present end before the start (or not a number) is stored as the start.
  MeetingPause(double start, std::optional<double> end);

  bool operator==(const MeetingPause&) const = default;

  JsonValue toJson() const;
  static MeetingPause fromJson(const JsonValue& json);
};

// From `from` on, `speaker` is heard in `language` (a recogniser's identifier).
struct MeetingListening {
  MeetingSpeaker speaker = MeetingSpeaker::me;
  double from = 0;
  std::string language{};

  bool operator==(const MeetingListening&) const = default;

  JsonValue toJson() const;
  static MeetingListening fromJson(const JsonValue& json);
};

// A line as first heard, kept after a switch of language re-heard its stretch.
struct MeetingShadowLine {
  MeetingSegment segment{};
  std::string language{};

  bool operator==(const MeetingShadowLine&) const = default;

  JsonValue toJson() const;
  static MeetingShadowLine fromJson(const JsonValue& json);
};

// A name given to a numbered voice, or the mark of the user's own voice.
struct MeetingVoiceName {
  int voice = 0;
  std::string name;    // empty for the user's own voice
  bool isYou = false;
  bool guessed = false;  // the user's voice was guessed, not chosen

  MeetingVoiceName() = default;
  // The user's voice gets an empty name; only the user's voice can be guessed.
  MeetingVoiceName(int voice, std::string name, bool isYou, bool guessed);

  bool operator==(const MeetingVoiceName&) const = default;

  JsonValue toJson() const;
  static MeetingVoiceName fromJson(const JsonValue& json);
};

// The calendar event the meeting belongs to.
struct MeetingEvent {
  std::string title{};
  Date start = 0;
  std::vector<std::string> attendees{};

  bool operator==(const MeetingEvent&) const = default;

  // The title trimmed; nothing when blank.
  std::optional<std::string> name() const;
  // The one attendee of a one-to-one call, trimmed; nothing otherwise.
  std::optional<std::string> oneToOne() const;

  JsonValue toJson() const;
  static MeetingEvent fromJson(const JsonValue& json);
};

// The sound file a meeting was imported from.
struct MeetingRecording {
  std::string fileName;
  double seconds = 0;

  MeetingRecording() = default;
  // A negative length, or one that is not a number, is stored as 0.
  MeetingRecording(std::string fileName, double seconds);

  bool operator==(const MeetingRecording&) const = default;

  // The meeting title the file name gives.
  std::string title() const;

  JsonValue toJson() const;
  static MeetingRecording fromJson(const JsonValue& json);
};

}  // namespace vantrel
