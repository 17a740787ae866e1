// Reading a notes page back: blocks, ranges, sections, cards and the shapes
// inside one line.
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingPage.hpp"

using namespace vantrel;
using namespace vantrel::MeetingPage;

namespace {

Block headingBlock(std::string text, int level) { return Block{Heading{std::move(text), level}}; }
Block paragraphBlock(std::string text) { return Block{Paragraph{std::move(text)}}; }
// The checked value has three states: nullopt for an item without a box, false for an open one and
// true for a ticked one. The time is in seconds.
Block itemBlock(std::string text, std::optional<bool> checked = std::nullopt, std::optional<std::string> owner = std::nullopt,
           std::optional<double> at = std::nullopt) {
  return Block{Item{std::move(text), checked, std::move(owner), at}};
}

// The same string is handed to body and placed, which recognise the header line by comparing with
// it. A changed character here would have to change in both uses.
const std::string kHeader = "2025-03-04 09:05\u201309:47 \u00B7 42 min";

// A page as the notes writer lays it out, with a closing part.
const std::string kPage =
    "# Weekly planning\n"                                         // 0
    "\n"                                                          // 1
    + kHeader + "\n"                                              // 2
    "\n"                                                          // 3
    "## Summary\n"                                                // 4
    "We agreed on the plan.\n"                                    // 5
    "It ships Friday.\n"                                          // 6
    "\n"                                                          // 7
    "## Tareas\n"                                                 // 8
    "- [ ] Send the deck \u2014 Dana \u00B7 12:30\n"              // 9
    "- [x] Book the room\n"                                       // 10
    "\n"                                                          // 11
    "## Topics\n"                                                 // 12
    "### 1. Budget \u00B7 4:05\n"                                 // 13
    "- \u2713 **Budget:** approved\n"                             // 14
    "_Couldn't write notes for 12:30\u201315:00. The transcript has it all._\n"  // 15
    "### Risks\n"                                                 // 16
    "---\n"                                                       // 17
    "Written on your Mac\n";                                      // 18

}  // namespace

// A carriage return and a line feed count as two breaks, so "a\r\nb" has an empty line in the
// middle and its first line ends in "\r" alone. A final break leaves an empty last line, and empty
// text is one empty line, not none. Line numbers in ranges depend on this counting.
TEST(MeetingPage, LinesEndAtEveryNewlineCharacter) {
  EXPECT_EQ(lines("a\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(lines("a\u2028b\u0085c\n"), (std::vector<std::string>{"a", "b", "c", ""}));
  EXPECT_EQ(lines(""), (std::vector<std::string>{""}));
  EXPECT_EQ(linesWithEnds("a\r\nb")[0], (Line{"a", "\r"}));
}

TEST(MeetingPage, ReadsBlocksWithTheirLines) {
  const std::vector<Sourced> expected{
      {headingBlock("Weekly planning", 1), {0, 1}},
      {paragraphBlock(kHeader), {2, 3}},
      {headingBlock("Summary", 2), {4, 5}},
      {paragraphBlock("We agreed on the plan. It ships Friday."), {5, 7}},
      {headingBlock("To-dos", 2), {8, 9}},
      {itemBlock("Send the deck", false, "Dana", 750), {9, 10}},
      {itemBlock("Book the room", true), {10, 11}},
      {headingBlock("Topics", 2), {12, 13}},
      {headingBlock("1. Budget \u00B7 4:05", 3), {13, 14}},
      {itemBlock("\u2713 **Budget:** approved"), {14, 15}},
      {Block{Unwritten{750, 900}}, {15, 16}},
      {headingBlock("Risks", 3), {16, 17}},
      {Block{Rule{}}, {17, 18}},
      {paragraphBlock("Written on your Mac"), {18, 19}},
  };
  EXPECT_EQ(sourced(kPage), expected);
  EXPECT_TRUE(blocks("").empty());
  EXPECT_TRUE(blocks(" \n\t\n").empty());
}

// Whatever fails to be a heading, item or rule falls through to a paragraph and is joined to its
// neighbours with spaces, so near misses lose no words.
TEST(MeetingPage, LineShapes) {
  // Trimmed first: indented items, headings and rules read as such.
  EXPECT_EQ(blocks("  - x\n  ## H\n  ---  "), (std::vector<Block>{itemBlock("x"), headingBlock("H", 2), Block{Rule{}}}));
  // Not items: a lone dash, a numbered line, "+ ".
  EXPECT_EQ(blocks("-\n1. one\n+ plus"), (std::vector<Block>{paragraphBlock("- 1. one + plus")}));
  // Not headings: seven hashes, no space, hashes alone, a tab after them.
  EXPECT_EQ(blocks("####### x\n#x\n###\n#\tx"), (std::vector<Block>{paragraphBlock("####### x #x ### #\tx")}));
  // A level-3 "Temas" keeps its text; "•" opens an item.
  EXPECT_EQ(blocks("### Temas\n\u2022 dot"), (std::vector<Block>{headingBlock("Temas", 3), itemBlock("dot")}));
  // A combining mark on the marker's space makes no item.
  EXPECT_EQ(blocks("- \u0301x"), (std::vector<Block>{paragraphBlock("- \u0301x")}));
}

TEST(MeetingPage, ItemsTimesAndOwners) {
  struct Case {
    std::string line;
    std::optional<Item> expected;
  };
  const std::vector<Case> cases{
      {"- [ ] Send \u2014 Dana \u00B7 1:02:03", Item{"Send", false, "Dana", 3723}},
      {"- [X] Done \u00B7 0:00", Item{"Done", true, std::nullopt, 0}},
      // The writer's to-do with an owner and no time reads back the same.
      {"- [ ] Send \u2014 Dana", Item{"Send", false, "Dana", std::nullopt}},
      {"- [x] Send \u2014 Ana, Ben", Item{"Send", true, "Ana, Ben", std::nullopt}},
      {"- [ ] Send \u2014 ", Item{"Send \u2014 ", false, std::nullopt, std::nullopt}},
      {"- [ ] Send \u2014 Dana \u00B7 4:5", Item{"Send \u2014 Dana \u00B7 4:5", false, std::nullopt, std::nullopt}},
      {"- Plain \u2014 Dana \u00B7 4:05", Item{"Plain \u2014 Dana", std::nullopt, std::nullopt, 245}},
      {"- [ ] Send \u2014  \u00B7 4:05", Item{"Send \u2014 ", false, std::nullopt, 245}},
      {"* [ ]no space", Item{"[ ]no space", std::nullopt, std::nullopt, std::nullopt}},
      {"x", std::nullopt},
  };
  // The call returns nullopt for a line that is no item at all, as with "x".
  for (const auto& c : cases) EXPECT_EQ(MeetingPage::item(c.line), c.expected) << c.line;
}

// Two or three parts are accepted, and each part after the first needs two digits below 60. The
// first may be larger: 125:00 is 125 * 60 = 7500. Four leading digits, inner spaces and digits
// outside ASCII give nullopt.
TEST(MeetingPage, Times) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"4:05", 245},  {"1:02:03", 3723}, {"125:00", 7500}, {"0:00", 0}, {"59:59", 3599},
      {"4:5", {}},    {"4:60", {}},      {"4", {}},        {"1:2:3:4", {}}, {":05", {}},
      {"4: 05", {}},  {"1:00:60", {}},   {"1234:00", {}},  {"\u0664:05", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(seconds(text), expected) << text;
}

// The emphasis around the sentence may be underscores, asterisks or missing, but both times must
// be there and in order: 0:30 to 0:20 gives nullopt. The last case has no times between the fixed
// words and must fail without reading past them.
TEST(MeetingPage, StretchLines) {
  EXPECT_EQ(stretch("*Couldn't write notes for 0:10\u20130:20. The transcript has it all.*"), (Unwritten{10, 20}));
  EXPECT_EQ(stretch("Couldn't write notes for 0:10\u20130:20. The transcript has it all."), (Unwritten{10, 20}));
  EXPECT_EQ(stretch("_Couldn't write notes for 0:30\u20130:20. The transcript has it all._"), std::nullopt);
  EXPECT_EQ(stretch("_Couldn't write notes for 0:10. The transcript has it all._"), std::nullopt);
  EXPECT_EQ(stretch("_Couldn't write notes for . The transcript has it all."), std::nullopt);
}

TEST(MeetingPage, BodyDropsTitleAndHeaderOnlyInFront) {
  // Both the title and the header are gone, so the first block left is the Summary heading.
  EXPECT_EQ(body(kPage, kHeader).front(), headingBlock("Summary", 2));
  // Without a title the header is dropped when first; elsewhere it stays.
  EXPECT_EQ(body(kHeader + "\n\nx", kHeader), (std::vector<Block>{paragraphBlock("x")}));
  // The header text is dropped only directly in front; after another paragraph it is ordinary
  // content and must not vanish.
  EXPECT_EQ(body("# T\n\nx\n\n" + kHeader, kHeader), (std::vector<Block>{paragraphBlock("x"), paragraphBlock(kHeader)}));
  // A later level-1 heading stays and gives the section of what follows.
  const auto placedBlocks = placed(blocks("# A\nx\n# B\ny"));
  EXPECT_EQ(placedBlocks.back().section, "B");
}

TEST(MeetingPage, PlacingMarksClosingAndChangedBlocks) {
  const std::string written = kPage;
  std::string edited = kPage;
  // Both edits keep the number of lines, so the ranges of kPage still hold for the edited page.
  edited.replace(edited.find("It ships Friday."), 16, "It ships Monday.");
  edited.replace(edited.find("- [x] Book the room"), 19, "   - [x] Book the room  ");

  const auto result = placed(edited, kHeader, written);
  // The page has 14 blocks; without the title and the header, 12 remain. The indexes below count
  // from the Summary heading as 0.
  ASSERT_EQ(result.size(), 12u);
  EXPECT_TRUE(result[1].changed);   // the paragraph with an edited line
  EXPECT_FALSE(result[4].changed);  // only indented: not a change
  // Line numbers still refer to the whole page, including the dropped title and header, so they
  // can be used to edit it.
  EXPECT_EQ(result[1].lines, (LineRange{5, 7}));
  // The rule itself and what follows it are closing; the Risks heading just before it is not.
  EXPECT_EQ(result[10].block, Block{Rule{}});
  EXPECT_TRUE(result[10].closing);
  EXPECT_TRUE(result[11].closing);
  EXPECT_FALSE(result[9].closing);

  // A missing written text means there is nothing to compare with, so no block is marked. An empty
  // one is a real text that holds none of the blocks, so each of them is marked.
  for (const auto& entry : placed(edited, kHeader, std::nullopt)) EXPECT_FALSE(entry.changed);
  for (const auto& entry : placed(edited, kHeader, std::string())) EXPECT_TRUE(entry.changed);
  // A block moved elsewhere on the page is no change.
  const std::string moved = "# T\n\nb\n\na\n";
  for (const auto& entry : placed(moved, "", std::string("# T\n\na\n\nb\n"))) EXPECT_FALSE(entry.changed);
}

// The heading only opens the user's part and does not belong to it, and the rule ends it even
// though no new heading follows.
TEST(MeetingPage, YourNotes) {
  const auto result = placed(blocks("## Your notes\nmine\n---\nclosing"));
  EXPECT_FALSE(result[0].isYours());  // the heading
  EXPECT_TRUE(result[1].isYours());
  EXPECT_FALSE(result[3].isYours());  // closing
}

TEST(MeetingPage, SectionsAndCards) {
  const Sections split = sections(placed(kPage, kHeader, std::nullopt));
  // Level-3 headings open sections of their own, so "1. Budget" and "Risks" count beside the three
  // level-2 headings: 3 + 2 = 5. "Topics" has no lines because a level-3 heading follows it at
  // once.
  ASSERT_EQ(split.sections.size(), 5u);
  EXPECT_EQ(split.sections[0].heading, "Summary");
  EXPECT_EQ(split.sections[0].headingLine, 4);
  EXPECT_EQ(split.sections[2].heading, "Topics");
  EXPECT_TRUE(split.sections[2].lines.empty());
  EXPECT_EQ(split.sections[3].level, 3);
  EXPECT_EQ(split.sections[4].heading, "Risks");
  ASSERT_EQ(split.closing.size(), 1u);  // the rule itself is dropped
  EXPECT_EQ(split.closing[0].block, paragraphBlock("Written on your Mac"));

  const std::vector<Card> shown = cards(split.sections);
  // Five sections become four cards, since the topics card takes in the numbered section after
  // "Topics".
  ASSERT_EQ(shown.size(), 4u);
  const auto* topics = std::get_if<TopicsCard>(&shown[2].value);
  ASSERT_NE(topics, nullptr);
  ASSERT_EQ(topics->topics.size(), 1u);
  EXPECT_EQ(topics->topics[0].heading, "1. Budget \u00B7 4:05");
  // "### Risks" is no topic: it ends the group and is a card of its own.
  EXPECT_TRUE(std::holds_alternative<SectionCard>(shown[3].value));

  // Blocks before the first heading form an untitled section; a last
  // "Topics" gives a topics card without topics.
  const auto loose = sections(placed(blocks("intro\n## Topics")));
  ASSERT_EQ(loose.sections.size(), 2u);
  EXPECT_EQ(loose.sections[0].heading, std::nullopt);
  EXPECT_EQ(loose.sections[0].level, 0);
  const auto lastCards = cards(loose.sections);
  ASSERT_EQ(lastCards.size(), 2u);
  EXPECT_EQ(std::get<TopicsCard>(lastCards[1].value).topics.size(), 0u);
  // A section built with a heading and no level counts as level 2; the untitled one above has
  // level 0.
  EXPECT_EQ(Section("H", {}).level, 2);
}

// The check mark is read first, then the bold lead with its colon inside the asterisks. A lead
// that is empty or holds an asterisk is refused, and then the whole text stays as the rest,
// asterisks included.
TEST(MeetingPage, Points) {
  EXPECT_EQ(point("\u2713 **Budget:** approved"), (Point{true, "Budget", "approved"}));
  EXPECT_EQ(point("**Budget:** approved"), (Point{false, "Budget", "approved"}));
  EXPECT_EQ(point("**Bu*dget:** approved"), (Point{false, std::nullopt, "**Bu*dget:** approved"}));
  EXPECT_EQ(point("**:** x"), (Point{false, std::nullopt, "**:** x"}));
  EXPECT_EQ(point("plain"), (Point{false, std::nullopt, "plain"}));
}

TEST(MeetingPage, Topics) {
  // The title ends before the time, and 14:05 gives 14 * 60 + 5 = 845.
  EXPECT_EQ(topic("2. Budget review \u00B7 14:05"), (Topic{2, "Budget review", 845}));
  EXPECT_EQ(topic("+3. Risks"), (Topic{3, "Risks", std::nullopt}));
  // Text after the middle dot that is no time stays in the title, so the topic is still
  // recognised.
  EXPECT_EQ(topic("2. Budget \u00B7 soon"), (Topic{2, "Budget \u00B7 soon", std::nullopt}));
  // The number must be at least 1 and fit its type, and a space and a real title must follow the
  // full stop. A leading plus sign passes, a minus does not. The 20-digit number gives nullopt
  // instead of a wrapped value.
  EXPECT_EQ(topic("0. Zero"), std::nullopt);
  EXPECT_EQ(topic("-1. Minus"), std::nullopt);
  EXPECT_EQ(topic("2.Budget"), std::nullopt);
  EXPECT_EQ(topic("2.  "), std::nullopt);
  EXPECT_EQ(topic("99999999999999999999. Big"), std::nullopt);
}

// The heard forms are trimmed, and one without a closing quotation mark is skipped while the
// earlier ones stay. At least one form must be left, and the word must be bold and not empty, or
// the result is nullopt.
TEST(MeetingPage, WordsToCheck) {
  EXPECT_EQ(word("**DataHub** \u2014 heard as \u201Cdata hub\u201D, \u201C Data Hub \u201D"),
            (Word{"DataHub", {"data hub", "Data Hub"}}));
  EXPECT_EQ(word("**DataHub** \u2014 heard as \u201Cdata hub\u201D, \u201Copen"), (Word{"DataHub", {"data hub"}}));
  EXPECT_EQ(word("**DataHub** \u2014 heard as \u201C \u201D"), std::nullopt);
  EXPECT_EQ(word("**** \u2014 heard as \u201Cx\u201D"), std::nullopt);
  EXPECT_EQ(word("DataHub \u2014 heard as \u201Cx\u201D"), std::nullopt);
}

// The part after the dash is split off only when it has text between its underscores. With a blank
// or a lone underscore the whole line remains the question, so a reader still sees what was
// written.
TEST(MeetingPage, Questions) {
  EXPECT_EQ(question("Who pays? \u2014 _the budget talk_"), (Question{"Who pays?", "the budget talk"}));
  EXPECT_EQ(question("Who pays? \u2014 _ _"), (Question{"Who pays? \u2014 _ _", std::nullopt}));
  EXPECT_EQ(question("Who pays? \u2014 _"), (Question{"Who pays? \u2014 _", std::nullopt}));
  EXPECT_EQ(question("Who pays?"), (Question{"Who pays?", std::nullopt}));
}

// A lead is made bold only when it is short and has text after its colon; six words or 41
// characters are already too long. An asterisk in the lead would clash with the bold marks, so
// that text stays plain. Text that is already bold comes back the same, so applying it twice does
// no harm.
TEST(MeetingPage, BoldLeads) {
  EXPECT_EQ(bolded("Budget: approved"), "**Budget:** approved");
  EXPECT_EQ(bolded("**Budget:** approved"), "**Budget:** approved");
  EXPECT_EQ(bolded("one two three four five six: x"), "one two three four five six: x");
  EXPECT_EQ(bolded(std::string(41, 'a') + ": x"), std::string(41, 'a') + ": x");
  EXPECT_EQ(bolded("a*b: x"), "a*b: x");
  EXPECT_EQ(bolded("no colon"), "no colon");
  EXPECT_EQ(bolded("Lead:  "), "Lead:  ");
}
