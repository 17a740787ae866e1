// The clips widget's provider (silent, one entry, never reloaded), samples,
// click link and entry view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "VantrelWidgets/ClipsWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace clips_widget_tests {

// Pins down what the clips widget shows for good, unreadable and switched-off data. The sample is
// built from a fixed moment, so its rows and the two shorter variants compare exactly. The
// provider then runs against a throwaway group folder, where a preview snapshot answers from the
// sample and the timeline answers from the saved file. The entry view comes last, because its link
// depends on the clips, the on switch and the widget size together.
constexpr Date kNow = 1748849400;
const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};

TEST(ClipsSample, SixRowsAndTwoCuts) {
  const std::vector<DeskClips::Clip> rows = ClipsSample::clips(kNow);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows, ClipsSample::clips(kNow));  // the same ids all run long
  // A hidden row carries a length and no text at all.
  EXPECT_EQ(rows[1].hiddenLength, 51);
  EXPECT_EQ(rows[1].text, std::nullopt);
  EXPECT_EQ(rows[2].text->substr(0, 8), "https://");
  EXPECT_EQ(rows[3].thumb, "beach");
  EXPECT_EQ(rows[3].width, 1440);
  EXPECT_EQ(rows[5].copiedAt, kNow - 3600);
  EXPECT_TRUE(rows[5].pinned);
  // Row 1 is the hidden one and row 3 the picture; counted from there to the end, the six rows
  // leave five and three.
  const DeskClips secret = ClipsSample::secretFirst(kNow);
  EXPECT_EQ(secret.clips.size(), 5u);
  EXPECT_TRUE(secret.clips.front().isHidden());
  const DeskClips picture = ClipsSample::pictureFirst(kNow);
  EXPECT_EQ(picture.clips.size(), 3u);
  EXPECT_EQ(picture.clips.front().kind, DeskClips::Clip::Kind::image);
  EXPECT_TRUE(picture.isOn);
  EXPECT_EQ(picture.surface, std::nullopt);
}

TEST(ClipsProvider, ReadsSilentlyAndLinksTheSmallWidgetToItsNewestRow) {
  testing::TempFolder temp;
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  // Well-formed JSON whose switch is a string instead of a boolean: the read has to give the empty
  // value and not throw.
  testing::writeFile(temp.path() / "desk-clips.json", R"({"clips":[],"isOn":"yes"})");
  EXPECT_EQ(ClipsProvider::read(lookup), DeskClips::empty());
  const Kit::TimelineContext preview{Kit::WidgetFamily::systemSmall, true, {}};
  EXPECT_EQ(ClipsProvider::snapshot(preview, kNow, lookup).clips, ClipsSample::all(kNow));
  const DeskClips off{.clips = {}, .isOn = false, .surface = std::nullopt};
  // A preview must keep showing the sample although a readable file now exists; the timeline below
  // reads that same file and returns it.
  DeskShelf::save(temp.path() / "desk-clips.json", off);
  EXPECT_EQ(ClipsProvider::snapshot(preview, kNow, lookup).clips, ClipsSample::all(kNow));
  const Kit::Timeline<ClipsEntry> timeline = ClipsProvider::timeline(kNow, lookup);
  ASSERT_EQ(timeline.entries.size(), 1u);
  EXPECT_EQ(timeline.entries[0].clips, off);
  EXPECT_EQ(timeline.policy, Kit::ReloadPolicy(Kit::ReloadNever{}));

  const DeskClips three = ClipsSample::pictureFirst(kNow);
  // Keeps its three clips and flips the switch alone, so the different link can only come from
  // isOn.
  DeskClips threeOff = three;
  threeOff.isOn = false;
  struct Case {
    const DeskClips* clips;
    ClipsView::Size size;
    std::string link;
  };
  const Case cases[] = {
      {&three, ClipsView::Size::small, three.clips.front().copyURL()},
      {&threeOff, ClipsView::Size::small, "vantrel://clip"},
      {&off, ClipsView::Size::small, "vantrel://clip"},
      {&three, ClipsView::Size::medium, "vantrel://clip"},
      {&three, ClipsView::Size::large, "vantrel://clip"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipsEntryView::link(*c.clips, c.size), c.link);
  EXPECT_EQ(ClipsEntryView::size(Kit::WidgetFamily::systemExtraLarge), ClipsView::Size::medium);
  const Kit::WidgetContent content =
      ClipsEntryView{{kNow, three}, {Kit::WidgetFamily::systemMedium}, lookup}.body(kUtc);
  EXPECT_EQ(content.widgetURL, "vantrel://clip");
  EXPECT_EQ(Kit::layout(content.content, {{328}, {138}}).all(Kit::NodeKind::link).size(), 3u);
}

}  // namespace clips_widget_tests
}  // namespace vantrel
