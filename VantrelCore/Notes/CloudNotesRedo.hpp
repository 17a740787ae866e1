#pragma once
// Later online tries for meetings whose online notes did not come: which are
// due now, when to look again, what to do with one meeting, how a meeting
// left without notes starts waiting, and how a failed try changes its wait.
// The state lives in each meeting's notes writer record, which the host app
// stores; this only computes new values. Stored try counts are read
// defensively: a negative count is 0 and a count past the table's end has
// spent its tries.
//
// Pure functions; "now" is always a parameter.
#include <array>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Notes/Records/CloudNotes.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::CloudNotesRedo {

// At most this many meetings are returned for one pass of tries.
inline constexpr std::size_t perReturn = 3;
// Tries for a meeting whose notes were already written on the Mac.
inline constexpr int maxTries = 1;
// The wait after a failed try, by the writer's try count; its length is also
// the number of tries for a meeting without notes.
inline constexpr std::array<double, 3> retryWaits{3600, 21600, 86400};
// How soon to look again at a meeting whose wait is already over.
inline constexpr double lookAgainAfter = 3600;

// One meeting: its folder and its record, returned as passed.
struct Meeting {
  std::filesystem::path folder;
  MeetingRecord record;
  bool operator==(const Meeting&) const = default;
};

// What to do with one meeting now.
enum class Step {
  send,   // send the online request now
  leave,  // this meeting cannot go online (too little said, too long)
  stop,   // nothing can go online now (switched off, no server, offline)
};

// Why a meeting was left without notes.
struct Missed {
  // The route kept the notes on the Mac, and the Mac could not write them.
  struct Mac {
    CloudNotesRoute::Reason reason = CloudNotesRoute::Reason::offline;
    bool operator==(const Mac&) const = default;
  };
  // The online try failed.
  struct Failed {
    bool operator==(const Failed&) const = default;
  };
  std::variant<Mac, Failed> value;
  bool operator==(const Missed&) const = default;
};

// 1 for a writer with notes, else the length of `retryWaits`.
int maxTriesFor(const MeetingNotesWriter& writer);
// Waits for online, has tries left and no `notBefore` after now.
bool isDue(const MeetingNotesWriter& writer, Date now);
// The ended meetings whose writer is due, latest start first (stable), at most `perReturn`.
std::vector<Meeting> waiting(const std::vector<Meeting>& meetings, Date now);
// The earliest `notBefore` still ahead (or now + `lookAgainAfter` for one
// passed) of the ended meetings that wait with tries left; nothing when none.
std::optional<Date> nextLook(const std::vector<Meeting>& meetings, Date now);
// The Mac was offline and is online now.
bool shouldStart(bool wasOnline, bool isOnline);
// `send` for online; `leave` for too short or too long; `stop` otherwise.
Step step(const CloudNotesRoute& route, const std::optional<MeetingNotesWriter>& writer);
// The writer of a meeting left without notes that is to be tried online;
// nothing for a meeting kept on the Mac for any reason but being offline.
std::optional<MeetingNotesWriter> withoutNotes(const Missed& missed, Date now);
// After a failed try: one that never left the Mac is given back; otherwise
// the next wait, or the tries are over.
MeetingNotesWriter afterFailedTry(const MeetingNotesWriter& writer, bool neverLeft, Date now);
// No longer waiting: no wait, no reason; the try count kept.
MeetingNotesWriter stopped(const MeetingNotesWriter& writer);

}  // namespace vantrel::CloudNotesRedo
