/*
 * Supplies the clips widget with entries and turns an entry into content, ground and click link.
 * The provider reads the snapshot from the folder and falls back to sample rows for the
 * placeholder and an empty gallery preview. ClipsEntryView then works out the look and size, and
 * hands ClipsView a loader that fetches thumbnails from the same folder. The samples are all cut
 * from one list of six rows, so the order of that list matters to them.
 */
#include "VantrelWidgets/ClipsWidget.hpp"

#include <array>
#include <utility>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelWidgets/DeskLook.hpp"

namespace vantrel {

namespace ClipsSample {

namespace {

// The rows' ids, made once, so every sample of a run names the same rows.
const std::array<std::string, 6>& ids() {
  // A local static is initialised once, on first use, even with several threads. Stable ids let
  // two samples made for the same moment compare equal.
  static const std::array<std::string, 6> made = {Uuid::make(), Uuid::make(), Uuid::make(),
                                                  Uuid::make(), Uuid::make(), Uuid::make()};
  return made;
}

DeskClips from(std::vector<DeskClips::Clip> rows, std::size_t skipped) {
  // The count is clamped to the number of rows, because erasing past the end is undefined.
  // Skipping 3 of 6 leaves the last three, and skipping 9 would leave none.
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(skipped, rows.size())));
  return DeskClips{.clips = std::move(rows), .isOn = true, .surface = std::nullopt};
}

}  // namespace

std::vector<DeskClips::Clip> clips(Date then) {
  using Kind = DeskClips::Clip::Kind;
  const auto& id = ids();
  // `ago` is in seconds before `then`, so 240 means four minutes earlier. The values below grow
  // from row to row, which keeps the newest clip first.
  const auto row = [&](std::size_t i, Kind kind, std::optional<std::string> text, std::string app, double ago) {
    DeskClips::Clip clip;
    clip.id = id[i];
    clip.kind = kind;
    clip.text = std::move(text);
    clip.app = std::move(app);
    clip.copiedAt = then - ago;
    return clip;
  };
  std::vector<DeskClips::Clip> rows = {
      row(0, Kind::text, "Let's move the review to Thursday at 10, the room on the third floor is free.", "Mail", 60),
      row(1, Kind::text, std::nullopt, "Terminal", 240),
      row(2, Kind::text, "https://vantrel.app/download", "Safari", 540),
      row(3, Kind::image, std::nullopt, "Screenshot", 900),
      row(4, Kind::file, "Invoice March.pdf", "Finder", 1920),
      row(5, Kind::text, "Via Lanterna 7, 1\u00BA C, 40110 Corvado", "Notes", 3600),
  };
  // These indexes refer to positions in the list above and have to move with it. Row 1 was given
  // no text, so with its hidden length set it stands for a secret copy.
  rows[1].hiddenLength = 51;
  rows[3].thumb = "beach";
  rows[3].width = 1440;
  rows[3].height = 900;
  rows[5].pinned = true;
  return rows;
}

DeskClips all(Date then) { return from(clips(then), 0); }
// The skipped counts here and in the next function depend on the hidden row being at index 1 and
// the picture at index 3.
DeskClips secretFirst(Date then) { return from(clips(then), 1); }
DeskClips pictureFirst(Date then) { return from(clips(then), 3); }

}  // namespace ClipsSample

namespace ClipsProvider {

DeskClips read(const DeskFolder::Lookup& lookup) {
  return DeskFolder::load<DeskClips>(DeskClips::snapshotName, lookup).value_or(DeskClips::empty());
}

ClipsEntry placeholder(Date now) { return {now, ClipsSample::all(now)}; }

ClipsEntry snapshot(const Kit::TimelineContext& context, Date now, const DeskFolder::Lookup& lookup) {
  DeskClips clips = read(lookup);
  // Outside the gallery an empty history stays empty, so sample clips are never shown as the
  // user's own.
  if (context.isPreview && clips.clips.empty()) clips = ClipsSample::all(now);
  return {now, std::move(clips)};
}

Kit::Timeline<ClipsEntry> timeline(Date now, const DeskFolder::Lookup& lookup) {
  // The policy sets no time for another read, so this entry stays up until something else asks for
  // a new timeline.
  return {.entries = {{now, read(lookup)}}, .policy = Kit::ReloadNever{}};
}

}  // namespace ClipsProvider

ClipsView::Size ClipsEntryView::size(Kit::WidgetFamily family) {
  switch (family) {
    case Kit::WidgetFamily::systemSmall:
      return ClipsView::Size::small;
    case Kit::WidgetFamily::systemLarge:
      return ClipsView::Size::large;
    // The extra large family also lands here and gets the medium layout, unlike in the call to-dos
    // widget.
    default:
      return ClipsView::Size::medium;
  }
}

std::string ClipsEntryView::link(const DeskClips& clips, ClipsView::Size size) {
  // The small size has no row links, so the link of the whole widget has to do the copying. The
  // check for an empty list must come before front().
  if (size == ClipsView::Size::small && clips.isOn && !clips.clips.empty()) return clips.clips.front().copyURL();
  return std::string(DeskClips::openURL);
}

std::optional<Kit::Picture> ClipsEntryView::picture(const DeskClips::Clip& clip, const DeskFolder::Lookup& lookup) {
  return DeskFolder::thumbnail(DeskClips::thumbsFolder, clip.thumb, lookup);
}

Kit::WidgetContent ClipsEntryView::body(const Calendar& calendar) const {
  const DeskLook look = DeskLook::of(entry.clips.surface, environment);
  const ClipsView::Size shown = size(environment.family);
  // A local copy lets the loader own its lookup. Using the member directly would capture `this`
  // and tie the loader to the life of this view.
  const DeskFolder::Lookup folder = lookup;
  ClipsView::PictureOf loader = [folder](const DeskClips::Clip& clip) { return picture(clip, folder); };
  // The closing `true` switches on the row links, which the medium and large sizes use. Clicks
  // elsewhere follow widgetURL, worked out from the same size that is drawn.
  return {.content = ClipsView{entry.clips, shown, look, std::move(loader), true}.body(calendar),
          .containerBackground = DeskGround::view(look),
          .widgetURL = link(entry.clips, shown)};
}

namespace ClipsWidget {

Kit::WidgetConfiguration configuration() {
  return {.kind = std::string(kind),
          .displayName = DeskClipsWords::name(),
          .description = DeskClipsWords::blurb(),
          .families = {Kit::WidgetFamily::systemSmall, Kit::WidgetFamily::systemMedium, Kit::WidgetFamily::systemLarge}};
}

}  // namespace ClipsWidget

}  // namespace vantrel
