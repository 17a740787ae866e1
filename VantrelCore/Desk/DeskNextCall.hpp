#pragma once
// The next-call snapshot ("desk-next-call.json"): the coming calendar events,
// each with its join button's text when it has a meeting link, and the latest
// call of today whose notes are ready; with what the widget shows at an
// instant, the instants at which that picture changes, the two links and
// their readers, and the widget's texts. Pure: "now" is always an argument.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct DeskNextCall {
  struct Event {
    std::string id{};                   // the host app's calendar event id
    std::string title{};
    Date start = 0;
    Date end = 0;
    std::optional<std::string> join{};  // the join button's text; absent without a meeting link

    bool operator==(const Event&) const = default;
    // "vantrel://join?event=" and the id; absent when `join` is.
    std::optional<std::string> joinURL() const;

    JsonValue toJson() const;
    static Event fromJson(const JsonValue& json);
  };

  struct Notes {
    std::string call;    // the call's title
    std::string folder;  // its meeting folder's name
    Date at = 0;         // when the call started

    bool operator==(const Notes&) const = default;
    // "vantrel://call-notes?call=" and the folder's name.
    std::optional<std::string> openURL() const;

    JsonValue toJson() const;
    static Notes fromJson(const JsonValue& json);
  };

  // A finished call as the host app passes it in.
  struct Call {
    std::string folder;
    MeetingRecord record;
  };

  // What the widget shows at one instant (below).
  using Moment = struct DeskNextCallMoment;

  static constexpr std::string_view snapshotName = "desk-next-call.json";
  static constexpr std::string_view widgetKind = "com.vantrel.next-call";
  static constexpr std::string_view joinHost = "join";
  static constexpr std::string_view notesHost = "call-notes";

  std::vector<Event> events{};  // earliest start first
  std::optional<Notes> notes{};
  std::optional<DeskSurface> surface{};

  bool operator==(const DeskNextCall&) const = default;

  // No events, no notes, no surface.
  static DeskNextCall empty();

  // The events that end after `now`, by start (equal starts in the given
  // order), at most `limit`. Throws std::invalid_argument for a negative limit.
  static std::vector<Event> upcoming(const std::vector<Event>& events, Date now, long long limit);
  // Of the calls started on the day of `now` that have a notes writer and no
  // reason for no notes yet, the latest started (the first of equal starts).
  static std::optional<Notes> notesReady(const std::vector<Call>& calls, Date now, const Calendar& calendar);

  // The first event by start that ends after `at`, and the one after it.
  Moment moment(Date at) const;
  // The instants after `after`, in increasing order and each once, at which
  // `moment` or the texts under it can change: every start and end; the
  // minute marks in the hour before each start; each local midnight up to the
  // last start; and, while an event is the one shown, every minute mark on
  // its start's own day before it, where its countdown text changes. NaN
  // times are passed over.
  std::vector<Date> changes(Date after, const Calendar& calendar) const;

  // The event id of a join link; absent for any other link or an empty id.
  static std::optional<std::string> eventID(std::string_view url);
  // The meeting folder of a call-notes link, when it is one plain name
  // (DeskShelf::isPlainComponent).
  static std::optional<std::string> callFolder(std::string_view url);

  JsonValue toJson() const;
  static DeskNextCall fromJson(const JsonValue& json);
};

// What the next-call widget shows at one instant.
struct DeskNextCallMoment {
  struct Now {  // an event is under way
    DeskNextCall::Event event;
    std::optional<DeskNextCall::Event> then;
    bool operator==(const Now&) const = default;
  };
  struct Next {  // the next event has not started
    DeskNextCall::Event event;
    std::optional<DeskNextCall::Event> then;
    bool operator==(const Next&) const = default;
  };
  struct Clear {  // no event is left
    bool operator==(const Clear&) const = default;
  };
  std::variant<Now, Next, Clear> value;
  bool operator==(const DeskNextCallMoment&) const = default;
};

// The next-call widget's texts, looked up in the current language with the
// English text as the key.
namespace DeskCallWords {
const std::string& name();        // "Next call"
const std::string& blurb();       // "Your next call, how long until it starts, and a button to join it."
const std::string& next();        // "Next call"
const std::string& now();         // "Now"
const std::string& then();        // "Then"
const std::string& clearTitle();  // "Nothing else today"
const std::string& clearLine();   // "Your calendar is clear."
const std::string& notesReady();  // "Notes ready"
const std::string& join();        // "Join"
const std::string& tomorrow();    // "Tomorrow"
// "ends %@" with the end time as the view formats it.
std::string ends(std::string_view time);
// The countdown for the seconds left until a start, in whole minutes rounded
// up (at least 1): "in %lld min" below an hour, else "in %lld h" or
// "in %lld h %lld min". NaN counts as 0 s; huge values saturate.
std::string startsIn(double seconds);
}  // namespace DeskCallWords

}  // namespace vantrel
