#pragma once
// One kept clipboard copy and the texts derived from it, and the byte limits
// of what the history takes in. Pure: nothing here touches the disk.
//
// A character is an extended grapheme cluster; whitespace means Unicode
// White_Space (the newline characters included). Ill-formed UTF-8 is read as
// U+FFFD wherever a text is counted, cut or shown.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Clipboard/ClipboardTextKind.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

struct ClipboardItem {
  // What was copied: one of three cases.
  struct Text {
    std::string text;  // exactly as read; JSON "_0"
    bool operator==(const Text&) const = default;
  };
  struct Image {
    std::string file;  // the picture's file name inside the store's picture folder
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const Image&) const = default;
  };
  struct File {
    std::string path;  // the copied file's full path
    bool operator==(const File&) const = default;
  };
  using Payload = std::variant<Text, Image, File>;

  // The number of characters of a text that `preview` looks at.
  static constexpr std::size_t previewSource = 2000;

  std::string id;           // upper-case hyphenated UUID; fixed at creation
  Payload payload = Text{};
  std::string fingerprint;  // equal fingerprints are one item in the history
  Date copiedAt = 0;        // the last time this content was copied
  bool pinned = false;      // pinned items are never trimmed or evicted
  std::int64_t copyCount = 0;
  std::optional<std::string> sourceBundleID;
  std::optional<std::string> sourceAppName;

  bool operator==(const ClipboardItem&) const = default;

  // "t:" and the lower-case hex SHA-256 of the NFC form of the text trimmed of
  // whitespace at both ends (the untrimmed text when that leaves nothing).
  static std::string fingerprintForText(std::string_view text);

  bool isImage() const { return std::holds_alternative<Image>(payload); }
  bool isFile() const { return std::holds_alternative<File>(payload); }
  // The payload's own value, when it is of that case.
  std::optional<std::string> text() const;
  std::optional<std::string> imageFile() const;
  std::optional<std::string> filePath() const;

  // One line for lists and the clips widget: a text's first 2000 characters
  // with every run of whitespace as one space ("…" after a longer text,
  // "(whitespace)" when nothing is left); "Image — W×H"; a file's name.
  std::string preview() const;
  // "1 char" / "N chars" for a text, "W×H" for a picture, a file's extension
  // in lower case (else "file").
  std::string sizeLabel() const;
  // What a search looks in: the text, "image" or "file" and the path, then
  // the source app's name when there is one, joined with single spaces.
  std::string searchableText() const;
  // `prose` for pictures and files; a text is judged by its preview.
  ClipboardTextKind textKind() const;

  // {"copiedAt":ms,"copyCount":n,"fingerprint":…,"id":…,"payload":{case},
  //  "pinned":…,"sourceAppName"?,"sourceBundleID"?}. Decoding reads the id in
  // either case (kept upper-case) and fails with DecodingError naming the key.
  JsonValue toJson() const;
  static ClipboardItem fromJson(const JsonValue& value);
};

namespace ClipboardLimits {

inline constexpr std::int64_t maximumTextBytes = 262'144;        // 256 KiB
inline constexpr std::int64_t maximumImageBytes = 16'777'216;    // 16 MiB
inline constexpr std::int64_t imageDirectoryBudget = 262'144'000;  // 250 MiB

inline bool acceptsText(std::int64_t byteCount) { return byteCount <= maximumTextBytes; }
inline bool acceptsImage(std::int64_t byteCount) { return byteCount <= maximumImageBytes; }
// The count in the platform's file style, 1000-based ("262 KB", "16.8 MB").
std::string describe(std::int64_t bytes);

}  // namespace ClipboardLimits

}  // namespace vantrel
