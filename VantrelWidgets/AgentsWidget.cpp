/*
 * Supplies the agents widget with its entries and turns an entry into content. The provider reads
 * the desk snapshot, works out in advance the moments when finished rows disappear, and hands over
 * one entry for each such moment. The entry view then maps the widget family to a size and adds
 * the ground and the click link. Sample rows stand in for the placeholder and for an empty gallery
 * preview.
 */
#include "VantrelWidgets/AgentsWidget.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "VantrelWidgets/DeskLook.hpp"

namespace vantrel {

namespace AgentsSample {

// The order matters: working() and quiet() cut 1 and 3 rows off the front, so a row moved or added
// there changes what those samples show.
std::vector<DeskAgents::Agent> agents(Date then) {
  using S = SessionStatus;
  return {
      {"1", "Claude Code", "Fix the login screen on small windows", "vantrel", S::needsAttention, 2, std::nullopt},
      {"2", "Codex", "Add a price table to the website", "website", S::running, std::nullopt, std::nullopt},
      {"3", "Claude Code", "Tidy the settings pane", "vantrel", S::running, std::nullopt, std::nullopt},
      {"4", "Claude Code", "Write tests for the shelf", "vantrel", S::idle, std::nullopt, then - 360},
      {"5", "Codex", "notes-export", std::nullopt, S::done, std::nullopt, then - 720},
      {"6", "Claude Code", "Why does the build take so long?", "server", S::idle, std::nullopt, then - 2400},
  };
}

namespace {

DeskAgents from(std::vector<DeskAgents::Agent> rows, std::size_t skipped) {
  // The count is capped at the number of rows, so skipping too many gives an empty desk and not an
  // iterator past the end.
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, rows.size())));
  return DeskAgents{.agents = std::move(rows), .isOn = true, .surface = std::nullopt};
}

}  // namespace

DeskAgents all(Date then) { return from(agents(then), 0); }
DeskAgents working(Date then) { return from(agents(then), 1); }
DeskAgents quiet(Date then) { return from(agents(then), 3); }

}  // namespace AgentsSample

namespace AgentsProvider {

DeskAgents read(const DeskFolder::Lookup& lookup) {
  return DeskFolder::load<DeskAgents>(DeskAgents::snapshotName, lookup).value_or(DeskAgents::empty());
}

AgentsEntry placeholder(Date now) { return {now, AgentsSample::all(now)}; }

AgentsEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup) {
  DeskAgents desk = read(lookup);
  // Only the gallery preview gets the sample; elsewhere an empty desk stays empty and the view
  // shows its note.
  if (context.isPreview && desk.agents.empty()) desk = AgentsSample::all(now);
  return {now, std::move(desk)};
}

Kit::Timeline<AgentsEntry> timeline(Date now, const DeskFolder::Lookup& lookup) {
  // As the policy never asks for a reload, the entries must already hold the changes that time
  // alone brings.
  return {.entries = entries(read(lookup), now), .policy = Kit::ReloadNever{}};
}

// Collects the expiry times still ahead, puts `now` in front and filters a copy of the desk for
// each date. If finishedFor were 600, rows done at 100 and 400 seen at 500 would give entries at
// 500 with both, at 700 with the second and at 1000 with neither.
std::vector<AgentsEntry> entries(const DeskAgents& desk, Date now) {
  // A done row without a time has no age, so it is never removed here.
  const auto finished = [](const DeskAgents::Agent& row) { return row.status == SessionStatus::done && row.since; };
  std::vector<Date> dates;
  for (const DeskAgents::Agent& row : desk.agents) {
    if (!finished(row)) continue;
    const Date expiry = *row.since + DeskAgents::finishedFor;
    // A row expiring exactly at `now` needs no date of its own, because the entry at `now` already
    // leaves it out.
    if (expiry > now) dates.push_back(expiry);
  }
  std::sort(dates.begin(), dates.end());
  // unique only removes neighbours, hence the sort before it. Rows that expire together share one
  // entry.
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  // The remaining dates are later than `now`, so the list stays in order.
  dates.insert(dates.begin(), now);

  std::vector<AgentsEntry> out;
  out.reserve(dates.size());
  for (const Date date : dates) {
    AgentsEntry entry{date, desk};
    std::erase_if(entry.desk.agents, [&](const DeskAgents::Agent& row) {
      // The test includes equality because the entry is dated at the very moment of expiry; a
      // plain "greater than" would keep the row, with no later entry to remove it.
      return finished(row) && date - *row.since >= DeskAgents::finishedFor;
    });
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace AgentsProvider

AgentsView::Size AgentsEntryView::size(Kit::WidgetFamily family) {
  switch (family) {
    case Kit::WidgetFamily::systemSmall:
      return AgentsView::Size::small;
    case Kit::WidgetFamily::systemLarge:
      return AgentsView::Size::large;
    default:
      return AgentsView::Size::medium;
  }
}

std::string AgentsEntryView::link(const DeskAgents& desk, AgentsView::Size size) {
  // The small size has no linked rows, so the whole widget opens the agent it shows. The empty
  // test guards front().
  if (size == AgentsView::Size::small && !desk.agents.empty()) return desk.agents.front().openURL();
  return std::string(DeskAgents::openURL);
}

Kit::WidgetContent AgentsEntryView::body(const Calendar& calendar) const {
  const DeskLook look = DeskLook::of(entry.desk.surface, environment);
  // Worked out once and used for both the content and the link, so that a click matches the size
  // drawn.
  const AgentsView::Size shown = size(environment.family);
  return {.content = AgentsView{entry.desk, shown, look, true}.body(calendar),
          .containerBackground = DeskGround::view(look),
          .widgetURL = link(entry.desk, shown)};
}

namespace AgentsWidget {

// The medium family has no case of its own in AgentsEntryView::size and is served by its default;
// a family added here would be drawn as medium until it gets a case.
Kit::WidgetConfiguration configuration() {
  return {.kind = std::string(kind),
          .displayName = DeskAgentsWords::name(),
          .description = DeskAgentsWords::blurb(),
          .families = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium, Kit::WidgetFamily::systemLarge}};
}

}  // namespace AgentsWidget

}  // namespace vantrel
