// Later online tries: what is due, when to look again, the step for one
// meeting, a meeting left without notes, failed tries, and stored try counts
// of any size.
#include <gtest/gtest.h>

#include <climits>

#include "VantrelCore/Notes/CloudNotesRedo.hpp"

namespace vantrel {
namespace {

namespace Redo = CloudNotesRedo;
using Writer = MeetingNotesWriter;
using Reason = CloudNotesRoute::Reason;

// The tests hand this in as the present moment, so expected times such as kNow + 3600 are exact
// and do not depend on the real clock.
constexpr Date kNow = 1767323045;

// A writer that waits for online, with or without notes.
Writer waitingWriter(bool hasNotes, int tries, std::optional<Date> notBefore = std::nullopt) {
  // Whether a writer has notes is told by noNotesYet alone: left untouched it stands for a writer
  // with notes, set to failed for one without. The number of tries allowed follows from it, 1
  // against 3.
  Writer writer;
  writer.waitsForOnline = true;
  writer.onlineTries = tries;  // stored as read, possibly out of range
  if (!hasNotes) writer.noNotesYet = Writer::NoNotesYet::failed;
  writer.notBefore = notBefore;
  return writer;
}

// Only an ended meeting gets an endedAt, ten minutes after its start. Passing false leaves it
// unset, which is how a meeting still running looks to waiting and nextLook.
Redo::Meeting listed(std::string folder, Date started, std::optional<Writer> writer, bool ended = true) {
  MeetingRecord record(MeetingRecord::Fields{.bundleID = "us.zoom.xos", .startedAt = started});
  if (ended) record.endedAt = started + 600;
  record.notesWriter = std::move(writer);
  return {std::move(folder), std::move(record)};
}

TEST(CloudNotesRedo, TriesByStoredCount) {
  struct Case {
    int tries;
    bool dueWithNotes;
    bool dueWithout;
    std::optional<Date> waitAfterFailure;  // notBefore after a failed try, without notes; none: stopped
    // The count after one try is given back: 2 becomes 1, while 0 and negative counts end at 0.
    // Taking one off INT_MIN before raising it to 0 would overflow.
    int afterNeverLeft;
  };
  // Negative counts behave like 0. Without notes the wait grows with the count, one hour at 0, six
  // hours at 1 and a day at 2, and at 3 the tries are over. With notes a count of 1 is already too
  // many. The INT_MIN and INT_MAX rows catch arithmetic done before the range is checked.
  const std::vector<Case> cases{
      {-1, true, true, kNow + 3600, 0},
      {INT_MIN, true, true, kNow + 3600, 0},
      {0, true, true, kNow + 3600, 0},
      {1, false, true, kNow + 21600, 0},
      {2, false, true, kNow + 86400, 1},
      {3, false, false, std::nullopt, 2},
      {INT_MAX, false, false, std::nullopt, INT_MAX - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tries);
    EXPECT_EQ(Redo::isDue(waitingWriter(true, c.tries), kNow), c.dueWithNotes);
    EXPECT_EQ(Redo::isDue(waitingWriter(false, c.tries), kNow), c.dueWithout);

    // The false says that the request did leave, so the failure counts and a new wait is set from
    // the count.
    const Writer after = Redo::afterFailedTry(waitingWriter(false, c.tries), false, kNow);
    if (c.waitAfterFailure) {
      EXPECT_TRUE(after.waitsForOnline);
      EXPECT_EQ(after.noNotesYet, Writer::NoNotesYet::failed);
      EXPECT_EQ(after.notBefore, c.waitAfterFailure);
    } else {
      EXPECT_EQ(after, Redo::stopped(waitingWriter(false, c.tries)));
      EXPECT_FALSE(after.waitsForOnline);
    }
    // A counted failure leaves the number as it was read, even -1 or INT_MAX. Adding a try is not
    // the job of afterFailedTry.
    EXPECT_EQ(after.onlineTries, c.tries);

    // A try that never left is given back, never below 0, and the meeting stays as it was.
    Writer gaveBack = waitingWriter(false, c.tries, kNow + 5);
    // The kNow + 5 set beforehand matches none of the computed waits, so finding it again shows
    // that no new wait was set. Even a count of 3 goes on waiting here, as it drops to 2 and has a
    // try left.
    gaveBack = Redo::afterFailedTry(gaveBack, true, kNow);
    EXPECT_EQ(gaveBack.onlineTries, c.afterNeverLeft);
    EXPECT_TRUE(gaveBack.waitsForOnline);
    EXPECT_EQ(gaveBack.notBefore, kNow + 5);
  }
  // A writer with notes gets one try: after a failure its tries are over.
  EXPECT_EQ(Redo::afterFailedTry(waitingWriter(true, 1), false, kNow), Redo::stopped(waitingWriter(true, 1)));
  EXPECT_EQ(Redo::maxTriesFor(waitingWriter(true, 0)), 1);
  EXPECT_EQ(Redo::maxTriesFor(waitingWriter(false, 0)), 3);
}

TEST(CloudNotesRedo, DueMeansWaitingWithTriesLeftAndNoLaterNotBefore) {
  // The bound is inclusive: a meeting is due in the very second of its notBefore, and not one
  // second earlier.
  EXPECT_TRUE(Redo::isDue(waitingWriter(false, 0, kNow), kNow));
  EXPECT_FALSE(Redo::isDue(waitingWriter(false, 0, kNow + 1), kNow));
  EXPECT_TRUE(Redo::isDue(waitingWriter(false, 0, kNow - 1), kNow));
  // Tries left and no wait set are not enough. Once waitsForOnline is off, the meeting is not due.
  Writer over = waitingWriter(false, 0);
  over.waitsForOnline = false;
  EXPECT_FALSE(Redo::isDue(over, kNow));
  // Stopping clears the waiting flag, the reason for missing notes and the wait, but keeps the
  // count of 2 as a record of what was tried.
  const Writer stopped = Redo::stopped(waitingWriter(false, 2, kNow));
  EXPECT_FALSE(stopped.waitsForOnline);
  EXPECT_EQ(stopped.noNotesYet, std::nullopt);
  EXPECT_EQ(stopped.notBefore, std::nullopt);
  EXPECT_EQ(stopped.onlineTries, 2);
}

TEST(CloudNotesRedo, WaitingReturnsTheLatestThreeEndedDueMeetings) {
  // Five meetings qualify, a to e. The last four started later than all of those, at 900, 800, 700
  // and 600, so each would push into the first three places if its own filter were missing: not
  // ended, no writer, a wait still ahead, no tries left.
  const std::vector<Redo::Meeting> meetings{
      listed("a", 100, waitingWriter(false, 0)),
      listed("b", 500, waitingWriter(false, 0)),
      listed("c", 300, waitingWriter(true, 0)),
      listed("d", 500, waitingWriter(false, 1)),
      listed("e", 200, waitingWriter(false, 0)),
      listed("running", 900, waitingWriter(false, 0), false),
      listed("no writer", 800, std::nullopt),
      listed("later", 700, waitingWriter(false, 0, kNow + 60)),
      listed("spent", 600, waitingWriter(false, 3)),
  };
  const auto due = Redo::waiting(meetings, kNow);
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].folder, "b");  // equal starts keep the order passed in
  EXPECT_EQ(due[1].folder, "d");
  EXPECT_EQ(due[2].folder, "c");
  EXPECT_EQ(due[0], meetings[1]);
  EXPECT_TRUE(Redo::waiting({}, kNow).empty());
}

TEST(CloudNotesRedo, NextLook) {
  const auto look = [](std::vector<Redo::Meeting> meetings) { return Redo::nextLook(meetings, kNow); };
  EXPECT_EQ(look({listed("a", 0, waitingWriter(false, 0, kNow + 600))}), kNow + 600);
  // A wait that has already passed does not give a time in the past; the next look is an hour from
  // now.
  EXPECT_EQ(look({listed("a", 0, waitingWriter(false, 0, kNow - 600))}), kNow + 3600);
  // The earliest wait wins, whatever the order of the list.
  EXPECT_EQ(look({listed("a", 0, waitingWriter(false, 0, kNow + 7200)), listed("b", 0, waitingWriter(false, 1, kNow + 600))}),
            kNow + 600);
  // This meeting is due at once, yet without a notBefore it gives no time to look again.
  EXPECT_EQ(look({listed("no wait set", 0, waitingWriter(false, 0))}), std::nullopt);
  EXPECT_EQ(look({listed("running", 0, waitingWriter(false, 0, kNow + 600), false)}), std::nullopt);
  // A wait still ahead does not matter once the tries are used up: INT_MAX is past the limit of 3,
  // and the 1 in the next case meets the limit for a writer with notes.
  EXPECT_EQ(look({listed("spent", 0, waitingWriter(false, INT_MAX, kNow + 600))}), std::nullopt);
  EXPECT_EQ(look({listed("with notes, tried", 0, waitingWriter(true, 1, kNow + 600))}), std::nullopt);
  EXPECT_EQ(look({}), std::nullopt);
}

TEST(CloudNotesRedo, StepsAndStarts) {
  // The route decides the step: online sends, a meeting of unfit length is left as it is, and the
  // other reasons stop the waiting. A writer that still has a try left does not change this.
  EXPECT_EQ(Redo::step({CloudNotesRoute::Online{}}, std::nullopt), Redo::Step::send);
  EXPECT_EQ(Redo::step({CloudNotesRoute::Mac{Reason::tooShort}}, std::nullopt), Redo::Step::leave);
  EXPECT_EQ(Redo::step({CloudNotesRoute::Mac{Reason::tooLong}}, waitingWriter(true, 0)), Redo::Step::leave);
  for (const Reason reason : {Reason::hiddenSwitchOff, Reason::settingOff, Reason::noServer, Reason::offline})
    EXPECT_EQ(Redo::step({CloudNotesRoute::Mac{reason}}, std::nullopt), Redo::Step::stop);
  EXPECT_TRUE(Redo::shouldStart(false, true));
  EXPECT_FALSE(Redo::shouldStart(false, false));
  EXPECT_FALSE(Redo::shouldStart(true, true));
  EXPECT_FALSE(Redo::shouldStart(true, false));
}

TEST(CloudNotesRedo, AMeetingLeftWithoutNotes) {
  // A failure starts with no online tries counted and a wait of one hour, so the meeting is not
  // due now but is due at exactly kNow + 3600.
  const auto failed = Redo::withoutNotes({Redo::Missed::Failed{}}, kNow);
  EXPECT_EQ(failed, Writer(Writer::Place::mac, std::nullopt, kNow, true, 0, Writer::NoNotesYet::failed, kNow + 3600,
                           std::nullopt, false, std::nullopt));
  EXPECT_FALSE(Redo::isDue(*failed, kNow));
  EXPECT_TRUE(Redo::isDue(*failed, kNow + 3600));

  // Being offline sets no wait, so the meeting is due at once. Of the Mac reasons tried in this
  // test, it is the only one that leaves a writer waiting.
  const auto offline = Redo::withoutNotes({Redo::Missed::Mac{Reason::offline}}, kNow);
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->noNotesYet, Writer::NoNotesYet::offline);
  EXPECT_EQ(offline->notBefore, std::nullopt);
  EXPECT_TRUE(Redo::isDue(*offline, kNow));

  for (const Reason reason :
       {Reason::hiddenSwitchOff, Reason::settingOff, Reason::noServer, Reason::tooShort, Reason::tooLong})
    EXPECT_EQ(Redo::withoutNotes({Redo::Missed::Mac{reason}}, kNow), std::nullopt);
}

}  // namespace
}  // namespace vantrel
