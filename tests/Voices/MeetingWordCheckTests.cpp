// Answers to "Check these words".
#include <gtest/gtest.h>

#include "VantrelCore/Voices/MeetingWordCheck.hpp"

using namespace vantrel;

TEST(MeetingWordCheck, WholeWordsCaseAndAccentsIgnored) {
  const std::vector<std::string> heard{"data hub"};
  EXPECT_EQ(MeetingWordCheck::replace(heard, "DataHub", "We moved data hub to DATA HUB and d\u00E0ta hub."),
            "We moved DataHub to DataHub and DataHub.");
  EXPECT_EQ(MeetingWordCheck::replace(heard, "DataHub", "data hubs, mydata hub, Data-Hub"),
            "data hubs, mydata hub, Data-Hub");
  EXPECT_EQ(MeetingWordCheck::replace({"Hub", "Data Hub"}, "DataHub", "Data Hub here"), "DataHub here");
  EXPECT_EQ(MeetingWordCheck::replace({"Hub"}, "Data Hub", "Data Hub and Hub"), "Data Hub and Data Hub");
  EXPECT_EQ(MeetingWordCheck::replace({" ", "DataHub"}, "DataHub", "DataHub"), "DataHub");
}

TEST(MeetingWordCheck, AnswersThePage) {
  const std::string page =
      "## Summary\nWe moved data hub.\n\n## Your notes\nmy data hub\n\n## Check these words\n"
      "- **DataHub** \u2014 heard as \u201Cdata hub\u201D\n\n";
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
  EXPECT_EQ(MeetingWordCheck::answer(typed, "Datahub", {"data hub"}, true, std::string("DataHub")),
            "Datahub and Datahub");
}

TEST(MeetingWordCheck, UseCountsChangedLines) {
  MeetingRecord record({.bundleID = "b",
                        .appName = "a",
                        .segments = {MeetingSegment(MeetingSpeaker::me, 1, 2, "the data hub"),
                                     MeetingSegment(MeetingSpeaker::me, 3, 4, "nothing")},
                        .shadow = {{MeetingSegment(MeetingSpeaker::me, 1, 2, "data hub again"), "es-ES"}}});
  EXPECT_EQ(MeetingWordCheck::use("DataHub", {"data hub"}, record), (RecordRewrite{1, true}));
  EXPECT_EQ(record.segments()[0].text, "the DataHub");
  EXPECT_EQ(record.shadow()[0].segment.text, "DataHub again");
  EXPECT_EQ(MeetingWordCheck::use("DataHub", {"zzz"}, record), (RecordRewrite{0, false}));
  EXPECT_EQ(MeetingWordCheck::forms({"a"}, std::string("B"), "C"), (std::vector<std::string>{"B", "a"}));
  EXPECT_EQ(MeetingWordCheck::forms({"a"}, std::string("C"), "C"), (std::vector<std::string>{"a"}));
}
