/*
 * Derives from one kept copy the values that the rest of the clipboard code works with: the
 * fingerprint that decides merging, the preview and size label, the search text and the text kind.
 * The kind is judged from the preview, so a change to how previews are built can also move items
 * between the text and link filters. Two tables describe the JSON form and serve both encoding and
 * decoding.
 */
#include "VantrelCore/Clipboard/ClipboardItem.hpp"

#include <vector>

#include "VantrelCore/Platform/ByteCount.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The item's own case `Text` hides the text kit's namespace inside members.
namespace TextKit = vantrel::Text;

using Item = ClipboardItem;

// The quoted names are the stored keys, so changing one makes items saved earlier fail to decode.
constexpr auto payloads = Json::cases<Item::Payload>(
    Json::caseOf<Item::Text>("text", Json::required("_0", &Item::Text::text)),
    Json::caseOf<Item::Image>("image", Json::required("file", &Item::Image::file),
                              Json::required("width", &Item::Image::width),
                              Json::required("height", &Item::Image::height)),
    Json::caseOf<Item::File>("file", Json::required("path", &Item::File::path)));

// Only the two source fields may be absent; an item lacking another key is refused.
constexpr auto itemFields = Json::fields(
    Json::required("id", &Item::id, Json::uuid), Json::required("payload", &Item::payload, payloads),
    Json::required("fingerprint", &Item::fingerprint), Json::required("copiedAt", &Item::copiedAt, Json::milliseconds),
    Json::required("pinned", &Item::pinned), Json::required("copyCount", &Item::copyCount),
    Json::optional("sourceBundleID", &Item::sourceBundleID), Json::optional("sourceAppName", &Item::sourceAppName));

// Width and height as the picture's preview and size label write them.
std::string dimensions(const Item::Image& image) {
  return std::to_string(image.width) + "\u00D7" + std::to_string(image.height);
}

// A character opens a run break when its first scalar is white space (the
// newline characters are all White_Space too).
bool breaksRun(std::string_view character) {
  // A carriage return with its line feed is one character, so the pair counts as one break.
  const std::optional<char32_t> first = TextKit::firstScalar(character);
  return first && (TextKit::isWhitespace(*first) || TextKit::isNewline(*first));
}

std::string textPreview(std::string_view raw) {
  // `text` may point into `storage`, which therefore has to live as long as the view does.
  std::string storage;
  const std::string_view text = TextKit::wellFormed(raw, storage);
  // One character more than is shown tells whether the text goes on.
  const std::vector<std::string> characters =
      TextKit::characters(TextKit::characterPrefix(text, Item::previewSource + 1));
  // A text of 2001 characters is longer and shows 2000; one of exactly 2000 is shown whole,
  // without the ellipsis.
  const bool longer = characters.size() > Item::previewSource;
  const std::size_t shown = longer ? Item::previewSource : characters.size();

  std::string line;
  bool pendingSpace = false;
  for (std::size_t i = 0; i < shown; ++i) {
    if (breaksRun(characters[i])) {
      // A break is only noted here and written before the next visible character. Leading breaks
      // are dropped because the line is still empty, and trailing ones because nothing follows: "
      // a \n b " becomes "a b".
      pendingSpace = !line.empty();
      continue;
    }
    if (pendingSpace) line += ' ';
    pendingSpace = false;
    line += characters[i];
  }
  // Tested before the ellipsis is added, so a text whose first 2000 characters are all white space
  // gets the placeholder even when more follows.
  if (line.empty()) return Localized::text("(whitespace)");
  if (longer) line += "\u2026";
  return line;
}

}  // namespace

std::string ClipboardItem::fingerprintForText(std::string_view raw) {
  std::string storage;
  const std::string_view text = TextKit::wellFormed(raw, storage);
  std::string trimmed = TextKit::trimWhitespaceAndNewlines(text);
  // Keeps blank texts apart: a single space and a single newline would otherwise share the
  // fingerprint of the empty text.
  if (trimmed.empty()) trimmed = std::string(text);
  // NFC makes a composed "é" equal to "e" with a combining accent. Case and inner spacing still
  // count, so "Hello" matches " Hello " but not "hello".
  return "t:" + Sha256::hex(TextKit::nfc(trimmed));
}

std::optional<std::string> ClipboardItem::text() const {
  if (const auto* t = std::get_if<Text>(&payload)) return t->text;
  return std::nullopt;
}

std::optional<std::string> ClipboardItem::imageFile() const {
  if (const auto* image = std::get_if<Image>(&payload)) return image->file;
  return std::nullopt;
}

std::optional<std::string> ClipboardItem::filePath() const {
  if (const auto* file = std::get_if<File>(&payload)) return file->path;
  return std::nullopt;
}

std::string ClipboardItem::preview() const {
  if (const auto* t = std::get_if<Text>(&payload)) return textPreview(t->text);
  if (const auto* image = std::get_if<Image>(&payload)) {
    // The casts fit the arguments to `%lld`, since `std::int64_t` is plain `long` on some
    // platforms.
    return Localized::format("Image \u2014 %lld\u00D7%lld",
                             {static_cast<long long>(image->width), static_cast<long long>(image->height)});
  }
  std::string storage;
  // With text and picture ruled out, the payload is a file. A fourth case added to `Payload` would
  // make `std::get` throw here.
  return PathRules::lastComponent(TextKit::wellFormed(std::get<File>(payload).path, storage));
}

std::string ClipboardItem::sizeLabel() const {
  if (const auto* t = std::get_if<Text>(&payload)) {
    std::string storage;
    // Counts the whole text, not just the part the preview looks at; an empty text gives "0
    // chars".
    const std::size_t count = TextKit::characterCount(TextKit::wellFormed(t->text, storage));
    if (count == 1) return Localized::text("1 char");
    return Localized::format("%lld chars", {static_cast<long long>(count)});
  }
  if (const auto* image = std::get_if<Image>(&payload)) return dimensions(*image);
  std::string storage;
  const std::string extension = PathRules::extension(TextKit::wellFormed(std::get<File>(payload).path, storage));
  if (extension.empty()) return Localized::text("file");
  return TextKit::lowercased(extension);
}

std::string ClipboardItem::searchableText() const {
  std::vector<std::string> parts;
  if (const auto* t = std::get_if<Text>(&payload)) {
    parts.push_back(t->text);
  } else if (isImage()) {
    // This word and "file" below are not localised, so the same query finds these items in any
    // interface language.
    parts.emplace_back("image");
  } else {
    parts.emplace_back("file");
    parts.push_back(std::get<File>(payload).path);
  }
  // The history caches a folded form of this result. Any further field used here must also clear
  // that cache wherever the field changes.
  if (sourceAppName) parts.push_back(*sourceAppName);
  return TextKit::join(parts, " ");
}

ClipboardTextKind ClipboardItem::textKind() const {
  if (!std::holds_alternative<Text>(payload)) return ClipboardTextKind::prose;
  // The preview bounds the work for a long text, which is judged by its shortened line, ellipsis
  // included.
  return ClipboardTextKinds::of(preview());
}

JsonValue ClipboardItem::toJson() const { return Json::encode(*this, itemFields); }

// The stored fingerprint is taken as it stands; `ClipboardHistory::mergeRepeatedText` is what
// recomputes it for texts.
ClipboardItem ClipboardItem::fromJson(const JsonValue& value) { return Json::decode(value, itemFields); }

namespace ClipboardLimits {

std::string describe(std::int64_t bytes) { return ByteCount::fileStyle(bytes); }

}  // namespace ClipboardLimits

}  // namespace vantrel
