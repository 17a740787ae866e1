#pragma once
// Copied text arrives as bytes from the pasteboard or from "clipboard.json";
// every rule that counts, cuts or compares it reads ill-formed UTF-8 as
// U+FFFD first, as the platform's own strings would.
#include <string>
#include <string_view>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::ClipboardText {

// `text` itself when it is well-formed UTF-8; else a copy in `storage` with
// each ill-formed sequence replaced by U+FFFD, and a view of that copy.
inline std::string_view wellFormed(std::string_view text, std::string& storage) {
  if (Text::isValidUtf8(text)) return text;
  storage = Text::fromScalars(Text::toScalars(text));
  return storage;
}

}  // namespace vantrel::ClipboardText
