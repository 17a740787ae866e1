/*
 * Makes the parts of a meeting record consistent when they are constructed and converts them to
 * and from JSON. Each type has one field table that serves both directions, so what is written and
 * what is read cannot drift apart. Decoding fills the members through that table, so the
 * corrections made by the constructors with arguments do not apply to values from a file.
 */
#include "VantrelCore/Meetings/MeetingRecordParts.hpp"

#include <cmath>

#include "VantrelCore/Meetings/RecordingImport.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// Blank text becomes nothing, so callers need no separate test for an empty string.
std::optional<std::string> trimmedOrNothing(std::string_view text) {
  std::string trimmed = Text::trimWhitespaceAndNewlines(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

std::string_view rawValue(MeetingSpeaker speaker) { return speaker == MeetingSpeaker::me ? "me" : "them"; }

// The comparison is case-sensitive, so "Me" gives nothing. The strings must match those of
// `rawValue`, or saved records would no longer read.
std::optional<MeetingSpeaker> meetingSpeakerFrom(std::string_view raw) {
  if (raw == "me") return MeetingSpeaker::me;
  if (raw == "them") return MeetingSpeaker::them;
  return std::nullopt;
}

std::string_view plainLabel(MeetingSpeaker speaker) { return speaker == MeetingSpeaker::me ? "You" : "Them"; }

// The comparison is written so that an end that is not a number fails it and falls back to the
// start; a line from 5 to 3 is stored as 5 to 5. Inside the initialisers `start` and `end` mean
// the parameters, so the result does not hang on member order.
MeetingSegment::MeetingSegment(MeetingSpeaker speaker, double start, double end, std::string text,
                               std::optional<int> person)
    : speaker(speaker), start(start), end(start <= end ? end : start), text(std::move(text)), person(person) {}

MeetingPause::MeetingPause(double start, std::optional<double> end) : start(start) {
  // `this->` is needed because the parameter hides the member. An absent end is left absent, which
  // keeps the pause open; a pause from 10 to 4 becomes 10 to 10.
  if (end) this->end = start <= *end ? *end : start;
}

// A name passed along with `isYou` is discarded, and `guessed` is dropped for any other voice.
MeetingVoiceName::MeetingVoiceName(int voice, std::string name, bool isYou, bool guessed)
    : voice(voice), name(isYou ? std::string() : std::move(name)), isYou(isYou), guessed(isYou && guessed) {}

std::optional<std::string> MeetingEvent::name() const { return trimmedOrNothing(title); }

// Entries are counted before trimming, so one name beside a blank entry is not one-to-one, and a
// single blank entry gives nothing.
std::optional<std::string> MeetingEvent::oneToOne() const {
  if (attendees.size() != 1) return std::nullopt;
  return trimmedOrNothing(attendees.front());
}

// Written as `>= 0` so that a length that is not a number also becomes 0.
MeetingRecording::MeetingRecording(std::string fileName, double seconds)
    : fileName(std::move(fileName)), seconds(seconds >= 0 ? seconds : 0) {}

// Worked out on each call and not stored, so it follows a changed `fileName`.
std::string MeetingRecording::title() const { return RecordingImport::title(fileName); }

// --- JSON ---------------------------------------------------------------------

namespace {

// Shared by transcript lines and language switches, so both store a side in the same form.
constexpr auto speaker = Json::rawValues<MeetingSpeaker>("MeetingSpeaker", rawValue, meetingSpeakerFrom);

constexpr auto segmentFields = Json::fields(
    Json::required("speaker", &MeetingSegment::speaker, speaker), Json::required("start", &MeetingSegment::start),
    Json::required("end", &MeetingSegment::end), Json::required("text", &MeetingSegment::text),
    Json::optional("person", &MeetingSegment::person));

constexpr auto jotFields =
    Json::fields(Json::required("at", &MeetingJot::at), Json::required("text", &MeetingJot::text));

// `end` is optional because a record saved during a pause has none; it reads back as still open.
constexpr auto pauseFields =
    Json::fields(Json::required("start", &MeetingPause::start), Json::optional("end", &MeetingPause::end));

constexpr auto listeningFields = Json::fields(Json::required("speaker", &MeetingListening::speaker, speaker),
                                              Json::required("from", &MeetingListening::from),
                                              Json::required("language", &MeetingListening::language));

// The whole line is nested under "segment", with its own language beside it.
constexpr auto shadowFields = Json::fields(Json::required("segment", &MeetingShadowLine::segment),
                                           Json::required("language", &MeetingShadowLine::language));

// "guessed" only appears when true.
constexpr auto voiceNameFields = Json::fields(
    Json::required("voice", &MeetingVoiceName::voice), Json::required("name", &MeetingVoiceName::name),
    Json::required("isYou", &MeetingVoiceName::isYou), Json::omitDefault("guessed", &MeetingVoiceName::guessed));

// `start` is a date and so goes through ISO 8601, unlike the plain seconds in the other tables.
// `attendees` must be present even when empty.
constexpr auto eventFields = Json::fields(Json::required("title", &MeetingEvent::title),
                                          Json::required("start", &MeetingEvent::start, Json::iso8601),
                                          Json::required("attendees", &MeetingEvent::attendees));

constexpr auto recordingFields = Json::fields(Json::required("fileName", &MeetingRecording::fileName),
                                              Json::required("seconds", &MeetingRecording::seconds));

}  // namespace

// A new field needs a line in its table to be saved at all; made required, it would stop files
// written without it from reading.
JsonValue MeetingSegment::toJson() const { return Json::encode(*this, segmentFields); }
MeetingSegment MeetingSegment::fromJson(const JsonValue& json) { return Json::decode(json, segmentFields); }

JsonValue MeetingJot::toJson() const { return Json::encode(*this, jotFields); }
MeetingJot MeetingJot::fromJson(const JsonValue& json) { return Json::decode(json, jotFields); }

JsonValue MeetingPause::toJson() const { return Json::encode(*this, pauseFields); }
MeetingPause MeetingPause::fromJson(const JsonValue& json) { return Json::decode(json, pauseFields); }

JsonValue MeetingListening::toJson() const { return Json::encode(*this, listeningFields); }
MeetingListening MeetingListening::fromJson(const JsonValue& json) { return Json::decode(json, listeningFields); }

JsonValue MeetingShadowLine::toJson() const { return Json::encode(*this, shadowFields); }
MeetingShadowLine MeetingShadowLine::fromJson(const JsonValue& json) { return Json::decode(json, shadowFields); }

JsonValue MeetingVoiceName::toJson() const { return Json::encode(*this, voiceNameFields); }
// The name is not blanked for the user's voice here; `MeetingRecord::settle` passes each entry
// through `give`, which builds it again with the constructor.
MeetingVoiceName MeetingVoiceName::fromJson(const JsonValue& json) { return Json::decode(json, voiceNameFields); }

JsonValue MeetingEvent::toJson() const { return Json::encode(*this, eventFields); }
MeetingEvent MeetingEvent::fromJson(const JsonValue& json) { return Json::decode(json, eventFields); }

JsonValue MeetingRecording::toJson() const { return Json::encode(*this, recordingFields); }
MeetingRecording MeetingRecording::fromJson(const JsonValue& json) { return Json::decode(json, recordingFields); }

}  // namespace vantrel
