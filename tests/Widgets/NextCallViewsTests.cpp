// The next-call views as layout trees: the moment's header and countdown,
// the Join button's width and link, the right column and the notes row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/NextCallViews.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"

namespace vantrel {
namespace next_call_views_tests {

using Size = NextCallView::Size;

const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kNow = 1748849400;  // 2025-06-02T09:30:00+02:00
// The two flags are faded and dark, both off here.
const DeskLook kLook = DeskLook::make(DeskSurface::black, false, false);

// Lays the view out in the space offered to its size, 142 or 328 points wide and 138 high. Links
// are off unless a test asks for them, and the moment can be moved without touching the events.
Kit::Placed laid(const DeskNextCall& next, Size size, bool live = false, Date now = kNow) {
  const double width = size == Size::small ? 142 : 328;
  return Kit::layout(NextCallView{next, now, size, kLook, live}.body(kMadrid), {{width}, {138}});
}

std::string shown(const Kit::Placed& placed, std::string_view tag) {
  const Kit::Placed* node = placed.find(tag);
  if (node == nullptr) return "<none>";
  std::string out;
  for (const Kit::Placed* text : node->all(Kit::NodeKind::text)) {
    if (!out.empty()) out += '|';  // appended: GCC 12 at -O3 misjudges a literal put before a text with `+`
    out += *text->shownText();
  }
  return out;
}

TEST(NextCallView, HeaderAndCountdownFollowTheMoment) {
  // The odd second shows the rounding: 3 hours and 1 second left must read "in 3 h 1 min", so a
  // started minute counts as a whole one.
  const Date start = kNow + 3 * 3600 + 1;  // 12:30:01 today
  DeskNextCall next{.events = {{"a", "Review", start, start + 1800, "Join Zoom"}}, .notes = std::nullopt,
                    .surface = std::nullopt};
  struct Case {
    const char* name;
    Date now;
    std::string header;
    std::string when;
    bool accent;
  };
  // The last second of the day before, when the call is about half a day off but already on the
  // next date.
  const Date midnightBefore = kMadrid.startOfDay(kNow) - 1;
  // A call is on from its start up to, but not including, its end: at start + 1800 the header goes
  // back to "Next call" and the countdown node is gone.
  const Case cases[] = {
      {"later today", kNow, "Next call", "in 3 h 1 min", false},
      {"starting exactly now counts as on", start, "Now", "ends " + kMadrid.shortTime(start + 1800), true},
      {"under way", start + 60, "Now", "ends " + kMadrid.shortTime(start + 1800), true},
      {"the evening before", midnightBefore, "Next call", "Tomorrow", false},
      {"ended", start + 1800, "Next call", "<none>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Kit::Placed placed = laid(next, Size::small, false, c.now);
    EXPECT_EQ(shown(placed, "header"), c.header);
    EXPECT_EQ(shown(placed, "when"), c.when);
    // The header's first text carries the accent colour only while a call is on.
    const Kit::Placed* word = placed.find("header")->all(Kit::NodeKind::text).front();
    EXPECT_EQ(word->textStyle()->color, Kit::Paint(c.accent ? kLook.accent : kLook.fg));
  }
  // A long countdown keeps one line and may shrink to 70%.
  const Kit::Placed far = laid(next, Size::small);
  EXPECT_EQ(far.find("when")->textStyle()->lineLimit, 1);
  EXPECT_DOUBLE_EQ(far.find("when")->textStyle()->minimumScaleFactor, 0.7);
}

TEST(NextCallView, JoinButtonIsWideInTheSmallSizeAndALinkOnlyWhenLive) {
  const DeskNextCall soon = NextCallSample::soon(kNow);
  const Kit::Placed small = laid(soon, Size::small, true);
  const Kit::Placed medium = laid(soon, Size::medium, true);
  ASSERT_NE(small.find("join"), nullptr);
  // The button takes the whole width offered in the small size; in the medium one it stays narrow.
  EXPECT_DOUBLE_EQ(small.find("join")->frame.width(), 142);
  EXPECT_LT(medium.find("join")->frame.width(), 120);
  EXPECT_DOUBLE_EQ(medium.find("join")->frame.height(), 28);
  // The link carries the event's id, here "a" from the sample.
  EXPECT_EQ(small.find("join")->all(Kit::NodeKind::link).front()->url(), "vantrel://join?event=a");

  // Small: the event block alone (no "then", no notes); medium: both links.
  EXPECT_EQ(small.find("then"), nullptr);
  EXPECT_EQ(small.find("notes"), nullptr);
  // One link is the Join button, the other the notes row.
  EXPECT_EQ(medium.all(Kit::NodeKind::link).size(), 2u);
  // The "then" tag covers the whole right column, so the notes texts follow those of the second
  // event, which runs from 90 to 135 minutes after now.
  EXPECT_EQ(shown(medium, "then"), "THEN|Weekly sync|" + kMadrid.shortTime(kNow + 5400) + " \u2013 " + kMadrid.shortTime(kNow + 8100) +
                                      "|Notes ready|Design review");
  EXPECT_TRUE(medium.find("then")->all(Kit::NodeKind::text).front()->textStyle()->uppercase);
  EXPECT_DOUBLE_EQ(medium.find("then")->frame.width(), 128);

  // The same data without live must give no link at all in either size.
  for (Size size : {Size::small, Size::medium}) {
    EXPECT_TRUE(laid(soon, size, false).all(Kit::NodeKind::link).empty());
  }
  // No join text: no button, the block ends with the times.
  const Kit::Placed noLink = laid(NextCallSample::noLink(kNow), Size::small, true);
  EXPECT_EQ(noLink.find("join"), nullptr);
  EXPECT_TRUE(noLink.all(Kit::NodeKind::link).empty());
}

TEST(NextCallView, ClearStateAndTheNotesRow) {
  DeskNextCall clear = DeskNextCall::empty();
  for (Size size : {Size::small, Size::medium}) {
    const Kit::Placed placed = laid(clear, size, true);
    EXPECT_EQ(shown(placed, "header"), "Next call");
    EXPECT_EQ(shown(placed, "clear"), "Nothing else today|Your calendar is clear.");
    EXPECT_EQ(placed.find("notes"), nullptr);
    // The clear state's first line is set smaller in the small size, 15 against 17.
    EXPECT_EQ(placed.find("clear")->all(Kit::NodeKind::text).front()->textStyle()->font.size,
              size == Size::small ? 15 : 17);
  }
  // With no events left, the small size has room for the notes row, which it leaves out while a
  // call is shown.
  clear.notes = NextCallSample::notes(kNow);
  const Kit::Placed small = laid(clear, Size::small, true);
  EXPECT_EQ(shown(small, "notes"), "Notes ready|Design review");
  EXPECT_EQ(small.all(Kit::NodeKind::link).front()->url(), "vantrel://call-notes?call=d");
  EXPECT_DOUBLE_EQ(laid(clear, Size::medium).find("notes")->frame.width(), 128);

  // A medium "next" without an event after it: the right column holds only the notes.
  DeskNextCall single = NextCallSample::noLink(kNow);
  single.notes = NextCallSample::notes(kNow);
  // The column keeps its "then" tag even though no second event is in it.
  EXPECT_EQ(shown(laid(single, Size::medium), "then"), "Notes ready|Design review");
}

}  // namespace next_call_views_tests
}  // namespace vantrel
