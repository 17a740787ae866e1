#pragma once
// The record of one call or in-person meeting: which app it ran in, when it
// started and ended, the transcript lines of both sides, the user's jots and
// marks, pauses, language switches, lines kept from before a switch, voice
// names, the sound file it was imported from and how its notes were written.
//
// A plain value: no I/O, no clock. The dates are absolute; every other time in
// the record and its parts is seconds from `startedAt`. The time-ordered lists
// are read through accessors and changed only by the operations below, which
// keep their order and uniqueness rules; the other fields are plain.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VantrelCore/Calls/Records/MeetingLink.hpp"
#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"
#include "VantrelCore/Meetings/MeetingRecordParts.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct MeetingRecord {
  // How far before a mark a transcript line still counts as marked, in seconds.
  static constexpr double markReach = 30;
  // The voice number of the other side taken as a whole.
  static constexpr int otherSide = 0;
  // The label of either side of a meeting in the room that has no name.
  static constexpr const char* someone = "Someone";

  // Everything the initialiser takes, in its order; lists may come unsorted.
  // Every member has a default, so designated initialisers may leave any out.
  struct Fields {
    std::string bundleID{};
    std::string appName{};
    std::optional<MeetingLink::Provider> site{};
    Date startedAt = 0;
    std::optional<Date> endedAt{};
    std::vector<std::string> languages{};
    std::vector<MeetingSegment> segments{};
    std::optional<MeetingEvent> event{};
    std::vector<MeetingJot> jots{};
    std::vector<double> marks{};
    std::vector<MeetingPause> pauses{};
    std::vector<MeetingListening> listenings{};
    std::vector<MeetingShadowLine> shadow{};
    std::optional<Date> droppedAt{};
    std::vector<MeetingVoiceName> names{};
    std::optional<MeetingRecording> recording{};
    std::optional<MeetingNotesWriter> notesWriter{};
    std::optional<std::string> topic{};
  };

  // --- Plain fields ---------------------------------------------------------
  // The app the call ran in; the in-person marker for a meeting in the room.
  std::string bundleID;
  std::string appName;
  std::optional<MeetingLink::Provider> site;
  Date startedAt = 0;
  std::optional<Date> endedAt;   // absent while the meeting is in progress
  std::optional<Date> droppedAt;  // when its notes were dropped
  std::vector<std::string> languages;
  std::optional<MeetingEvent> event;
  std::optional<MeetingRecording> recording;
  std::optional<MeetingNotesWriter> notesWriter;
  // Kept in the clean form of MeetingNotes::cleanedTitle by the initialiser.
  std::optional<std::string> topic;
  // A title the user gave the meeting, held unchanged.
  std::optional<std::string> givenTitle;

  // An empty record (no app, started at 0).
  MeetingRecord();
  // Sorts the time lists (stably), applies the voice names through `give` and
  // cleans the topic. `givenTitle` is absent.
  explicit MeetingRecord(Fields fields);

  bool operator==(const MeetingRecord&) const = default;

  // --- The time-ordered lists -------------------------------------------------
  const std::vector<MeetingSegment>& segments() const { return segments_; }  // by start
  const std::vector<MeetingJot>& jots() const { return jots_; }              // by time
  const std::vector<double>& marks() const { return marks_; }                // ascending
  const std::vector<MeetingPause>& pauses() const { return pauses_; }        // by start; all but the last closed
  const std::vector<MeetingListening>& listenings() const { return listenings_; }  // by `from`
  const std::vector<MeetingShadowLine>& shadow() const { return shadow_; }  // by the start of each segment
  // At most one entry per voice, in the order they were last given.
  const std::vector<MeetingVoiceName>& names() const { return names_; }

  // --- "meeting.json" -----------------------------------------------------------
  JsonValue toJson() const;
  // Throws DecodingError when a needed field is missing, a value has the wrong
  // type, the site is unknown, a date is not ISO 8601 or a part does not read.
  static MeetingRecord fromJson(const JsonValue& json);
  // The file's text: pretty-printed, sorted keys, slashes escaped. Throws
  // DecodingError when a time is not a finite number.
  std::string jsonFileText() const;
  // Throws DecodingError for bad JSON or a record that does not read.
  static MeetingRecord fromJsonFileText(std::string_view text);

  // --- Operations while the meeting runs ---------------------------------------
  // None fails; an input they cannot use leaves the record unchanged.

  // Adds a transcript line with its text trimmed; a blank line is dropped.
  void add(MeetingSegment segment);
  // Names a voice (a blank name unnames it). `isYou` marks the user's own
  // voice, which counts only in the room; a sure mark drops the guessed ones.
  void give(int voice, const std::optional<std::string>& name, bool isYou, bool guessed);
  // `give` as the user's choice (not guessed).
  void name(int voice, const std::optional<std::string>& as, bool isYou);
  // Adds a note the user typed, trimmed; a blank one is dropped.
  void jot(std::string_view text, double at);
  // Marks a moment; marking it twice keeps two marks.
  void mark(double at);
  // The line overlaps the `markReach` seconds that end at some mark.
  bool isMarked(const MeetingSegment& segment) const;
  // Opens a pause unless one is open; pauses never overlap.
  void pause(double at);
  bool isPaused() const;
  // Closes the open pause, never before its start.
  void resume(double at);
  // Brings the pause state in line with one kept elsewhere: paused since a
  // date, or not paused. Returns whether the record changed.
  bool followPause(std::optional<Date> since, Date now);
  // From `from` on, `side` is heard in `language`.
  void listen(MeetingSpeaker side, double from, const std::string& in);
  // Keeps a line as first heard; a blank one is dropped.
  void addShadow(MeetingShadowLine line);
  // `side`'s speech from `at` on was heard again in language `to`: its lines
  // from then on give way to `lines`, and are kept as shadow lines in
  // `keptAs` when that is given.
  void switchLanguage(MeetingSpeaker of, double at, const std::string& to, const std::vector<MeetingSegment>& lines,
                      const std::optional<std::string>& keptAs);
  // Stores the lines as the transcript, ordered by start (stably), as given otherwise.
  void replaceSegments(std::vector<MeetingSegment> with);
  // Stores the shadow lines, ordered by the start of their segments (stably).
  void replaceShadow(std::vector<MeetingShadowLine> with);
  // The transcript and the shadow lines moved out, for a pass that rebuilds
  // them without a copy and hands them back through the `replace` calls; the
  // record holds none of them until then.
  std::vector<MeetingSegment> takeSegments() { return std::exchange(segments_, {}); }
  std::vector<MeetingShadowLine> takeShadow() { return std::exchange(shadow_, {}); }

  // The end to show: the end, else for an imported recording its start plus
  // the recording's length; nothing for a meeting still in progress.
  std::optional<Date> shownEnd() const;

  // Seconds from the start to the end, or to `at` while in progress; never negative.
  double duration(Date at) const;
  // No transcript lines (jots, marks and the rest do not count).
  bool isEmpty() const { return segments_.empty(); }

  // --- Voices and labels ---------------------------------------------------------
  // The meeting took place in a room (the in-person marker).
  bool isInPerson() const;
  // In a room where no line of either side carries a person number.
  bool isOneVoiceRoom() const;
  // The one attendee of a one-to-one call; nothing in the room.
  std::optional<std::string> otherName() const;
  // The transcript without the user's lines that echo the other side.
  std::vector<MeetingSegment> spokenSegments() const;
  // The line's voice number: none for the user's lines; 0 for the other side
  // taken as a whole; N for Person N.
  std::optional<int> voice(const MeetingSegment& of) const;
  // The other side's voices in the spoken lines, each once, in order of first occurrence.
  std::vector<int> voices() const;
  // The highest person number of any line; 0 when none carries one.
  int lastPerson() const;
  std::optional<MeetingVoiceName> givenName(int of) const;
  // "You" for the user's marked voice, else the given name; nothing when unnamed.
  std::optional<std::string> givenLabel(int of) const;
  // "Person N".
  static std::string personLabel(long long number);
  // "Someone" in the room; else "You", or the one-to-one name or "Them".
  std::string unnamedLabel(MeetingSpeaker speaker) const;
  // The label of a line's voice, ignoring given names.
  std::string voiceLabel(const MeetingSegment& segment) const;
  // The label shown for a transcript line.
  std::string label(const MeetingSegment& segment) const;
  // The label shown for a whole side.
  std::string label(MeetingSpeaker speaker) const;
  // `label` of each line, in order; the record is looked at once for all of them.
  std::vector<std::string> labels(const std::vector<MeetingSegment>& segments) const;
  // A stored label in the user's language ("You", "Them", "Someone", "Person N");
  // any other text unchanged.
  static std::string shownLabel(std::string_view label);
  // The name of the call's service, else the app's name.
  std::string callName() const;
  // Sets the voice names from the list, in order, by the rules of `give`.
  void replaceNames(const std::vector<MeetingVoiceName>& with);

 private:
  friend struct MeetingRecordJson;  // the field table of "meeting.json" (MeetingRecord.cpp)

  // Sorts the time lists (stably), applies the voice names again through
  // `give` and cleans the topic: what the initialiser does to its fields.
  void settle();

  std::vector<MeetingSegment> segments_;
  std::vector<MeetingJot> jots_;
  std::vector<double> marks_;
  std::vector<MeetingPause> pauses_;
  std::vector<MeetingListening> listenings_;
  std::vector<MeetingShadowLine> shadow_;
  std::vector<MeetingVoiceName> names_;
};

}  // namespace vantrel
