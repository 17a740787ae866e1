/*
 * Drives CallDetector with scripted looks at who uses the microphone and checks the change each
 * look reports. An app that plays becomes the candidate, turns into a call after 2 s, and the call
 * ends once its app has been missing for 3 s. A snapshot of a call seen at most 60 s ago can be
 * resumed instead of starting a new one. The detector gets its time from the looks, so the order
 * and dates in a script are part of what is tested. The last tests cover the identifier rules for
 * call daemons and for apps that are never a call.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Calls/Records/CallDetector.hpp"
#include "VantrelCore/Calls/Records/NeverACall.hpp"

namespace vantrel {
namespace {

using Change = CallDetector::Change;
using Provider = MeetingLink::Provider;

// Both kinds of user hold the microphone; the flag says whether the app also plays sound. Playing
// is needed to start a call, while listening is enough to keep one going or to resume it.
MicUser playing(std::string bundleID) { return {bundleID, bundleID + " app", true}; }
MicUser listening(std::string bundleID) { return {bundleID, bundleID + " app", false}; }

// A call the detector found by itself has no site and is not marked as made by hand.
OngoingCall detected(const std::string& bundleID, Date startedAt) {
  return {.bundleID = bundleID, .appName = bundleID + " app", .startedAt = startedAt};
}

// One look of a script and the change it must give.
struct Look {
  Date at;
  std::vector<MicUser> users;
  // Left out for a look that must report nothing; run() checks those looks as strictly as the
  // others.
  std::optional<Change> change{};
};

void run(CallDetector& detector, const std::vector<Look>& script) {
  for (const auto& look : script) {
    EXPECT_EQ(detector.observe(look.users, look.at), look.change) << "look at " << look.at;
  }
}

// By character code FaceTime sorts before Teams and Teams before Zoom, which decides the candidate
// when several apps play at once.
const std::string zoom = "us.zoom.xos";
const std::string teams = "com.microsoft.teams2";
const std::string faceTime = "com.apple.FaceTime";

TEST(CallDetector, AnEmptyLookLeavesAnIdleDetectorAlone) {
  CallDetector detector;
  EXPECT_EQ(detector.observe({}, 100), std::nullopt);
  // Comparing with a fresh detector also catches leftover state that no accessor would show.
  EXPECT_EQ(detector, CallDetector());
  EXPECT_EQ(detector.snapshot(100), std::nullopt);
}

TEST(CallDetector, ACallStartsOnceItsAppHasPlayedForTheSettleTime) {
  CallDetector detector;
  // The settle time includes its limit: nothing at 1.9 s, a call at 2.0 s. The call is dated from
  // the first look at 0, not from the look that confirmed it.
  run(detector, {{0, {playing(zoom)}}, {1.9, {playing(zoom)}}, {2.0, {playing(zoom)}, Change{CallDetector::Started{detected(zoom, 0)}}}});
  ASSERT_TRUE(detector.call());
  EXPECT_EQ(detector.call()->site, std::nullopt);
  EXPECT_FALSE(detector.call()->byHand);
  EXPECT_EQ(detector.snapshot(7), (CallSnapshot{detected(zoom, 0), 7}));
}

TEST(CallDetector, TheCandidateIsTheLowestIdentifierAndStaysUntilItsAppLeaves) {
  CallDetector detector;
  // FaceTime sorts first (upper-case F before lower-case m); when it leaves,
  // Teams becomes the candidate from that look on.
  run(detector, {{0, {playing(teams), playing(faceTime)}},
                 {1, {playing(teams)}},
                 {2.9, {playing(teams)}},
                 {3, {playing(teams)}, Change{CallDetector::Started{detected(teams, 1)}}}});

  // Another app coming and going does not reset a settling candidate.
  CallDetector settling;
  // FaceTime sorts before Zoom, but Zoom has been the candidate since 0 and keeps that place, so
  // its call still starts at 2.
  run(settling, {{0, {playing(zoom)}},
                 {1, {playing(zoom), playing(faceTime)}},
                 {2, {playing(zoom)}, Change{CallDetector::Started{detected(zoom, 0)}}}});
}

TEST(CallDetector, UsingTheMicrophoneWithoutPlayingNeverStartsACall) {
  CallDetector detector;
  for (Date at = 0; at <= 10; at += 1) EXPECT_EQ(detector.observe({listening(zoom)}, at), std::nullopt);
  EXPECT_EQ(detector, CallDetector());
}

TEST(CallDetector, AppsThatAreNeverACallAreLeftOutOfTheLook) {
  CallDetector detector;
  run(detector, {{0, {playing("COM.APPLE.VOICEMEMOS"), playing("com.apple.speech.synthesisd")}},
                 {5, {playing("COM.APPLE.VOICEMEMOS"), playing("com.apple.speech.synthesisd")}}});
  EXPECT_EQ(detector, CallDetector());

  // Matching stops at a dot, so speechkit is not taken for a part of com.apple.speech and can
  // start a call.
  CallDetector near;
  run(near, {{0, {playing("com.apple.speechkit")}},
             {2, {playing("com.apple.speechkit")}, Change{CallDetector::Started{detected("com.apple.speechkit", 0)}}}});
}

TEST(CallDetector, ACallEndsAfterItsAppHasBeenMissingForTheGraceTime) {
  CallDetector detector;
  // Absences are timed from the first look without the app. The one from 10 is forgotten at 12.9
  // and the one from 14 at 20, because no look in between had found 3 s gone. Teams playing at 21
  // does not stand in for Zoom, so the count runs from 21 to 24, and the call ends at 21, when
  // Zoom was first missed.
  run(detector, {{0, {playing(zoom)}},
                 {2, {playing(zoom)}, Change{CallDetector::Started{detected(zoom, 0)}}},
                 {5, {listening(zoom)}},  // stops playing, stays on the microphone
                 {10, {}},
                 {12.9, {listening(zoom)}},  // back in time: the lost time is forgotten
                 {14, {}},
                 {16.9, {}},
                 {20, {listening(zoom)}},
                 {21, {playing(teams)}},
                 {22, {}},
                 {23.9, {}},
                 {24, {}, Change{CallDetector::Ended{detected(zoom, 0), 21}}}});
  EXPECT_EQ(detector, CallDetector());
}

// The name, site and byHand differ from what detected() would give, so a resumed call can be told
// from a freshly detected one.
CallSnapshot zoomSnapshot(Date seenAt) {
  return {{.bundleID = zoom, .appName = "zoom.us", .startedAt = 500, .site = Provider::zoom, .byHand = true}, seenAt};
}

TEST(CallDetector, ASavedCallResumesWithItsFirstStart) {
  const CallSnapshot saved = zoomSnapshot(970);
  // The snapshot is 30 s old here. It only waits at first: call() stays empty until the app has
  // been seen for the settle time, from 1010 to 1012.
  CallDetector detector(saved, 1000);
  EXPECT_TRUE(detector.isResumePending());
  EXPECT_EQ(detector.call(), std::nullopt);
  // The resuming app counts even when it does not play, and comes before a
  // playing app that sorts first.
  run(detector, {{1010, {playing("com.apple.FaceTime"), listening(zoom)}},
                 {1012, {listening(zoom)}, Change{CallDetector::Resumed{saved.call}}}});
  EXPECT_FALSE(detector.isResumePending());
  EXPECT_EQ(detector.call(), saved.call);
}

TEST(CallDetector, OnlyASnapshotWithinTheResumeWindowMayResume) {
  struct Case {
    Date seenAt;
    bool pending;
  };
  // The age must lie between 0 and 60 s, both included. NaN fails every comparison and so must end
  // up as not pending.
  const std::vector<Case> cases{
      {1000 - 60, true},    // exactly the window
      {1000 - 60.1, false},
      {1000 - 61, false},
      {1000, true},
      {1000 + 5, false},  // stamped in the future
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallDetector(zoomSnapshot(c.seenAt), 1000).isResumePending(), c.pending) << c.seenAt;
  }
  EXPECT_FALSE(CallDetector(std::nullopt, 1000).isResumePending());
  // A refused snapshot leaves nothing behind, not even a trace that equality would notice.
  EXPECT_EQ(CallDetector(zoomSnapshot(1000 + 5), 1000), CallDetector());
}

TEST(CallDetector, AnIdleLookDropsASnapshotThatHasGrownTooOld) {
  // Accepted at 50 s of age, kept at exactly 60 and dropped at 60.1: the window is checked again
  // on later looks, not just at construction.
  CallDetector detector(zoomSnapshot(0), 50);
  detector.observe({}, 60);
  EXPECT_TRUE(detector.isResumePending());
  detector.observe({}, 60.1);
  EXPECT_FALSE(detector.isResumePending());

  // A look from before the snapshot was taken does not keep it either.
  CallDetector early(zoomSnapshot(100), 110);
  early.observe({}, 90);
  EXPECT_FALSE(early.isResumePending());
}

TEST(CallDetector, ASnapshotTooOldByTheTimeTheAppSettlesStartsAFreshCall) {
  // At 59 the snapshot could still be resumed, but at 61, when Zoom has settled, it is past the
  // window. The call therefore starts at 59 rather than at the saved 500.
  CallDetector detector(zoomSnapshot(0), 30);
  run(detector, {{59, {playing(zoom)}},
                 {61, {playing(zoom)}, Change{CallDetector::Started{detected(zoom, 59)}}}});
}

TEST(CallDetector, AnotherAppsCallDiscardsAPendingResume) {
  // At 1003 the snapshot is only 13 s old, so it is the start of the Teams call that discards it,
  // not its age.
  CallDetector detector(zoomSnapshot(990), 1000);
  run(detector, {{1001, {playing(teams)}}, {1003, {playing(teams)}, Change{CallDetector::Started{detected(teams, 1001)}}}});
  EXPECT_FALSE(detector.isResumePending());
}

TEST(CallDetector, SystemCallDaemonsCarryFaceTimeCalls) {
  // FaceTime's own identifier gives nullopt, since only daemons are mapped. Letter case matters
  // for avconferenced, while the telephony identifier is accepted in both spellings listed.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"com.apple.avconferenced", faceTime},
      {"com.apple.TelephonyUtilities.agent", faceTime},
      {"com.apple.telephonyutilities", faceTime},
      {"com.apple.callservicesd", faceTime},
      {"com.apple.FaceTime", std::nullopt},
      {"com.apple.AVCONFERENCED", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [daemon, app] : cases) EXPECT_EQ(CallDetector::callApp(daemon), app) << daemon;
}

TEST(NeverACall, EntriesCoverTheirAppsAndTheirSubProcessesInAnyCase) {
  // An entry covers its own identifier and anything below it after a dot, in any case:
  // com.vantrel.app.helper matches, com.vantrelx does not. An entry known by its ending needs a
  // non-empty prefix, so ".VoiceInk" fails.
  const std::vector<std::pair<std::string, bool>> cases{
      {"com.vantrel", true},
      {"com.vantrel.app.helper", true},
      {"com.vantrelx", false},
      {"com.brumello.app", true},
      {"COM.APPLE.VOICEMEMOS", true},
      {"com.apple.speech", true},
      {"com.apple.speech.synthesisd", true},
      {"com.apple.speechkit", false},
      {"com.apple.siri.helper", true},
      {"com.techsmith.camtasia2023", true},
      {"com.techsmithx", false},
      {"com.rogueamoeba.Loopback", true},
      {"com.apple.voicememosd", false},
      {"us.zoom.xos", false},
      {"", false},
      // The dictation app known only by the end of its identifier: any
      // developer prefix, its own sub-processes too, nothing else.
      {"com.someone.VoiceInk", true},
      {"io.dev.voiceink.helper", true},
      {"com.someone.VoiceInkPro", false},
      {"VoiceInk", false},
      {".VoiceInk", false},
      {"com.someone.voice-ink", false},
  };
  for (const auto& [bundleID, never] : cases) EXPECT_EQ(NeverACall::matches(bundleID), never) << bundleID;
}

}  // namespace
}  // namespace vantrel
