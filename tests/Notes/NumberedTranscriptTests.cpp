// The numbered transcript: turns, labels and marks from a record, ids read
// back, balanced chunks, long lines cut, and halving for a retry.
#include <gtest/gtest.h>

#include <random>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {
namespace {

using Turn = NumberedTranscript::Turn;
using Line = TranscriptChunk::Line;

// Turns small meeting records into numbered transcripts and checks each stage that follows.
// Segments become turns with an id, a clock, a label and sometimes a mark; turns become lines with
// a prefix and a body; lines are packed into chunks under a character budget, and a chunk can be
// halved. The way back is covered too, from an id cited in free text to its number. The last test
// runs generated turns through packing and halving and compares the pieces with those of each turn
// packed alone.
MeetingSegment me(double start, double end, std::string text) {
  return MeetingSegment(MeetingSpeaker::me, start, end, std::move(text));
}
// Without a person number the voice is unknown and the segment is labelled Them on a call.
MeetingSegment them(double start, double end, std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(MeetingSpeaker::them, start, end, std::move(text), person);
}

MeetingRecord record(std::vector<MeetingSegment> segments, std::vector<double> marks = {},
                     std::optional<MeetingEvent> event = std::nullopt, std::string bundle = "us.zoom.xos") {
  return MeetingRecord(MeetingRecord::Fields{.bundleID = std::move(bundle),
                                             .segments = std::move(segments),
                                             .event = std::move(event),
                                             .marks = std::move(marks)});
}

// Single spaces stand between the words and none at the end, so n words of length k give n * (k +
// 1) - 1 characters. Several tests below count on that.
std::string repeated(std::string_view word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    if (i > 0) text += ' ';
    text += word;
  }
  return text;
}

// --- Turns from a record -----------------------------------------------------------

TEST(NumberedTranscript, AnEmptyRecordHasNoTurnsWordsOrChunks) {
  const NumberedTranscript transcript(record({}));
  EXPECT_TRUE(transcript.turns.empty());
  EXPECT_EQ(transcript.wordCount(), 0);
  EXPECT_TRUE(transcript.chunks(NumberedTranscript::chunkBudget).empty());
}

TEST(NumberedTranscript, MarksReachThirtySecondsPastATurn) {
  struct Case {
    std::vector<double> marks;
    std::string prefix;
  };
  // The turn ends at 250, so 280 is the last mark that still counts. The mark at 245 falls before
  // the start of 245.9, even though both show as 4:05.
  const std::vector<Case> cases{
      {{}, "[S1 4:05 You]"},
      {{260}, "[S1 4:05 You, marked]"},
      {{280}, "[S1 4:05 You, marked]"},
      {{280.5}, "[S1 4:05 You]"},
      {{245}, "[S1 4:05 You]"},  // before the turn's start
  };
  for (const auto& c : cases) {
    const NumberedTranscript transcript(record({me(245.9, 250, "Hello there")}, c.marks));
    ASSERT_EQ(transcript.turns.size(), 1u);
    EXPECT_EQ(transcript.turns[0].prefix(), c.prefix) << (c.marks.empty() ? -1 : c.marks[0]);
  }
}

// An hour appears once it is reached, with the minutes padded: 3723 is 1:02:03. A start below zero
// is shown as 0:00.
TEST(NumberedTranscript, ClockOfLongAndNegativeStarts) {
  Turn late{.id = 7, .label = "Them", .start = 3723, .end = 3730, .text = "x"};
  EXPECT_EQ(late.prefix(), "[S7 1:02:03 Them]");
  EXPECT_EQ(late.line(), "[S7 1:02:03 Them] x");
  Turn early{.id = 1, .label = "You", .start = -4, .end = 1, .text = "x"};
  EXPECT_EQ(early.prefix(), "[S1 0:00 You]");
}

TEST(NumberedTranscript, LabelsInPersonByVoiceAndForTheOneAttendee) {
  // The same four segments run through three settings, so any change in the labels comes from the
  // setting. The second voice has a number and the third has none.
  const auto segments = std::vector<MeetingSegment>{me(0, 2, "Morning all"), them(20, 22, "Hi", 2),
                                                    them(40, 42, "Hello"), me(60, 62, "Fine")};
  // In the room the user's own segments are Someone as well, because the microphone doesn't tell
  // who is speaking. A voice number is kept where there is one.
  const NumberedTranscript room(record(segments, {}, std::nullopt, OngoingCall::inPersonBundleID));
  std::vector<std::string> labels;
  for (const auto& turn : room.turns) labels.push_back(turn.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Someone", "Person 2", "Someone", "Someone"}));

  // The one attendee's name replaces even the voice number. The two segments stay separate turns
  // although their labels are now equal.
  const NumberedTranscript oneToOne(record(segments, {}, MeetingEvent{.attendees = {"  Maria Lopez \n"}}));
  labels.clear();
  for (const auto& turn : oneToOne.turns) labels.push_back(turn.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"You", "Maria Lopez", "Maria Lopez", "You"}));

  // Two attendees leave it open who is speaking, so the labels go back to the voice number and
  // Them.
  const NumberedTranscript two(record(segments, {}, MeetingEvent{.attendees = {"Maria", "Luis"}}));
  labels.clear();
  for (const auto& turn : two.turns) labels.push_back(turn.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"You", "Person 2", "Them", "You"}));
}

TEST(NumberedTranscript, SegmentsOfOneSpeakerJoinIntoNumberedTurns) {
  // The first two segments have one speaker and a gap of three seconds, so they join with a space
  // and the turn ends at 7. The word count is 3 + 3 + 1.
  const NumberedTranscript transcript(
      record({me(0, 2, "One two."), me(5, 7, "Three."), them(8, 9, "Four five six"), me(30, 31, "Seven")}));
  ASSERT_EQ(transcript.turns.size(), 3u);
  EXPECT_EQ(transcript.turns[0].text, "One two. Three.");
  EXPECT_EQ(transcript.turns[0].end, 7);
  EXPECT_EQ(transcript.turns[2].id, 3);
  EXPECT_EQ(transcript.wordCount(), 7);
  EXPECT_EQ(transcript.turn(3)->text, "Seven");
  // Ids start at 1 and end at the number of turns; an id outside that range gives nothing.
  EXPECT_FALSE(transcript.turn(0));
  EXPECT_FALSE(transcript.turn(4));
}

// --- Ids read back ---------------------------------------------------------------------

TEST(NumberedTranscript, ReadsCitedIdsBack) {
  struct Case {
    std::string text;
    std::optional<int> id;
  };
  // Brackets, spaces and whatever follows a separator are ignored, so the first of two ids is
  // taken. One sign before a bare number is dropped, but not one after the S. A letter or a
  // foreign digit directly after the number spoils it. Zero is no id, and neither is a number
  // above 2147483647, the largest int.
  const std::vector<Case> cases{
      {"S12", 12},         {"[S12]", 12},        {"S12.", 12},         {"[S12 4:05 You]", 12},
      {"s12", 12},         {"S0012", 12},        {"12", 12},           {"+12", 12},
      {"-12", 12},         {"S12, S13", 12},     {" \n(S3)\t", 3},
      {"S12a", {}},        {"S12\u0663", {}},    {"S 12", {}},         {"S-12", {}},
      {"S0", {}},          {"S", {}},            {"", {}},             {"word", {}},
      {"++12", {}},        {"1 2", {}},          {"0", {}},
      {"S99999999999999999999", {}},  {"99999999999999999999", {}},  {"S2147483648", {}},
      {"S2147483647", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedTranscript::id(c.text), c.id) << c.text;
}

// --- Chunks ------------------------------------------------------------------------------

TEST(NumberedTranscript, ChunksOfAShortRecordAreGolden) {
  const NumberedTranscript transcript(
      record({me(0, 3, "Shall we start with the launch?"), them(4, 9, "Yes. It moves to May.", 1),
              them(12, 15, "And the budget?", 2), me(250, 255, "I will send the deck by Friday.")},
             {262}));
  const auto chunks = transcript.chunks(NumberedTranscript::chunkBudget);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].text(),
            "[S1 0:00 You] Shall we start with the launch?\n"
            "[S2 0:04 Person 1] Yes. It moves to May.\n"
            "[S3 0:12 Person 2] And the budget?\n"
            "[S4 4:10 You, marked] I will send the deck by Friday.");
  EXPECT_EQ(chunks[0].start(), 0);
  EXPECT_EQ(chunks[0].end(), 255);
  EXPECT_EQ(chunks[0].ids(), (std::set<int>{1, 2, 3, 4}));
}

TEST(NumberedTranscript, ABudgetBelowThreeHundredCountsAsThreeHundred) {
  std::vector<Turn> turns;
  for (int i = 1; i <= 12; ++i)
    turns.push_back(Turn{.id = i, .label = "You", .start = i * 10.0, .end = i * 10.0 + 5, .text = repeated("word", 12)});
  const NumberedTranscript transcript(turns);
  // Twelve lines of over 70 characters can't fit in 300, so the two results are equal with several
  // chunks each, and not just because everything fits in one.
  EXPECT_EQ(transcript.chunks(100), transcript.chunks(300));
  EXPECT_GT(transcript.chunks(300).size(), 1u);
}

TEST(NumberedTranscript, ChunksAreBalancedRatherThanFullAndARest) {
  // 97 lines of 99 characters: a total of 9,700 with the line feeds.
  std::vector<Line> lines;
  // The body fills up what the prefix leaves, so each line has the same length however many digits
  // its id has.
  for (int i = 1; i <= 97; ++i) {
    std::string prefix = "[S" + std::to_string(i) + "]";
    lines.emplace_back(i, i, i, prefix, std::string(98 - prefix.size(), 'x'));
  }
  const auto chunks = TranscriptChunk::pack(lines, 4800);
  // 9,700 needs three chunks of 4,800. Filling them in turn would leave a last one of about 100
  // characters; balanced, each holds about 9,700 / 3 = 3,233, give or take one line.
  ASSERT_EQ(chunks.size(), 3u);
  for (const auto& chunk : chunks) {
    const auto length = static_cast<long long>(Text::characterCount(chunk.text()));
    EXPECT_NEAR(length, 3233, 100);
  }
}

TEST(NumberedTranscript, ALongTurnIsCutIntoPiecesThatShareItsPrefix) {
  const Turn turn{.id = 4, .label = "Person 12", .start = 600, .end = 900, .text = repeated("abcdefghi", 1000)};
  const auto chunks = NumberedTranscript({turn}).chunks(4800);
  std::string joined;
  const std::string prefix = turn.prefix();
  // The room for a body is 4800 - 20 - 1 = 4779, with 1 for the space after the prefix.
  ASSERT_EQ(Text::characterCount(prefix), 20u);
  for (const auto& chunk : chunks) {
    for (const auto& line : chunk.lines) {
      EXPECT_EQ(line.id, 4);
      EXPECT_EQ(line.prefix, prefix);
      EXPECT_LE(Text::characterCount(line.body), 4779u);
      // A cut falls between two words and swallows the space there, so putting one back has to
      // restore the turn's text exactly.
      if (!joined.empty()) joined += ' ';
      joined += line.body;
    }
  }
  EXPECT_EQ(joined, turn.text);
  EXPECT_GT(chunks.size(), 1u);
}

TEST(NumberedTranscript, AWordLongerThanTheRoomIsCutHard) {
  // Room: 300 - 4 - 1 = 295 characters.
  const Line line(1, 0, 1, "[S1]", std::string(700, 'y') + " end");
  const auto chunks = TranscriptChunk::pack({line}, 300);
  std::vector<std::size_t> bodies;
  for (const auto& chunk : chunks)
    for (const auto& piece : chunk.lines) bodies.push_back(Text::characterCount(piece.body));
  // The 700 letters fill two pieces of 295. The 110 left over and " end" make the last one of 114.
  EXPECT_EQ(bodies, (std::vector<std::size_t>{295, 295, 114}));
}

TEST(NumberedTranscript, AWordlessBodyDropsOut) {
  // The 400 spaces are longer than the room, so the body has to be cut, and cutting finds no word
  // to keep.
  const Line blank(1, 0, 1, "[S1]", std::string(400, ' '));
  EXPECT_TRUE(TranscriptChunk::pack({blank}, 300).empty());
}

TEST(NumberedTranscript, HalvingCutsNearTheMiddle) {
  const TranscriptChunk two({Line(1, 0, 1, "[S1]", "a"), Line(2, 1, 2, "[S2]", "b")});
  EXPECT_EQ(two.halved(), (std::vector<TranscriptChunk>{TranscriptChunk({two.lines[0]}), TranscriptChunk({two.lines[1]})}));

  const TranscriptChunk single({Line(1, 0, 1, "[S1]", repeated("word", 199))});  // 1,000 characters
  // With one line there is no gap between lines to cut at, so the line itself is split at about
  // half its length, and each part repeats the prefix.
  const auto halves = single.halved();
  EXPECT_GE(halves.size(), 2u);
  for (const auto& half : halves) EXPECT_LE(Text::characterCount(half.text()), 501u);

  const TranscriptChunk shortOne({Line(1, 0, 1, "[S1]", "short")});
  // A short single line comes back as it is, so a caller that halves for a retry can't count on
  // getting something smaller.
  EXPECT_EQ(shortOne.halved(), std::vector<TranscriptChunk>{shortOne});
  EXPECT_TRUE(TranscriptChunk().halved().empty());

  // The line that crosses the middle stays in the first half.
  const TranscriptChunk uneven({Line(1, 0, 1, "[S1]", std::string(10, 'a')), Line(2, 0, 1, "[S2]", std::string(50, 'b')),
                                Line(3, 0, 1, "[S3]", std::string(10, 'c'))});
  const auto cut = uneven.halved();
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].lines.size(), 2u);
  EXPECT_EQ(cut[1].lines.size(), 1u);
}

// Generated records: the chunks' lines, in order, are the turns' pieces, none
// lost or repeated; a chunk passes the budget only when one line alone does;
// halving two or more lines gives two chunks that join to the old one.
TEST(NumberedTranscript, ChunksKeepEveryPieceInOrderOverGeneratedRecords) {
  std::mt19937 random(20261217);
  // Accents, a combining mark and an emoji make bytes and characters differ, so a length counted
  // in bytes would show. The word of 120 letters leaves uneven gaps at the cuts.
  const std::vector<std::string> vocabulary{"a", "launch", "budget", "ñandú", "e\u0301te", "🙂", "Friday",
                                            std::string(120, 'z'), "x"};
  for (int round = 0; round < 60; ++round) {
    std::vector<Turn> turns;
    const int count = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 1; i <= count; ++i) {
      const int words = std::uniform_int_distribution<int>(1, 400)(random);
      std::string text;
      for (int w = 0; w < words; ++w) {
        if (w > 0) text += ' ';
        text += vocabulary[std::uniform_int_distribution<std::size_t>(0, vocabulary.size() - 1)(random)];
      }
      turns.push_back(Turn{.id = i, .label = "Person 1", .start = i * 7.0, .end = i * 7.0 + 6, .text = text});
    }
    // Budgets from 100 up include some below the least size of 300, and effective repeats that
    // floor for the checks.
    const int budget = std::uniform_int_distribution<int>(100, 3000)(random);
    const NumberedTranscript transcript(turns);
    const auto chunks = transcript.chunks(budget);
    const int effective = std::max(budget, 300);

    std::vector<std::string> expected;
    for (const auto& turn : turns) {
      // Each turn is packed alone to learn its pieces. Where a turn is cut must depend on its own
      // length and the budget, not on its neighbours, or the two lists would differ.
      const auto pieces = TranscriptChunk::pack({Line(turn)}, effective);
      for (const auto& chunk : pieces)
        for (const auto& line : chunk.lines) expected.push_back(std::to_string(line.id) + "|" + line.body);
    }
    std::vector<std::string> actual;
    for (const auto& chunk : chunks) {
      ASSERT_FALSE(chunk.lines.empty());
      const auto length = static_cast<int>(Text::characterCount(chunk.text()));
      // Going over the budget is allowed just for a line that stands alone, as there is nothing to
      // move out of the chunk.
      if (length > effective) {
        EXPECT_EQ(chunk.lines.size(), 1u) << "round " << round;
      }
      for (const auto& line : chunk.lines) actual.push_back(std::to_string(line.id) + "|" + line.body);
      // Single lines are left out because halving may give them back whole or in more than two
      // parts.
      if (chunk.lines.size() >= 2) {
        const auto halves = chunk.halved();
        ASSERT_EQ(halves.size(), 2u);
        auto joined = halves[0].lines;
        joined.insert(joined.end(), halves[1].lines.begin(), halves[1].lines.end());
        EXPECT_EQ(joined, chunk.lines);
        EXPECT_FALSE(halves[0].lines.empty());
        EXPECT_FALSE(halves[1].lines.empty());
      }
    }
    // Comparing id and body in order shows a lost, repeated or swapped piece at once.
    EXPECT_EQ(actual, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace vantrel
