// The notes record's one initialiser, its parts and the unwritten stretches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

namespace vantrel {
namespace {

using Item = MeetingNotes::Item;
using Point = MeetingNotes::Point;
using Topic = MeetingNotes::Topic;
using Word = MeetingNotes::Word;
using Stretch = MeetingNotes::Stretch;

// Notes with only the given lists; everything else empty.
MeetingNotes notesOf(std::vector<Item> todos, std::vector<Item> decisions = {}, std::vector<Item> questions = {},
                     std::vector<Item> keyPoints = {}) {
  // The arguments are positional: summary, the four item lists, unwritten stretches, title,
  // topics, words. The strings and lists go through the same cleaning as real notes, so the
  // results can differ from what was passed.
  return MeetingNotes("", std::move(todos), std::move(decisions), std::move(questions), std::move(keyPoints), {},
                      std::nullopt, {}, {});
}

std::vector<std::string> textsOf(const std::vector<Item>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items) texts.push_back(item.text);
  return texts;
}

// Items count as repeats when their texts match apart from case, spacing, source marks and closing
// punctuation. The first one stays and takes only a missing owner from the repeats.
TEST(MeetingNotes, RepeatedItemsKeepTheFirstAndTakeALaterOwner) {
  const MeetingNotes notes = notesOf({
      Item{.text = "- Send the deck (S3).", .sources = {3}, .at = 30},
      Item{.text = "send the DECK", .owner = " Ana ", .sources = {9}, .at = 90, .context = "by Friday"},
      Item{.text = "Send  the deck!", .owner = "Luis", .sources = {12}},
      Item{.text = "Book the room", .owner = "Ana", .context = "  Note. "},
      Item{.text = "book the room", .owner = "Luis"},
      Item{.text = "Call the bank", .owner = "  ", .context = "(S4)"},
      Item{.text = "[S3]"},
      Item{.text = " \n "},
  });
  // Eight items become three. "[S3]" and the blank text clean to nothing and are dropped. The
  // assertion stops the test here, so the indexing below can't run past the end.
  ASSERT_EQ(notes.todos.size(), 3u);
  // The owner comes from the second item, trimmed from " Ana "; Luis comes too late. The repeats'
  // sources 9 and 12, time 90 and "by Friday" are not merged in.
  EXPECT_EQ(notes.todos[0], (Item{.text = "Send the deck.", .owner = "Ana", .sources = {3}, .at = 30}));
  EXPECT_EQ(notes.todos[1], (Item{.text = "Book the room", .owner = "Ana", .context = "Note"}));
  // A blank owner and a context holding only a source mark end up equal to fields that were never
  // set.
  EXPECT_EQ(notes.todos[2], (Item{.text = "Call the bank"}));
}

// The order of the lists decides who keeps a shared text: to-dos win over decisions, and key
// points give way to all three others.
TEST(MeetingNotes, LaterListsDropWhatEarlierListsSaid) {
  const MeetingNotes notes =
      notesOf({Item{.text = "Send the deck"}}, {Item{.text = "send the deck."}, Item{.text = "Ship on Friday"}},
              {Item{.text = "Send the deck?"}, Item{.text = "Who pays?"}},
              {Item{.text = "SEND THE DECK"}, Item{.text = "ship on friday"}, Item{.text = "who pays"},
               Item{.text = "Budget is fine"}});
  EXPECT_EQ(textsOf(notes.decisions), (std::vector<std::string>{"Ship on Friday"}));
  // An open question is never compared with the to-dos.
  EXPECT_EQ(textsOf(notes.questions), (std::vector<std::string>{"Send the deck?", "Who pays?"}));
  // Three of the four key points go, each for a different list: the deck is a to-do, Friday a
  // decision, "who pays" a question. The comparison ignores the question mark.
  EXPECT_EQ(textsOf(notes.keyPoints), (std::vector<std::string>{"Budget is fine"}));
}

TEST(MeetingNotes, SummaryTitleWordsAndStretchesAreTidied) {
  const MeetingNotes notes(
      "We met.\nWe agreed (S2).", {}, {}, {}, {}, {Stretch(40, 30), Stretch(10, 20), Stretch(21, 25)},
      "Title: \"Budget review\"", {},
      {Word{.best = "Kubernetes", .heard = {"cooper netties", " (S4) ", ""}, .sources = {4}, .at = 12},
       Word{.best = "Ana", .heard = {"Ana"}}, Word{.best = "Zoe", .heard = {"[S1]", " "}},
       Word{.best = " ", .heard = {"anything"}}});
  EXPECT_EQ(notes.summary, "We met. We agreed.");
  // The label, the quotes and the space between them are all stripped, as in the title tests.
  EXPECT_EQ(notes.title(), "Budget review");
  // Zoe goes because no heard form is left after cleaning, and the last word because its best form
  // is blank. Ana stays although heard and best are the same.
  EXPECT_EQ(notes.words,
            (std::vector<Word>{Word{.best = "Kubernetes", .heard = {"cooper netties"}, .sources = {4}, .at = 12},
                               Word{.best = "Ana", .heard = {"Ana"}}}));
  // The stretches arrive unsorted and one is reversed. 10-20 and 21-25 are 1 second apart and
  // join; 25 to 30 is a gap of 5, so 30-40 stays alone.
  EXPECT_EQ(notes.unwritten, (std::vector<Stretch>{Stretch(10, 25), Stretch(30, 40)}));
}

// Points are compared within one topic only, unlike the item lists, where later lists give way to
// earlier ones.
TEST(MeetingNotes, TopicsKeepTheirOwnDistinctPoints) {
  const MeetingNotes notes(
      "", {}, {}, {}, {}, {}, std::nullopt,
      {Topic("Budget.", "  The Q3 budget \n(S2) ",
             {Point{.text = "Costs rise.", .sources = {2}, .at = 50}, Point{.text = "costs rise", .at = 20},
              Point{.text = "Hire two", .decided = true, .at = 70}, Point{.text = "[S9]"}},
             std::nullopt),
       Topic("Hiring", "", {Point{.text = "Costs rise"}}, 5),
       Topic("Hiring", "", {Point{.text = "Hire two"}}, std::nullopt),
       Topic(" ", "gist", {Point{.text = "Orphan point"}}, std::nullopt),
       Topic("Empty", "gist", {Point{.text = "(S3)"}}, std::nullopt)},
      {});
  // The topic with a blank title goes, and so does the one whose only point cleans to nothing. The
  // two topics called "Hiring" are not merged.
  ASSERT_EQ(notes.topics.size(), 3u);
  const Topic& budget = notes.topics[0];
  EXPECT_EQ(budget.title, "Budget");
  EXPECT_EQ(budget.gist, "The Q3 budget");
  EXPECT_EQ(budget.points, (std::vector<Point>{Point{.text = "Costs rise", .sources = {2}, .at = 50},
                                               Point{.text = "Hire two", .decided = true, .at = 70}}));
  EXPECT_EQ(budget.at, 50);  // the earliest kept point, not the dropped repeat at 20
  // The same point under another topic stays; without timed points the
  // topic keeps its own time.
  EXPECT_EQ(notes.topics[1].points, (std::vector<Point>{Point{.text = "Costs rise"}}));
  EXPECT_EQ(notes.topics[1].at, 5);
  EXPECT_EQ(notes.topics[2].at, std::nullopt);
}

// Points only supply a time when the topic has none: with 9, none and 4 the topic gets 4, but an
// own time of 12 stands even though a point is at 9.
TEST(MeetingNotes, ATopicWithoutATimeTakesItsEarliestPoint) {
  EXPECT_EQ(
      Topic("t", "", {Point{.text = "a", .at = 9}, Point{.text = "b"}, Point{.text = "c", .at = 4}}, std::nullopt).at,
      4);
  // NaN has to be skipped explicitly. Every comparison with it is false, so a plain minimum that
  // starts at NaN would never move on to 7.
  EXPECT_EQ(Topic("t", "", {Point{.text = "a", .at = std::nan("")}, Point{.text = "b", .at = 7}}, std::nullopt).at, 7);
  EXPECT_EQ(Topic("t", "", {Point{.text = "a", .at = 9}}, 12).at, 12);
  EXPECT_EQ(Topic("t", "", {}, std::nullopt).at, std::nullopt);
}

// Only the title is cleaned again when it changes, and a placeholder such as "Untitled" clears it.
// The summary is a plain field, so code that assigns it later has to clean the text itself.
TEST(MeetingNotes, TheTitleStaysCleanAndOtherFieldsStoreWhatTheyGet) {
  MeetingNotes notes = notesOf({});
  notes.setTitle("**Weekly sync.**");
  EXPECT_EQ(notes.title(), "Weekly sync");
  notes.setTitle("Untitled");
  EXPECT_EQ(notes.title(), std::nullopt);
  notes.summary = "Raw (S1)\nsummary";
  EXPECT_EQ(notes.summary, "Raw (S1)\nsummary");
}

TEST(MeetingNotes, EmptyNotesLookOnlyAtTheWrittenParts) {
  // Title, unwritten stretches and words are all set here, yet the notes count as empty.
  EXPECT_TRUE(
      (MeetingNotes("", {}, {}, {}, {}, {Stretch(1, 2)}, "Real title", {}, {Word{.best = "Ana", .heard = {"Anna"}}}))
          .isEmpty());
  // Emptiness is judged after cleaning, so a to-do that was only a source mark does not count.
  EXPECT_TRUE(notesOf({Item{.text = "[S2]"}}).isEmpty());
  EXPECT_FALSE(notesOf({}, {}, {}, {Item{.text = "Point"}}).isEmpty());
  EXPECT_FALSE((MeetingNotes("Summary", {}, {}, {}, {}, {}, std::nullopt, {}, {})).isEmpty());
  EXPECT_FALSE(
      (MeetingNotes("", {}, {}, {}, {}, {}, std::nullopt, {Topic("T", "", {Point{.text = "p"}}, std::nullopt)}, {}))
          .isEmpty());
}

TEST(MeetingNotesStretch, EndsAreStoredInOrder) {
  EXPECT_EQ(Stretch(30, 10).start, 10);
  EXPECT_EQ(Stretch(30, 10).end, 30);
  EXPECT_EQ(Stretch(10, 30), Stretch(30, 10));
}

// A gap of exactly 1 second joins and 1.5 does not. In the third case the inner 15-20 must not
// pull the end back from 40 to 20. Stretches of zero length still take part: 5-5 and 6-6 become
// 5-6.
TEST(MeetingNotesStretch, MergedJoinsGapsOfAtMostOneSecond) {
  struct Case {
    std::vector<Stretch> given;
    std::vector<Stretch> merged;
  };
  const std::vector<Case> cases{
      {{Stretch(10, 20), Stretch(21, 30)}, {Stretch(10, 30)}},
      {{Stretch(10, 20), Stretch(21.5, 30)}, {Stretch(10, 20), Stretch(21.5, 30)}},
      {{Stretch(10, 40), Stretch(15, 20)}, {Stretch(10, 40)}},
      {{Stretch(50, 60), Stretch(0, 5), Stretch(20, 30)}, {Stretch(0, 5), Stretch(20, 30), Stretch(50, 60)}},
      {{Stretch(5, 5), Stretch(6, 6)}, {Stretch(5, 6)}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Stretch::merged(c.given), c.merged);
}

// Checks rules instead of fixed answers over 300 random rounds. The fixed seed lets a failing
// round be repeated.
TEST(MeetingNotesStretch, MergedIsSortedApartAndCoversEveryInput) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> time(0, 600);
  std::uniform_real_distribution<double> length(0, 12);
  for (int round = 0; round < 300; ++round) {
    std::vector<Stretch> given;
    // Gives 0 to 11 stretches, so empty input comes up too.
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      // Halves are exact in binary, so the comparison with a gap of 1 has no rounding error.
      const double start = std::round(time(random) * 2) / 2;  // halves, so gaps of exactly 1 s occur
      given.push_back(Stretch(start, start + std::round(length(random) * 2) / 2));
    }
    const auto merged = Stretch::merged(given);
    for (std::size_t i = 0; i < merged.size(); ++i) {
      EXPECT_LE(merged[i].start, merged[i].end);
      if (i > 0) {
        // Strictly greater, because a gap of exactly 1 second should have been joined: an end of
        // 20 followed by a start of 21 fails.
        EXPECT_GT(merged[i].start, merged[i - 1].end + 1);
      }
    }
    for (const auto& stretch : given) {
      // One merged stretch has to hold the whole input; two that cover it between them are not
      // enough.
      const bool covered = std::any_of(merged.begin(), merged.end(), [&](const Stretch& m) {
        return m.start <= stretch.start && stretch.end <= m.end;
      });
      EXPECT_TRUE(covered) << stretch.start << "-" << stretch.end;
    }
    // Nothing is made up: every merged stretch starts and ends where inputs do.
    for (const auto& m : merged) {
      // Without these two checks a single huge stretch would pass everything above. Start and end
      // may come from different inputs, as when 10-20 and 21-30 give 10-30.
      EXPECT_TRUE(std::any_of(given.begin(), given.end(), [&](const Stretch& s) { return s.start == m.start; }));
      EXPECT_TRUE(std::any_of(given.begin(), given.end(), [&](const Stretch& s) { return s.end == m.end; }));
    }
  }
}

// Seconds are cut, not rounded, so 3599.9 still reads 59:59, and hours appear from 3600 on.
// Negative and NaN times read 0:00.
TEST(MeetingNotesStretch, SentenceUsesTheMeetingClock) {
  const std::string before = "Couldn't write notes for ";
  const std::string after = ". The transcript has it all.";
  struct Case {
    double start, end;
    std::string times;
  };
  // Far too large for an integer, so the clock has to cap it before converting. The expected text
  // equals 9223372036854775807 seconds, the largest signed 64-bit value.
  const double huge = std::numeric_limits<double>::max();
  const std::vector<Case> cases{
      {245, 3723, "4:05\u20131:02:03"},
      {0, 59.99, "0:00\u20130:59"},
      {3599.9, 3600, "59:59\u20131:00:00"},
      {-30, 5, "0:00\u20130:05"},
      {std::nan(""), 61, "0:00\u20131:01"},
      {0, huge, "0:00\u20132562047788015215:30:07"},
      // The pages' clock: an endless time is the largest, as any time too large.
      {0, std::numeric_limits<double>::infinity(), "0:00\u20132562047788015215:30:07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stretch(c.start, c.end).sentence(), before + c.times + after) << c.start << " " << c.end;
  }
  // A caller can pass its own clock; only the two times change, while the wording and the dash
  // stay.
  EXPECT_EQ(
      Stretch(1, 2).sentence([](double seconds) { return "<" + std::to_string(static_cast<int>(seconds)) + ">"; }),
      before + "<1>\u2013<2>" + after);
}

}  // namespace
}  // namespace vantrel
