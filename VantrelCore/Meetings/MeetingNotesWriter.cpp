#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"

#include <algorithm>

namespace vantrel {

MeetingNotesWriter::MeetingNotesWriter(Place place, std::optional<std::string> model, Date writtenAt,
                                       bool waitsForOnline, int onlineTries, std::optional<NoNotesYet> noNotesYet,
                                       std::optional<Date> notBefore, std::optional<MacWhy> why, bool ownKey,
                                       std::optional<OwnKeyNotes::Problem> ownKeyProblem)
    : place(place),
      model(std::move(model)),
      writtenAt(writtenAt),
      waitsForOnline(waitsForOnline),
      onlineTries(std::max(onlineTries, 0)),
      noNotesYet(noNotesYet),
      notBefore(notBefore),
      why(why),
      ownKey(ownKey),
      ownKeyProblem(ownKeyProblem) {}

MeetingNotesWriter MeetingNotesWriter::mac(Date at, bool waitsForOnline, std::optional<MacWhy> why) {
  return MeetingNotesWriter(Place::mac, std::string(macModel), at, waitsForOnline, 0, std::nullopt, std::nullopt, why,
                            false, std::nullopt);
}

MeetingNotesWriter MeetingNotesWriter::online(std::optional<std::string> model, Date at) {
  return MeetingNotesWriter(Place::online, std::move(model), at, false, 0, std::nullopt, std::nullopt, std::nullopt,
                            false, std::nullopt);
}

MeetingNotesWriter MeetingNotesWriter::byOwnKey(std::optional<std::string> model, Date at) {
  return MeetingNotesWriter(Place::online, model ? std::move(model) : std::string(ownKeyDefaultModel), at, false, 0,
                            std::nullopt, std::nullopt, std::nullopt, true, std::nullopt);
}

MeetingNotesWriter MeetingNotesWriter::noNotes(NoNotesYet reason, Date at, std::optional<Date> notBefore) {
  return MeetingNotesWriter(Place::mac, std::nullopt, at, true, 0, reason, notBefore, std::nullopt, false,
                            std::nullopt);
}

MeetingNotesWriter::MacWhy MeetingNotesWriter::macWhy(CloudNotesRoute::Reason reason) {
  switch (reason) {
    case CloudNotesRoute::Reason::settingOff:
      return MacWhy::setting;
    case CloudNotesRoute::Reason::offline:
      return MacWhy::offline;
    case CloudNotesRoute::Reason::hiddenSwitchOff:
    case CloudNotesRoute::Reason::noServer:
    case CloudNotesRoute::Reason::tooShort:
    case CloudNotesRoute::Reason::tooLong:
      break;
  }
  return MacWhy::other;
}

std::string_view rawValue(MeetingNotesWriter::Place place) {
  return place == MeetingNotesWriter::Place::mac ? "mac" : "online";
}

std::string_view rawValue(MeetingNotesWriter::NoNotesYet reason) {
  return reason == MeetingNotesWriter::NoNotesYet::offline ? "offline" : "failed";
}

std::string_view rawValue(MeetingNotesWriter::MacWhy why) {
  switch (why) {
    case MeetingNotesWriter::MacWhy::setting:
      return "setting";
    case MeetingNotesWriter::MacWhy::serviceDown:
      return "serviceDown";
    case MeetingNotesWriter::MacWhy::offline:
      return "offline";
    case MeetingNotesWriter::MacWhy::other:
      break;
  }
  return "other";
}

std::optional<MeetingNotesWriter::Place> MeetingNotesWriter::placeFrom(std::string_view raw) {
  for (Place p : {Place::mac, Place::online})
    if (rawValue(p) == raw) return p;
  return std::nullopt;
}

std::optional<MeetingNotesWriter::NoNotesYet> MeetingNotesWriter::noNotesYetFrom(std::string_view raw) {
  for (NoNotesYet n : {NoNotesYet::offline, NoNotesYet::failed})
    if (rawValue(n) == raw) return n;
  return std::nullopt;
}

std::optional<MeetingNotesWriter::MacWhy> MeetingNotesWriter::macWhyFrom(std::string_view raw) {
  for (MacWhy w : {MacWhy::setting, MacWhy::serviceDown, MacWhy::offline, MacWhy::other})
    if (rawValue(w) == raw) return w;
  return std::nullopt;
}

JsonValue MeetingNotesWriter::toJson() const {
  JsonValue json = JsonValue::object();
  json["place"] = std::string(rawValue(place));
  Json::putOpt(json, "model", model);
  json["writtenAt"] = DateCoding::toIso8601(writtenAt);
  json["waitsForOnline"] = waitsForOnline;
  json["onlineTries"] = onlineTries;
  if (noNotesYet) json["noNotesYet"] = std::string(rawValue(*noNotesYet));
  if (notBefore) json["notBefore"] = DateCoding::toIso8601(*notBefore);
  if (why) json["why"] = std::string(rawValue(*why));
  if (ownKey) json["ownKey"] = true;
  if (ownKeyProblem) json["ownKeyProblem"] = std::string(rawValue(*ownKeyProblem));
  return json;
}

namespace {

// A string naming a case, else nothing: these fields were widened over time,
// so a value this build does not know must not cost the whole record.
template <class T, class From>
std::optional<T> lenientCase(const JsonValue& object, std::string_view key, From from) {
  const JsonValue* value = Json::member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return from(value->get_ref<const std::string&>());
}

}  // namespace

MeetingNotesWriter MeetingNotesWriter::fromJson(const JsonValue& json) {
  const JsonValue& object = Json::requireObject(json, "notes writer");
  MeetingNotesWriter writer;
  const std::string place = Json::string(object, "place");
  const auto parsedPlace = placeFrom(place);
  if (!parsedPlace) throw DecodingError("Cannot initialize Place from invalid String value " + place);
  writer.place = *parsedPlace;
  writer.model = Json::optString(object, "model");
  writer.writtenAt = DateCoding::iso(object, "writtenAt");
  writer.waitsForOnline = Json::optBool(object, "waitsForOnline").value_or(false);
  writer.onlineTries = std::max(Json::optInt32(object, "onlineTries").value_or(0), 0);
  writer.noNotesYet = lenientCase<NoNotesYet>(object, "noNotesYet", noNotesYetFrom);
  writer.notBefore = DateCoding::optIso(object, "notBefore");
  writer.why = lenientCase<MacWhy>(object, "why", macWhyFrom);
  const JsonValue* ownKey = Json::member(object, "ownKey");
  writer.ownKey = ownKey && ownKey->is_boolean() && ownKey->get<bool>();
  writer.ownKeyProblem = lenientCase<OwnKeyNotes::Problem>(object, "ownKeyProblem", OwnKeyNotes::problemFrom);
  return writer;
}

}  // namespace vantrel
