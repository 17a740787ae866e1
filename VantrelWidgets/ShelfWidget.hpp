#pragma once
// The shelf widget: its configuration, its timeline provider (one entry,
// never reloaded by the provider), the entry view with its thumbnail loader,
// and the sample files of its placeholder, gallery preview and pictures.
#include <optional>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"
#include "VantrelWidgets/ShelfViews.hpp"

namespace vantrel {

struct ShelfEntry {
  Date date = 0;  // shown from
  DeskShelfFiles shelf;
  bool operator==(const ShelfEntry&) const = default;
};

namespace ShelfSample {
// Nine items modified from 2 minutes to 4 hours before `then`, newest first;
// "Beach day.jpg", "Mockup v3.png" and "Logo.svg" name the thumbs "beach",
// "mockup" and "logo", which no stored picture carries.
std::vector<DeskShelfFiles::File> files(Date then);
// The first three, on, no surface: count 3, 3688448 bytes.
DeskShelfFiles few(Date then);
// All nine, on, no surface, limit 8: eight shown, count 9, 151814144 bytes.
DeskShelfFiles shelf(Date then);
}  // namespace ShelfSample

namespace ShelfProvider {
// The snapshot in the folder; the empty snapshot (on, nothing on the shelf)
// when there is no folder or the file is missing, unreadable or does not
// decode. Silent.
DeskShelfFiles read(const DeskFolder::Lookup& lookup);
// Dated `now`, with the sample shelf.
ShelfEntry placeholder(Date now);
// Dated `now`, with what the folder holds; in the gallery preview a snapshot
// without files is replaced by the sample shelf.
ShelfEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup);
// One entry dated `now` with what the folder holds, never reloaded.
Kit::Timeline<ShelfEntry> timeline(Date now, const DeskFolder::Lookup& lookup);
}  // namespace ShelfProvider

struct ShelfEntryView {
  ShelfEntry entry;
  Kit::WidgetEnvironment environment;
  DeskFolder::Lookup lookup;  // where the thumbnails are read from

  // Small for the small family, large for the large one, medium for every other.
  static ShelfView::Size size(Kit::WidgetFamily family);
  // A file's thumbnail from "shelf-thumbs" (DeskFolder::thumbnail).
  static std::optional<Kit::Picture> picture(const DeskShelfFiles::File& file, const DeskFolder::Lookup& lookup);
  // The view in the entry's look, with links and thumbnails, on its ground,
  // opening the shelf wherever no file's own link is hit.
  Kit::WidgetContent body() const;
};

namespace ShelfWidget {
inline constexpr std::string_view kind = DeskShelfFiles::widgetKind;
Kit::WidgetConfiguration configuration();
}  // namespace ShelfWidget

}  // namespace vantrel
