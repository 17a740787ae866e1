// Recogniser results merged, the race between locales, and the text cut
// into typing pieces.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/DictationTranscript.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;
using TranscriptRace::Candidate;

// Feeds one transcript a run of partial and final results, so each expectation rests on the calls
// before it. A new partial replaces the last one, while finals add up in the finalized text.
TEST(DictationTranscript, PartialAndFinalResults) {
  DictationTranscript t;
  t.apply("hello", false);
  t.apply("hello world", false);
  EXPECT_EQ(t.volatileText, "hello world");
  EXPECT_EQ(t.display(), "hello world");
  EXPECT_EQ(t.deliverable(), "");

  // A final result is trimmed before it is kept, and it clears the partial that stood in for it.
  t.apply(" Hello world ", true);
  EXPECT_EQ(t.finalized, "Hello world");
  EXPECT_EQ(t.volatileText, "");
  t.apply(", and more", true);
  EXPECT_EQ(t.finalized, "Hello world, and more");
  t.apply("again", true);
  EXPECT_EQ(t.finalized, "Hello world, and more again");
  t.apply("there", false);
  // A blank final adds nothing, not even a space, yet it still drops the pending "there".
  t.apply("   ", true);
  EXPECT_EQ(t.finalized, "Hello world, and more again");
  EXPECT_EQ(t.volatileText, "");

  DictationTranscript s;
  s.apply("Hello", true);
  s.apply("there", false);
  EXPECT_EQ(s.display(), "Hello there");
  EXPECT_EQ(s.deliverable(), "Hello");
  s.reset();
  EXPECT_TRUE(s.isEmpty());

  // The joining space is left out when the second part opens with an apostrophe or a plus, and
  // when the first part is empty.
  EXPECT_EQ(DictationTranscript::joined("a", "\u2019s"), "a\u2019s");
  EXPECT_EQ(DictationTranscript::joined("2", "+2"), "2+2");
  EXPECT_EQ(DictationTranscript::joined("a", "b"), "a b");
  EXPECT_EQ(DictationTranscript::joined("", "b"), "b");
}

TEST(TranscriptRace, WinnerClearWinnerAndLiveChoice) {
  using namespace TranscriptRace;
  EXPECT_EQ(winner({}, "en-US"), std::nullopt);
  EXPECT_EQ(winner({{"en-US", " \n", 0.9}}, "en-US"), std::nullopt);
  // A lead of 0.1 leaves the dictation with the primary locale; 0.61 against 0.5 is enough to take
  // it.
  EXPECT_EQ(winner({{"en-US", "hi", 0.5}, {"es-ES", "hola", 0.6}}, "en-US")->localeIdentifier, "en-US");
  EXPECT_EQ(winner({{"en-US", "hi", 0.5}, {"es-ES", "hola", 0.61}}, "en-US")->localeIdentifier, "es-ES");
  // With the primary locale not among the candidates, the highest confidence wins, and the first
  // listed takes the tie at 0.3.
  EXPECT_EQ(winner({{"fr-FR", "a", 0.2}, {"es-ES", "b", 0.3}, {"de-DE", "c", 0.3}}, "en-US")->localeIdentifier, "es-ES");
  // A blank primary does not keep the dictation.
  EXPECT_EQ(winner({{"en-US", "", 0.9}, {"es-ES", "hola", 0.1}}, "en-US")->localeIdentifier, "es-ES");

  const std::string long80(80, 'a');
  const std::string long79(79, 'a');
  EXPECT_EQ(clearWinner({{"en-US", long80, 0.9}}), std::nullopt);
  // A rival with zero confidence counts as no rival, so the result is the same as for a lone
  // candidate.
  EXPECT_EQ(clearWinner({{"en-US", long80, 0.9}, {"es-ES", "x", 0}}), std::nullopt);
  // 79 characters are too few for an early decision. At 80, a lead of 0.3 decides and one of 0.2
  // does not.
  EXPECT_EQ(clearWinner({{"en-US", long79, 0.9}, {"es-ES", "x", 0.6}}), std::nullopt);
  EXPECT_EQ(clearWinner({{"en-US", long80, 0.9}, {"es-ES", "x", 0.6}})->localeIdentifier, "en-US");
  EXPECT_EQ(clearWinner({{"en-US", long80, 0.9}, {"es-ES", "x", 0.7}}), std::nullopt);
  // The lead is measured against the best other locale, 0.9 to 0.6; the second en-US entry at 0.85
  // does not narrow it.
  EXPECT_EQ(clearWinner({{"en-US", long80, 0.9}, {"en-US", "x", 0.85}, {"es-ES", "y", 0.6}})->text, long80);

  EXPECT_EQ(liveChoice({{"en-US", "", 0.5}, {"es-ES", "", 0.7}}, "en-US"), "es-ES");
  EXPECT_EQ(liveChoice({{"en-US", "", 0.5}, {"es-ES", "", 0.55}}, "en-US"), "en-US");
  // The primary locale stays the live choice when it has no candidate yet, or one with zero
  // confidence, however sure the other is.
  EXPECT_EQ(liveChoice({{"es-ES", "", 0.9}}, "en-US"), "en-US");
  EXPECT_EQ(liveChoice({{"en-US", "", 0}, {"es-ES", "", 0.9}}, "en-US"), "en-US");
}

TEST(DictationText, PreparedAndChunked) {
  EXPECT_EQ(DictationText::prepared("  hello\nworld  "), "hello world");
  EXPECT_EQ(DictationText::prepared("a\u2028b\u00A0\tc"), "a b c");
  EXPECT_EQ(DictationText::prepared(" \n\t "), std::nullopt);

  const std::string letters(45, 'x');
  // The default limit is 20 units, so 45 letters give 20, 20 and 5.
  const auto pieces = DictationText::chunked(letters);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].size(), 20u);
  EXPECT_EQ(pieces[1].size(), 20u);
  EXPECT_EQ(pieces[2].size(), 5u);

  // A surrogate pair that would start at the 20th unit moves whole.
  const std::string pair = std::string(19, 'a') + "\U0001F600" + "b";
  EXPECT_EQ(DictationText::chunked(pair), (std::vector<std::string>{std::string(19, 'a'), "\U0001F600b"}));
  // A limit below two units cannot hold a surrogate pair, so the pair goes out whole and over the
  // limit rather than being split or stalling the loop.
  for (const std::size_t limit : {0u, 1u}) {
    EXPECT_EQ(DictationText::chunked("\U0001F600\U0001F600a", limit),
              (std::vector<std::string>{"\U0001F600", "\U0001F600", "a"}));
  }
  EXPECT_TRUE(DictationText::chunked("").empty());
  // Joined, the pieces give the text back.
  const std::string mixed = "héllo wörld 😀 and more text ✓ again";
  EXPECT_EQ(Text::join(DictationText::chunked(mixed, 7), ""), mixed);
}
