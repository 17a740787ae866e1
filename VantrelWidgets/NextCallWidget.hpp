#pragma once
// The next-call widget: its configuration, its timeline provider (an entry at
// every instant the picture changes, reloaded an hour after the last), the
// entry view, and the sample snapshots of its placeholder, gallery preview
// and pictures.
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskNextCall.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"
#include "VantrelWidgets/NextCallViews.hpp"

namespace vantrel {

struct NextCallEntry {
  Date date = 0;  // shown from; everything the entry draws takes it as now
  DeskNextCall next;
  bool operator==(const NextCallEntry&) const = default;
};

namespace NextCallSample {
// "Client call with Ferrow" 720 s after `now` (1800 s long, "Join Zoom") and
// "Weekly sync" 5400 s after (2700 s long, "Join Meet"), with the notes.
DeskNextCall soon(Date now);
// The same two, the first under way since 480 s, the second 4200 s ahead.
DeskNextCall on(Date now);
// "Lunch with Ilse" 2400 s after `now`, an hour long, without a join text.
DeskNextCall noLink(Date now);
// The notes of "Design review" (folder "d"), started 7200 s before `now`.
DeskNextCall::Notes notes(Date now);
}  // namespace NextCallSample

namespace NextCallProvider {
// The snapshot in the folder; the empty snapshot when there is no folder or
// the file is missing, unreadable or does not decode. Silent.
DeskNextCall read(const DeskFolder::Lookup& lookup);
// Dated `now`, with the sample `soon`.
NextCallEntry placeholder(Date now);
// Dated `now`, with what the folder holds; in the gallery preview a snapshot
// without events is replaced by the sample `soon`.
NextCallEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup);
// `timelineOf` what the folder holds.
Kit::Timeline<NextCallEntry> timeline(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup);
// An entry at `now` and at every later instant the picture changes
// (DeskNextCall::changes in `calendar`: starts, ends, minute marks, local
// midnights), each with the same snapshot; reloaded 3600 s after the last.
Kit::Timeline<NextCallEntry> timelineOf(const DeskNextCall& next, Date now, const Calendar& calendar);
}  // namespace NextCallProvider

struct NextCallEntryView {
  NextCallEntry entry;
  Kit::WidgetEnvironment environment;

  // Small for the small family, medium for every other.
  static NextCallView::Size size(Kit::WidgetFamily family);
  // The view at the entry's date in the entry's look, with links, on its
  // ground; a click outside the Join button and the notes row opens the
  // desk link.
  Kit::WidgetContent body(const Calendar& calendar) const;
};

namespace NextCallWidget {
inline constexpr std::string_view kind = DeskNextCall::widgetKind;
Kit::WidgetConfiguration configuration();
}  // namespace NextCallWidget

}  // namespace vantrel
