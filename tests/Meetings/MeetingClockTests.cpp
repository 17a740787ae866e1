/*
 * Checks how seconds are written as a clock text and how transcript lines are joined and cut into
 * turns, all through MeetingFiles. Each test of turns builds its lines with `line`, passes them
 * with break times and an optional length limit, and hands the result to `expectTurns`, which
 * compares it with a list of texts and times. The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Meetings/MeetingFiles.hpp"

using namespace vantrel;

namespace {

MeetingSegment line(MeetingSpeaker speaker, double start, double end, std::string text,
                    std::optional<int> person = std::nullopt) {
  return MeetingSegment(speaker, start, end, std::move(text), person);
}

struct Turn {
  std::string text;
  double start, end;
};

// Speaker and person are dropped here: the tests see them only through which lines join.
std::vector<Turn> summary(const std::vector<MeetingSegment>& turns) {
  std::vector<Turn> out;
  for (const auto& t : turns) out.push_back({t.text, t.start, t.end});
  return out;
}

void expectTurns(const std::vector<MeetingSegment>& actual, const std::vector<Turn>& expected) {
  const auto got = summary(actual);
  // ASSERT_EQ leaves just this helper, not the calling test; it keeps the loop from indexing past
  // the shorter list.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, expected[i].text) << i;
    EXPECT_DOUBLE_EQ(got[i].start, expected[i].start) << i;
    EXPECT_DOUBLE_EQ(got[i].end, expected[i].end) << i;
  }
}

}  // namespace

// Fractions are cut off, not rounded. Minutes are padded only once there are hours: 7509 = 2 ×
// 3600 + 5 × 60 + 9 gives 2:05:09. The text for 1e300 is the largest signed 64-bit number of
// seconds, split the same way.
TEST(MeetingClock, ClockTexts) {
  const std::vector<std::pair<double, std::string>> cases{
      {-5, "0:00"},     {0, "0:00"},           {5, "0:05"},       {59.9, "0:59"},
      {754, "12:34"},   {3599.99, "59:59"},    {3600, "1:00:00"}, {3725, "1:02:05"},
      {7509, "2:05:09"}, {360000, "100:00:00"}, {-0.5, "0:00"},
      {std::numeric_limits<double>::quiet_NaN(), "0:00"}, {-std::numeric_limits<double>::infinity(), "0:00"},
      // Infinity reads as the largest time, the same as any time too large to count.
      {std::numeric_limits<double>::infinity(), MeetingFiles::clock(1e300)},
      {1e300, "2562047788015215:30:07"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(MeetingFiles::clock(seconds), text) << seconds;
}

TEST(MeetingClock, TurnsJoinOneSpeakersLinesUpToEightSecondsApart) {
  const auto me = MeetingSpeaker::me;
  const auto them = MeetingSpeaker::them;
  // The gap runs from one line's end to the next line's start: 2 to 10 is exactly 8 s and joins, 2
  // to 10.01 does not.
  expectTurns(MeetingFiles::turns({line(me, 0, 2, "a"), line(me, 10, 12, "b")}, {}, std::nullopt),
              {{"a b", 0, 12}});
  expectTurns(MeetingFiles::turns({line(me, 0, 2, "a"), line(me, 10.01, 12, "b")}, {}, std::nullopt),
              {{"a", 0, 2}, {"b", 10.01, 12}});
  // An overlap joins, and the turn keeps the later end.
  expectTurns(MeetingFiles::turns({line(me, 0, 9, "a"), line(me, 3, 5, "b")}, {}, std::nullopt), {{"a b", 0, 9}});
  // Another speaker or person keeps lines apart.
  expectTurns(MeetingFiles::turns({line(them, 0, 1, "a", 1), line(them, 1, 2, "b", 2), line(them, 2, 3, "c"),
                                   line(me, 3, 4, "d")},
                                  {}, std::nullopt),
              {{"a", 0, 1}, {"b", 1, 2}, {"c", 2, 3}, {"d", 3, 4}});
  expectTurns(MeetingFiles::turns({line(them, 0, 1, "a", 1), line(them, 1, 2, "b", 1)}, {}, std::nullopt),
              {{"a b", 0, 2}});
}

// A break splits when it is later than the turn's start and not later than the next line's start.
// With a turn from 10 and a line at 14, both 14 and 11 split, while 10 and 14.5 do not. The list
// need not be sorted.
TEST(MeetingClock, ABreakTimeAfterTheTurnsStartSplitsIt) {
  const auto me = MeetingSpeaker::me;
  const std::vector<MeetingSegment> lines{line(me, 10, 12, "a"), line(me, 14, 15, "b")};
  expectTurns(MeetingFiles::turns(lines, {14}, std::nullopt), {{"a", 10, 12}, {"b", 14, 15}});
  expectTurns(MeetingFiles::turns(lines, {10}, std::nullopt), {{"a b", 10, 15}});
  expectTurns(MeetingFiles::turns(lines, {14.5, 2, 100}, std::nullopt), {{"a b", 10, 15}});
  expectTurns(MeetingFiles::turns(lines, {100, 11}, std::nullopt), {{"a", 10, 12}, {"b", 14, 15}});
}

TEST(MeetingClock, TurnsWithALengthLimitCutLinesIntoPieces) {
  const auto me = MeetingSpeaker::me;
  // Times follow the characters: 14 characters in 14 s make one a second, so "bbbb", at positions
  // 5 to 8, runs from 5 to 9. The cut falls at a space within the limit.
  expectTurns(MeetingFiles::turns({line(me, 0, 14, "aaaa bbbb cccc")}, {}, 6),
              {{"aaaa", 0, 4}, {"bbbb", 5, 9}, {"cccc", 10, 14}});
  // With no space to cut at, the word itself is cut every 6 characters.
  expectTurns(MeetingFiles::turns({line(me, 0, 20, "abcdefghijklmnopqrst")}, {}, 6),
              {{"abcdef", 0, 6}, {"ghijkl", 6, 12}, {"mnopqr", 12, 18}, {"st", 18, 20}});
  // Runs of spaces after a cut are skipped; pieces never start with one.
  expectTurns(MeetingFiles::turns({line(me, 0, 12, "aaaaaa   bbb")}, {}, 6), {{"aaaaaa", 0, 6}, {"bbb", 9, 12}});
  // Short lines join while the turn stays within the limit.
  expectTurns(MeetingFiles::turns({line(me, 0, 1, "ab"), line(me, 1, 2, "cd"), line(me, 2, 3, "ef")}, {}, 5),
              {{"ab cd", 0, 2}, {"ef", 2, 3}});
  // Characters, not bytes: accented letters and emoji count once.
  expectTurns(MeetingFiles::turns({line(me, 0, 1, "ñé"), line(me, 1, 2, "👍🏽ü")}, {}, 5), {{"ñé 👍🏽ü", 0, 2}});
  // No limit: nothing is cut.
  expectTurns(MeetingFiles::turns({line(me, 0, 14, "aaaa bbbb cccc")}, {}, std::nullopt), {{"aaaa bbbb cccc", 0, 14}});
  // A limit that is not positive cuts nothing either.
  expectTurns(MeetingFiles::turns({line(me, 0, 14, "aaaa bbbb cccc")}, {}, 0), {{"aaaa bbbb cccc", 0, 14}});
}
