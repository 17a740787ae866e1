#pragma once
// The filter chips above the clipboard list (all, text, links, images,
// files): their labels, symbols and messages, and which items each shows.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Clipboard/ClipboardItem.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

enum class ClipboardFilter { all, text, links, images, files };

namespace ClipboardFilters {

inline constexpr std::array<ClipboardFilter, 5> all = {ClipboardFilter::all, ClipboardFilter::text,
                                                       ClipboardFilter::links, ClipboardFilter::images,
                                                       ClipboardFilter::files};

// The case name: the raw value and the filter's identity.
std::string_view rawValue(ClipboardFilter filter);
std::optional<ClipboardFilter> fromRawValue(std::string_view raw);
// Stored as its raw value; other texts fail with DecodingError.
JsonValue toJson(ClipboardFilter filter);
ClipboardFilter fromJson(const JsonValue& value);

// "All", "Text", "Links", "Images", "Files" (localised).
std::string label(ClipboardFilter filter);
// The platform symbol's name: "square.grid.2x2", "text.alignleft", "link",
// "photo", "doc".
std::string_view symbol(ClipboardFilter filter);
// What an empty list says: "Copy something and it lands here." for all, else
// "No text copied yet." and its like (localised).
std::string emptyMessage(ClipboardFilter filter);
// "Search everything": the button that widens a search that found nothing
// under a filter to every item (localised).
std::string searchEverythingButton();
// "Nothing matches “query”" for all, else "Nothing in Links matches “query”";
// the query trimmed of horizontal white space only (localised).
std::string searchMissMessage(ClipboardFilter filter, std::string_view query);

// all: every item; text: texts that are not links (code and prose); links:
// texts whose kind is link; images: pictures; files: files.
bool matches(ClipboardFilter filter, const ClipboardItem& item);
// The same, the item's `textKind` asked of `textKind` only when the filter
// needs it (for a caller that keeps the kinds it has judged).
bool matches(ClipboardFilter filter, const ClipboardItem& item, const std::function<ClipboardTextKind()>& textKind);

}  // namespace ClipboardFilters

}  // namespace vantrel
