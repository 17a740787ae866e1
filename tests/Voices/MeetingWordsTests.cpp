// Transcript hygiene: invented lines dropped, repeats collapsed, sentence
// starts capitalised in the call's language.
#include <gtest/gtest.h>

#include "VantrelCore/Voices/MeetingWords.hpp"

using namespace vantrel;

// Checks the steps that clean a transcript line, first each alone and then together in kept. kept
// gives nullopt for a line that is invented or has no words; otherwise it trims the line,
// collapses repeats and capitalises sentence starts as the locale asks. The last test covers words
// and sentences, which split a line into folded words and into sentences.
TEST(MeetingWords, InventedLinesAreDropped) {
  // A line goes only if each of its sentences is invented, so "See you tomorrow." saves the one
  // before it. An opening such as "Subtitles by" counts only in a sentence of at most ten words.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"Thanks for watching!", true},
      {"Thank you so much for watching. Please subscribe.", true},
      {"\u00A1Suscr\u00EDbete!", true},
      {"  Don't forget to like and subscribe  ", true},
      {"Danke f\u00FCrs Zuschauen", true},
      {"Subtitles by the community", true},
      {"Sous-titres r\u00E9alis\u00E9s par la communaut\u00E9", true},
      {"Thanks to the amara.org community", true},    // the site anywhere in a short sentence
      {"...", false},                                 // dropped by `kept` for having no words
      {"Thanks for watching, everyone", false},       // not a stock phrase
      {"Thanks for watching. See you tomorrow.", false},
      {"Subtitles by the community of volunteers who give their time freely", false},  // eleven words
      {"We looked at amara org pricing and many other things today honestly", false},  // over ten words
      {"Subtitles are by the community", false},
  };
  for (const auto& [line, invented] : cases) EXPECT_EQ(MeetingWords::isInvented(line), invented) << line;

  for (const char* dropped : {"Thanks for watching!", "  \t ", "?!", "", "Subtitles by X. Thanks for watching."}) {
    EXPECT_EQ(MeetingWords::kept(dropped, "en-US"), std::nullopt) << dropped;
  }
}

TEST(MeetingWords, RepeatsCollapse) {
  // Two in a row stay and three collapse. The last copy is the one kept, so "no, no, no." ends
  // with its full stop. A run collapses as a whole: taking seven la in threes would leave "la la
  // la".
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"no no no", "no"},
      {"no, no, no.", "no."},
      {"no no", "no no"},
      {"thank you thank you thank you", "thank you"},
      {"a b c d e a b c d e a b c d e", "a b c d e a b c d e a b c d e"},  // five words: too long a phrase
      {"ok ok ok ok ok ok", "ok"},
      {"la la la la la la la", "la"},
      {"so it's it's it's fine", "so it's fine"},
      {"5 5 5", "5 5 5"},                  // no letter: never a repeat
      {"yes  yes\tyes  then", "yes then"},  // a changed text gets single spaces
      {"one  two", "one  two"},             // an unchanged one keeps its own
  };
  for (const auto& [text, collapsed] : cases) EXPECT_EQ(MeetingWords::collapsingRepeats(text), collapsed) << text;
}

TEST(MeetingWords, SentenceStartsCapitalised) {
  struct Case {
    const char* text;
    const char* locale;
    const char* capitalised;
  };
  // A full stop after a number, a closing bracket, etc. or e.g. starts no new sentence. A word
  // with a capital further in, such as iPhone, is left alone. Turkish raises i to the dotted
  // U+0130, and for Japanese or Chinese locales even Latin text keeps its case.
  const std::vector<Case> cases = {
      {"we met. then we left", "en", "We met. Then we left"},
      {"it costs 5 dollars. ok", "en", "It costs 5 dollars. Ok"},
      {"version 2. ok", "en", "Version 2. ok"},
      {"etc. and more", "en", "Etc. and more"},
      {"see e.g. this", "en", "See e.g. this"},
      {"ask dr. smith", "en", "Ask dr. Smith"},
      {"is it? yes! sure", "en", "Is it? Yes! Sure"},
      {"wait...what", "en", "Wait...what"},
      {"(see above). next", "en", "(See above). next"},
      {"iphone sales", "en", "Iphone sales"},
      {"iPhone sales", "en", "iPhone sales"},
      {"\u00BFqu\u00E9 tal? bien", "es", "\u00BFQu\u00E9 tal? Bien"},
      {"istanbul is big. izmir too", "tr-TR", "\u0130stanbul is big. \u0130zmir too"},
      {"istanbul is big", "en-US", "Istanbul is big"},
      {"istanbul is big", "", "Istanbul is big"},
      {"hello world", "ja-JP", "hello world"},
      {"hello world", "zh-Hans", "hello world"},
      {"hello world", "yue", "hello world"},
      {"", "en", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MeetingWords::capitalised(c.text, c.locale), c.capitalised) << c.text << " in " << c.locale;
  }
}

TEST(MeetingWords, KeptLines) {
  EXPECT_EQ(MeetingWords::kept("  no no no. we met. then we left \n", "en-GB"), "No. We met. Then we left");
  // This needs both steps: three words become one, and that one gets the Turkish capital.
  EXPECT_EQ(MeetingWords::kept("istanbul istanbul istanbul. ankara", "tr"), "\u0130stanbul. Ankara");
  // An uncased language still loses invented lines and repeats.
  EXPECT_EQ(MeetingWords::kept("ok ok ok \u306F\u3044", "ja"), "ok \u306F\u3044");
  EXPECT_EQ(MeetingWords::kept("Thanks for watching!", "ja"), std::nullopt);
}

TEST(MeetingWords, WordsAndSentences) {
  // Apostrophes and hyphens split words, so Don't gives don and t. A phrase to be compared with
  // this result has to be split and folded the same way.
  EXPECT_EQ(MeetingWords::words("Don't forget to subscribe!"),
            (std::vector<std::string>{"don", "t", "forget", "to", "subscribe"}));
  EXPECT_EQ(MeetingWords::words("Sous-titres r\u00E9alis\u00E9s par"),
            (std::vector<std::string>{"sous", "titres", "realises", "par"}));
  // A mark ends a sentence only when a space follows it. The next sentence keeps that space at its
  // front, so joining the pieces gives the text back.
  EXPECT_EQ(MeetingWords::sentences("Wait...what?"), (std::vector<std::string>{"Wait...what?"}));
  EXPECT_EQ(MeetingWords::sentences("Wait... what?"), (std::vector<std::string>{"Wait...", " what?"}));
  EXPECT_EQ(MeetingWords::sentences("Bye. Bye."), (std::vector<std::string>{"Bye.", " Bye."}));
}
