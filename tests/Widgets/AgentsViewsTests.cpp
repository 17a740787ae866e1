// The agents views laid out in their three sizes: notes, rows per size, the
// header count and closing note, the small headline, what each row shows,
// links only when live, and the status tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/AgentsViews.hpp"
#include "VantrelWidgets/AgentsWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"
#include "VantrelWidgets/Kit/Symbols.hpp"

namespace vantrel {
namespace agents_views_tests {

using Kit::NodeKind;
using Kit::Placed;
using ViewSize = AgentsView::Size;
using S = SessionStatus;

// Lays the agents view out without a screen and checks the placed tree. A test builds a DeskAgents
// by hand or takes an AgentsSample, drawn lays its body out in the room of one size, and the small
// finders pick texts and rows from the result. Only the status tiles are also rendered, to read
// their opacity from pixels. Calendar, time and look are fixed here, so expected times and colours
// do not depend on the machine.
const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};
constexpr Date kNow = 1748849400;  // 2025-06-02T07:30:00Z
const DeskLook kLook = DeskLook::make(DeskSurface::black, false, false);
constexpr ViewSize kSizes[] = {ViewSize::small, ViewSize::medium, ViewSize::large};

// Room in points for each size. Large leaves the switch for the final return, so the function
// returns a value on each path.
Kit::ProposedSize roomOf(ViewSize size) {
  switch (size) {
    case ViewSize::small: return {142, 142};
    case ViewSize::medium: return {328, 138};
    case ViewSize::large: break;
  }
  return {324, 344};
}

// Links are off unless a test asks for them. The finders below return pointers into this tree, so
// a caller that follows them must keep the result in a variable.
Placed drawn(const DeskAgents& desk, ViewSize size, bool live = false) {
  return Kit::layout(AgentsView{desk, size, kLook, live}.body(kUtc), roomOf(size));
}

// Texts come in tree order, so comparing the list checks their order as well as their wording.
std::vector<std::string> textsOf(const Placed& p) {
  std::vector<std::string> out;
  for (const Placed* t : p.all(NodeKind::text)) out.push_back(*t->shownText());
  return out;
}

// Finds the first text shown exactly like this, after any shortening by the layout, or nullptr.
// Callers that use the result at once rely on the text being there.
const Placed* textNode(const Placed& root, const std::string& shown) {
  for (const Placed* t : root.all(NodeKind::text)) {
    if (t->shownText() == shown) return t;
  }
  return nullptr;
}

// Rows are known by their tag alone, so a view that stops setting it would seem to have none.
// Passing a temporary tree is fine when only the number of rows is used.
std::vector<const Placed*> rowsOf(const Placed& root) {
  std::vector<const Placed*> out;
  for (const Placed* p : root.descendants()) {
    if (p->tag() == "row") out.push_back(p);
  }
  return out;
}

// The last two fields, the waiting count and the time, start empty, and tests that need them set
// them afterwards.
DeskAgents::Agent agent(std::string id, SessionStatus status) {
  return {id, "Codex", "Task " + id, "site", status, std::nullopt, std::nullopt};
}

DeskAgents deskOf(std::vector<DeskAgents::Agent> rows, bool isOn = true) {
  return DeskAgents{.agents = std::move(rows), .isOn = isOn, .surface = std::nullopt};
}

TEST(AgentsView, NotesForNoRows) {
  for (const ViewSize size : kSizes) {
    SCOPED_TRACE(static_cast<int>(size));
    // Only the first line of the note changes size: 15 points in the small view, 17 in the others.
    const double points = size == ViewSize::small ? 15 : 17;
    const Placed on = drawn(deskOf({}), size);
    // The full list is compared, so a stray count, row or closing note would fail here as well.
    EXPECT_EQ(textsOf(on), (std::vector<std::string>{"Agents", "No agents running",
                                                     "Start Claude Code or Codex in a terminal and it shows up here."}));
    EXPECT_EQ(textNode(on, "No agents running")->textStyle()->font.size, points);
    const Placed off = drawn(deskOf({}, false), size);
    EXPECT_EQ(textsOf(off),
              (std::vector<std::string>{"Agents", "Agents are off", "Switch them on in Vantrel's Settings."}));
    EXPECT_TRUE(rowsOf(off).empty());
    // The note sits at the bottom of the widget.
    EXPECT_NEAR(textNode(off, "Switch them on in Vantrel's Settings.")->frame.maxY(), *roomOf(size).height, 1e-6);
  }
  // Off but with rows: the rows are drawn as when on.
  EXPECT_EQ(rowsOf(drawn(deskOf({agent("1", S::needsAttention)}, false), ViewSize::medium)).size(), 1u);
}

TEST(AgentsView, RowsPerSize) {
  std::vector<DeskAgents::Agent> eight;
  for (int i = 1; i <= 8; ++i) eight.push_back(agent(std::to_string(i), S::running));
  // Five lies between the limits of three rows in medium and six in large, so medium cuts the list
  // and large shows it whole.
  const DeskAgents five = deskOf({eight.begin(), eight.begin() + 5});
  EXPECT_EQ(rowsOf(drawn(five, ViewSize::small)).size(), 0u);
  EXPECT_EQ(rowsOf(drawn(five, ViewSize::medium)).size(), 3u);
  EXPECT_EQ(rowsOf(drawn(five, ViewSize::large)).size(), 5u);
  const Placed eightRows = drawn(deskOf(eight), ViewSize::large);
  const std::vector<const Placed*> large = rowsOf(eightRows);
  // An assertion that stops the test, because back() on an empty list would be undefined.
  ASSERT_EQ(large.size(), 6u);
  // The list is cut at its end: the sixth row is the sixth agent, so the order given is kept and
  // Task 7 and Task 8 are left out.
  EXPECT_EQ(textsOf(*large.back()).front(), "Task 6");
}

TEST(AgentsView, HeaderCountAndClosingNoteBySize) {
  const DeskAgents sample = AgentsSample::all(kNow);
  struct Case {
    ViewSize size;
    bool count;
    bool answer;
  };
  const Case cases[] = {{ViewSize::small, false, false}, {ViewSize::medium, true, false}, {ViewSize::large, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    const Placed root = drawn(sample, c.size);
    const Placed* count = root.find("count");
    EXPECT_EQ(count != nullptr, c.count);
    // In the small view the count is rightly missing, so its text and colour are checked only
    // where it was found.
    if (count) {
      // The number counts agents waiting for the user, not rows: the large view of this sample has
      // six.
      EXPECT_EQ(count->shownText(), "1 needs you");
      EXPECT_EQ(count->textStyle()->color, Kit::Paint(kLook.needs));
    }
    EXPECT_EQ(root.find("answer") != nullptr, c.answer);
  }
  // Nobody waiting: no count and no closing note.
  const Placed quiet = drawn(AgentsSample::working(kNow), ViewSize::large);
  EXPECT_EQ(quiet.find("count"), nullptr);
  EXPECT_EQ(quiet.find("answer"), nullptr);
  // The header mark keeps the tint.
  const Placed* mark = quiet.all(NodeKind::symbol).front();
  EXPECT_EQ(mark->symbolName(), "terminal.fill");
  EXPECT_TRUE(mark->isAccentable());
}

TEST(AgentsView, SmallShowsTheFirstAgentUnderAHeadline) {
  // The quiet sample's first agent is expected to date from six minutes before kNow. Formatting
  // that moment with the view's own calendar keeps the check free of a fixed time format.
  const std::string time = kUtc.shortTime(kNow - 360);
  struct Case {
    const char* name;
    DeskAgents desk;
    std::vector<std::string> texts;
    Kit::Color headline;
  };
  // Only a waiting agent colours the headline. The time follows the status just in the quiet case,
  // and a waiting agent gets "Answer in the notch" in place of a status word.
  const Case cases[] = {
      {"one needs you", AgentsSample::all(kNow),
       {"Agents", "1 needs you", "Fix the login screen on small windows", "Answer in the notch"}, kLook.needs},
      {"two working", AgentsSample::working(kNow), {"Agents", "2 working", "Add a price table to the website", "Working"},
       kLook.fg},
      {"all quiet", AgentsSample::quiet(kNow),
       {"Agents", "All quiet", "Write tests for the shelf", "Your turn", "·", time}, kLook.fg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Placed root = drawn(c.desk, ViewSize::small);
    EXPECT_EQ(textsOf(root), c.texts);
    const Placed* headline = root.find("headline");
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->textStyle()->color, Kit::Paint(c.headline));
    // The headline may shrink to 0.8 of its size to fit the narrow small view.
    EXPECT_EQ(headline->textStyle()->minimumScaleFactor, 0.8);
    EXPECT_TRUE(root.all(NodeKind::link).empty());
  }
}

TEST(AgentsView, WhatEachRowShowsBySize) {
  // Three agents that differ in what a row may show: one with a waiting count and a time, one with
  // a time only, and one with a time but no place.
  DeskAgents::Agent waiting = agent("1", S::needsAttention);
  waiting.waiting = 2;
  waiting.since = kNow - 60;
  DeskAgents::Agent idle = agent("2", S::idle);
  idle.since = kNow - 360;
  DeskAgents::Agent placeless = agent("3", S::error);
  placeless.place = std::nullopt;
  placeless.since = kNow - 720;
  const DeskAgents desk = deskOf({waiting, idle, placeless});
  const std::string idleTime = kUtc.shortTime(kNow - 360);
  const std::string errorTime = kUtc.shortTime(kNow - 720);

  const Placed mediumRoot = drawn(desk, ViewSize::medium);
  const std::vector<const Placed*> medium = rowsOf(mediumRoot);
  ASSERT_EQ(medium.size(), 3u);
  // Medium has no room for the second line, so place and time are missing even though the agents
  // have them.
  EXPECT_EQ(textsOf(*medium[0]), (std::vector<std::string>{"Task 1", "Needs you", "2 waiting"}));
  EXPECT_EQ(textsOf(*medium[1]), (std::vector<std::string>{"Task 2", "Your turn"}));
  EXPECT_EQ(textsOf(*medium[2]), (std::vector<std::string>{"Task 3", "Error"}));

  const Placed largeRoot = drawn(desk, ViewSize::large);
  const std::vector<const Placed*> large = rowsOf(largeRoot);
  ASSERT_EQ(large.size(), 3u);
  // This agent has a time too, but the waiting count takes its place at the end of the row.
  EXPECT_EQ(textsOf(*large[0]), (std::vector<std::string>{"Task 1", "Codex · site", "Needs you", "2 waiting"}));
  EXPECT_EQ(textsOf(*large[1]), (std::vector<std::string>{"Task 2", "Codex · site", "Your turn", idleTime}));
  // Without a place the program stands alone, with no dot left behind it.
  EXPECT_EQ(textsOf(*large[2]), (std::vector<std::string>{"Task 3", "Codex", "Error", errorTime}));
  EXPECT_EQ(textNode(*large[1], idleTime)->textStyle()->font.design, Kit::FontDesign::monospaced);

  // A row that needs the user: semibold title, word in `needs`.
  EXPECT_EQ(textNode(*large[0], "Task 1")->textStyle()->font.weight, Kit::FontWeight::semibold);
  EXPECT_EQ(textNode(*large[1], "Task 2")->textStyle()->font.weight, Kit::FontWeight::regular);
  EXPECT_EQ(textNode(*large[0], "Needs you")->textStyle()->color, Kit::Paint(kLook.needs));
  EXPECT_EQ(textNode(*large[1], "Your turn")->textStyle()->color, Kit::Paint(kLook.fg2));
}

TEST(AgentsView, RowsLinkOnlyWhenLive) {
  const DeskAgents sample = AgentsSample::all(kNow);
  for (const ViewSize size : {ViewSize::medium, ViewSize::large}) {
    EXPECT_TRUE(drawn(sample, size, false).all(NodeKind::link).empty());
    std::vector<std::string> urls;
    const Placed live = drawn(sample, size, true);
    for (const Placed* link : live.all(NodeKind::link)) urls.push_back(*link->url());
    const std::vector<std::string> expected = {"vantrel://agent?id=1", "vantrel://agent?id=2", "vantrel://agent?id=3",
                                               "vantrel://agent?id=4", "vantrel://agent?id=5", "vantrel://agent?id=6"};
    // One list serves both sizes: medium is compared with its first three links and large with all
    // six. The links carry the agents' ids, in the order of the rows.
    EXPECT_EQ(urls, std::vector<std::string>(expected.begin(), expected.begin() + (size == ViewSize::medium ? 3 : 6)));
  }
  // The small view draws no rows, so being live gives it no row links either.
  EXPECT_TRUE(drawn(sample, ViewSize::small, true).all(NodeKind::link).empty());
}

TEST(AgentsView, StatusSymbolsAndTiles) {
  struct Case {
    SessionStatus status;
    const char* symbol;
    Kit::Color colour;
  };
  // Starting and running look the same. Attention, a question and an error all take the needs
  // colour but keep symbols of their own, so colour alone does not tell them apart.
  const Case cases[] = {
      {S::starting, "ellipsis", kLook.accent},          {S::running, "ellipsis", kLook.accent},
      {S::needsAttention, "hand.raised.fill", kLook.needs}, {S::waitingQuestion, "questionmark", kLook.needs},
      {S::idle, "arrow.turn.down.left", kLook.fg2},     {S::done, "checkmark", kLook.done},
      {S::error, "exclamationmark.triangle.fill", kLook.needs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const Placed root = drawn(deskOf({agent("1", c.status)}), ViewSize::medium);
    // The row list is a temporary, but the pointer leads into root, which lives to the end of the
    // loop body.
    const Placed* symbol = rowsOf(root).front()->all(NodeKind::symbol).front();
    EXPECT_EQ(symbol->symbolName(), c.symbol);
    EXPECT_EQ(symbol->symbolStyle()->color, Kit::Paint(c.colour));
    // Matching the name proves only that the view asked for it; this checks that Kit knows the
    // symbol.
    EXPECT_TRUE(Kit::Symbols::isKnown(c.symbol));
  }

  // The tile behind the symbol: `well` for a finished row, the status colour
  // at 0.18 for one that needs the user. Sampled beside the symbol.
  const auto tileAt = [](SessionStatus status) {
    const Placed root = drawn(deskOf({agent("1", status)}), ViewSize::medium);
    const Placed* shape = rowsOf(root).front()->all(NodeKind::shape).front();
    EXPECT_EQ(shape->frame.size, (Size{30, 30}));
    // The picture has two pixels per point, hence the factor 2. Four points in from the left and
    // halfway down is inside the 30 point tile but beside the symbol: a tile with its left edge at
    // 10 is sampled at pixel column 28.
    return Kit::render(root).pixel(static_cast<int>((shape->frame.minX() + 4) * 2),
                                   static_cast<int>(shape->frame.midY() * 2));
  };
  const Kit::Picture::Pixel done = tileAt(S::done);
  // An alpha of 26 out of 255 is about a tenth. It can be read only because nothing opaque is
  // drawn behind the tile.
  EXPECT_NEAR(done.alpha, 26, 2);
  EXPECT_EQ(done.red, 255);
  const Kit::Picture::Pixel needs = tileAt(S::needsAttention);
  // 0.18 of 255 is 45.9, so about 46.
  EXPECT_NEAR(needs.alpha, 46, 2);
  EXPECT_NEAR(needs.red, 240, 8);  // channels lose precision at a low opacity
  EXPECT_NEAR(needs.green, 138, 8);
}

}  // namespace agents_views_tests
}  // namespace vantrel
