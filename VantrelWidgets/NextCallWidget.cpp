/*
 * Turns the stored snapshot of coming calls into dated entries and draws one entry as widget
 * content. `read` yields a value even when loading fails, so `snapshot` and `timeline` need no
 * failure path of their own. `timelineOf` puts the same snapshot into entries that differ only in
 * their date, and the entry view hands that date to the content view as its `now`; this is how a
 * countdown moves on without the folder being read again.
 */
#include "VantrelWidgets/NextCallWidget.hpp"

#include <string>
#include <utility>

#include "VantrelWidgets/DeskLook.hpp"

namespace vantrel {

namespace NextCallSample {

namespace {

// The two sample calls, the first starting at `first`, the second at `second`.
std::vector<DeskNextCall::Event> pair(Date first, Date second) {
  return {{"a", "Client call with Ferrow", first, first + 1800, "Join Zoom"},
          {"b", "Weekly sync", second, second + 2700, "Join Meet"}};
}

}  // namespace

DeskNextCall::Notes notes(Date now) { return {"Design review", "d", now - 7200}; }

DeskNextCall soon(Date now) {
  return DeskNextCall{.events = pair(now + 720, now + 5400), .notes = notes(now), .surface = std::nullopt};
}

DeskNextCall on(Date now) {
  return DeskNextCall{.events = pair(now - 480, now + 4200), .notes = notes(now), .surface = std::nullopt};
}

DeskNextCall noLink(Date now) {
  const Date start = now + 2400;
  return DeskNextCall{.events = {{"c", "Lunch with Ilse", start, start + 3600, std::nullopt}},
                      .notes = std::nullopt,
                      .surface = std::nullopt};
}

}  // namespace NextCallSample

namespace NextCallProvider {

constexpr double kReloadAfterLast = 3600;

DeskNextCall read(const DeskFolder::Lookup& lookup) {
  return DeskFolder::load<DeskNextCall>(DeskNextCall::snapshotName, lookup).value_or(DeskNextCall::empty());
}

NextCallEntry placeholder(Date now) { return {now, NextCallSample::soon(now)}; }

NextCallEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup) {
  DeskNextCall next = read(lookup);
  // Both conditions must hold: outside the preview an empty snapshot stays empty, so the sample
  // calls do not pass for real ones.
  if (context.isPreview && next.events.empty()) next = NextCallSample::soon(now);
  return {now, std::move(next)};
}

Kit::Timeline<NextCallEntry> timeline(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup) {
  return timelineOf(read(lookup), now, calendar);
}

Kit::Timeline<NextCallEntry> timelineOf(const DeskNextCall& next, Date now, const Calendar& calendar) {
  Kit::Timeline<NextCallEntry> timeline;
  const std::vector<Date> dates = next.changes(now, calendar);
  timeline.entries.reserve(dates.size() + 1);
  // This entry goes in first, so `back()` below has an element even when no change lies ahead; the
  // reload then falls at now + 3600. With a last change at now + 8100, it falls at now + 11700.
  timeline.entries.push_back({now, next});
  for (const Date date : dates) timeline.entries.push_back({date, next});
  timeline.policy = Kit::ReloadAfter{timeline.entries.back().date + kReloadAfterLast};
  return timeline;
}

}  // namespace NextCallProvider

NextCallView::Size NextCallEntryView::size(Kit::WidgetFamily family) {
  return family == Kit::WidgetFamily::systemSmall ? NextCallView::Size::small : NextCallView::Size::medium;
}

Kit::WidgetContent NextCallEntryView::body(const Calendar& calendar) const {
  const DeskLook look = DeskLook::of(entry.next.surface, environment);
  // The values are matched to the fields of NextCallView by position, so reordering those fields
  // changes what is passed here; the final `true` is `live`.
  return {.content = NextCallView{entry.next, entry.date, size(environment.family), look, true}.body(calendar),
          .containerBackground = DeskGround::view(look),
          .widgetURL = std::string(DeskShelf::openURL)};
}

namespace NextCallWidget {

Kit::WidgetConfiguration configuration() {
  return {.kind = std::string(kind),
          .displayName = DeskCallWords::name(),
          .description = DeskCallWords::blurb(),
          .families = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium}};
}

}  // namespace NextCallWidget

}  // namespace vantrel
