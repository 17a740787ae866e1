// Taking in a sound file: which files, the start time, labels and progress.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/RecordingImport.hpp"

using namespace vantrel;
using namespace vantrel::RecordingImport;

namespace {
// Seconds since 1970: 2 January 2026, 10:00 UTC.
constexpr Date kNow = 1767348000;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// The ending is compared without regard to case. A name that is only ".m4a" counts as a hidden
// file with no ending, and "m4a" has no dot at all, so neither passes.
TEST(RecordingImport, SoundFiles) {
  EXPECT_TRUE(isSound("/tmp/Team_sync 2025.M4A"));
  EXPECT_TRUE(isSound("memo.3gp"));
  EXPECT_FALSE(isSound("notes.txt"));
  EXPECT_FALSE(isSound(".m4a"));
  EXPECT_FALSE(isSound("m4a"));
  // Pins the size of the list, so adding or removing a file type means changing this number too.
  EXPECT_EQ(soundExtensions().size(), 17u);
}

// The first date is used as the start if the recording fits between it and now. With 5400 seconds
// of sound, a date 3600 ago would end in the future, so the start moves back to 5400 ago; 7200 ago
// fits and stays. A first date in the future is passed over, and the second is then read as the
// end: 600 plus 5400 before now.
TEST(RecordingImport, StartTimes) {
  const double ninety = 90 * 60;
  EXPECT_EQ(startedAt(kNow - 3600, std::nullopt, ninety, kNow), kNow - ninety);
  EXPECT_EQ(startedAt(kNow - 7200, std::nullopt, ninety, kNow), kNow - 7200);
  EXPECT_EQ(startedAt(kNow + 60, kNow - 600, ninety, kNow), kNow - 600 - ninety);
  EXPECT_EQ(startedAt(std::nullopt, std::nullopt, ninety, kNow), kNow - ninety);
  // A negative or NaN length counts as zero, and a second date in the future is ignored as well,
  // so both of these give now.
  EXPECT_EQ(startedAt(std::nullopt, std::nullopt, -5, kNow), kNow);
  EXPECT_EQ(startedAt(std::nullopt, kNow + 5, kNaN, kNow), kNow);
}

// Below 120 seconds the length is a clock reading, from there on whole minutes rounded to the
// nearest: 150 seconds is 2.5 minutes and shows as 3.
TEST(RecordingImport, LengthsAndMessages) {
  EXPECT_EQ(length(119), "1:59");
  EXPECT_EQ(length(120), "2 min");
  EXPECT_EQ(length(150), "3 min");
  EXPECT_EQ(unreadable("memo.xyz"),
            "Vantrel can't read \u201Cmemo.xyz\u201D as sound. Try one saved as M4A, MP3 or WAV.");
  // Stage numbers outside the known range, such as 4 and -1, give nothing instead of a wrong
  // stage.
  EXPECT_EQ(stageFrom(2), Stage::voices);
  EXPECT_EQ(stageFrom(4), std::nullopt);
  EXPECT_EQ(stageFrom(-1), std::nullopt);
}

// What was heard cannot exceed the length, so 500 of 100 becomes 100. A speed of 0 becomes 1,
// since the estimates divide by it. NaN turns into 0 for times and 1 for speed, which keeps it out
// of all later sums.
TEST(RecordingImport, ProgressClampsItsFields) {
  const Progress over(Stage::listening, "a.m4a", 100, 500, false, 0);
  EXPECT_EQ(over.heard, 100);
  EXPECT_EQ(over.speed, 1);
  const Progress bad(Stage::listening, "a.m4a", kNaN, kNaN, false, kNaN);
  EXPECT_EQ(bad.seconds, 0);
  EXPECT_EQ(bad.heard, 0);
  EXPECT_EQ(bad.speed, 1);
}

// For an empty recording only the fixed parts remain: 15 seconds for the notes and 8 for the
// voices, 23 together. At the notes stage the voices part is behind, so 8 of 23 is done, about
// 34.8 percent, and percent cuts that down to 34.
TEST(RecordingImport, ProgressEstimates) {
  const Progress empty(Stage::opening, "a.m4a", 0, 0, false, speed);
  EXPECT_DOUBLE_EQ(empty.timeLeft(), 23);
  EXPECT_EQ(empty.fraction(), 0);
  const Progress emptyNotes(Stage::notes, "a.m4a", 0, 0, false, speed);
  EXPECT_DOUBLE_EQ(emptyNotes.fraction(), 8.0 / 23.0);
  EXPECT_EQ(emptyNotes.percent(), 34);

  // Never done while running, whatever the fields hold.
  const Progress long_(Stage::notes, "a.m4a", 1e9, 1e9, true, 1e9);
  EXPECT_LE(long_.fraction(), 0.99);
  EXPECT_LE(long_.percent(), 99);

  // At speed 6, 600 seconds of sound take 100 to hear and the 300 already heard took 50. The whole
  // is 12 + 15 for the notes, 100 for listening and 7.2 + 8 for the voices, 142.2 in all.
  const Progress listening(Stage::listening, "a.m4a", 600, 300, true, 6);
  EXPECT_DOUBLE_EQ(listening.fraction(), 50.0 / (600 * 0.02 + 15 + 100 + 600 * 0.012 + 8));
}

TEST(RecordingImport, TimeLeftInWords) {
  struct Case {
    Stage stage;
    double seconds;  // recording length giving the wanted time left
    std::string sentence;
    std::string shortText;
  };
  // In stage notes the time left is s * 0.02 + 15; in stage voices it also
  // holds the voices and notes parts.
  const std::vector<Case> cases{
      {Stage::notes, 0, "Almost done.", "almost done"},
      {Stage::notes, 1000, "Less than a minute left.", "under a minute left"},
      {Stage::notes, (89 - 15) / 0.02, "About a minute left.", "about 1 min left"},
      {Stage::notes, (90 - 15) / 0.02, "About 2 minutes left.", "about 2 min left"},
  };
  for (const auto& c : cases) {
    const Progress progress(c.stage, "a.m4a", c.seconds, 0, false, speed);
    EXPECT_EQ(progress.timeLeftSentence(), c.sentence) << c.seconds;
    EXPECT_EQ(progress.timeLeftShort(), c.shortText) << c.seconds;
  }
  // 19 seconds left outside the notes stage are not "almost done".
  Progress voices(Stage::voices, "a.m4a", 0, 0, false, speed);
  // Checked with ASSERT first, so that the sentence below is judged only against a known time
  // left.
  ASSERT_DOUBLE_EQ(voices.timeLeft(), 23);
  EXPECT_EQ(voices.timeLeftSentence(), "Less than a minute left.");
}

// The fifth argument decides whether a step for telling the voices apart exists: three steps
// without it, four with it. The first step changes from "Opening" to "Opened" once it is done, and
// the running count of time appears on the listening step while that one is under way.
TEST(RecordingImport, StepsAndTexts) {
  const Progress opening(Stage::opening, "memo.m4a", 90, 0, false, speed);
  EXPECT_EQ(opening.steps(), (std::vector<Step>{
                                 {"Opening \u201Cmemo.m4a\u201D", Step::State::now, std::nullopt},
                                 {"Writing down what was said", Step::State::later, std::nullopt},
                                 {"Writing the notes", Step::State::later, std::nullopt},
                             }));
  EXPECT_EQ(opening.heading(), "Listening to the recording");

  const Progress listening(Stage::listening, "memo.m4a", 90, 40, true, speed);
  EXPECT_EQ(listening.steps(), (std::vector<Step>{
                                   {"Opened \u201Cmemo.m4a\u201D", Step::State::done, std::nullopt},
                                   {"Writing down what was said", Step::State::now, "0:40 of 1:30"},
                                   {"Telling the voices apart", Step::State::later, std::nullopt},
                                   {"Writing the notes", Step::State::later, std::nullopt},
                               }));
  // Without the voices step the same stage falls back to a general text, so the user is not told
  // of work that has no step in the list.
  EXPECT_EQ(Progress(Stage::voices, "m", 90, 90, false, speed).doing(), "Reading the recording");
  EXPECT_EQ(Progress(Stage::voices, "m", 90, 90, true, speed).doing(), "Telling the voices apart");
  EXPECT_EQ(Progress(Stage::voices, "m", 90, 90, true, speed).heading(), "Telling the voices apart");
  EXPECT_EQ(Progress(Stage::notes, "m", 90, 90, true, speed).steps()[2].state, Step::State::done);
  // Heard minutes are cut down, not rounded: 12:59 counts as 12.
  EXPECT_EQ(Progress(Stage::listening, "m", 45 * 60, 12 * 60 + 59, false, speed).heardWords(), "12 of 45 min");
}

// The expected number is the largest signed 64-bit value. Converting a larger double to an integer
// is undefined in C++, so the minutes must be limited before the conversion. Each side is limited
// separately: 59 heard seconds still read as 0 beside a full total.
TEST(RecordingImport, HugeOrEndlessLengthsSaturateTheMinutes) {
  // Lengths come from the recording's file; no length makes the minutes wrap.
  constexpr double endless = std::numeric_limits<double>::infinity();
  for (const double seconds : {1e300, endless}) {
    const Progress listening(Stage::listening, "m", seconds, seconds, false, speed);
    EXPECT_EQ(listening.heardWords(), "9223372036854775807 of 9223372036854775807 min") << seconds;
    EXPECT_EQ(Progress(Stage::listening, "m", seconds, 59, false, speed).heardWords(),
              "0 of 9223372036854775807 min") << seconds;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Progress(Stage::listening, "m", 45 * 60, nan, false, speed).heardWords(), "0 of 45 min");
  EXPECT_EQ(Progress(Stage::listening, "m", 150, 150, false, speed).heardWords(), "2 of 3 min");  // near miss: 2.5 rounds up
}

// The stored end wins, then the start plus the recording's length, and with neither there is no
// end. Ending at 30 while the recording lasts 90 shows which of the two comes first.
TEST(RecordingImport, ShownEnd) {
  MeetingRecord record({.bundleID = "b", .appName = "a", .startedAt = kNow});
  EXPECT_EQ(record.shownEnd(), std::nullopt);
  record.recording = MeetingRecording("memo.m4a", 90);
  EXPECT_EQ(record.shownEnd(), kNow + 90);
  record.endedAt = kNow + 30;
  EXPECT_EQ(record.shownEnd(), kNow + 30);
}
