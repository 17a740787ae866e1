#pragma once
// The clips snapshot ("desk-clips.json"): the latest clipboard copies, each
// reduced to one widget row, with thumbnail names, links and texts. A copied
// text that looks secret never reaches the file: its row keeps only its
// length. The builder is pure.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Clipboard/ClipboardItem.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct DeskClips {
  // One row.
  struct Clip {
    // What was copied. Stored as "text", "image" and "file".
    enum class Kind { text, image, file };

    std::string id;                            // the item's id, an upper-case UUID
    Kind kind = Kind::text;
    std::optional<std::string> text;           // the start of a text, or a file's name
    std::optional<std::int64_t> hiddenLength;  // a secret-looking text's length
    std::optional<std::string> app;            // the app it was copied from
    Date copiedAt = 0;
    bool pinned = false;
    std::optional<std::string> thumb;          // pictures: the file in "clip-thumbs"
    std::optional<std::int64_t> width;         // pictures: pixels
    std::optional<std::int64_t> height;

    bool operator==(const Clip&) const = default;

    bool isHidden() const { return hiddenLength.has_value(); }
    // The row's one-line text: the hidden marker, "Picture · W×H", "Picture",
    // or the text.
    std::string line() const;
    // The id and ".png": the thumbnail's name in "clip-thumbs".
    std::string thumbKey() const;
    // "vantrel://clip?id=" and the id: asks the host app to copy it again.
    std::string copyURL() const;

    JsonValue toJson() const;
    static Clip fromJson(const JsonValue& json);
  };

  static constexpr std::string_view snapshotName = "desk-clips.json";
  static constexpr std::string_view thumbsFolder = "clip-thumbs";
  static constexpr std::string_view widgetKind = "com.vantrel.clips";
  static constexpr std::string_view host = "clip";
  static constexpr std::int64_t limit = 6;
  static constexpr std::size_t textLimit = 200;  // characters of a text kept per row
  static constexpr std::string_view openURL = "vantrel://clip";

  std::vector<Clip> clips;  // newest first
  bool isOn = true;
  std::optional<DeskSurface> surface;

  bool operator==(const DeskClips&) const = default;

  // No rows, on, no surface.
  static DeskClips empty();

  // The thumbnail name of one item, or nothing.
  using Thumb = std::function<std::optional<std::string>(const ClipboardItem&)>;
  // The newest `limit` items (equal times in the given order), pinned or not;
  // `thumb` is asked once per row, in row order, just before the row is
  // built. With the history off: no rows and `thumb` never asked. Throws
  // std::invalid_argument for a negative limit.
  static DeskClips make(const std::vector<ClipboardItem>& items, bool isOn, std::optional<DeskSurface> surface,
                        long long limit, const Thumb& thumb);
  static Clip clip(const ClipboardItem& item, const std::optional<std::string>& thumb);

  // The plain link: scheme "vantrel", host "clip" and no readable id.
  static bool isOpenURL(std::string_view url);
  // The id of a copy link's first "id" item read as a UUID (either case),
  // as upper-case text.
  static std::optional<std::string> clipID(std::string_view url);

  // Of `among`, in order and with repeats, the ".png" names no row uses.
  std::vector<std::string> staleThumbs(const std::vector<std::string>& among) const;

  JsonValue toJson() const;
  static DeskClips fromJson(const JsonValue& json);
};

namespace DeskClipsKinds {
std::string_view rawValue(DeskClips::Clip::Kind kind);
std::optional<DeskClips::Clip::Kind> fromRawValue(std::string_view raw);
}  // namespace DeskClipsKinds

// The clips widget's texts, looked up in the current language with the
// English text as the key.
namespace DeskClipsWords {
const std::string& name();         // "Last copied"
const std::string& blurb();        // "What you copied last. Click one to copy it again. Passwords are never shown."
const std::string& title();        // "Last copied"
const std::string& emptyTitle();   // "Nothing copied yet"
const std::string& emptyLine();    // "What you copy shows up here."
const std::string& offTitle();     // "Clipboard history is off"
const std::string& offLine();      // "Switch it on in Vantrel's Settings."
const std::string& picture();      // "Picture"
const std::string& pinned();       // "Pinned"
const std::string& clickToCopy();  // "Click to copy again"
// "Hidden · 1 character" / "Hidden · %lld characters".
std::string hidden(long long count);
}  // namespace DeskClipsWords

}  // namespace vantrel
