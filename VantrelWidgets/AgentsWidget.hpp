#pragma once
// The agents widget: its configuration, its timeline provider (an entry at
// every moment a finished session leaves the widget, never reloaded by
// itself), the entry view with its click link, and the sample rows of its
// placeholder, gallery preview and pictures.
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/AgentsViews.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel {

struct AgentsEntry {
  Date date = 0;  // when it is shown from
  DeskAgents desk;
  bool operator==(const AgentsEntry&) const = default;
};

namespace AgentsSample {
// Six rows: one needs the user (waiting 2), two working, one idle 360 s
// before `then`, one done 720 s before, one idle 2400 s before.
std::vector<DeskAgents::Agent> agents(Date then);
// All six rows, on, no surface: the placeholder and the gallery.
DeskAgents all(Date then);
// Without the first row: two working, none waiting for the user.
DeskAgents working(Date then);
// Without the first three rows: nothing working, nothing waiting.
DeskAgents quiet(Date then);
}  // namespace AgentsSample

namespace AgentsProvider {
// The snapshot in the folder; the empty snapshot (no rows, on) when there is
// no folder or the file is missing, unreadable or does not decode.
DeskAgents read(const DeskFolder::Lookup& lookup);
// Dated `now`, with the sample rows.
AgentsEntry placeholder(Date now);
// Dated `now`, with what the folder holds; in the gallery preview a snapshot
// without rows is replaced by the sample.
AgentsEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup);
// `entries` of what the folder holds, never reloaded by the provider.
Kit::Timeline<AgentsEntry> timeline(Date now, const DeskFolder::Lookup& lookup);
// An entry at `now` and at every later moment a finished row (done, with a
// time) reaches `DeskAgents::finishedFor` seconds of age, each without the
// finished rows that have aged out by then.
std::vector<AgentsEntry> entries(const DeskAgents& desk, Date now);
}  // namespace AgentsProvider

struct AgentsEntryView {
  AgentsEntry entry;
  Kit::WidgetEnvironment environment;

  // Small for the small family, large for the large one, medium for every other.
  static AgentsView::Size size(Kit::WidgetFamily family);
  // What a click outside a row opens: the first row's agent in the small
  // size, else the plain agents link.
  static std::string link(const DeskAgents& desk, AgentsView::Size size);
  // The view in the entry's look, with links, on its ground.
  Kit::WidgetContent body(const Calendar& calendar) const;
};

namespace AgentsWidget {
inline constexpr std::string_view kind = DeskAgents::widgetKind;
Kit::WidgetConfiguration configuration();
}  // namespace AgentsWidget

}  // namespace vantrel
