/*
 * Builds the record of who wrote a meeting's notes and converts it to and from JSON. The named
 * factories go through one memberwise constructor, each fixing the fields that its case implies.
 * Storage goes through a single field table used for both encoding and decoding, and that table
 * relies on the pairs of functions that turn enum values into stored words and back.
 */
#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"

#include <algorithm>

#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

// Inside the initialiser list the arguments name the parameters, not the members of the same name.
// A count of -1 becomes 0; the other fields are taken as given, with no check that they agree with
// each other.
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

// The waiting flag and the reason are stored independently, so the caller must pass a pair that
// makes sense together.
MeetingNotesWriter MeetingNotesWriter::mac(Date at, bool waitsForOnline, std::optional<MacWhy> why) {
  return MeetingNotesWriter(Place::mac, std::string(macModel), at, waitsForOnline, 0, std::nullopt, std::nullopt, why,
                            false, std::nullopt);
}

// An absent model stays absent here, unlike with the user's own key, where a default is filled in.
MeetingNotesWriter MeetingNotesWriter::online(std::optional<std::string> model, Date at) {
  return MeetingNotesWriter(Place::online, std::move(model), at, false, 0, std::nullopt, std::nullopt, std::nullopt,
                            false, std::nullopt);
}

// The place is the same as for the online service, so only the own-key flag tells the two apart.
// The default replaces an absent model only; an empty string is kept.
MeetingNotesWriter MeetingNotesWriter::byOwnKey(std::optional<std::string> model, Date at) {
  return MeetingNotesWriter(Place::online, model ? std::move(model) : std::string(ownKeyDefaultModel), at, false, 0,
                            std::nullopt, std::nullopt, std::nullopt, true, std::nullopt);
}

// The place is the Mac although nothing was written; the stored reason is what marks the notes as
// missing. The waiting flag is always set, and an absent earliest time is stored as no limit.
MeetingNotesWriter MeetingNotesWriter::noNotes(NoNotesYet reason, Date at, std::optional<Date> notBefore) {
  return MeetingNotesWriter(Place::mac, std::nullopt, at, true, 0, reason, notBefore, std::nullopt, false,
                            std::nullopt);
}

// Folds six route reasons into three and never gives `serviceDown`, which a caller has to set
// itself. With no default case, the compiler can warn when a route reason is added but not
// handled.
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

// These words are what saved records hold, so changing one makes records already on disk
// unreadable or loses their value. A third place would come out as "online" until it is handled
// here.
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

// Compares with the words from `rawValue`, so both directions stay in step; case counts, and "Mac"
// gives nothing. A new enum value must also join this list to be read back.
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

// An unknown word gives nothing, not `other`, so the decoded record has no reason at all.
std::optional<MeetingNotesWriter::MacWhy> MeetingNotesWriter::macWhyFrom(std::string_view raw) {
  for (MacWhy w : {MacWhy::setting, MacWhy::serviceDown, MacWhy::offline, MacWhy::other})
    if (rawValue(w) == raw) return w;
  return std::nullopt;
}

namespace {

using W = MeetingNotesWriter;

// The reasons and the own-key flag were widened over time: a value this build
// does not know reads as absent (false) rather than costing the whole record.
constexpr auto writerFields = Json::fields(
    Json::required("place", &W::place, Json::rawValues<W::Place>("Place", rawValue, W::placeFrom)),
    Json::optional("model", &W::model),
    Json::required("writtenAt", &W::writtenAt, Json::iso8601),
    Json::defaulted("waitsForOnline", &W::waitsForOnline),
    Json::defaulted("onlineTries", &W::onlineTries),
    Json::optional("noNotesYet", &W::noNotesYet,
                   Json::lenient(Json::rawValues<W::NoNotesYet>("NoNotesYet", rawValue, W::noNotesYetFrom))),
    Json::optional("notBefore", &W::notBefore, Json::iso8601),
    Json::optional("why", &W::why, Json::lenient(Json::rawValues<W::MacWhy>("MacWhy", rawValue, W::macWhyFrom))),
    Json::omitDefault("ownKey", &W::ownKey, Json::lenient()),
    Json::optional("ownKeyProblem", &W::ownKeyProblem,
                   Json::lenient(Json::rawValues<OwnKeyNotes::Problem>("OwnKeyNotes.Problem", rawValue,
                                                                       OwnKeyNotes::problemFrom))));

}  // namespace

JsonValue MeetingNotesWriter::toJson() const { return Json::encode(*this, writerFields); }

// Decoding fills the members through the table's member pointers and not the memberwise
// constructor, so the lower limit is applied again: a stored -3 is read as 0.
MeetingNotesWriter MeetingNotesWriter::fromJson(const JsonValue& json) {
  MeetingNotesWriter writer = Json::decode(json, writerFields);
  writer.onlineTries = std::max(writer.onlineTries, 0);
  return writer;
}

}  // namespace vantrel
