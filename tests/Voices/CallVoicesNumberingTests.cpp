// Numbering voices into people over one or several passes of a capture.
#include <gtest/gtest.h>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Voices/CallVoices.hpp"
#include "support/MeetingSegments.hpp"

using namespace vantrel;
using namespace vantrel::CallVoices;
using vantrel::testing::me;
using vantrel::testing::them;
using Timed = CallLanguageFollow::Timed;
using Persons = std::vector<std::optional<int>>;

namespace {

constexpr const char* kZoom = "us.zoom.xos";

MeetingSegment talk(double start, double end, std::optional<int> person = std::nullopt) {
  return them(start, end, "we should ship the plan", person);
}

MeetingRecord callRecord(std::vector<MeetingSegment> lines, std::string bundleID = kZoom,
                     std::vector<MeetingVoiceName> names = {}, std::optional<MeetingEvent> event = std::nullopt) {
  return MeetingRecord({.bundleID = std::move(bundleID),
                        .startedAt = vantrel::testing::kRecordStart,
                        .segments = std::move(lines),
                        .event = std::move(event),
                        .names = std::move(names)});
}

// The Person numbers of the other side's lines, in order.
Persons persons(const MeetingRecord& record) {
  Persons out;
  for (const auto& line : record.segments())
    if (line.speaker == MeetingSpeaker::them) out.push_back(line.person);
  return out;
}

// One pass over everything up to `through`, with the capture's numbering.
Outcome pass(MeetingRecord& record, const std::vector<Span>& spans, Numbering& numbering, double through = 100) {
  return number(record, {.through = through, .spans = spans}, numbering);
}

}  // namespace

TEST(CallVoicesNumbering, ReasonsToLeaveTheOtherSideOne) {
  const std::vector<Span> two{Span(0, 0, 10), Span(1, 10, 20)};
  const std::vector<MeetingSegment> lines{talk(0, 10), talk(10, 20)};
  struct Case {
    const char* name;
    MeetingRecord record;
    std::vector<Span> spans;
    std::optional<std::string_view> reason;
  };
  const std::vector<Case> cases{
      {"nothing said", callRecord({me(0, 10, "hello there")}), two, nothingSaid},
      {"one-to-one", callRecord(lines, kZoom, {}, MeetingEvent{"1:1", 0, {" Iker "}}), two, oneToOneCall},
      {"one-to-one in the room is numbered", callRecord(lines, OngoingCall::inPersonBundleID, {}, MeetingEvent{"1:1", 0, {"Iker"}}),
       two, std::nullopt},
      {"named as one", callRecord(lines, kZoom, {MeetingVoiceName(0, "Jordi", false, false)}), two, namedAsOne},
      {"no usable span", callRecord(lines), {Span(0, 5, 5), Span(1, 200, 300)}, oneVoiceHeard},
      // 1 s of talk out of 40: under the 2 s threshold.
      {"folded", callRecord({talk(0, 39), talk(39, 40)}), {Span(0, 0, 39), Span(1, 39, 40)}, oneVoiceAfterFolding},
      // 30 s out of 1000 s: under the 50 s threshold.
      {"folded by share", callRecord({talk(0, 970), talk(970, 1000)}), {Span(0, 0, 970), Span(1, 970, 1000)},
       oneVoiceAfterFolding},
  };
  for (const auto& c : cases) {
    MeetingRecord changed = c.record;
    Numbering numbering;
    const Outcome outcome = number(changed, {.through = 2000, .spans = c.spans}, numbering);
    EXPECT_EQ(outcome.reason, c.reason ? std::optional<std::string>(*c.reason) : std::nullopt) << c.name;
    if (c.reason) {
      EXPECT_EQ(changed, c.record) << c.name;
      EXPECT_EQ(numbering, Numbering{}) << c.name;
    }
  }
}

TEST(CallVoicesNumbering, NumbersStayFromPassToPass) {
  MeetingRecord call = callRecord({talk(0, 10), talk(10, 20)});
  Numbering numbering;
  // A, then B.
  Outcome outcome = pass(call, {Span(0, 0, 10), Span(1, 10, 20)}, numbering);
  EXPECT_EQ(outcome.people, 2);
  EXPECT_EQ(outcome.heard, 2);
  EXPECT_EQ(persons(call), (Persons{1, 2}));
  // B first, then A: still A 1, B 2.
  pass(call, {Span(1, 0, 10), Span(0, 10, 20)}, numbering);
  EXPECT_EQ(persons(call), (Persons{2, 1}));
  EXPECT_EQ(numbering.order, (std::vector<int>{0, 1}));

  call.name(1, "Ana", false);  // A
  call.name(2, "Bea", false);  // B
  // Only B and a new voice C: B 1, C 2; Bea follows B, Ana is dropped.
  pass(call, {Span(1, 0, 10), Span(2, 10, 20)}, numbering);
  EXPECT_EQ(persons(call), (Persons{1, 2}));
  EXPECT_EQ(call.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(1, "Bea", false, false)}));
  EXPECT_EQ(numbering.people, (std::map<int, int>{{1, 1}, {2, 2}}));
}

TEST(CallVoicesNumbering, AVoiceLeftAloneAndBack) {
  MeetingRecord call = callRecord({talk(0, 10), talk(10, 20)});
  Numbering numbering;
  pass(call, {Span(0, 0, 10), Span(1, 10, 20)}, numbering);
  call.name(1, "Ana", false);
  call.name(2, "Bea", false);
  // Only B is heard: the numbers go, B's name goes to the whole other side.
  const Outcome alone = pass(call, {Span(1, 0, 20)}, numbering);
  EXPECT_EQ(alone.reason, std::string(oneVoiceHeard));
  EXPECT_EQ(persons(call), (Persons{std::nullopt, std::nullopt}));
  EXPECT_EQ(numbering.lone, 1);
  EXPECT_TRUE(numbering.people.empty());
  EXPECT_EQ(call.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(0, "Bea", false, false)}));
  // A returns: the order of first hearing holds.
  pass(call, {Span(1, 0, 10), Span(0, 10, 20)}, numbering);
  EXPECT_EQ(persons(call), (Persons{2, 1}));
  EXPECT_EQ(numbering.lone, std::nullopt);

  // With a name for the whole side already there, the lone voice's name is dropped.
  MeetingRecord named = callRecord({talk(0, 10), talk(10, 20)});
  Numbering second;
  pass(named, {Span(0, 0, 10), Span(1, 10, 20)}, second);
  named.replaceNames({MeetingVoiceName(0, "Team", false, false), MeetingVoiceName(2, "Bea", false, false)});
  pass(named, {Span(1, 0, 20)}, second);
  EXPECT_EQ(named.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(0, "Team", false, false)}));

  // A first pass with one voice and nothing to remove changes nothing.
  MeetingRecord fresh = callRecord({talk(0, 10)});
  const MeetingRecord before = fresh;
  Numbering none;
  pass(fresh, {Span(4, 0, 10)}, none);
  EXPECT_EQ(fresh, before);
  EXPECT_EQ(none, Numbering{});
}

TEST(CallVoicesNumbering, LaterStretchesAndCutLines) {
  // Earlier lines carry numbers up to 3: this pass numbers from 4.
  MeetingRecord call = callRecord({talk(0, 10, 1), talk(10, 20, 3), talk(300, 310), talk(310, 320)});
  Numbering numbering;
  const std::vector<Span> twoVoices{Span(5, 300, 310), Span(6, 310, 320)};
  number(call, {.from = 300, .through = 400, .spans = twoVoices}, numbering);
  EXPECT_EQ(persons(call), (Persons{1, 3, 4, 5}));
  // One voice there: the numbers of the stretch go, and no voice is remembered as lone.
  const std::vector<Span> oneVoice{Span(5, 300, 320)};
  number(call, {.from = 300, .through = 400, .spans = oneVoice}, numbering);
  EXPECT_EQ(persons(call), (Persons{1, 3, std::nullopt, std::nullopt}));
  EXPECT_EQ(numbering.lone, std::nullopt);

  // A line whose words change voice is cut in two.
  MeetingRecord shared = callRecord({them(0, 6, "yes no maybe"), talk(6, 30)});
  const std::vector<Span> spans{Span(1, 0, 3), Span(2, 3, 30)};
  const std::vector<Timed> words{{"yes", 0.1, 1}, {"no", 1, 2.5}, {"maybe", 4, 5.5}};
  const Outcome outcome = number(shared, {.spans = spans, .words = words});
  EXPECT_EQ(outcome.split, 1);
  EXPECT_EQ(outcome.people, 2);
  EXPECT_EQ(shared.segments(), (std::vector<MeetingSegment>{them(0.1, 2.5, "yes no", 1), them(4, 5.5, "maybe", 2),
                                                            talk(6, 30, 2)}));
  // The same words with "yes no" too short to count: folded into the next
  // voice, and the stretch keeps its lines whole.
  MeetingRecord folded = callRecord({them(0, 6, "yes no maybe"), talk(6, 30)});
  const std::vector<Timed> quick{{"yes", 0.1, 0.5}, {"no", 0.6, 1.0}, {"maybe", 4, 5.5}};
  const Outcome folding = number(folded, {.spans = spans, .words = quick});
  EXPECT_EQ(folding.split, 1);
  EXPECT_EQ(folding.folded, 1);
  EXPECT_EQ(folding.reason, std::string(oneVoiceAfterFolding));
  EXPECT_EQ(folded.segments().size(), 2u);
}

TEST(CallVoicesNumbering, GuessingTheUserInTheRoom) {
  // Voice 0 speaks 0-20 s at -20 dB, voice 1 20-40 s at -26 dB.
  Loudness loudness(0, 1, 1);
  loudness.power.assign(20, 0.01f);
  loudness.power.insert(loudness.power.end(), 20, 0.0025f);
  const std::vector<Span> spans{Span(0, 0, 20), Span(1, 20, 40)};
  MeetingRecord room = callRecord({talk(0, 20), talk(20, 40)}, OngoingCall::inPersonBundleID);
  Numbering numbering;
  Outcome outcome = number(room, {.through = 100, .spans = spans, .loudness = &loudness, .guessesYou = true}, numbering);
  EXPECT_EQ(outcome.guessedYou, 1);
  EXPECT_EQ(room.names(), (std::vector<MeetingVoiceName>{MeetingVoiceName(1, "", true, true)}));
  // Without guessing, the earlier guess goes.
  outcome = number(room, {.through = 100, .spans = spans, .loudness = &loudness}, numbering);
  EXPECT_EQ(outcome.guessedYou, std::nullopt);
  EXPECT_TRUE(room.names().empty());
  // In a call the names' guesses are not touched.
  MeetingRecord call = callRecord({talk(0, 20), talk(20, 40)});
  Numbering other;
  EXPECT_EQ(number(call, {.through = 100, .spans = spans, .loudness = &loudness, .guessesYou = true}, other).guessedYou, std::nullopt);
}

TEST(CallVoicesNumbering, CanNameAndFold) {
  EXPECT_TRUE(canName(0, callRecord({talk(0, 1)})));
  EXPECT_FALSE(canName(0, callRecord({talk(0, 1, 1)})));
  EXPECT_FALSE(canName(0, callRecord({talk(0, 1)}, OngoingCall::inPersonBundleID)));
  EXPECT_TRUE(canName(2, callRecord({talk(0, 1, 1)}, OngoingCall::inPersonBundleID)));
  EXPECT_EQ(fold({std::nullopt, 1, 2, std::nullopt, 3}, {2}), (Persons{1, 1, 1, 1, 3}));
  EXPECT_EQ(fold({2, 2}, {2}), (Persons{std::nullopt, std::nullopt}));
  Numbering numbering;
  numbering.believe({3, 1, 3});
  numbering.believe({2, 1});
  EXPECT_EQ(numbering.order, (std::vector<int>{3, 1, 2}));
}

TEST(CallVoicesNumbering, BadTimesNeverBreakAPass) {
  const double nan = std::nan("");
  MeetingRecord call = callRecord({talk(0, 10), talk(10, 20)});
  Numbering numbering;
  const std::vector<Span> spans{Span(0, nan, 10), Span(1, 10, nan), Span(0, 0, 10), Span(1, 10, 20), Span(2, 30, 25)};
  const std::vector<Timed> words{{"we", nan, 1}, {"should", 2, nan}, {"ship", 12, 11}, {"x", std::nullopt, 3}};
  EXPECT_EQ(number(call, {.through = 100, .spans = spans, .words = words}, numbering).people, 2);
  EXPECT_EQ(number(call, {.from = nan, .through = 100, .spans = spans, .words = words}, numbering).reason, std::string(nothingSaid));
  EXPECT_EQ(number(call, {.from = 50, .through = 10, .spans = spans, .words = words}, numbering).reason, std::string(nothingSaid));
  MeetingRecord empty;
  EXPECT_EQ(number(empty, {.spans = spans, .words = words, .guessesYou = true}).reason, std::string(nothingSaid));
}
