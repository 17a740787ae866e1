/*
 * Works out from stored writer records which ended meetings get another online try for their
 * notes, when to look again, and how a record changes when a try fails. A meeting counts only
 * while its writer waits for online and has tries left. One left without notes enters through
 * withoutNotes, moves along the wait table in afterFailedTry and leaves through stopped. Results
 * are new values, so the caller has to store them.
 */
#include "VantrelCore/Notes/CloudNotesRedo.hpp"

#include <algorithm>

namespace vantrel::CloudNotesRedo {

namespace {

// A stored count as the rules read it: never below 0.
int triesSent(const MeetingNotesWriter& writer) { return std::max(writer.onlineTries, 0); }

bool hasTriesLeft(const MeetingNotesWriter& writer) { return triesSent(writer) < maxTriesFor(writer); }

// Ended, with a writer that waits for online and has tries left.
const MeetingNotesWriter* waitingWriter(const Meeting& meeting) {
  const auto& writer = meeting.record.notesWriter;
  if (!meeting.record.endedAt || !writer || !writer->waitsForOnline || !hasTriesLeft(*writer)) return nullptr;
  // Points into the meeting passed in, so it is valid only as long as that record is.
  return &*writer;
}

}  // namespace

int maxTriesFor(const MeetingNotesWriter& writer) {
  return writer.noNotesYet ? static_cast<int>(retryWaits.size()) : CloudNotesRedo::maxTries;
}

bool isDue(const MeetingNotesWriter& writer, Date now) {
  // No notBefore means no wait, and one equal to now is already over.
  return writer.waitsForOnline && hasTriesLeft(writer) && (!writer.notBefore || *writer.notBefore <= now);
}

std::vector<Meeting> waiting(const std::vector<Meeting>& meetings, Date now) {
  // Sorting pointers means that only the records returned are copied.
  std::vector<const Meeting*> due;
  for (const Meeting& meeting : meetings) {
    const auto& writer = meeting.record.notesWriter;
    if (meeting.record.endedAt && writer && isDue(*writer, now)) due.push_back(&meeting);
  }
  const std::size_t count = std::min(due.size(), perReturn);
  std::partial_sort(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(count), due.end(),
                    [&](const Meeting* a, const Meeting* b) {
                      // The partial sort is not stable by itself. The pointers lead into one
                      // vector, so comparing addresses restores the order passed in.
                      if (a->record.startedAt != b->record.startedAt) return a->record.startedAt > b->record.startedAt;
                      return a < b;  // equal starts keep the order passed in
                    });
  std::vector<Meeting> result;
  result.reserve(count);
  for (std::size_t i = 0; i < count; ++i) result.push_back(*due[i]);
  return result;
}

std::optional<Date> nextLook(const std::vector<Meeting>& meetings, Date now) {
  std::optional<Date> earliest;
  for (const Meeting& meeting : meetings) {
    const MeetingNotesWriter* writer = waitingWriter(meeting);
    // A waiting writer without notBefore is due already, so it adds no time to look at.
    if (!writer || !writer->notBefore) continue;
    // A wait that is over counts from now, which keeps the result later than now.
    const Date at = *writer->notBefore > now ? *writer->notBefore : now + lookAgainAfter;
    if (!earliest || at < *earliest) earliest = at;
  }
  return earliest;
}

bool shouldStart(bool wasOnline, bool isOnline) { return !wasOnline && isOnline; }

Step step(const CloudNotesRoute& route, const std::optional<MeetingNotesWriter>&) {
  const auto* mac = std::get_if<CloudNotesRoute::Mac>(&route.value);
  if (!mac) return Step::send;
  using Reason = CloudNotesRoute::Reason;
  return mac->reason == Reason::tooShort || mac->reason == Reason::tooLong ? Step::leave : Step::stop;
}

std::optional<MeetingNotesWriter> withoutNotes(const Missed& missed, Date now) {
  using Writer = MeetingNotesWriter;
  if (std::holds_alternative<Missed::Failed>(missed.value)) {
    return Writer(Writer::Place::mac, std::nullopt, now, true, 0, Writer::NoNotesYet::failed, now + retryWaits[0],
                  std::nullopt, false, std::nullopt);
  }
  if (std::get<Missed::Mac>(missed.value).reason == CloudNotesRoute::Reason::offline) {
    return Writer(Writer::Place::mac, std::nullopt, now, true, 0, Writer::NoNotesYet::offline, std::nullopt,
                  std::nullopt, false, std::nullopt);
  }
  return std::nullopt;
}

MeetingNotesWriter afterFailedTry(const MeetingNotesWriter& writer, bool neverLeft, Date now) {
  MeetingNotesWriter after = writer;
  const int sent = triesSent(writer);
  if (neverLeft) {
    // Takes one counted try back, for example 1 to 0, and keeps the wait and the reason as they
    // were.
    after.onlineTries = std::max(sent - 1, 0);
    return after;
  }
  // A writer with notes stops at its first failure. The count check also keeps the index below
  // inside the table.
  if (!writer.noNotesYet || sent >= static_cast<int>(retryWaits.size())) return stopped(writer);
  after.noNotesYet = MeetingNotesWriter::NoNotesYet::failed;
  // A count of 1 waits 21600, a count of 2 waits 86400, and a count of 3 has already stopped
  // above.
  after.notBefore = now + retryWaits[static_cast<std::size_t>(sent)];
  return after;
}

MeetingNotesWriter stopped(const MeetingNotesWriter& writer) {
  MeetingNotesWriter after = writer;
  after.waitsForOnline = false;
  after.noNotesYet.reset();
  after.notBefore.reset();
  return after;
}

}  // namespace vantrel::CloudNotesRedo
