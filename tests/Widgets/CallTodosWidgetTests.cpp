// The call to-dos widget's provider (the midnight entry, also on days of 23
// and 25 hours, the roll-over of yesterday's snapshot, the gallery sample),
// its entry view (size, look, link) and its samples.
#include <gtest/gtest.h>

#include <string>

#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/CallTodosWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace call_todos_widget_tests {

using Kit::WidgetFamily;

// This zone changes its clocks in March and October, which the days of 23 and 25 hours below
// depend on.
const Calendar kMadrid{.locale = "en_US", .timeZone = "Europe/Madrid"};

// Dereferences the parsed result without a check, so it may only be given well-formed dates.
Date at(const char* iso) { return *DateCoding::parseIso8601(iso); }

DeskFolder::Lookup lookupIn(const testing::TempFolder& temp) {
  return {"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
}

// `day` should be a local midnight, since the item's time is counted from it. The single item is
// open, so an entry that was emptied can be told from one that was kept.
DeskTodos snapshotOn(Date day, std::optional<DeskSurface> surface) {
  return DeskTodos{.day = day,
                   .items = {{"Send the deck", "Weekly sync", day + 3600 * 9, false, "w", 0}},
                   .calls = 1,
                   .surface = surface};
}

// The timeline has two entries, the day as it stands and an empty one for the next day, and asks
// to be reloaded at the moment the second begins.
TEST(DeskProvider, TimelineEndsAtTheNextLocalMidnightOnEveryKindOfDay) {
  struct Case {
    const char* name;
    const char* now;
    const char* midnight;
  };
  // Midnight cannot be found by adding 24 hours to the start of the day. On the March day that
  // would land at 01:00 on the 31st, and on the October day at 23:00 still on the 26th. In the
  // second case the current time is itself midnight, and the entry must be the following one, a
  // full day later.
  const Case cases[] = {
      {"a second before midnight", "2025-06-02T23:59:59+02:00", "2025-06-03T00:00:00+02:00"},
      {"just after midnight", "2025-06-02T00:00:00+02:00", "2025-06-03T00:00:00+02:00"},
      {"a day of 23 hours", "2025-03-30T12:00:00+02:00", "2025-03-31T00:00:00+02:00"},
      {"a day of 25 hours", "2025-10-26T01:30:00+01:00", "2025-10-27T00:00:00+01:00"},
  };
  // All cases share the folder; each one saves over the snapshot of the case before.
  testing::TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Date now = at(c.now);
    const Date midnight = at(c.midnight);
    // Dated to the start of the case's own day, so the provider takes it as today's and does not
    // empty it.
    DeskShelf::save(temp.path() / "desk-todos.json", snapshotOn(kMadrid.startOfDay(now), DeskSurface::lightGlass));
    const Kit::Timeline<DeskEntry> timeline = DeskProvider::timeline(now, kMadrid, lookupIn(temp));
    ASSERT_EQ(timeline.entries.size(), 2u);
    EXPECT_EQ(timeline.entries[0], (DeskEntry{now, snapshotOn(kMadrid.startOfDay(now), DeskSurface::lightGlass)}));
    // At midnight the items and the call count go, but the surface stays, so the widget does not
    // change its look overnight.
    DeskTodos empty = DeskTodos::empty(midnight);
    empty.surface = DeskSurface::lightGlass;
    EXPECT_EQ(timeline.entries[1], (DeskEntry{midnight, empty}));
    EXPECT_EQ(timeline.policy, Kit::ReloadPolicy(Kit::ReloadAfter{midnight}));
    // One second early is not yet due and midnight itself is, so the limit belongs to the new day.
    EXPECT_FALSE(Kit::Reload::isDue(timeline.policy, midnight - 1));
    EXPECT_TRUE(Kit::Reload::isDue(timeline.policy, midnight));
  }
}

TEST(DeskProvider, YesterdaysSnapshotShowsEmptyInItsOwnSurface) {
  testing::TempFolder temp;
  const Date now = at("2025-06-02T10:00:00+02:00");
  // The stored day is one before `now`, so its open item must not show up in either entry.
  DeskShelf::save(temp.path() / "desk-todos.json",
                  snapshotOn(at("2025-06-01T00:00:00+02:00"), DeskSurface::darkGlass));
  const Kit::Timeline<DeskEntry> timeline = DeskProvider::timeline(now, kMadrid, lookupIn(temp));
  ASSERT_EQ(timeline.entries.size(), 2u);
  // Both entries are empty from the start, yet keep the surface saved yesterday.
  for (const DeskEntry& entry : timeline.entries) {
    EXPECT_TRUE(entry.todos.items.empty());
    EXPECT_EQ(entry.todos.calls, 0);
    EXPECT_EQ(entry.todos.surface, DeskSurface::darkGlass);
  }
  // The first entry carries today's date, not the one from the file.
  EXPECT_EQ(timeline.entries[0].todos.day, at("2025-06-02T00:00:00+02:00"));
}

TEST(DeskProvider, TheGalleryShowsTheSampleOnlyInPlaceOfNothing) {
  testing::TempFolder temp;
  const Date now = at("2025-06-02T10:00:00+02:00");
  const DeskTodos sample = DeskSample::some(now, kMadrid);
  // The two contexts differ only in the preview flag, so any difference between their snapshots
  // comes from it.
  const Kit::TimelineContext preview{WidgetFamily::systemMedium, true, {}};
  const Kit::TimelineContext desktop{WidgetFamily::systemMedium, false, {}};

  EXPECT_EQ(DeskProvider::placeholder(now, kMadrid), (DeskEntry{now, sample}));
  // Nothing has been saved yet at this point, so the sample fills in; the next line gets the same
  // result from an empty lookup.
  EXPECT_EQ(DeskProvider::snapshot(preview, now, kMadrid, lookupIn(temp)), (DeskEntry{now, sample}));
  EXPECT_EQ(DeskProvider::snapshot(preview, now, kMadrid, {}), (DeskEntry{now, sample}));
  // Outside the gallery an absent snapshot shows as an empty day, dated to local midnight and not
  // to `now`.
  EXPECT_EQ(DeskProvider::snapshot(desktop, now, kMadrid, lookupIn(temp)).todos,
            DeskTodos::empty(at("2025-06-02T00:00:00+02:00")));

  const DeskTodos real = snapshotOn(at("2025-06-02T00:00:00+02:00"), std::nullopt);
  // Once a snapshot exists, preview and desktop both show it. It is saved without a surface, which
  // must come back as none.
  DeskShelf::save(temp.path() / "desk-todos.json", real);
  EXPECT_EQ(DeskProvider::snapshot(preview, now, kMadrid, lookupIn(temp)).todos, real);
  EXPECT_EQ(DeskProvider::snapshot(desktop, now, kMadrid, lookupIn(temp)).todos, real);
}

TEST(DeskSample, FiveToDosOfThreeCallsInPageOrder) {
  // The time is in mid-afternoon, so the check on `day` shows that the sample rounds down to local
  // midnight.
  const Date now = at("2025-06-02T15:00:00+02:00");
  const Date day = at("2025-06-02T00:00:00+02:00");
  const DeskTodos some = DeskSample::some(now, kMadrid);
  EXPECT_EQ(some.day, day);
  EXPECT_EQ(some.calls, 3);
  EXPECT_EQ(some.surface, std::nullopt);
  ASSERT_EQ(some.items.size(), 5u);
  // Item times are counted from midnight, 13 hours here for 13:00, and do not move with the
  // current time.
  EXPECT_EQ(some.items[1], (DeskTodos::Item{"Send Ferrow the revised proposal", "Client call", day + 13 * 3600, false, "c", 0}));
  // Built from the call's key and the item's number within that call, so this is number 1 of call
  // d although it is fifth on the page.
  EXPECT_EQ(some.items[4].id(), "d#1");
  EXPECT_EQ(some.left(), 3);
  // Has as many items as the other sample, but with every one ticked.
  const DeskTodos allDone = DeskSample::allDone(now, kMadrid);
  EXPECT_TRUE(allDone.allDone());
  EXPECT_EQ(allDone.items.size(), 5u);
  EXPECT_EQ(allDone.items[3].text, "Ask Tamsin for the budget numbers");
}

TEST(CallTodosEntryView, SizeLookAndLink) {
  struct Case {
    WidgetFamily family;
    CallTodosView::Size size;
  };
  // Families without a view of their own still get one: extra large uses the large view and the
  // accessory family the medium one.
  const Case cases[] = {{WidgetFamily::systemSmall, CallTodosView::Size::small},
                        {WidgetFamily::systemMedium, CallTodosView::Size::medium},
                        {WidgetFamily::systemLarge, CallTodosView::Size::large},
                        {WidgetFamily::systemExtraLarge, CallTodosView::Size::large},
                        {WidgetFamily::accessoryRectangular, CallTodosView::Size::medium}};
  for (const Case& c : cases) EXPECT_EQ(CallTodosEntryView::size(c.family), c.size);

  const Date now = at("2025-06-02T10:00:00+02:00");
  const DeskEntry entry{now, snapshotOn(at("2025-06-02T00:00:00+02:00"), DeskSurface::darkGlass)};
  const Kit::WidgetContent full =
      CallTodosEntryView{entry, {WidgetFamily::systemSmall, Kit::WidgetRenderingMode::fullColor, Kit::ColorScheme::dark}}
          .body(kMadrid);
  EXPECT_EQ(full.widgetURL, "vantrel://call-todos");
  // The background is laid out apart from the content, and in full colour it holds exactly one
  // glass node.
  EXPECT_EQ(Kit::layout(full.containerBackground, {{170}, {170}}).all(Kit::NodeKind::glass).size(), 1u);

  // Tinted: the faded look, no glass, the same link.
  const Kit::WidgetContent tinted =
      CallTodosEntryView{entry, {WidgetFamily::systemLarge, Kit::WidgetRenderingMode::accented, Kit::ColorScheme::light}}
          .body(kMadrid);
  EXPECT_EQ(tinted.widgetURL, "vantrel://call-todos");
  // The accented mode wins over the stored surface, so no glass may remain.
  EXPECT_TRUE(Kit::layout(tinted.containerBackground, {{170}, {170}}).all(Kit::NodeKind::glass).empty());
}

TEST(CallTodosWidget, Configuration) {
  const Kit::WidgetConfiguration configuration = CallTodosWidget::configuration();
  EXPECT_EQ(configuration.kind, "com.vantrel.call-todos");
  EXPECT_TRUE(configuration.supports(WidgetFamily::systemLarge));
  // Extra large is not offered, even though CallTodosEntryView::size has an answer for it.
  EXPECT_FALSE(configuration.supports(WidgetFamily::systemExtraLarge));
}

}  // namespace call_todos_widget_tests
}  // namespace vantrel
