#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "VantrelCore/Meetings/MeetingEcho.hpp"

using namespace vantrel;

namespace {

MeetingSegment me(double start, double end, std::string text) {
  return MeetingSegment(MeetingSpeaker::me, start, end, std::move(text));
}
MeetingSegment them(double start, double end, std::string text) {
  return MeetingSegment(MeetingSpeaker::them, start, end, std::move(text));
}

// The echo rule written down plainly: every user line against every other-side
// line, words folded anew each time. The library's indexed form must agree.
namespace Reference {

std::vector<MeetingSegment> near(const std::vector<MeetingSegment>& others, const MeetingSegment& line, double w) {
  std::vector<MeetingSegment> result;
  for (const auto& o : others)
    if (o.end >= line.start - w && o.start <= line.end + w) result.push_back(o);
  return result;
}

bool isEcho(const MeetingSegment& line, const std::vector<MeetingSegment>& others) {
  const auto w = MeetingEcho::words(line.text);
  const std::size_t n = w.size();
  if (n == 0) return false;
  if (n == 1) {
    for (const auto& o : near(others, line, MeetingEcho::window))
      if (MeetingEcho::words(o.text) == w) return true;
    return false;
  }
  if (n < 3) {
    for (const auto& o : near(others, line, MeetingEcho::window)) {
      const auto v = MeetingEcho::words(o.text);
      const std::size_t m = v.size();
      if (m < 2) continue;
      for (std::size_t j = 0; j <= m - 2; ++j) {
        if (v[j] == w[0] && v[j + 1] == w[1]) {
          const double estimate = o.start + (o.end - o.start) / static_cast<double>(m) * static_cast<double>(j);
          if (std::abs(estimate - line.start) <= MeetingEcho::window) return true;
        }
      }
    }
    return false;
  }
  const auto close = near(others, line, MeetingEcho::sameMoment);
  if (close.empty()) return false;
  std::set<std::pair<std::string, std::string>> pairs;
  for (const auto& o : close) {
    const auto v = MeetingEcho::words(o.text);
    for (std::size_t j = 0; j + 1 < v.size(); ++j) pairs.insert({v[j], v[j + 1]});
  }
  std::size_t count = 0;
  for (std::size_t j = 0; j + 1 < n; ++j) count += pairs.count({w[j], w[j + 1]});
  return static_cast<double>(count) / static_cast<double>(n - 1) >= MeetingEcho::pairsNeeded;
}

std::vector<MeetingSegment> removingEchoes(const std::vector<MeetingSegment>& from) {
  std::vector<MeetingSegment> others;
  for (const auto& s : from)
    if (s.speaker == MeetingSpeaker::them) others.push_back(s);
  if (others.empty()) return from;
  std::vector<MeetingSegment> result;
  for (const auto& s : from)
    if (s.speaker == MeetingSpeaker::them || !isEcho(s, others)) result.push_back(s);
  return result;
}

}  // namespace Reference

std::vector<std::string> texts(const std::vector<MeetingSegment>& segments) {
  std::vector<std::string> out;
  for (const auto& s : segments) out.push_back(s.text);
  return out;
}

}  // namespace

TEST(MeetingEcho, WordsAreFoldedAndSplitAtEverythingButLettersAndDigits) {
  EXPECT_EQ(MeetingEcho::words("¡Ship IT, Señor Müller!"), (std::vector<std::string>{"ship", "it", "senor", "muller"}));
  EXPECT_EQ(MeetingEcho::words("Q3—plan: 2.5 x"), (std::vector<std::string>{"q3", "plan", "2", "5", "x"}));
  EXPECT_EQ(MeetingEcho::words("会议 開始"), (std::vector<std::string>{"会议", "開始"}));
  EXPECT_TRUE(MeetingEcho::words(" ?! — … ").empty());
}

TEST(MeetingEcho, ATranscriptWithoutTheOtherSideComesBackUnchanged) {
  const std::vector<MeetingSegment> mine{me(0, 1, "hello"), me(1, 2, "hello")};
  EXPECT_EQ(MeetingEcho::removingEchoes(mine), mine);
  EXPECT_TRUE(MeetingEcho::removingEchoes({}).empty());
}

TEST(MeetingEcho, OneWordLines) {
  const auto removed = [](const std::vector<MeetingSegment>& transcript) {
    return MeetingEcho::removingEchoes(transcript).size() < transcript.size();
  };
  // The other side's line ends 2 s before the user's line starts.
  EXPECT_TRUE(removed({them(7, 8, "Yes."), me(10, 11, "yes")}));
  // Exactly `window` seconds before: still near.
  EXPECT_TRUE(removed({them(7, 7.5, "yes"), me(10, 11, "yes")}));
  // 3 s before: too far.
  EXPECT_FALSE(removed({them(6, 7, "yes"), me(10, 11, "yes")}));
  // The word inside a longer line does not remove it.
  EXPECT_FALSE(removed({them(9, 10, "yes we can"), me(10, 11, "yes")}));
  // Other-side lines are never removed, whatever they say.
  EXPECT_EQ(MeetingEcho::removingEchoes({me(10, 11, "yes"), them(10, 11, "yes")}).size(), 1u);
  EXPECT_EQ(MeetingEcho::removingEchoes({me(10, 11, "yes"), them(10, 11, "yes")}).front().speaker,
            MeetingSpeaker::them);
}

TEST(MeetingEcho, TwoWordLines) {
  const auto otherSide = them(0, 20, "so let us ship it now and then we can go home tonight");  // 13 words
  // "ship it" is at position 3 of 13: estimated at 20 / 13 × 3 ≈ 4.6 s.
  EXPECT_TRUE(MeetingEcho::isEcho(me(6, 7, "Ship it!"), {otherSide}));
  EXPECT_FALSE(MeetingEcho::isEcho(me(6, 7, "it ship"), {otherSide}));
  // The same two words, but the other line says them long before the user line.
  EXPECT_FALSE(MeetingEcho::isEcho(me(15, 16, "ship it"), {otherSide}));
  // "go home" at position 10: ≈ 15.4 s.
  EXPECT_TRUE(MeetingEcho::isEcho(me(15, 16, "go home"), {otherSide}));
  // A one-word other line cannot hold a pair.
  EXPECT_FALSE(MeetingEcho::isEcho(me(6, 7, "ship it"), {them(6, 7, "ship")}));
}

TEST(MeetingEcho, LongerLinesNeedAShareOfWordPairs) {
  // Four words, three pairs: "we need the", "need the budget", "the budget now".
  const auto line = me(10, 12, "We need the budget");
  // Two of three pairs (about 67 %) occur on the other side: an echo; one (about 33 %) is not.
  EXPECT_TRUE(MeetingEcho::isEcho(line, {them(9, 10.5, "so we need the report"), them(11, 13, "a budget")}));
  EXPECT_FALSE(MeetingEcho::isEcho(line, {them(9, 10.5, "so we need it"), them(11, 13, "a budget")}));
  // Overlapping within 1 s only: a line 1.5 s away does not count.
  EXPECT_FALSE(MeetingEcho::isEcho(line, {them(0, 8.5, "we need the budget")}));
  // Exactly 0.4: six words, five pairs, two shared.
  EXPECT_TRUE(MeetingEcho::isEcho(me(10, 12, "alpha beta gamma delta epsilon zeta"),
                                  {them(10, 12, "alpha beta x gamma delta")}));
  EXPECT_FALSE(MeetingEcho::isEcho(me(10, 12, "alpha beta gamma delta epsilon zeta"),
                                   {them(10, 12, "alpha beta x y")}));
}

TEST(MeetingEcho, PunctuationCaseAndAccentsDoNotMatter) {
  EXPECT_TRUE(MeetingEcho::isEcho(me(5, 6, "¡Qué BIEN, Ramón!"), {them(5, 6, "que bien ramon")}));
  EXPECT_FALSE(MeetingEcho::isEcho(me(5, 6, "?? ..."), {them(5, 6, "?? ...")}));
}

TEST(MeetingEcho, RemovesOnlyTheEchoesInOrder) {
  const std::vector<MeetingSegment> transcript{
      them(0, 4, "Can everyone see my screen now"), me(0.5, 3, "can everyone see my screen"),
      me(5, 6, "Yes I can"),                      them(7, 8, "Great"),
      me(8.5, 9, "great"),                        me(30, 31, "Great"),
  };
  EXPECT_EQ(texts(MeetingEcho::removingEchoes(transcript)),
            (std::vector<std::string>{"Can everyone see my screen now", "Yes I can", "Great", "Great"}));
}

TEST(MeetingEcho, TheIndexedRemovalEqualsThePlainRule) {
  // Random transcripts from a small vocabulary, so that echoes of every kind
  // and near misses are frequent; odd times (inverted, long, overlapping,
  // infinite) included.
  const std::vector<std::string> vocabulary{"yes", "no", "ship", "it", "the", "budget", "Q3", "plan", "Señor", "ok",
                                            "we", "need", "go", "home", "¿qué?", "bien", "—", "3"};
  std::mt19937 random(20260102);
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };

  std::size_t removed = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<MeetingSegment> transcript;
    double clock = 0;
    const int lines = 150 + static_cast<int>(pick(150));
    for (int i = 0; i < lines; ++i) {
      clock += uniform(0, 2.5);
      std::string text;
      const std::size_t words = pick(7);
      for (std::size_t w = 0; w < words; ++w) text += (w ? " " : "") + vocabulary[pick(vocabulary.size())];
      const double length = pick(20) == 0 ? uniform(100, 400) : uniform(0, 6);
      MeetingSegment segment(pick(2) ? MeetingSpeaker::me : MeetingSpeaker::them, clock, clock + length, text);
      if (pick(40) == 0) std::swap(segment.start, segment.end);  // stored inverted
      if (pick(200) == 0) segment.end = std::numeric_limits<double>::infinity();
      // Echo the other side's latest line now and then.
      if (segment.speaker == MeetingSpeaker::me && !transcript.empty() && pick(3) == 0) {
        segment.text = transcript.back().text;
        segment.start = transcript.back().start + uniform(-1, 3);
        segment.end = segment.start + uniform(0, 3);
      }
      transcript.push_back(segment);
    }
    removed += transcript.size() - MeetingEcho::removingEchoes(transcript).size();
    ASSERT_EQ(texts(MeetingEcho::removingEchoes(transcript)), texts(Reference::removingEchoes(transcript)))
        << "round " << round;
    ASSERT_EQ(MeetingEcho::removingEchoes(transcript), Reference::removingEchoes(transcript)) << "round " << round;
    // The single-line question agrees too.
    std::vector<MeetingSegment> theirs;
    for (const auto& s : transcript)
      if (s.speaker == MeetingSpeaker::them) theirs.push_back(s);
    for (const auto& s : transcript) {
      if (s.speaker != MeetingSpeaker::me) continue;
      ASSERT_EQ(MeetingEcho::isEcho(s, theirs), Reference::isEcho(s, theirs)) << s.text;
    }
  }
  // The transcripts really hold echoes (and so exercise every rule).
  EXPECT_GT(removed, 400u);
}
