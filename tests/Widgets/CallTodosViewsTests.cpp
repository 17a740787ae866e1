// The call to-dos views laid out in their three sizes: which state shows,
// which to-dos get a row, the tick buttons' intents and labels, the marks
// that keep the tint, and the progress bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/CallTodosViews.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/Kit/Render.hpp"

namespace vantrel {
namespace call_todos_views_tests {

using Kit::NodeKind;
using Kit::Placed;
using ViewSize = CallTodosView::Size;

// In June this zone is two hours ahead of UTC, which makes kToday its local midnight. Fixing
// locale and zone keeps the formatted times the same on every machine.
const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kToday = 1748815200;  // 2025-06-02T00:00:00+02:00
const DeskLook kLook = DeskLook::make(DeskSurface::black, false, false);

// The room inside each size's card.
Kit::ProposedSize room(ViewSize size) {
  // There is no default label, and the large size is returned after the switch so that every path
  // gives a value.
  switch (size) {
    case ViewSize::small: return {142, 142};
    case ViewSize::medium: return {328, 138};
    case ViewSize::large: break;
  }
  return {324, 344};
}

// Lays out the view's whole body in the room of its size; the tests then search the resulting tree
// by tag, kind or text.
Placed laid(const DeskTodos& todos, ViewSize size) {
  return Kit::layout(CallTodosView{todos, size, kLook}.body(kMadrid), room(size));
}

// Texts of the subtree, in drawing order.
std::vector<std::string> textsIn(const Placed& p) {
  std::vector<std::string> out;
  // Only nodes of kind text are visited, which is why the shown text can be dereferenced without a
  // check.
  for (const Placed* t : p.all(NodeKind::text)) out.push_back(*t->shownText());
  return out;
}

// Compares whole texts, so "3 left" has to be a text of its own; being part of a longer one does
// not count.
bool shows(const Placed& p, const std::string& text) {
  for (const std::string& t : textsIn(p)) {
    if (t == text) return true;
  }
  return false;
}

// The first text of each row.
std::vector<std::string> rowTexts(const Placed& root) {
  std::vector<std::string> out;
  for (const Placed* p : root.descendants()) {
    // `front` needs at least one text in each row. The to-do's words come first, before any
    // detail, so the result is the list of item names in drawing order.
    if (p->tag() == "row") out.push_back(textsIn(*p).front());
  }
  return out;
}

// Items named a, b, c, … in page order; `done` lists their states.
DeskTodos todosOf(const std::string& done) {
  // An "x" makes a ticked item and any other character an open one, so "-x--" gives a, b, c and d
  // with only b ticked. An empty string gives a day without to-dos.
  DeskTodos todos{.day = kToday, .items = {}, .calls = 2, .surface = std::nullopt};
  for (std::size_t i = 0; i < done.size(); ++i) {
    // Even positions belong to "Weekly sync" with key "w", odd ones to "Client call" with key "c".
    // The last field is the position itself, which makes the ids w#0, c#1, w#2 and so on. Every
    // item has the same time, 09:00 on the day.
    todos.items.push_back({std::string(1, static_cast<char>('a' + i)), i % 2 ? "Client call" : "Weekly sync",
                           kToday + 9 * 3600, done[i] == 'x', i % 2 ? "c" : "w", static_cast<std::int64_t>(i)});
  }
  return todos;
}

// Each size is checked in all three states. The mascot marks the all-done state alone, so its
// absence tells the other two apart from it.
TEST(CallTodosView, ShowsAllDoneTheListOrNothingYet) {
  for (const ViewSize size : {ViewSize::small, ViewSize::medium, ViewSize::large}) {
    SCOPED_TRACE(static_cast<int>(size));
    const Placed allDone = laid(todosOf("xx"), size);
    EXPECT_NE(allDone.find("mascot"), nullptr);
    EXPECT_TRUE(shows(allDone, "All done"));

    const Placed list = laid(todosOf("x-"), size);
    EXPECT_EQ(list.find("mascot"), nullptr);
    EXPECT_FALSE(rowTexts(list).empty());

    // No items also means no open items, yet this must not count as all done: the note appears
    // instead of the mascot.
    const Placed nothing = laid(todosOf(""), size);
    EXPECT_EQ(nothing.find("mascot"), nullptr);
    EXPECT_TRUE(rowTexts(nothing).empty());
    EXPECT_TRUE(shows(nothing, "No to-dos yet"));
    EXPECT_TRUE(shows(nothing, "To-dos from today's calls will show here."));
    EXPECT_EQ(nothing.all(NodeKind::button).size(), 0u);
    // The content fills the room.
    EXPECT_EQ(nothing.frame.size, (Size{*room(size).width, *room(size).height}));
  }
}

TEST(CallTodosView, TextsOfEachStateAndSize) {
  // Four items with b ticked, hence "3 left" in one size and "1 of 4 done" in another.
  const DeskTodos some = todosOf("-x--");
  // Compares the complete list, so it also fixes the order and rules out further texts: heading,
  // count, label, then the first open to-do and its call.
  EXPECT_EQ(textsIn(laid(some, ViewSize::small)),
            (std::vector<std::string>{"To-dos", "3", "left from today's calls", "a", "Weekly sync"}));
  const Placed medium = laid(some, ViewSize::medium);
  EXPECT_TRUE(shows(medium, "To-dos from today's calls"));
  EXPECT_TRUE(shows(medium, "3 left"));
  const Placed large = laid(some, ViewSize::large);
  EXPECT_TRUE(shows(large, "From today's calls"));
  EXPECT_TRUE(shows(large, "1 of 4 done"));
  // The expected time goes through the same calendar call as a user's locale would require, so the
  // test does not depend on how the hour is written.
  EXPECT_TRUE(shows(large, "Weekly sync · " + kMadrid.formatted(kToday + 9 * 3600, "jmm")));

  const DeskTodos done = todosOf("xxx");
  EXPECT_TRUE(shows(laid(done, ViewSize::small), "3 of 3 ticked today"));
  EXPECT_TRUE(shows(laid(done, ViewSize::medium), "3 things from 2 calls, all ticked."));
  EXPECT_TRUE(shows(laid(done, ViewSize::large), "3 things from 2 calls"));
  // A single item takes the singular wording, and "all" drops out of the sentence.
  EXPECT_TRUE(shows(laid(todosOf("x"), ViewSize::medium), "1 thing from 1 call, ticked."));

  // The nothing-yet title is 15 points in the small size, 17 otherwise.
  const std::pair<ViewSize, double> titles[] = {{ViewSize::small, 15}, {ViewSize::medium, 17}, {ViewSize::large, 17}};
  // This loop only checks the font of the title once found; that the title is there in each size
  // is checked in ShowsAllDoneTheListOrNothingYet.
  for (const auto& [size, points] : titles) {
    const Placed nothing = laid(todosOf(""), size);
    for (const Placed* t : nothing.all(NodeKind::text)) {
      if (t->shownText() == "No to-dos yet") {
        EXPECT_EQ(t->textStyle()->font.size, points);
      }
    }
  }
}

// The large row's detail is one line: the call's title, " · " and the time,
// cut as a whole, so a long title never leaves the time standing alone after
// a cut separator. The time keeps the monospaced design.
TEST(CallTodosView, LargeDetailIsOneLineCutAsOne) {
  const std::string time = kMadrid.formatted(kToday + 9 * 3600, "jmm");
  // One title that fits the row and one far too long for it, so the same expectations run with and
  // without a cut.
  for (const std::string call : {"Weekly sync", "Quarterly infrastructure planning with the engineering leads of every region"}) {
    SCOPED_TRACE(call);
    DeskTodos todos = todosOf("-");
    todos.items[0].call = call;
    const Placed large = laid(todos, ViewSize::large);
    // The pointer leads into `large`, which has to stay alive as long as the row and its texts are
    // used.
    const Placed* row = large.find("row");
    ASSERT_NE(row, nullptr);
    const std::vector<const Placed*> texts = row->all(NodeKind::text);
    ASSERT_EQ(texts.size(), 2u);  // the to-do, the detail
    const Placed& detail = *texts.back();
    // The shown text stays complete even when the line is cut; the cut is reported separately by
    // `truncated`.
    EXPECT_EQ(detail.shownText(), call + " \u00B7 " + time);
    const Kit::TextStyle& style = *detail.textStyle();
    EXPECT_EQ(style.lineLimit, 1);
    EXPECT_EQ(style.font.size, 11);
    EXPECT_EQ(style.font.design, Kit::FontDesign::standard);
    // An offset in bytes, not in visible characters. In UTF-8 the separator takes four bytes, two
    // spaces and a two-byte dot, so for "Weekly sync" the monospaced part starts at 11 + 4 = 15.
    EXPECT_EQ(style.monospacedFrom, call.size() + std::string(" \u00B7 ").size());
    // The 20 only separates the two titles of this test, 11 characters against a whole sentence;
    // it is not a limit of the view.
    EXPECT_EQ(detail.text->truncated, call.size() > 20);
    EXPECT_LE(detail.frame.maxX(), large.frame.maxX());
  }
}

// The small size has one place, the medium three and the large five. Open items get places first,
// and ticked ones fill what remains.
TEST(CallTodosView, RowsPerSizePreferOpenToDos) {
  struct Case {
    const char* name;
    std::string done;
    ViewSize size;
    std::vector<std::string> rows;
  };
  // In "xx-xx" the medium size puts the open c first and then adds a and b, so ticked items come
  // after open ones. The large size chooses the same way but restores page order: in "xxx----" the
  // open d, e, f and g take four of five places, the first ticked item a takes the last, and the
  // rows read a, d, e, f, g.
  const Case cases[] = {
      {"small shows the first open one", "xx-x-", ViewSize::small, {"c"}},
      {"small with all open", "---", ViewSize::small, {"a"}},
      {"medium skips the ticked ones", "xx---", ViewSize::medium, {"c", "d", "e"}},
      {"medium fills up with ticked ones", "xx-xx", ViewSize::medium, {"c", "a", "b"}},
      {"medium with fewer than three", "x-", ViewSize::medium, {"b", "a"}},
      {"large shows up to five in page order", "x-x--", ViewSize::large, {"a", "b", "c", "d", "e"}},
      {"large with seven, three ticked first", "xxx----", ViewSize::large, {"a", "d", "e", "f", "g"}},
      {"large with six, all open", "------", ViewSize::large, {"a", "b", "c", "d", "e"}},
      {"large all done lists rows too", "xxxxxxx", ViewSize::large, {"a", "b", "c", "d", "e"}},
      {"small all done lists none", "xx", ViewSize::small, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rowTexts(laid(todosOf(c.done), c.size)), c.rows);
  }
}

TEST(CallTodosView, TickedRowsAreDimmedInTheLists) {
  for (const ViewSize size : {ViewSize::medium, ViewSize::large}) {
    // With two items both sizes show both rows, so the dimmed and the normal colour are each
    // checked.
    const Placed root = laid(todosOf("x-"), size);
    for (const Placed* p : root.descendants()) {
      if (p->tag() != "row") continue;
      // The first text is the to-do itself; a detail after it may have a colour of its own and is
      // left out of the check.
      const Placed* words = p->all(NodeKind::text).front();
      const bool ticked = words->shownText() == "a";
      EXPECT_EQ(words->textStyle()->color, Kit::Paint(ticked ? kLook.fg2 : kLook.fg)) << *words->shownText();
    }
  }
}

TEST(CallTodosView, TickButtonsSetTheOppositeState) {
  const Placed root = laid(todosOf("x-"), ViewSize::large);
  const auto buttons = root.all(NodeKind::button);
  // Fatal, because the loop below indexes two buttons.
  ASSERT_EQ(buttons.size(), 2u);
  struct Expected {
    std::string label;
    TickTodoIntent intent;
  };
  // The last field is the state the click should set, the reverse of the current one: a is ticked,
  // so its button carries false. The id joins the call's key and the item's number, as in c#1 for
  // b.
  const Expected expected[] = {{"Untick", {"w#0", "w", 0, "a", false}}, {"Tick", {"c#1", "c", 1, "b", true}}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(buttons[i]->accessibilityLabel(), expected[i].label);
    // The pointer form of any_cast gives null when another type is stored instead of throwing, so
    // a wrong intent fails the next check cleanly.
    const auto* intent = std::any_cast<TickTodoIntent>(buttons[i]->intent());
    ASSERT_NE(intent, nullptr);
    EXPECT_EQ(*intent, expected[i].intent);
    EXPECT_EQ(buttons[i]->frame.size, (Size{24, 24}));
  }
  EXPECT_EQ(laid(todosOf("x-"), ViewSize::small).all(NodeKind::button).front()->frame.size, (Size{22, 22}));
  // No link anywhere: a click beside the buttons opens the widget's own link.
  for (const ViewSize size : {ViewSize::small, ViewSize::medium, ViewSize::large}) {
    EXPECT_TRUE(laid(todosOf("x-"), size).all(NodeKind::link).empty());
  }
}

TEST(CallTodosView, OnlyMarksTickedCirclesAndTheProgressFillKeepTheTint) {
  // One ticked item and two open ones, so a circle that kept the tint without being ticked would
  // add a second "circle" to the list.
  const Placed root = laid(todosOf("x--"), ViewSize::large);
  std::vector<std::string> tinted;
  for (const Placed* p : root.descendants()) {
    if (!p->isAccentable()) continue;
    // Tagged nodes go by their tag. Untagged ones are named after their kind, a shape as "circle"
    // and everything else as "mark".
    tinted.push_back(p->tag().empty() ? std::string(p->kind() == NodeKind::shape ? "circle" : "mark") : p->tag());
    EXPECT_NE(p->kind(), NodeKind::text);
  }
  // Drawing order matters here: the mark in the heading, then the bar, then the rows. The track is
  // absent because only its filled part keeps the tint.
  EXPECT_EQ(tinted, (std::vector<std::string>{"mark", "progress.fill", "circle"}));
}

TEST(CallTodosView, ProgressFillSpansTheTickedShare) {
  struct Case {
    std::string done;
    double filledUpTo;  // share of the track drawn in the accent
  };
  // (With every to-do ticked the all-done state shows instead.)
  const Case cases[] = {{"----", 0}, {"x---", 0.25}, {"xxx-", 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.done);
    const Placed root = laid(todosOf(c.done), ViewSize::large);
    const Placed* track = root.find("progress.track");
    ASSERT_NE(track, nullptr);
    const Kit::Picture picture = Kit::render(root);
    // The picture has two pixels to a point, hence the factor 2 here and in the column below. The
    // middle height keeps the sample away from the track's upper and lower edges.
    const int y = static_cast<int>(track->frame.midY() * 2);
    // The samples stay clear of the fill's ends at 0.25 and 0.75, where blended edge pixels could
    // go either way. For "x---" the samples at 0.05 and 0.2 must be accent and the other four must
    // not.
    for (const double at : {0.05, 0.2, 0.3, 0.7, 0.8, 0.95}) {
      const Kit::Picture::Pixel pixel = picture.pixel(static_cast<int>((track->frame.minX() + at * track->frame.width()) * 2), y);
      // Recognises the accent by strong blue and weak red in an opaque pixel, so small differences
      // in rendering do not matter.
      const bool accent = pixel.alpha == 255 && pixel.blue > 200 && pixel.red < 80;
      EXPECT_EQ(accent, at < c.filledUpTo) << at;
      EXPECT_GT(pixel.alpha, 0) << at;  // the track lies under it everywhere
    }
  }
}

TEST(CallTodosView, RowsForLargeKeepPageOrder) {
  EXPECT_EQ(CallTodosView::rowsForLarge(todosOf("")).size(), 0u);
  // Of a to h, the items b, d and f are ticked. The five open ones fill all five places, so no
  // ticked item gets in.
  const std::vector<DeskTodos::Item> rows = CallTodosView::rowsForLarge(todosOf("-x-x-x--"));
  std::string names;
  for (const DeskTodos::Item& item : rows) names += item.text;
  EXPECT_EQ(names, "acegh");
}

}  // namespace call_todos_views_tests
}  // namespace vantrel
