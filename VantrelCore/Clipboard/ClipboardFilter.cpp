/*
 * Gives each filter chip its stored name, its interface texts and symbol, and the test for which
 * items it shows. The stored name is the base for persistence: writing emits it and reading
 * searches the known cases for it, so the two stay inverse. The item test has two entries, and the
 * shorter one forwards to the longer with a callback that judges the item afresh, while a caller
 * with a cache passes its own.
 */
#include "VantrelCore/Clipboard/ClipboardFilter.hpp"

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::ClipboardFilters {

std::string_view rawValue(ClipboardFilter filter) {
  switch (filter) {
    case ClipboardFilter::all: return "all";
    case ClipboardFilter::text: return "text";
    case ClipboardFilter::links: return "links";
    case ClipboardFilter::images: return "images";
    case ClipboardFilter::files: return "files";
  }
  // Reached only by a value outside the five cases, which is then named as the unfiltered view.
  return "all";
}

std::optional<ClipboardFilter> fromRawValue(std::string_view raw) {
  // `all` here is the array in the header, so a new case must be added there too or its stored
  // name would not be read back. The comparison is exact: "links" is found, "Links" is not.
  for (const ClipboardFilter filter : all) {
    if (rawValue(filter) == raw) return filter;
  }
  return std::nullopt;
}

JsonValue toJson(ClipboardFilter filter) { return std::string(rawValue(filter)); }

ClipboardFilter fromJson(const JsonValue& value) {
  const std::string raw = Json::asString(value, "filter");
  if (const auto filter = fromRawValue(raw)) return *filter;
  throw DecodingError("Cannot initialize ClipboardFilter from invalid String value " + raw);
}

std::string label(ClipboardFilter filter) {
  switch (filter) {
    case ClipboardFilter::all: return Localized::text("All");
    case ClipboardFilter::text: return Localized::text("Text");
    case ClipboardFilter::links: return Localized::text("Links");
    case ClipboardFilter::images: return Localized::text("Images");
    case ClipboardFilter::files: return Localized::text("Files");
  }
  return {};
}

std::string_view symbol(ClipboardFilter filter) {
  switch (filter) {
    case ClipboardFilter::all: return "square.grid.2x2";
    case ClipboardFilter::text: return "text.alignleft";
    case ClipboardFilter::links: return "link";
    case ClipboardFilter::images: return "photo";
    case ClipboardFilter::files: return "doc";
  }
  return {};
}

std::string emptyMessage(ClipboardFilter filter) {
  switch (filter) {
    case ClipboardFilter::all: return Localized::text("Copy something and it lands here.");
    case ClipboardFilter::text: return Localized::text("No text copied yet.");
    case ClipboardFilter::links: return Localized::text("No links copied yet.");
    case ClipboardFilter::images: return Localized::text("No images copied yet.");
    case ClipboardFilter::files: return Localized::text("No files copied yet.");
  }
  return {};
}

std::string searchEverythingButton() { return Localized::text("Search everything"); }

std::string searchMissMessage(ClipboardFilter filter, std::string_view query) {
  // The curly quotes join the query before localisation, so a translation receives them as part of
  // the argument.
  const std::string quoted = "\u201C" + Text::trimHorizontalWhitespace(query) + "\u201D";
  if (filter == ClipboardFilter::all) return Localized::format("Nothing matches %@", {quoted});
  return Localized::format("Nothing in %@ matches %@", {label(filter), quoted});
}

bool matches(ClipboardFilter filter, const ClipboardItem& item) {
  return matches(filter, item, [&] { return item.textKind(); });
}

bool matches(ClipboardFilter filter, const ClipboardItem& item, const std::function<ClipboardTextKind()>& textKind) {
  // `textKind` answers `prose` for pictures and files, so without this test they would show under
  // the text filter. Being checked first, it also keeps the callback from being asked about them.
  const bool isText = std::holds_alternative<ClipboardItem::Text>(item.payload);
  switch (filter) {
    case ClipboardFilter::all: return true;
    case ClipboardFilter::text: return isText && textKind() != ClipboardTextKind::link;
    case ClipboardFilter::links: return isText && textKind() == ClipboardTextKind::link;
    case ClipboardFilter::images: return item.isImage();
    case ClipboardFilter::files: return item.isFile();
  }
  return false;
}

}  // namespace vantrel::ClipboardFilters
