/*
 * Supplies the call to-dos widget with dated entries and turns an entry into what the system
 * shows. The provider functions read the snapshot from the folder, or use the sample, and
 * CallTodosEntryView combines the entry with its environment into content, ground and link. The
 * timeline prepares the change of day in advance, so yesterday's list gives way at midnight even
 * before a reload runs.
 */
#include "VantrelWidgets/CallTodosWidget.hpp"

#include <string>

#include "VantrelWidgets/DeskLook.hpp"

namespace vantrel {

namespace DeskSample {

DeskTodos some(Date now, const Calendar& calendar) {
  const Date day = calendar.startOfDay(now);
  // Hours are added as seconds: 10.5 becomes 37,800 s after the start of the day, which reads
  // 10:30 unless the clocks change that morning.
  const auto at = [day](double hours) { return day + hours * 3600; };
  // The count of calls is written by hand and must match the three different calls among the
  // items.
  return DeskTodos{.day = day,
                   .items = {{"Book the room for Tuesday's review", "Design review", at(10.5), false, "d", 0},
                             {"Send Ferrow the revised proposal", "Client call", at(13), false, "c", 0},
                             {"Share the recording with the team", "Weekly sync", at(16), true, "w", 0},
                             {"Ask Tamsin for the budget numbers", "Weekly sync", at(16), false, "w", 1},
                             {"Update the welcome email copy", "Design review", at(10.5), true, "d", 1}},
                   .calls = 3,
                   .surface = std::nullopt};
}

DeskTodos allDone(Date now, const Calendar& calendar) {
  DeskTodos todos = some(now, calendar);
  for (DeskTodos::Item& item : todos.items) item.done = true;
  return todos;
}

}  // namespace DeskSample

namespace DeskProvider {

DeskEntry placeholder(Date now, const Calendar& calendar) { return {now, DeskSample::some(now, calendar)}; }

DeskEntry snapshot(const Kit::TimelineContext& context, Date now, const Calendar& calendar,
                   const DeskFolder::Lookup& lookup) {
  DeskTodos todos = DeskFolder::read(now, calendar, lookup);
  // Only the gallery preview falls back to the sample. A placed widget with no to-dos keeps its
  // empty snapshot, so made-up items never pass for the user's own.
  if (context.isPreview && todos.items.empty()) todos = DeskSample::some(now, calendar);
  return {now, std::move(todos)};
}

Kit::Timeline<DeskEntry> timeline(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup) {
  // Adding a calendar day instead of 86,400 s still lands on midnight when a clock change makes
  // the day 23 or 25 hours long.
  const Date midnight = calendar.addingDays(calendar.startOfDay(now), 1).value_or(now);
  DeskTodos read = DeskFolder::read(now, calendar, lookup);
  DeskTodos next = DeskTodos::empty(midnight);
  // The surface has to be copied before `read` is moved into the first entry below. Carrying it
  // over lets the look be worked out from the same surface after midnight.
  next.surface = read.surface;
  return {.entries = {{now, std::move(read)}, {midnight, std::move(next)}}, .policy = Kit::ReloadAfter{midnight}};
}

}  // namespace DeskProvider

CallTodosView::Size CallTodosEntryView::size(Kit::WidgetFamily family) {
  switch (family) {
    case Kit::WidgetFamily::systemSmall:
      return CallTodosView::Size::small;
    case Kit::WidgetFamily::systemLarge:
    case Kit::WidgetFamily::systemExtraLarge:
      return CallTodosView::Size::large;
    default:
      return CallTodosView::Size::medium;
  }
}

Kit::WidgetContent CallTodosEntryView::body(const Calendar& calendar) const {
  // One look serves both the content and the ground, so the text colours always fit the background
  // behind them.
  const DeskLook look = DeskLook::of(entry.todos.surface, environment);
  return {.content = CallTodosView{entry.todos, size(environment.family), look}.body(calendar),
          .containerBackground = DeskGround::view(look),
          .widgetURL = std::string(DeskShelf::openURL)};
}

namespace CallTodosWidget {

Kit::WidgetConfiguration configuration() {
  return {.kind = std::string(kind),
          .displayName = DeskWords::name(),
          .description = DeskWords::blurb(),
          .families = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium, Kit::WidgetFamily::systemLarge}};
}

}  // namespace CallTodosWidget

}  // namespace vantrel
