// The next-call widget's timeline (an entry at every instant the picture
// changes: starts, ends, minute marks, local midnights; reloaded an hour
// after the last), its silent reading, samples and entry view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/NextCallWidget.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace next_call_widget_tests {

const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kNine30 = 1748849400;  // 2025-06-02T09:30:00+02:00
constexpr Date kTen = kNine30 + 1800;

DeskNextCall oneEvent(Date start, Date end) {
  return DeskNextCall{.events = {{"e", "Review", start, end, "Join"}}, .notes = std::nullopt, .surface = std::nullopt};
}

std::vector<Date> datesOf(const Kit::Timeline<NextCallEntry>& timeline) {
  std::vector<Date> dates;
  for (const NextCallEntry& entry : timeline.entries) dates.push_back(entry.date);
  return dates;
}

// The countdown or end text the small view shows at `at`, or "" in the clear state.
std::string whenText(const DeskNextCall& next, Date at) {
  const Kit::Placed placed =
      Kit::layout(NextCallView{next, at, NextCallView::Size::small, DeskLook::make(DeskSurface::black, false, false), false}
                      .body(kMadrid),
                  {{142}, {142}});
  const Kit::Placed* when = placed.find("when");
  return when ? when->shownText().value_or("") : "";
}

TEST(NextCallProvider, AnEntryAtEveryStartEndAndMinuteOfTheLastHour) {
  const DeskNextCall next = oneEvent(kTen, kTen + 1800);
  const Kit::Timeline<NextCallEntry> timeline = NextCallProvider::timelineOf(next, kNine30 + 30, kMadrid);
  const std::vector<Date> dates = datesOf(timeline);
  ASSERT_EQ(dates.size(), 32u);
  EXPECT_EQ(dates[0], kNine30 + 30);
  EXPECT_EQ(dates[1], kNine30 + 60);    // 09:31
  EXPECT_EQ(dates[29], kNine30 + 1740); // 09:59
  EXPECT_EQ(dates[30], kTen);
  EXPECT_EQ(dates[31], kTen + 1800);
  EXPECT_EQ(timeline.policy, Kit::ReloadPolicy(Kit::ReloadAfter{kTen + 1800 + 3600}));  // 11:30
  for (const NextCallEntry& entry : timeline.entries) EXPECT_EQ(entry.next, next);

  // Nothing left to change: one entry, reloaded an hour on.
  const Kit::Timeline<NextCallEntry> over = NextCallProvider::timelineOf(next, kTen + 4000, kMadrid);
  EXPECT_EQ(datesOf(over), std::vector<Date>{kTen + 4000});
  EXPECT_EQ(over.policy, Kit::ReloadPolicy(Kit::ReloadAfter{kTen + 4000 + 3600}));
}

TEST(NextCallProvider, NoTextIsStaleBetweenTwoEntries) {
  // A call early tomorrow read this morning reads "Tomorrow" until the local
  // midnight, then counts down in hours and minutes; a call later today
  // counts down in hours from now on. Each text is laid out, once at every
  // entry and once a second before the next, and there is an entry at every
  // minute on the call's day: calls a couple of hours into their day show
  // every kind of text at a fraction of the entries of an afternoon call.
  const Date midnight = kMadrid.addingDays(kMadrid.startOfDay(kNine30), 1).value();
  const struct {
    const char* name;
    DeskNextCall next;
  } cases[] = {
      {"tomorrow at 02:00", oneEvent(midnight + 2 * 3600, midnight + 3 * 3600)},
      {"today at 11:10", oneEvent(kNine30 + 3600 + 2400, kNine30 + 2 * 3600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Date> dates = datesOf(NextCallProvider::timelineOf(c.next, kNine30, kMadrid));
    if (std::string(c.name).starts_with("tomorrow")) {
      EXPECT_NE(std::find(dates.begin(), dates.end(), midnight), dates.end()) << "no entry at midnight";
      EXPECT_EQ(whenText(c.next, midnight - 1), "Tomorrow");
      EXPECT_EQ(whenText(c.next, midnight), "in 2 h");
    } else {
      EXPECT_EQ(whenText(c.next, kNine30), "in 1 h 40 min");
      EXPECT_EQ(whenText(c.next, kNine30 + 3600), "in 40 min");
    }
    // Every text shown from an entry still holds a second before the next one.
    for (std::size_t i = 0; i + 1 < dates.size(); ++i) {
      ASSERT_EQ(whenText(c.next, dates[i]), whenText(c.next, dates[i + 1] - 1))
          << "stale between entries " << i << " and " << i + 1;
    }
  }
}

TEST(NextCallProvider, ReadsSilentlyAndShowsTheSampleOnlyInThePreview) {
  testing::TempFolder temp;
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  const auto file = temp.path() / "desk-next-call.json";
  EXPECT_EQ(NextCallProvider::read(lookup), DeskNextCall::empty());
  const Kit::Timeline<NextCallEntry> none = NextCallProvider::timeline(kNine30, kMadrid, lookup);
  EXPECT_EQ(datesOf(none), std::vector<Date>{kNine30});
  EXPECT_EQ(none.policy, Kit::ReloadPolicy(Kit::ReloadAfter{kNine30 + 3600}));

  for (const std::string bytes : {"", "{}", R"({"events":[],"surface":"glass"})",
                                  R"({"events":[{"end":"soon","id":"a","start":"2025-06-02T08:00:00Z","title":"x"}]})"}) {
    SCOPED_TRACE(bytes);
    testing::writeFile(file, bytes);
    EXPECT_EQ(NextCallProvider::read(lookup), DeskNextCall::empty());
  }
  const Kit::TimelineContext preview{Kit::WidgetFamily::systemSmall, true, {}};
  EXPECT_EQ(NextCallProvider::snapshot(preview, kNine30, lookup).next, NextCallSample::soon(kNine30));
  EXPECT_EQ(NextCallProvider::snapshot({}, kNine30, lookup).next, DeskNextCall::empty());

  // Notes without events still give the sample in the gallery; events do not.
  DeskNextCall notesOnly;
  notesOnly.notes = NextCallSample::notes(kNine30);
  DeskShelf::save(file, notesOnly);
  EXPECT_EQ(NextCallProvider::snapshot(preview, kNine30, lookup).next, NextCallSample::soon(kNine30));
  const DeskNextCall stored = oneEvent(kTen, kTen + 1800);
  DeskShelf::save(file, stored);
  EXPECT_EQ(NextCallProvider::snapshot(preview, kNine30, lookup).next, stored);
  EXPECT_EQ(NextCallProvider::timeline(kNine30, kMadrid, lookup).entries.size(), 32u);
  EXPECT_EQ(NextCallProvider::placeholder(kNine30), (NextCallEntry{kNine30, NextCallSample::soon(kNine30)}));
}

TEST(NextCallSample, SoonOnAndNoLink) {
  const DeskNextCall soon = NextCallSample::soon(kNine30);
  ASSERT_EQ(soon.events.size(), 2u);
  EXPECT_EQ(soon.events[0].start, kNine30 + 720);
  EXPECT_EQ(soon.events[0].end, kNine30 + 720 + 1800);
  EXPECT_EQ(soon.events[1].start, kNine30 + 5400);
  EXPECT_EQ(soon.events[1].end, kNine30 + 5400 + 2700);
  EXPECT_EQ(soon.notes->call, "Design review");
  EXPECT_EQ(soon.surface, std::nullopt);
  const DeskNextCall on = NextCallSample::on(kNine30);
  EXPECT_TRUE(std::holds_alternative<DeskNextCallMoment::Now>(on.moment(kNine30).value));
  EXPECT_EQ(on.events[1].start, kNine30 + 4200);
  const DeskNextCall noLink = NextCallSample::noLink(kNine30);
  ASSERT_EQ(noLink.events.size(), 1u);
  EXPECT_EQ(noLink.events[0].joinURL(), std::nullopt);
  EXPECT_EQ(noLink.notes, std::nullopt);
}

TEST(NextCallEntryView, SizeLookAndLink) {
  EXPECT_EQ(NextCallEntryView::size(Kit::WidgetFamily::systemSmall), NextCallView::Size::small);
  EXPECT_EQ(NextCallEntryView::size(Kit::WidgetFamily::systemMedium), NextCallView::Size::medium);
  EXPECT_EQ(NextCallEntryView::size(Kit::WidgetFamily::systemLarge), NextCallView::Size::medium);

  DeskNextCall next = NextCallSample::soon(kNine30);
  next.surface = DeskSurface::darkGlass;
  const Kit::WidgetContent content =
      NextCallEntryView{{kNine30, next},
                        {Kit::WidgetFamily::systemMedium, Kit::WidgetRenderingMode::accented, Kit::ColorScheme::dark}}
          .body(kMadrid);
  EXPECT_EQ(content.widgetURL, "vantrel://call-todos");
  const Kit::Placed placed = Kit::layout(content.content, {{328}, {138}});
  // Faded and dark: the look of DeskLook::make(darkGlass, true, true).
  const DeskLook faded = DeskLook::make(DeskSurface::darkGlass, true, true);
  const Kit::Placed* header = placed.find("header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->all(Kit::NodeKind::symbol).front()->symbolStyle()->color, Kit::Paint(faded.accent));
  // Live: the Join button and the notes row are links.
  EXPECT_EQ(placed.all(Kit::NodeKind::link).size(), 2u);
}

}  // namespace next_call_widget_tests
}  // namespace vantrel
