/*
 * Supplies the shelf widget with entries and draws them. The provider reads the stored snapshot,
 * falling back to the empty one, and wraps it in a single entry; no date-driven changes are
 * planned, unlike a timeline with countdowns. Thumbnails are not part of the entry: the entry view
 * reads them through its own `lookup` while the content is being built, so that lookup should
 * point at the folder the snapshot came from.
 */
#include "VantrelWidgets/ShelfWidget.hpp"

#include <string>
#include <utility>

#include "VantrelWidgets/DeskLook.hpp"

namespace vantrel {

namespace ShelfSample {

std::vector<DeskShelfFiles::File> files(Date then) {
  // Dates count in seconds, so minutes are multiplied by 60: `before(2)` is then - 120.
  const auto before = [then](double minutes) { return then - minutes * 60; };
  return {
      {"Beach day.jpg", 2539520, before(2), false, "beach", false},
      {"Invoice March.pdf", 186368, before(8), false, std::nullopt, false},
      {"Mockup v3.png", 962560, before(20), false, "mockup", false},
      {"Project notes", 5242880, before(45), true, std::nullopt, false},
      {"Demo cut.mov", 49152000, before(70), false, std::nullopt, false},
      {"Contract signed.pdf", 327680, before(90), false, std::nullopt, false},
      {"Logo.svg", 14336, before(120), false, "logo", false},
      {"Recording.m4a", 3276800, before(180), false, std::nullopt, false},
      {"Backup.zip", 90112000, before(240), false, std::nullopt, false},
  };
}

DeskShelfFiles few(Date then) {
  std::vector<DeskShelfFiles::File> all = files(then);
  // Keeps the first three, which are the newest because `files` lists them in that order;
  // reordering the samples changes this shelf too.
  all.resize(3);
  return DeskShelfFiles::make(all, true, std::nullopt, DeskShelfFiles::limit);
}

DeskShelfFiles shelf(Date then) { return DeskShelfFiles::make(files(then), true, std::nullopt, DeskShelfFiles::limit); }

}  // namespace ShelfSample

namespace ShelfProvider {

DeskShelfFiles read(const DeskFolder::Lookup& lookup) {
  return DeskFolder::load<DeskShelfFiles>(DeskShelfFiles::snapshotName, lookup).value_or(DeskShelfFiles::empty());
}

ShelfEntry placeholder(Date now) { return {now, ShelfSample::shelf(now)}; }

ShelfEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup) {
  DeskShelfFiles shelf = read(lookup);
  // The test looks at the listed files alone, so in the preview a shelf that is off and lists
  // nothing is also replaced by the sample, which is on.
  if (context.isPreview && shelf.files.empty()) shelf = ShelfSample::shelf(now);
  return {now, std::move(shelf)};
}

Kit::Timeline<ShelfEntry> timeline(Date now, const DeskFolder::Lookup& lookup) {
  // With this policy a changed snapshot shows up only when something outside the provider asks for
  // a new timeline.
  return {.entries = {{now, read(lookup)}}, .policy = Kit::ReloadNever{}};
}

}  // namespace ShelfProvider

ShelfView::Size ShelfEntryView::size(Kit::WidgetFamily family) {
  switch (family) {
    case Kit::WidgetFamily::systemSmall:
      return ShelfView::Size::small;
    case Kit::WidgetFamily::systemLarge:
      return ShelfView::Size::large;
    // Medium also takes any family not named above, so a family added to the configuration needs
    // its own case if it should look different.
    default:
      return ShelfView::Size::medium;
  }
}

std::optional<Kit::Picture> ShelfEntryView::picture(const DeskShelfFiles::File& file, const DeskFolder::Lookup& lookup) {
  return DeskFolder::thumbnail(DeskShelfFiles::thumbsFolder, file.thumb, lookup);
}

Kit::WidgetContent ShelfEntryView::body() const {
  const DeskLook look = DeskLook::of(entry.shelf.surface, environment);
  // The lambda captures this local copy rather than `this`, so the loader carries its own lookup
  // and does not depend on how long the entry view lives. `picture` can be called without an
  // object because it is static.
  const DeskFolder::Lookup folder = lookup;
  ShelfView::PictureOf loader = [folder](const DeskShelfFiles::File& file) { return picture(file, folder); };
  return {.content = ShelfView{entry.shelf, size(environment.family), look, std::move(loader), true}.body(),
          .containerBackground = DeskGround::view(look),
          .widgetURL = std::string(DeskShelfFiles::openURL)};
}

namespace ShelfWidget {

Kit::WidgetConfiguration configuration() {
  return {.kind = std::string(kind),
          .displayName = DeskShelfWords::name(),
          .description = DeskShelfWords::blurb(),
          .families = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium, Kit::WidgetFamily::systemLarge}};
}

}  // namespace ShelfWidget

}  // namespace vantrel
