/*
 * Holds the rules that desk files and links share: surface names, the JSON style, a size-capped
 * read and the name guard. Saving passes one style and one cap to JsonFileStore, and reading
 * applies the same cap before the header's templates decode the text. No state is kept between
 * calls.
 */
#include "VantrelCore/Desk/DeskShelf.hpp"

#include "VantrelCore/Desk/DeskLinks.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace DeskSurfaces {

std::string_view rawValue(DeskSurface surface) {
  switch (surface) {
    case DeskSurface::black:
      return "black";
    case DeskSurface::darkGlass:
      return "darkGlass";
    case DeskSurface::lightGlass:
      return "lightGlass";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "black";
}

std::optional<DeskSurface> fromRawValue(std::string_view raw) {
  // A new surface needs an entry in `all` as well as a case in `rawValue`, or its stored name
  // reads as unknown.
  for (const DeskSurface surface : all) {
    if (rawValue(surface) == raw) return surface;
  }
  return std::nullopt;
}

bool isDark(DeskSurface surface) { return surface != DeskSurface::lightGlass; }
bool isGlass(DeskSurface surface) { return surface != DeskSurface::black; }

}  // namespace DeskSurfaces

namespace DeskShelf {

namespace {
// Compact, sorted, slashes escaped, no final line break.
constexpr JsonFileStore::Style kStyle{};
}  // namespace

std::string group(std::string_view team) { return std::string(team) + ".com.vantrel.app"; }

std::string Encoder::encode(const JsonValue& document) const { return JsonFileStore::encode(document, kStyle); }

Encoder encoder() { return Encoder{}; }
Decoder decoder() { return Decoder{}; }

void save(const std::filesystem::path& file, const JsonValue& document) {
  JsonFileStore::save(file, document, readCap, kStyle, LogCategory::widgets);
}

std::optional<std::string> readText(const std::filesystem::path& file) {
  // Asking for one byte past the cap tells a full file from an oversized one: 16777216 bytes pass,
  // 16777217 do not.
  std::optional<std::string> text = Files::readOutside(file, readCap + 1);
  if (text && text->size() > readCap) return std::nullopt;
  return text;
}

bool isOpenURL(std::string_view url) { return DeskLinks::route(url, "call-todos").has_value(); }

bool isPlainComponent(std::string_view name) {
  // The empty test comes first because `front()` on an empty view is undefined.
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos) return false;
  // The test runs on scalars, not bytes: "À" is C3 80 in UTF-8, and a byte test would take its 80
  // for a control character.
  for (const char32_t scalar : Text::toScalars(name)) {
    if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F)) return false;
  }
  return true;
}

}  // namespace DeskShelf

}  // namespace vantrel
