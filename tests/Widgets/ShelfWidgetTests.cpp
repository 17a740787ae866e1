// The shelf widget's provider (silent, one entry, never reloaded), samples
// and entry view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "VantrelWidgets/Kit/Layout.hpp"
#include "VantrelWidgets/ShelfWidget.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace shelf_widget_tests {

constexpr Date kNow = 1748849400;
const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};

// The sample shelf lists eight files but counts nine, so its small view has a "+N" to show, while
// the few sample lists all it counts.
TEST(ShelfSample, FilesFewAndTheSampleShelf) {
  const std::vector<DeskShelfFiles::File> files = ShelfSample::files(kNow);
  ASSERT_EQ(files.size(), 9u);
  EXPECT_EQ(files[0].modified, kNow - 120);
  // Four hours is 14400 seconds; like the two minutes of the first file, it is measured from the
  // moment passed in.
  EXPECT_EQ(files[8].modified, kNow - 4 * 3600);
  EXPECT_TRUE(files[3].isFolder);
  for (const auto& file : files) EXPECT_FALSE(file.thumbIsIcon);
  const DeskShelfFiles few = ShelfSample::few(kNow);
  EXPECT_EQ(few.files.size(), 3u);
  EXPECT_EQ(few.count, 3);
  EXPECT_EQ(few.totalSize, 3688448);
  const DeskShelfFiles shelf = ShelfSample::shelf(kNow);
  EXPECT_EQ(shelf.files.size(), 8u);
  EXPECT_EQ(shelf.files.back().name, "Recording.m4a");
  EXPECT_EQ(shelf.count, 9);
  EXPECT_EQ(shelf.totalSize, 151814144);
}

TEST(ShelfProvider, ReadsSilentlyOneEntryNeverReloaded) {
  testing::TempFolder temp;
  // Ties the group's name to the temporary folder, so the provider reads desk-shelf.json from
  // there and not from a real app group.
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  const auto file = temp.path() / "desk-shelf.json";
  // Nothing has been written yet: a missing file reads as an empty shelf, not as an error.
  EXPECT_EQ(ShelfProvider::read(lookup), DeskShelfFiles::empty());
  // One file without "thumbIsIcon": the whole snapshot fails and reads empty.
  testing::writeFile(file, R"({"count":1,"files":[{"isFolder":false,"modified":"2025-06-02T07:00:00Z","name":"a",)"
                           R"("size":1}],"isOn":true,"totalSize":1})");
  EXPECT_EQ(ShelfProvider::read(lookup), DeskShelfFiles::empty());
  // A preview context gets the sample whatever the folder holds. It is asked once here with an
  // unreadable file in place and again at the end with a good one.
  const Kit::TimelineContext preview{Kit::WidgetFamily::systemSmall, true, {}};
  EXPECT_EQ(ShelfProvider::snapshot(preview, kNow, lookup).shelf, ShelfSample::shelf(kNow));
  EXPECT_EQ(ShelfProvider::placeholder(kNow).shelf, ShelfSample::shelf(kNow));
  // The unreadable file is still there, so this also checks that a failed read yields one entry
  // dated now instead of an empty timeline.
  const Kit::Timeline<ShelfEntry> timeline = ShelfProvider::timeline(kNow, lookup);
  ASSERT_EQ(timeline.entries.size(), 1u);
  EXPECT_EQ(timeline.entries[0], (ShelfEntry{kNow, DeskShelfFiles::empty()}));  // never the sample
  EXPECT_EQ(timeline.policy, Kit::ReloadPolicy(Kit::ReloadNever{}));

  // Overwrites the unreadable file with a shelf that is off. Reading it back must give an equal
  // value, so the off state and the surface have to survive the trip through the file.
  const DeskShelfFiles off = DeskShelfFiles::make(ShelfSample::files(kNow), false, DeskSurface::lightGlass, 8);
  DeskShelf::save(file, off);
  EXPECT_EQ(ShelfProvider::read(lookup), off);
  EXPECT_EQ(ShelfProvider::snapshot(preview, kNow, lookup).shelf, ShelfSample::shelf(kNow));
}

TEST(ShelfEntryView, SizeLinkAndLook) {
  EXPECT_EQ(ShelfEntryView::size(Kit::WidgetFamily::systemSmall), ShelfView::Size::small);
  EXPECT_EQ(ShelfEntryView::size(Kit::WidgetFamily::systemMedium), ShelfView::Size::medium);
  EXPECT_EQ(ShelfEntryView::size(Kit::WidgetFamily::systemLarge), ShelfView::Size::large);
  // The view gets a lookup without any group, so it has to draw from the entry alone.
  const Kit::WidgetContent content =
      ShelfEntryView{{kNow, ShelfSample::shelf(kNow)}, {Kit::WidgetFamily::systemSmall}, {"", Kit::AppGroup::none()}}
          .body();
  // The widget as a whole opens the shelf; the tiles carry their own links to single files.
  EXPECT_EQ(content.widgetURL, "vantrel://shelf");
  // No surface: the black look; live: the three picture tiles link to their files.
  const Kit::Placed placed = Kit::layout(content.content, {{142}, {142}});
  // The sample counts nine files, so the small grid shows three tiles and "+6", and the "+6" is
  // not a link.
  EXPECT_EQ(placed.all(Kit::NodeKind::link).size(), 3u);
  // The file name travels as a query value, so its space is written as %20.
  EXPECT_EQ(placed.all(Kit::NodeKind::link).front()->url(), "vantrel://shelf?file=Beach%20day.jpg");
  // The background is laid out in a larger square than the content, 170 against 142. Without a
  // surface it must hold no glass.
  EXPECT_EQ(Kit::layout(content.containerBackground, {{170}, {170}}).all(Kit::NodeKind::glass).size(), 0u);
}

}  // namespace shelf_widget_tests
}  // namespace vantrel
