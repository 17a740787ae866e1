// Edits carried into the text of a notes page.
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingPageEdit.hpp"

using namespace vantrel;
using MeetingPage::LineRange;

// Ranges count lines from 0 and leave out the end, so {0, 1} is the first line. A line that is no
// checkbox item, or a range that is empty or off the page, gives the page back unchanged.
TEST(MeetingPageEdit, Toggle) {
  struct Case {
    std::string page;
    LineRange lines;
    std::string expected;
  };
  // A capital X counts as ticked and is cleared to a space; ticking writes a small x.
  const std::vector<Case> cases{
      {"- [ ] a\n- [ ] b", {0, 1}, "- [x] a\n- [ ] b"},
      {"- [X] a", {0, 1}, "- [ ] a"},
      {"\t  \u2022 [x] a \u00B7 1:00", {0, 1}, "\t  \u2022 [ ] a \u00B7 1:00"},
      {"- [ ] a\n- [ ] b", {0, 2}, "- [x] a\n- [ ] b"},  // only the first line of a range
      {"## H\npara\n- plain", {0, 1}, "## H\npara\n- plain"},
      {"## H\npara\n- plain", {1, 2}, "## H\npara\n- plain"},
      {"## H\npara\n- plain", {2, 3}, "## H\npara\n- plain"},
      {"- [ ] a", {1, 2}, "- [ ] a"},
      {"- [ ] a", {-1, 1}, "- [ ] a"},
      {"- [ ] a", {0, 0}, "- [ ] a"},
      // Other lines keep their own line endings.
      {"- [ ] a\r\nb\r\n", {0, 1}, "- [x] a\r\nb\r\n"},
      // Near misses: two spaces after the marker, none after the box, a
      // numbered line, a no-break space for indent, a mark joined to the box.
      {"-  [ ] a", {0, 1}, "-  [ ] a"},
      {"- [ ]a", {0, 1}, "- [ ]a"},
      {"1. [ ] a", {0, 1}, "1. [ ] a"},
      {"\u00A0- [ ] a", {0, 1}, "\u00A0- [ ] a"},
      {"- [ ] \u0301a", {0, 1}, "- [ ] \u0301a"},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingPageEdit::toggle(c.page, c.lines), c.expected) << c.page;
}

// The editable text has the check mark and the bold asterisks removed, so replace has to put them
// back. Headings and rules give nullopt, which is different from an empty text.
TEST(MeetingPageEdit, Editable) {
  EXPECT_EQ(MeetingPageEdit::editable(MeetingPage::Block{MeetingPage::Paragraph{"p"}}), "p");
  EXPECT_EQ(MeetingPageEdit::editable(MeetingPage::Block{MeetingPage::Item{"\u2713 **Lead:** rest", {}, {}, {}}}),
            "Lead: rest");
  EXPECT_EQ(MeetingPageEdit::editable(MeetingPage::Block{MeetingPage::Heading{"H", 2}}), std::nullopt);
  EXPECT_EQ(MeetingPageEdit::editable(MeetingPage::Block{MeetingPage::Rule{}}), std::nullopt);
}

TEST(MeetingPageEdit, Replace) {
  struct Case {
    std::string page;
    LineRange lines;
    std::string with;
    std::string expected;
  };
  // Line breaks in the new text become spaces, so one block stays one line, and blank text removes
  // the lines. The old indent, marker, box, check mark, owner and time survive. "Costs: cut" gets
  // a bold lead again because of its colon, "all good" does not.
  const std::vector<Case> cases{
      {"a\nb\nc", {1, 2}, "  \n ", "a\nc"},
      {"a\nb", {0, 1}, "one\ntwo\u2028three ", "one two three\nb"},
      {"x\n  first\n  second\n  third\ny", {1, 4}, "new", "x\n  new\ny"},
      {"- \u2713 **Budget:** approved", {0, 1}, "Costs: cut", "- \u2713 **Costs:** cut"},
      {"- \u2713 **Budget:** approved", {0, 1}, "all good", "- \u2713 all good"},
      {"  - [X] Send \u2014 Dana \u00B7 12:30", {0, 1}, "Mail it", "  - [X] Mail it \u2014 Dana \u00B7 12:30"},
      // The owner of a to-do without a time stays with it too.
      {"* [ ] Book \u2014 Bo", {0, 1}, "Reserve", "* [ ] Reserve \u2014 Bo"},
      {"a", {0, 2}, "x", "a"},
      {"a", {-1, 1}, "x", "a"},
      {"a", {1, 1}, "x", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingPageEdit::replace(c.page, c.lines, c.with), c.expected) << c.page;
}

// The newline goes with the lines: removing {1, 3} from three lines leaves "a" without a trailing
// break. An end past the last line, as in {0, 3} on two lines, changes nothing at all instead of
// being cut to fit.
TEST(MeetingPageEdit, Delete) {
  EXPECT_EQ(MeetingPageEdit::deleteLines("a\nb\nc", {1, 2}), "a\nc");
  EXPECT_EQ(MeetingPageEdit::deleteLines("a\nb\nc", {1, 3}), "a");
  EXPECT_EQ(MeetingPageEdit::deleteLines("a\nb", {0, 2}), "");
  EXPECT_EQ(MeetingPageEdit::deleteLines("a\nb", {0, 3}), "a\nb");
  EXPECT_EQ(MeetingPageEdit::deleteLines("a\nb", {-1, 1}), "a\nb");
}

TEST(MeetingPageEdit, AddAndEndOfSection) {
  const std::string page = "# T\n\n## To-dos\n- [ ] a\n- [ ] b\n\n## Decisions\n";
  // Unlike the ranges above, an insertion index is clamped: -5 means the top and 99 the bottom.
  // Blank text adds nothing.
  EXPECT_EQ(MeetingPageEdit::add(page, -5, "new", false), "- new\n" + page);
  EXPECT_EQ(MeetingPageEdit::add("a\nb", 99, "new", true), "a\nb\n- [ ] new");
  EXPECT_EQ(MeetingPageEdit::add(page, 3, "  ", true), page);

  // The title is not among the sections, so the first one is "To-dos".
  const auto sections = MeetingPage::sections(MeetingPage::placed(page, "", std::nullopt)).sections;
  ASSERT_EQ(sections.size(), 2u);
  const auto todosEnd = MeetingPageEdit::end(sections[0]);
  // The end is the line after the last item, 4 + 1 = 5, and not the blank line's far side. A new
  // item therefore joins the list directly.
  ASSERT_EQ(todosEnd, 5);
  EXPECT_EQ(MeetingPageEdit::add(page, *todosEnd, "c", true),
            "# T\n\n## To-dos\n- [ ] a\n- [ ] b\n- [ ] c\n\n## Decisions\n");
  const auto decisionsEnd = MeetingPageEdit::end(sections[1]);
  ASSERT_EQ(decisionsEnd, 7);
  EXPECT_EQ(MeetingPageEdit::add(page, *decisionsEnd, "d", false),
            "# T\n\n## To-dos\n- [ ] a\n- [ ] b\n\n## Decisions\n\n- d\n");
  EXPECT_EQ(MeetingPageEdit::end(MeetingPage::Section(std::nullopt, {})), std::nullopt);
}

// Only a level-1 heading is replaced, and blank lines before it stay. A page that opens with "##
// Summary" gets a new title in front, followed by a blank line. A title that is blank after
// trimming leaves the page as it was.
TEST(MeetingPageEdit, Retitled) {
  EXPECT_EQ(MeetingPageEdit::retitled("# Old\n\nbody\n", "New\ntitle"), "# New title\n\nbody\n");
  EXPECT_EQ(MeetingPageEdit::retitled("\n  # Old  \nbody", "New"), "\n# New\nbody");
  EXPECT_EQ(MeetingPageEdit::retitled("## Summary\nx", "New"), "# New\n\n## Summary\nx");
  EXPECT_EQ(MeetingPageEdit::retitled("", "New"), "# New\n\n");
  EXPECT_EQ(MeetingPageEdit::retitled("# Old", " \n "), "# Old");
}
