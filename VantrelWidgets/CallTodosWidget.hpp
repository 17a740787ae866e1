#pragma once
// The call to-dos widget: its configuration, its timeline provider, the
// entry view that picks size and look, and the sample snapshots of its
// placeholder, gallery preview and pictures.
#include <string_view>

#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/CallTodosViews.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel {

struct DeskEntry {
  Date date = 0;  // when it is shown from
  DeskTodos todos;
  bool operator==(const DeskEntry&) const = default;
};

namespace DeskSample {
// Five to-dos of three calls, dated the start of `now`'s day, no surface.
DeskTodos some(Date now, const Calendar& calendar);
// The same with every to-do done.
DeskTodos allDone(Date now, const Calendar& calendar);
}  // namespace DeskSample

namespace DeskProvider {
// Dated `now`, with the sample.
DeskEntry placeholder(Date now, const Calendar& calendar);
// Dated `now`, with what the folder holds; in the gallery preview a snapshot
// without items is replaced by the sample.
DeskEntry snapshot(const Kit::TimelineContext& context, Date now, const Calendar& calendar,
                   const DeskFolder::Lookup& lookup);
// Two entries: `now` with what the folder holds, and the next midnight (one
// calendar day after the start of today; `now` when the calendar cannot form
// it) with the empty snapshot of that day in the same surface. Reloaded after
// that midnight.
Kit::Timeline<DeskEntry> timeline(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup);
}  // namespace DeskProvider

struct CallTodosEntryView {
  DeskEntry entry;
  Kit::WidgetEnvironment environment;

  // Small for the small family, large for the large and extra large ones,
  // medium for every other.
  static CallTodosView::Size size(Kit::WidgetFamily family);
  // The view in the entry's look, on its ground, opening the call to-dos link
  // wherever no tick button is hit.
  Kit::WidgetContent body(const Calendar& calendar) const;
};

namespace CallTodosWidget {
inline constexpr std::string_view kind = "com.vantrel.call-todos";
Kit::WidgetConfiguration configuration();
}  // namespace CallTodosWidget

}  // namespace vantrel
