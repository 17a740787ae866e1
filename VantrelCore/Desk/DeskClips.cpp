/*
 * Turns the clipboard history into the rows that the clips widget shows, and converts that
 * snapshot to and from JSON. The builder sorts the items by copy time, keeps the newest ones and
 * reduces each to a row. A text is checked for secrets before any of it enters a row, so a flagged
 * one leaves only its length behind. Links to a row carry its id and are read back here with the
 * same host and item name, so both sides must change together. The words at the end supply what a
 * row displays when it has no text of its own to show.
 */
#include "VantrelCore/Desk/DeskClips.hpp"

#include <algorithm>
#include <set>
#include <variant>

#include "VantrelCore/Desk/DeskLinks.hpp"
#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"
#include "VantrelCore/Desk/DeskSupport.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// A clip's id: written as upper-case UUID text, read in either case.
constexpr auto kClipIDCoder = Json::with([](const std::string& id) { return JsonValue(id); },
                                         [](const JsonValue& json, std::string_view key) {
                                           const std::string text = Json::asString(json, key);
                                           std::optional<std::string> id = Uuid::parse(text);
                                           // A malformed id throws instead of giving an empty one,
                                           // because the copy link and the thumbnail name are both
                                           // built from it.
                                           if (!id) throw DecodingError("Invalid UUID string: " + text);
                                           return *id;
                                         });

constexpr auto kClipKindCoder =
    Json::rawValues<DeskClips::Clip::Kind>("Kind", DeskClipsKinds::rawValue, DeskClipsKinds::fromRawValue);

// Reading and writing share this table. The quoted keys are the stored names, so after a rename
// snapshots already written no longer read back in full.
constexpr auto kClipFields = Json::fields(
    Json::optional("app", &DeskClips::Clip::app), Json::required("copiedAt", &DeskClips::Clip::copiedAt, Json::iso8601),
    Json::optional("height", &DeskClips::Clip::height),
    Json::optional("hiddenLength", &DeskClips::Clip::hiddenLength),
    Json::required("id", &DeskClips::Clip::id, kClipIDCoder),
    Json::required("kind", &DeskClips::Clip::kind, kClipKindCoder), Json::required("pinned", &DeskClips::Clip::pinned),
    Json::optional("text", &DeskClips::Clip::text), Json::optional("thumb", &DeskClips::Clip::thumb),
    Json::optional("width", &DeskClips::Clip::width));

constexpr auto kClipsFields = Json::fields(Json::required("clips", &DeskClips::clips),
                                           Json::required("isOn", &DeskClips::isOn),
                                           Json::optional("surface", &DeskClips::surface, DeskSurfaces::coder));

}  // namespace

namespace DeskClipsKinds {
std::string_view rawValue(DeskClips::Clip::Kind kind) {
  switch (kind) {
    case DeskClips::Clip::Kind::text:
      return "text";
    case DeskClips::Clip::Kind::image:
      return "image";
    case DeskClips::Clip::Kind::file:
      return "file";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "text";
}
std::optional<DeskClips::Clip::Kind> fromRawValue(std::string_view raw) {
  // Searching through rawValue keeps the two directions in step. A new kind has to join this list
  // as well as the switch, or it is written but not read back. The match is exact: "Image" gives
  // nothing.
  for (const auto kind : {DeskClips::Clip::Kind::text, DeskClips::Clip::Kind::image, DeskClips::Clip::Kind::file}) {
    if (rawValue(kind) == raw) return kind;
  }
  return std::nullopt;
}
}  // namespace DeskClipsKinds

std::string DeskClips::Clip::line() const {
  // The hidden marker goes first, so a row with a hidden length never falls through to its text.
  if (hiddenLength) return DeskClipsWords::hidden(*hiddenLength);
  if (kind == Kind::image) {
    // Both sides are needed for the size: 1200 and 800 give "Picture · 1200×800", while a width
    // alone gives just "Picture".
    if (width && height) {
      return DeskClipsWords::picture() + " \u00B7 " + std::to_string(*width) + "\u00D7" + std::to_string(*height);
    }
    return DeskClipsWords::picture();
  }
  return text.value_or("");
}

// This is the name a thumbnail would have; whether the row has one is told by `thumb`.
std::string DeskClips::Clip::thumbKey() const { return id + ".png"; }
std::string DeskClips::Clip::copyURL() const { return DeskLinks::make(host, "id", id); }

JsonValue DeskClips::Clip::toJson() const { return Json::encode(*this, kClipFields); }
DeskClips::Clip DeskClips::Clip::fromJson(const JsonValue& json) { return Json::decode(json, kClipFields); }
JsonValue DeskClips::toJson() const { return Json::encode(*this, kClipsFields); }
DeskClips DeskClips::fromJson(const JsonValue& json) { return Json::decode(json, kClipsFields); }

DeskClips DeskClips::empty() { return DeskClips{}; }

DeskClips DeskClips::make(const std::vector<ClipboardItem>& items, bool isOn, std::optional<DeskSurface> surface,
                          long long limit, const Thumb& thumb) {
  // Converted before the test of isOn, so a negative limit throws even when the history is off.
  const std::size_t most = DeskSupport::count(limit);
  DeskClips snapshot;
  snapshot.isOn = isOn;
  snapshot.surface = surface;
  if (!isOn) return snapshot;
  // Pointers are sorted instead of the items, which spares copying their payloads. They point into
  // `items`, which must stay unchanged until the rows are built.
  std::vector<const ClipboardItem*> newest;
  newest.reserve(items.size());
  for (const ClipboardItem& item : items) newest.push_back(&item);
  // The comparison goes through DeskSupport::sortable because a raw NaN time would break the
  // strict ordering that std::stable_sort needs.
  std::stable_sort(newest.begin(), newest.end(), [](const ClipboardItem* a, const ClipboardItem* b) {
    return DeskSupport::sortable(a->copiedAt) > DeskSupport::sortable(b->copiedAt);
  });
  // Without the size test, resize would lengthen a short list with null pointers, which the loop
  // below dereferences.
  if (newest.size() > most) newest.resize(most);
  for (const ClipboardItem* item : newest) {
    // Calling an empty std::function throws, so a missing callback counts as no name. Items of
    // other kinds are asked about too, but clip() keeps the name only for an image.
    const std::optional<std::string> name = thumb ? thumb(*item) : std::nullopt;
    snapshot.clips.push_back(clip(*item, name));
  }
  return snapshot;
}

DeskClips::Clip DeskClips::clip(const ClipboardItem& item, const std::optional<std::string>& thumb) {
  Clip row;
  row.id = item.id;
  row.copiedAt = item.copiedAt;
  row.pinned = item.pinned;
  row.app = item.sourceAppName;
  if (const auto* text = std::get_if<ClipboardItem::Text>(&item.payload)) {
    // The whole text is checked, not the shortened preview, so a secret that starts after the
    // first 200 characters still hides the row.
    if (DeskSecretCheck::looksSecret(text->text)) {
      // Surrounding white space is left out of the count: a 24-character token copied with its
      // line break is stored as 24. `text` stays unset.
      row.hiddenLength = static_cast<std::int64_t>(Text::characterCount(Text::trimWhitespaceAndNewlines(text->text)));
    } else {
      row.text = Text::characterPrefix(item.preview(), textLimit);
    }
  } else if (const auto* image = std::get_if<ClipboardItem::Image>(&item.payload)) {
    row.kind = Clip::Kind::image;
    row.width = image->width;
    row.height = image->height;
    row.thumb = thumb;
  } else if (const auto* file = std::get_if<ClipboardItem::File>(&item.payload)) {
    row.kind = Clip::Kind::file;
    row.text = PathRules::lastComponent(file->path);
  }
  return row;
}

std::optional<std::string> DeskClips::clipID(std::string_view url) {
  const std::optional<std::string> value = DeskLinks::value(url, host, "id");
  if (!value) return std::nullopt;
  return Uuid::parse(*value);
}

bool DeskClips::isOpenURL(std::string_view url) { return DeskLinks::route(url, host).has_value() && !clipID(url); }

std::vector<std::string> DeskClips::staleThumbs(const std::vector<std::string>& among) const {
  std::set<std::string> used;
  for (const Clip& row : clips) {
    // Goes by the stored name, not thumbKey(), so an image row without a thumbnail does not
    // protect a leftover file.
    if (row.thumb) used.insert(*row.thumb);
  }
  return DeskSupport::staleThumbs(among, used);
}

namespace DeskClipsWords {

const std::string& name() { return Localized::kept("Last copied"); }
const std::string& blurb() {
  return Localized::kept("What you copied last. Click one to copy it again. Passwords are never shown.");
}
const std::string& title() { return Localized::kept("Last copied"); }
const std::string& emptyTitle() { return Localized::kept("Nothing copied yet"); }
const std::string& emptyLine() { return Localized::kept("What you copy shows up here."); }
const std::string& offTitle() { return Localized::kept("Clipboard history is off"); }
const std::string& offLine() { return Localized::kept("Switch it on in Vantrel's Settings."); }
const std::string& picture() { return Localized::kept("Picture"); }
const std::string& pinned() { return Localized::kept("Pinned"); }
const std::string& clickToCopy() { return Localized::kept("Click to copy again"); }
std::string hidden(long long count) {
  // The singular is a separate key because the format below has only the plural wording; 0 takes
  // the plural.
  if (count == 1) return Localized::text("Hidden \u00B7 1 character");
  return Localized::format("Hidden \u00B7 %lld characters", {count});
}

}  // namespace DeskClipsWords

}  // namespace vantrel
