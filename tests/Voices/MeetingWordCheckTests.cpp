// Answers to "Check these words".
#include <gtest/gtest.h>

#include "VantrelCore/Voices/MeetingWordCheck.hpp"

using namespace vantrel;

// Covers an answer to a word item from plain text up to a whole record. replace rewrites one
// string, answer applies that to a Markdown page and takes the item off its list, and use changes
// a MeetingRecord in place and reports what happened. Pages are compared as complete strings, so a
// stray blank line or newline fails too. Each test builds its own input, so they can run in any
// order.
TEST(MeetingWordCheck, WholeWordsCaseAndAccentsIgnored) {
  const std::vector<std::string> heard{"data hub"};
  EXPECT_EQ(MeetingWordCheck::replace(heard, "DataHub", "We moved data hub to DATA HUB and d\u00E0ta hub."),
            "We moved DataHub to DataHub and DataHub.");
  // A match must end at a word edge on both sides, which the s of hubs and the my of mydata
  // prevent. The hyphen in Data-Hub does not count as the space in the heard form.
  EXPECT_EQ(MeetingWordCheck::replace(heard, "DataHub", "data hubs, mydata hub, Data-Hub"),
            "data hubs, mydata hub, Data-Hub");
  // The longer form wins although Hub comes first in the list. Replacing Hub first would give
  // "Data DataHub here".
  EXPECT_EQ(MeetingWordCheck::replace({"Hub", "Data Hub"}, "DataHub", "Data Hub here"), "DataHub here");
  // The written spelling contains the heard form, so a Hub already inside Data Hub must stay.
  // Otherwise the text would grow to "Data Data Hub".
  EXPECT_EQ(MeetingWordCheck::replace({"Hub"}, "Data Hub", "Data Hub and Hub"), "Data Hub and Data Hub");
  EXPECT_EQ(MeetingWordCheck::replace({" ", "DataHub"}, "DataHub", "DataHub"), "DataHub");
}

TEST(MeetingWordCheck, AnswersThePage) {
  const std::string page =
      "## Summary\nWe moved data hub.\n\n## Your notes\nmy data hub\n\n## Check these words\n"
      "- **DataHub** \u2014 heard as \u201Cdata hub\u201D\n\n";
  // The notes keep their data hub while the summary changes. With its last item gone the heading
  // goes too, and the page ends in one newline.
  EXPECT_EQ(MeetingWordCheck::answer(page, "DataHub", {"data hub"}, true, std::nullopt),
            "## Summary\nWe moved DataHub.\n\n## Your notes\nmy data hub\n");
  EXPECT_EQ(MeetingWordCheck::answer(page, "DataHub", {"data hub"}, false, std::nullopt),
            "## Summary\nWe moved data hub.\n\n## Your notes\nmy data hub\n");

  // Another item and a paragraph keep the section.
  const std::string two = "## Check these words\n- **DataHub** \u2014 heard as \u201Cdata hub\u201D\n"
                          "- **Kiro** \u2014 heard as \u201Ckero\u201D\nA note\n";
  EXPECT_EQ(MeetingWordCheck::answer(two, "DataHub", {"data hub"}, true, std::nullopt),
            "## Check these words\n- **Kiro** \u2014 heard as \u201Ckero\u201D\nA note\n");

  // A spelling the user typed: the listed one and the heard forms become it.
  const std::string typed = "DataHub and data hub\n## Check these words\n- **DataHub** \u2014 heard as \u201Cdata hub\u201D";
  // The last argument is the spelling the item listed, the second the one to write, so the item
  // removed is the one for DataHub.
  EXPECT_EQ(MeetingWordCheck::answer(typed, "Datahub", {"data hub"}, true, std::string("DataHub")),
            "Datahub and Datahub");
}

TEST(MeetingWordCheck, UseCountsChangedLines) {
  MeetingRecord record({.bundleID = "b",
                        .appName = "a",
                        .segments = {MeetingSegment(MeetingSpeaker::me, 1, 2, "the data hub"),
                                     MeetingSegment(MeetingSpeaker::me, 3, 4, "nothing")},
                        .shadow = {{MeetingSegment(MeetingSpeaker::me, 1, 2, "data hub again"), "es-ES"}}});
  // The count covers segments only: one of two changed, and the rewritten shadow line adds nothing
  // to it.
  EXPECT_EQ(MeetingWordCheck::use("DataHub", {"data hub"}, record), (RecordRewrite{1, true}));
  EXPECT_EQ(record.segments()[0].text, "the DataHub");
  EXPECT_EQ(record.shadow()[0].segment.text, "DataHub again");
  // Both lines already hold DataHub by now, and finding the spelling itself is no change.
  EXPECT_EQ(MeetingWordCheck::use("DataHub", {"zzz"}, record), (RecordRewrite{0, false}));
  // The listed spelling joins the heard forms only when it differs from the one to write, as
  // replacing a word by itself would be pointless.
  EXPECT_EQ(MeetingWordCheck::forms({"a"}, std::string("B"), "C"), (std::vector<std::string>{"B", "a"}));
  EXPECT_EQ(MeetingWordCheck::forms({"a"}, std::string("C"), "C"), (std::vector<std::string>{"a"}));
}

TEST(MeetingWordCheck, FoldingEdgesOfReplace) {
  struct Case {
    const char* name;
    std::vector<std::string> heard;
    const char* written;
    const char* text;
    const char* replaced;
  };
  // Folding can turn one character into two, so a match has to map back to whole characters of the
  // original. The form fi covers the ligature U+FB01 but runs on into le, so it is no word. The
  // combining accent U+0301 must go with its e, or it would be left standing after the new word.
  const std::vector<Case> cases = {
      {"sharp s against double s", {"STRASSE"}, "Stra\u00DFe", "die strasse und die STRA\u00DFE", "die Stra\u00DFe und die Stra\u00DFe"},
      {"ligature", {"file"}, "Fyle", "the \uFB01le and the FILE", "the Fyle and the Fyle"},
      {"half a ligature is no word", {"fi"}, "Phi", "the \uFB01le", "the \uFB01le"},
      {"combining accent", {"jose"}, "Jos\u00E9", "jose and Jose\u0301!", "Jos\u00E9 and Jos\u00E9!"},
      {"a letter after the form", {"data"}, "Data", "datas data2 data", "datas data2 Data"},
      {"forms trimmed", {"  hub \n"}, "Hub", "the hub", "the Hub"},
      {"the spelling among the forms", {"DataHub", "data hub"}, "DataHub", "DataHub and data hub", "DataHub and DataHub"},
      {"no form left", {"DataHub", ""}, "DataHub", "datahub", "datahub"},
      {"many occurrences", {"a"}, "b", "a a a x a", "b b b x b"},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingWordCheck::replace(c.heard, c.written, c.text), c.replaced) << c.name;
}

TEST(MeetingWordCheck, ListedWords) {
  const std::string page =
      "# Notes: Planning\n\n## Summary\n- **NotInTheList** \u2014 heard as \u201Cnope\u201D\n\n"
      "## Revisa estas palabras\n\n"
      "- **DataHub** \u2014 heard as \u201Cdata hub\u201D, \u201CData Hub\u201D \u00B7 1:05\n"
      "- **Broken** \u2014 heard as nothing quoted\n"
      "Some paragraph\n"
      "  - **Kiro** \u2014 heard as \u201Ckero\u201D  \n"
      "---\n- **AfterRule** \u2014 heard as \u201Cafter\u201D\n";
  // Only the section counts, so the bold item under Summary is passed over. A paragraph between
  // items does not end the list, but the rule does, and the time after the quotes is no part of a
  // form.
  EXPECT_EQ(MeetingWordCheck::listed(page),
            (std::vector<MeetingPage::Word>{{"DataHub", {"data hub", "Data Hub"}}, {"Kiro", {"kero"}}}));
  EXPECT_TRUE(MeetingWordCheck::listed("## Summary\nNothing to check.\n").empty());
}

TEST(MeetingWordCheck, AnswerLeavesPagesWithoutTheItemAsTheyWere) {
  // No section, an item that does not parse, no forms: the page comes back unchanged.
  const std::string noSection = "## Summary\nWe moved data hub.\n";
  EXPECT_EQ(MeetingWordCheck::answer(noSection, "DataHub", {"data hub"}, false, std::nullopt), noSection);
  // This line lacks both the dash and the quotation marks of an item, so even declining does not
  // remove it.
  const std::string unparsed = "## Check these words\n- **DataHub** heard as data hub\n";
  EXPECT_EQ(MeetingWordCheck::answer(unparsed, "DataHub", {"data hub"}, false, std::nullopt), unparsed);
  EXPECT_EQ(MeetingWordCheck::answer(noSection, "DataHub", {}, true, std::nullopt), noSection);

  // A Spanish page reads its headings in English; the other item keeps its heard form.
  const std::string spanish = "## Resumen\nEl data hub.\n\n## Tus notas\ndata hub\n\n## Revisa estas palabras\n"
                              "- **DataHub** \u2014 heard as \u201Cdata hub\u201D\n"
                              "- **Hub Zero** \u2014 heard as \u201Cdata hub zero\u201D\n";
  // In the Hub Zero item data hub stands as whole words, so it survives only because the rewrite
  // skips this section.
  EXPECT_EQ(MeetingWordCheck::answer(spanish, "DataHub", {"data hub"}, true, std::nullopt),
            "## Resumen\nEl DataHub.\n\n## Tus notas\ndata hub\n\n## Revisa estas palabras\n"
            "- **Hub Zero** \u2014 heard as \u201Cdata hub zero\u201D\n");
}

TEST(MeetingWordCheck, AnAnswerThatChangesOnlyShadowLinesChangesTheRecord) {
  MeetingRecord record({.bundleID = "b",
                        .segments = {MeetingSegment(MeetingSpeaker::me, 1, 2, "nothing here")},
                        .shadow = {{MeetingSegment(MeetingSpeaker::me, 1, 2, "el data hub"), "es-ES"}}});
  // The flag cannot be derived from the count: here no segment changed, yet the record did.
  EXPECT_EQ(MeetingWordCheck::use("DataHub", {"data hub"}, record), (RecordRewrite{0, true}));
  EXPECT_EQ(record.shadow()[0].segment.text, "el DataHub");
}

TEST(MeetingWordCheck, BelongsInKnownWords) {
  // One digit anywhere rules a spelling out, also a non-ASCII one such as U+0663, and at least one
  // letter is needed.
  for (const auto& [spelling, belongs] : std::vector<std::pair<const char*, bool>>{
           {"DataHub", true}, {"Wi-Fi", true}, {"Stra\u00DFe", true}, {"R2D2", false}, {"3M", false},
           {"--", false}, {"", false}, {"\u0663rd", false}}) {
    EXPECT_EQ(MeetingWordCheck::belongsInKnownWords(spelling), belongs) << spelling;
  }
}
