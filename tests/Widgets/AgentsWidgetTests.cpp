// The agents widget's provider (an entry at every expiry of a finished row,
// never reloaded; silent fallbacks), its click link and entry view, and its
// samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VantrelWidgets/AgentsWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace agents_widget_tests {

using S = SessionStatus;

// A fixed whole-second moment; the tests pass it in as the current time, so no result depends on
// the machine's clock and the offsets in the cases compare exactly.
constexpr Date kNow = 1748849400;  // 2025-06-02T07:30:00Z

// Only the id, the status and the finishing time vary; the title is derived from the id, so rows
// with different ids also differ in their text. An empty `since` stands for a row with no time.
DeskAgents::Agent row(std::string id, SessionStatus status, std::optional<Date> since) {
  return {id, "Claude Code", "Work " + id, "vantrel", status, std::nullopt, since};
}

// `shape` expects exactly this surface and this switch in every entry, so a change to either value
// has to be made in both places.
DeskAgents deskOf(std::vector<DeskAgents::Agent> rows) {
  return DeskAgents{.agents = std::move(rows), .isOn = true, .surface = DeskSurface::darkGlass};
}

// Each entry as its offset from now and the ids of its rows.
std::vector<std::pair<double, std::string>> shape(const std::vector<AgentsEntry>& entries) {
  // Built in the order the provider returns the entries, without sorting, so the comparison also
  // checks that they come in order of time.
  std::vector<std::pair<double, std::string>> out;
  for (const AgentsEntry& entry : entries) {
    std::string ids;
    for (const DeskAgents::Agent& agent : entry.desk.agents) ids += agent.id;
    // The offset is taken from kNow and not from the first entry, so the entries have to be made
    // with kNow as their current time.
    out.emplace_back(entry.date - kNow, ids);
    // Dropping expired rows must leave the rest of the snapshot as it was. These checks are
    // non-fatal, so the full shape is still returned and compared after a failure.
    EXPECT_EQ(entry.desk.surface, DeskSurface::darkGlass);
    EXPECT_TRUE(entry.desk.isOn);
  }
  return out;
}

// A finished row is shown for 1800 s after its `since`. Each moment at which a row runs out gets
// an entry without it, after a first entry at offset 0.
TEST(AgentsProvider, AnEntryAtEveryExpiryOfAFinishedRow) {
  using Shape = std::vector<std::pair<double, std::string>>;
  struct Case {
    const char* name;
    std::vector<DeskAgents::Agent> rows;
    // Pairs of offset and joined row ids. The ids are one character long, so "12" can only mean
    // row 1 followed by row 2.
    Shape entries;
  };
  // Finished 1000 s ago leaves 1800 - 1000 = 800 s, hence an entry at 800 without row 2. At 1799 s
  // one second is left; at exactly 1800 s the row is already missing from the first entry. Two
  // rows that run out together share one entry. Of the rows finished 100 and 200 s ago the second
  // goes first, at 1600, although it is listed last. A finish 60 s ahead runs out at 60 + 1800 =
  // 1860.
  const Case cases[] = {
      {"no rows", {}, {{0, ""}}},
      {"finished 1000 s ago", {row("1", S::running, {}), row("2", S::done, kNow - 1000)}, {{0, "12"}, {800, "1"}}},
      {"finished 1799 s ago", {row("1", S::done, kNow - 1799)}, {{0, "1"}, {1, ""}}},
      {"finished 1800 s ago", {row("1", S::done, kNow - 1800)}, {{0, ""}}},
      {"finished long ago", {row("1", S::done, kNow - 86400), row("2", S::idle, kNow - 86400)}, {{0, "2"}}},
      {"two finished at once", {row("1", S::done, kNow - 300), row("2", S::done, kNow - 300)}, {{0, "12"}, {1500, ""}}},
      {"finished 100 and 200 s ago",
       {row("1", S::done, kNow - 100), row("2", S::done, kNow - 200)},
       {{0, "12"}, {1600, "1"}, {1700, ""}}},
      {"idle, error and a finished row without a time stay",
       {row("1", S::idle, kNow - 4000), row("2", S::error, kNow - 4000), row("3", S::done, {})},
       {{0, "123"}}},
      {"finished in the future", {row("1", S::done, kNow + 60)}, {{0, "1"}, {1860, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shape(AgentsProvider::entries(deskOf(c.rows), kNow)), c.entries);
  }
}

TEST(AgentsProvider, ReadsSilentlyAndNeverReloads) {
  testing::TempFolder temp;
  // The group name in the lookup matches the one given to the fixed group, which leads the
  // provider to the temporary folder.
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  const auto file = temp.path() / "desk-agents.json";
  const DeskAgents stored = deskOf({row("1", S::done, kNow - 1000)});
  DeskShelf::save(file, stored);
  EXPECT_EQ(AgentsProvider::read(lookup), stored);
  const Kit::Timeline<AgentsEntry> timeline = AgentsProvider::timeline(kNow, lookup);
  // One entry for now and one 800 s later, when the only row runs out.
  EXPECT_EQ(timeline.entries.size(), 2u);
  // The row's disappearance is already planned as an entry, so the timeline asks for no reload to
  // bring it about.
  EXPECT_EQ(timeline.policy, Kit::ReloadPolicy(Kit::ReloadNever{}));

  // An empty file, a list at the top level, a surface called "glass" and a status called
  // "sleeping". One unknown name is enough to give up the whole snapshot, not just the field or
  // row that holds it.
  const std::vector<std::string> unreadable = {
      "", "[]", R"({"agents":[],"isOn":true,"surface":"glass"})",
      R"({"agents":[{"agent":"Codex","id":"1","status":"sleeping","title":"x"}],"isOn":true})"};
  for (const std::string& bytes : unreadable) {
    SCOPED_TRACE(bytes);
    // Overwrites the good snapshot saved above, so the empty result comes from the content and not
    // from a file that isn't there.
    testing::writeFile(file, bytes);
    EXPECT_EQ(AgentsProvider::read(lookup), DeskAgents::empty());
    const Kit::Timeline<AgentsEntry> fallback = AgentsProvider::timeline(kNow, lookup);
    // Fatal, because the next line indexes the first entry. Without rows nothing can expire, so
    // the entry for now is the only one.
    ASSERT_EQ(fallback.entries.size(), 1u);
    EXPECT_EQ(fallback.entries[0], (AgentsEntry{kNow, DeskAgents::empty()}));
  }
  // With no group to look in, reading ends in the same empty desk as an unreadable file does.
  EXPECT_EQ(AgentsProvider::read({"", Kit::AppGroup::none()}), DeskAgents::empty());

  // The gallery shows the sample only in place of an empty snapshot.
  const Kit::TimelineContext preview{Kit::WidgetFamily::systemSmall, true, {}};
  // The file still holds the last unreadable text from the loop, so the snapshot read here is
  // empty and the sample takes its place.
  EXPECT_EQ(AgentsProvider::snapshot(preview, kNow, lookup).desk, AgentsSample::all(kNow));
  EXPECT_EQ(AgentsProvider::snapshot({}, kNow, lookup).desk, DeskAgents::empty());
  // With a readable snapshot back in the file, the preview shows the stored rows and the sample
  // stays out.
  DeskShelf::save(file, stored);
  EXPECT_EQ(AgentsProvider::snapshot(preview, kNow, lookup).desk, stored);
  // The placeholder is given no lookup, so what is stored has no influence on it.
  EXPECT_EQ(AgentsProvider::placeholder(kNow), (AgentsEntry{kNow, AgentsSample::all(kNow)}));
}

TEST(AgentsSample, SixRowsAndTwoCuts) {
  const std::vector<DeskAgents::Agent> rows = AgentsSample::agents(kNow);
  // Fatal, since the checks below index up to the fifth row.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].waiting, 2);
  EXPECT_EQ(rows[3].since, kNow - 360);
  EXPECT_EQ(rows[4].place, std::nullopt);
  EXPECT_EQ(AgentsSample::all(kNow).needingYou(), 1);
  // This cut starts at row 2 and has nobody waiting for the user, while the full sample has one
  // such row.
  const DeskAgents working = AgentsSample::working(kNow);
  EXPECT_EQ(working.agents.front().id, "2");
  EXPECT_EQ(working.working(), 2);
  EXPECT_EQ(working.needingYou(), 0);
  const DeskAgents quiet = AgentsSample::quiet(kNow);
  EXPECT_EQ(quiet.agents.front().id, "4");
  // Neither working nor needing you: comparing the sum with 0 covers both counts at once.
  EXPECT_EQ(quiet.working() + quiet.needingYou(), 0);
  EXPECT_TRUE(quiet.isOn);
  EXPECT_EQ(quiet.surface, std::nullopt);
}

TEST(AgentsEntryView, LinkSizeAndLook) {
  const DeskAgents sample = AgentsSample::all(kNow);
  struct Case {
    AgentsView::Size size;
    bool rows;
    std::string link;
  };
  // Only the small size with rows names an agent, the first one, in the widget's link. Without
  // rows there is no id to add, and the larger sizes keep the plain link because their rows carry
  // links of their own.
  const Case cases[] = {
      {AgentsView::Size::small, true, "vantrel://agent?id=1"},
      {AgentsView::Size::small, false, "vantrel://agent"},
      {AgentsView::Size::medium, true, "vantrel://agent"},
      {AgentsView::Size::large, true, "vantrel://agent"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AgentsEntryView::link(c.rows ? sample : DeskAgents::empty(), c.size), c.link);
  }
  EXPECT_EQ(AgentsEntryView::size(Kit::WidgetFamily::systemSmall), AgentsView::Size::small);
  EXPECT_EQ(AgentsEntryView::size(Kit::WidgetFamily::systemLarge), AgentsView::Size::large);
  // Extra large falls back to the medium view, not to the large one.
  EXPECT_EQ(AgentsEntryView::size(Kit::WidgetFamily::systemExtraLarge), AgentsView::Size::medium);

  // A light-glass snapshot in full colour keeps its glass whatever the scheme.
  DeskAgents light = sample;
  // The surface is light while the scheme passed below is dark, so a look that followed the scheme
  // instead of the snapshot would be noticed.
  light.surface = DeskSurface::lightGlass;
  const Calendar utc{.locale = "en_US", .timeZone = "UTC"};
  const Kit::WidgetContent content =
      AgentsEntryView{{kNow, light}, {Kit::WidgetFamily::systemSmall, Kit::WidgetRenderingMode::fullColor,
                                      Kit::ColorScheme::dark}}
          .body(utc);
  EXPECT_EQ(content.widgetURL, "vantrel://agent?id=1");
  EXPECT_EQ(Kit::layout(content.containerBackground, {{170}, {170}}).all(Kit::NodeKind::glass).size(), 1u);
  // The entry view links its rows.
  const Kit::WidgetContent medium =
      AgentsEntryView{{kNow, light}, {Kit::WidgetFamily::systemMedium, Kit::WidgetRenderingMode::fullColor,
                                       Kit::ColorScheme::light}}
          .body(utc);
  EXPECT_EQ(medium.widgetURL, "vantrel://agent");
  // Three links, one for each row that the medium size shows; the widget's own link is not among
  // them because it is not a node in the tree.
  EXPECT_EQ(Kit::layout(medium.content, {{328}, {138}}).all(Kit::NodeKind::link).size(), 3u);
}

}  // namespace agents_widget_tests
}  // namespace vantrel
