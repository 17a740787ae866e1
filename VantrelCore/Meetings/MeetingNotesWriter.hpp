#pragma once
// How and where a meeting's notes were written, or why it has none yet and
// when the online notes service is to be tried for it. Kept in the meeting
// record and saved with it in "meeting.json".
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Notes/Records/CloudNotes.hpp"
#include "VantrelCore/Notes/Records/OwnKeyNotes.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct MeetingNotesWriter {
  // Where the notes were written. Stored as "mac" and "online".
  enum class Place {
    mac,     // by the on-device model, or not written yet
    online,  // by the online notes service, or with the user's own key
  };
  // Why a meeting has no notes yet. Stored as "offline" and "failed".
  enum class NoNotesYet {
    offline,  // to be written online once the Mac is back online
    failed,   // the online notes service did not answer; to be tried again
  };
  // Why notes were written on the Mac. Stored as the case name.
  enum class MacWhy { setting, serviceDown, offline, other };

  // The model label of notes written on the Mac.
  static constexpr const char* macModel = "apple-on-device";
  // The model used with the user's own key when the caller names none.
  static constexpr const char* ownKeyDefaultModel = "claude-sonnet-5-5";

  Place place = Place::mac;
  std::optional<std::string> model;
  Date writtenAt = 0;
  bool waitsForOnline = false;
  int onlineTries = 0;
  std::optional<NoNotesYet> noNotesYet;
  std::optional<Date> notBefore;
  std::optional<MacWhy> why;
  bool ownKey = false;
  std::optional<OwnKeyNotes::Problem> ownKeyProblem;

  MeetingNotesWriter() = default;
  // Memberwise; a negative number of tries is stored as 0.
  MeetingNotesWriter(Place place, std::optional<std::string> model, Date writtenAt, bool waitsForOnline,
                     int onlineTries, std::optional<NoNotesYet> noNotesYet, std::optional<Date> notBefore,
                     std::optional<MacWhy> why, bool ownKey, std::optional<OwnKeyNotes::Problem> ownKeyProblem);

  // Notes written on the Mac; with `waitsForOnline` they were written offline
  // and the online notes service is to improve them later.
  static MeetingNotesWriter mac(Date at, bool waitsForOnline, std::optional<MacWhy> why);
  // Notes written by the online notes service, with the model it reported.
  static MeetingNotesWriter online(std::optional<std::string> model, Date at);
  // Notes written with the user's own key (the default model when none is given).
  static MeetingNotesWriter byOwnKey(std::optional<std::string> model, Date at);
  // No notes yet: the meeting waits for an online try, not before `notBefore`.
  static MeetingNotesWriter noNotes(NoNotesYet reason, Date at, std::optional<Date> notBefore);

  // The writer's reason from the notes route's reason for keeping notes on the Mac.
  static MacWhy macWhy(CloudNotesRoute::Reason reason);

  static std::optional<Place> placeFrom(std::string_view raw);
  static std::optional<NoNotesYet> noNotesYetFrom(std::string_view raw);
  static std::optional<MacWhy> macWhyFrom(std::string_view raw);

  bool operator==(const MeetingNotesWriter&) const = default;

  JsonValue toJson() const;
  // Lenient where older files may hold other values (unknown reasons read as
  // absent, a negative number of tries as 0); throws DecodingError otherwise.
  static MeetingNotesWriter fromJson(const JsonValue& json);
};

std::string_view rawValue(MeetingNotesWriter::Place place);
std::string_view rawValue(MeetingNotesWriter::NoNotesYet reason);
std::string_view rawValue(MeetingNotesWriter::MacWhy why);

}  // namespace vantrel
