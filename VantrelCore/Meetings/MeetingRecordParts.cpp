#include "VantrelCore/Meetings/MeetingRecordParts.hpp"

#include <cmath>

#include "VantrelCore/Meetings/RecordingImport.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

MeetingSpeaker readSpeaker(const JsonValue& object, std::string_view key) {
  const std::string raw = Json::string(object, key);
  const auto speaker = meetingSpeakerFrom(raw);
  if (!speaker) throw DecodingError("Cannot initialize MeetingSpeaker from invalid String value " + raw);
  return *speaker;
}

std::optional<std::string> trimmedOrNothing(std::string_view text) {
  std::string trimmed = Text::trimWhitespaceAndNewlines(text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

std::string_view rawValue(MeetingSpeaker speaker) { return speaker == MeetingSpeaker::me ? "me" : "them"; }

std::optional<MeetingSpeaker> meetingSpeakerFrom(std::string_view raw) {
  if (raw == "me") return MeetingSpeaker::me;
  if (raw == "them") return MeetingSpeaker::them;
  return std::nullopt;
}

std::string_view plainLabel(MeetingSpeaker speaker) { return speaker == MeetingSpeaker::me ? "You" : "Them"; }

// --- MeetingSegment ---------------------------------------------------------

MeetingSegment::MeetingSegment(MeetingSpeaker speaker, double start, double end, std::string text,
                               std::optional<int> person)
    : speaker(speaker), start(start), end(start <= end ? end : start), text(std::move(text)), person(person) {}

JsonValue MeetingSegment::toJson() const {
  JsonValue json = JsonValue::object();
  json["speaker"] = std::string(rawValue(speaker));
  json["start"] = start;
  json["end"] = end;
  json["text"] = text;
  Json::putOpt(json, "person", person);
  return json;
}

MeetingSegment MeetingSegment::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "segment");
  MeetingSegment segment;
  segment.speaker = readSpeaker(object, "speaker");
  segment.start = Json::number(object, "start");
  segment.end = Json::number(object, "end");
  segment.text = Json::string(object, "text");
  segment.person = Json::optInt32(object, "person");
  return segment;
}

// --- MeetingJot -------------------------------------------------------------

JsonValue MeetingJot::toJson() const {
  JsonValue json = JsonValue::object();
  json["at"] = at;
  json["text"] = text;
  return json;
}

MeetingJot MeetingJot::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "jot");
  return MeetingJot{Json::number(object, "at"), Json::string(object, "text")};
}

// --- MeetingPause -----------------------------------------------------------

MeetingPause::MeetingPause(double start, std::optional<double> end) : start(start) {
  if (end) this->end = start <= *end ? *end : start;
}

JsonValue MeetingPause::toJson() const {
  JsonValue json = JsonValue::object();
  json["start"] = start;
  Json::putOpt(json, "end", end);
  return json;
}

MeetingPause MeetingPause::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "pause");
  MeetingPause pause;
  pause.start = Json::number(object, "start");
  pause.end = Json::optNumber(object, "end");
  return pause;
}

// --- MeetingListening -------------------------------------------------------

JsonValue MeetingListening::toJson() const {
  JsonValue json = JsonValue::object();
  json["speaker"] = std::string(rawValue(speaker));
  json["from"] = from;
  json["language"] = language;
  return json;
}

MeetingListening MeetingListening::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "listening");
  MeetingListening listening;
  listening.speaker = readSpeaker(object, "speaker");
  listening.from = Json::number(object, "from");
  listening.language = Json::string(object, "language");
  return listening;
}

// --- MeetingShadowLine ------------------------------------------------------

JsonValue MeetingShadowLine::toJson() const {
  JsonValue json = JsonValue::object();
  json["segment"] = segment.toJson();
  json["language"] = language;
  return json;
}

MeetingShadowLine MeetingShadowLine::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "shadow line");
  MeetingShadowLine line;
  line.segment = MeetingSegment::fromJson(Json::required(object, "segment"));
  line.language = Json::string(object, "language");
  return line;
}

// --- MeetingVoiceName -------------------------------------------------------

MeetingVoiceName::MeetingVoiceName(int voice, std::string name, bool isYou, bool guessed)
    : voice(voice), name(isYou ? std::string() : std::move(name)), isYou(isYou), guessed(isYou && guessed) {}

JsonValue MeetingVoiceName::toJson() const {
  JsonValue json = JsonValue::object();
  json["voice"] = voice;
  json["name"] = name;
  json["isYou"] = isYou;
  if (guessed) json["guessed"] = true;
  return json;
}

MeetingVoiceName MeetingVoiceName::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "voice name");
  MeetingVoiceName voiceName;
  voiceName.voice = Json::int32(object, "voice");
  voiceName.name = Json::string(object, "name");
  voiceName.isYou = Json::boolean(object, "isYou");
  voiceName.guessed = Json::optBool(object, "guessed").value_or(false);
  return voiceName;
}

// --- MeetingEvent -----------------------------------------------------------

std::optional<std::string> MeetingEvent::name() const { return trimmedOrNothing(title); }

std::optional<std::string> MeetingEvent::oneToOne() const {
  if (attendees.size() != 1) return std::nullopt;
  return trimmedOrNothing(attendees.front());
}

JsonValue MeetingEvent::toJson() const {
  JsonValue json = JsonValue::object();
  json["title"] = title;
  json["start"] = DateCoding::toIso8601(start);
  json["attendees"] = attendees;
  return json;
}

MeetingEvent MeetingEvent::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "event");
  MeetingEvent event;
  event.title = Json::string(object, "title");
  event.start = DateCoding::iso(object, "start");
  event.attendees = Json::array<std::string>(object, "attendees",
                                             [](const JsonValue& e) { return Json::asString(e, "attendees"); });
  return event;
}

// --- MeetingRecording -------------------------------------------------------

MeetingRecording::MeetingRecording(std::string fileName, double seconds)
    : fileName(std::move(fileName)), seconds(seconds >= 0 ? seconds : 0) {}

std::string MeetingRecording::title() const { return RecordingImport::title(fileName); }

JsonValue MeetingRecording::toJson() const {
  JsonValue json = JsonValue::object();
  json["fileName"] = fileName;
  json["seconds"] = seconds;
  return json;
}

MeetingRecording MeetingRecording::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "recording");
  MeetingRecording recording;
  recording.fileName = Json::string(object, "fileName");
  recording.seconds = Json::number(object, "seconds");
  return recording;
}

}  // namespace vantrel
