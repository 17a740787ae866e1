#pragma once
// The clips widget: its configuration, its timeline provider (one entry,
// never reloaded by the provider), the entry view with its click link and
// thumbnail loader, and the sample rows of its placeholder, gallery preview
// and pictures.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/ClipsViews.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel {

struct ClipsEntry {
  Date date = 0;  // shown from
  DeskClips clips;
  bool operator==(const ClipsEntry&) const = default;
};

namespace ClipsSample {
// Six rows copied from 60 s to an hour before `then`: a text, a hidden text
// of 51 characters, a link, a picture (thumb "beach", 1440 by 900), a file
// and a pinned address. Their ids are random, made once per process.
std::vector<DeskClips::Clip> clips(Date then);
// The six rows, on, no surface: the placeholder and the gallery.
DeskClips all(Date then);
// Without the first row, so the hidden one leads.
DeskClips secretFirst(Date then);
// Without the first three rows, so the picture leads.
DeskClips pictureFirst(Date then);
}  // namespace ClipsSample

namespace ClipsProvider {
// The snapshot in the folder; the empty snapshot (no rows, on) when there is
// no folder or the file is missing, unreadable or does not decode. Silent.
DeskClips read(const DeskFolder::Lookup& lookup);
// Dated `now`, with the sample rows.
ClipsEntry placeholder(Date now);
// Dated `now`, with what the folder holds; in the gallery preview a snapshot
// without rows is replaced by the sample.
ClipsEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup);
// One entry dated `now` with what the folder holds, never reloaded.
Kit::Timeline<ClipsEntry> timeline(Date now, const DeskFolder::Lookup& lookup);
}  // namespace ClipsProvider

struct ClipsEntryView {
  ClipsEntry entry;
  Kit::WidgetEnvironment environment;
  DeskFolder::Lookup lookup;  // where the thumbnails are read from

  // Small for the small family, large for the large one, medium for every other.
  static ClipsView::Size size(Kit::WidgetFamily family);
  // What a click outside a row opens: in the small size with the history on
  // and a row, copying the newest row again; else the clipboard history.
  static std::string link(const DeskClips& clips, ClipsView::Size size);
  // A row's thumbnail from "clip-thumbs" (DeskFolder::thumbnail), whatever its kind.
  static std::optional<Kit::Picture> picture(const DeskClips::Clip& clip, const DeskFolder::Lookup& lookup);
  // The view in the entry's look, with links and thumbnails, on its ground.
  Kit::WidgetContent body(const Calendar& calendar) const;
};

namespace ClipsWidget {
inline constexpr std::string_view kind = DeskClips::widgetKind;
Kit::WidgetConfiguration configuration();
}  // namespace ClipsWidget

}  // namespace vantrel
