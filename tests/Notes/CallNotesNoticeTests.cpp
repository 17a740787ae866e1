// Notices picked out of the leading section of a notes page.
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/CallNotesNotice.hpp"

namespace vantrel {
namespace {

using Notice = CallNotesNotice;

// A line becomes a notice only when its whole wording is known, after outer blanks and one pair of
// emphasis marks come off. The row "No notes yet. Something else." shows that the familiar opening
// alone is not enough.
TEST(CallNotesNotice, LinesAndTheirNotices) {
  struct Case {
    std::string line;
    std::optional<Notice> notice;
  };
  const std::string offline = MeetingFiles::offlineLine;
  // The offline line is kept whole as the notice's text, while the waiting notices carry only what
  // follows "No notes yet.". The Apple Intelligence line matches by its beginning, so the " More."
  // after it does no harm.
  const std::vector<Case> cases{
      {"_" + offline + "_", Notice{Notice::ImprovedOnline{offline}}},
      {" *No notes yet. They'll be written online once you're back online.*\t",
       Notice{Notice::WaitingForNetwork{"They'll be written online once you're back online."}}},
      {std::string("_") + MeetingFiles::noNotesFailedLine + "_",
       Notice{Notice::WaitingForService{"The online notes service didn't answer, so Vantrel will try again later."}}},
      {std::string(MeetingFiles::turnOnAppleIntelligence) + " More.", Notice{Notice::NoModel{}}},
      {"_No notes yet. Something else._", std::nullopt},
      {MeetingFiles::appleIntelligenceOffLine, std::nullopt},
      {"__", std::nullopt},
      {"__" + offline + "__", std::nullopt},  // only one pair comes off
  };
  for (const auto& c : cases) EXPECT_EQ(Notice::of(c.line), c.notice) << c.line;
  // Two marks with nothing between them are not a pair around a text, so they stay.
  EXPECT_EQ(Notice::plain("__"), "__");
  EXPECT_EQ(Notice::plain("_*a*_"), "*a*");
}

// The same waiting line stands above the first heading and again under "Summary", so the test can
// tell a choice by place from a choice by wording.
TEST(CallNotesNotice, SplitTakesNoticesOutOfTheLeadingSectionOnly) {
  const std::string waiting = std::string("_") + MeetingFiles::noNotesOfflineLine + "_";
  const std::string page = "# Notes: x\n\nheader\n\n" + waiting + "\n\n## Summary\n\n" + waiting + "\n\n## To-dos\n\n- [ ] a\n";
  // The three sections are the lines before any heading, "Summary" and "To-dos". The count is
  // asserted because the checks below index into them.
  const auto sections = MeetingPage::sections(MeetingPage::placed(page, "header", std::nullopt)).sections;
  ASSERT_EQ(sections.size(), 3u);
  const auto split = Notice::split(sections);
  EXPECT_EQ(split.notices, std::vector<Notice>{Notice{Notice::WaitingForNetwork{
                               "They'll be written online once you're back online."}}});
  // The leading section had only the notice: it is gone; the rest keep order
  // and the notice under "Summary" stays a line of it.
  ASSERT_EQ(split.sections.size(), 2u);
  EXPECT_EQ(split.sections[0], sections[1]);
  EXPECT_EQ(split.sections[1], sections[2]);

  // Other lines of the leading section stay, in a section of level 0.
  const std::string mixed = "# Notes: x\n\nheader\n\n" + waiting + "\n\nTurn on Apple Intelligence to get notes and "
                            "to-dos.\n\nWritten from a Catalan version.\n\n## Summary\n";
  // Two of the three leading lines are notices. The third is ordinary text, so this time the
  // leading section survives with that one line, and "Summary" follows it.
  const auto mixedSplit =
      Notice::split(MeetingPage::sections(MeetingPage::placed(mixed, "header", std::nullopt)).sections);
  EXPECT_EQ(mixedSplit.notices.size(), 2u);
  ASSERT_EQ(mixedSplit.sections.size(), 2u);
  EXPECT_EQ(mixedSplit.sections[0].heading, std::nullopt);
  EXPECT_EQ(mixedSplit.sections[0].level, 0);
  ASSERT_EQ(mixedSplit.sections[0].lines.size(), 1u);
  EXPECT_EQ(mixedSplit.sections[0].lines[0].block,
            MeetingPage::Block{MeetingPage::Paragraph{"Written from a Catalan version."}});
}

}  // namespace
}  // namespace vantrel
