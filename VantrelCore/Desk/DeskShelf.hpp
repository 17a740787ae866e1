#pragma once
// What the host app and the widgets share about the app-group folder: the
// names in it, the one coding of every desk file (snapshots and ticks), the
// surface every snapshot carries, and the call to-dos link.
//
// Desk files are one compact line of JSON: keys sorted, "/" written "\/",
// dates ISO 8601 in UTC with whole seconds, absent optionals left out, no
// final line break. Reading is strict: a missing required key, a wrong type,
// another date form or an unknown surface name fails the whole file, and the
// reader falls back to its empty snapshot.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

namespace vantrel {

// The widget background chosen in the host app. Stored as the case name.
enum class DeskSurface { black, darkGlass, lightGlass };

namespace DeskSurfaces {
inline constexpr std::array<DeskSurface, 3> all = {DeskSurface::black, DeskSurface::darkGlass,
                                                   DeskSurface::lightGlass};
std::string_view rawValue(DeskSurface surface);
// The case whose name is exactly `raw` (letter case included); nothing otherwise.
std::optional<DeskSurface> fromRawValue(std::string_view raw);
bool isDark(DeskSurface surface);   // black and darkGlass
bool isGlass(DeskSurface surface);  // darkGlass and lightGlass
// The JSON coder of every snapshot's "surface" field.
inline constexpr auto coder = Json::rawValues<DeskSurface>("DeskSurface", rawValue, fromRawValue);
}  // namespace DeskSurfaces

namespace DeskShelf {

inline constexpr std::string_view infoKey = "VTAppGroup";
inline constexpr std::string_view snapshotName = "desk-todos.json";
inline constexpr std::string_view ticksFolder = "ticks";
inline constexpr std::string_view openURL = "vantrel://call-todos";

// The app-group identifier for a developer team prefix: the prefix followed
// by ".com.vantrel.app".
std::string group(std::string_view team);

// Writes desk files. Each call to `encoder()` gives a fresh one.
struct Encoder {
  // One compact line: keys sorted, "\/", no final line break. Throws
  // DecodingError for a value JSON cannot hold (a non-finite date).
  std::string encode(const JsonValue& document) const;
  template <class Record>
  std::string encode(const Record& record) const {
    return encode(JsonValue(record.toJson()));
  }
};
// Reads desk files. Throws DecodingError for text that is not one JSON value
// or a record that does not read.
struct Decoder {
  template <class Record>
  Record decode(std::string_view text) const {
    return Record::fromJson(Json::parse(text));
  }
};
Encoder encoder();
Decoder decoder();

// The largest desk file a reader takes in; a bigger one reads as unreadable.
inline constexpr std::size_t readCap = 16 * 1024 * 1024;

// A desk file written whole and atomically: mode 0600 from its creation,
// missing folders 0700. Throws the encoder's or the file system's error; the
// old file then stays.
void save(const std::filesystem::path& file, const JsonValue& document);
template <class Record>
void save(const std::filesystem::path& file, const Record& record) {
  save(file, JsonValue(record.toJson()));
}
// The desk file's record, or nothing when the file is missing, not a regular
// file, larger than `readCap` or does not decode. The file is left as it is.
std::optional<std::string> readText(const std::filesystem::path& file);
template <class Record>
std::optional<Record> read(const std::filesystem::path& file) {
  const std::optional<std::string> text = readText(file);
  if (!text) return std::nullopt;
  try {
    return decoder().decode<Record>(*text);
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

// Whether the link is the call to-dos link: scheme exactly "vantrel" and host
// exactly "call-todos"; path, query and fragment are not looked at.
bool isOpenURL(std::string_view url);

// The one guard for a name from a tick, a link or a snapshot before it is
// joined to a folder: not empty, no "/", not beginning with "." (so neither
// "." nor ".."), and no NUL or other control character (U+0000 to U+001F,
// U+007F to U+009F).
bool isPlainComponent(std::string_view name);

}  // namespace DeskShelf

}  // namespace vantrel
