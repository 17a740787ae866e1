#pragma once
// Sorts a piece of copied text into a link, code or prose, for the list's
// icons and the filter chips.
#include <string_view>

namespace vantrel {

enum class ClipboardTextKind { link, code, prose };

namespace ClipboardTextKinds {

// The text trimmed of whitespace at both ends is judged; empty is prose.
// A link: no space and no line feed, and in lower case it begins with
// "https://", "http://", "ftp://", "mailto:" or "file://".
// Code: it begins with "$ ", "/", "~/" or "./"; or its first word (split at
// spaces and line feeds) in lower case is one of 36 command heads ("git",
// "npm", "ls", …); or it has at most 199 characters and a word is a flag (one
// or more "-" and then a letter); or at least 3 of its characters, and at
// least one in 40, are "{", "}", ";", "|" or "=".
// Everything else is prose.
ClipboardTextKind of(std::string_view text);

}  // namespace ClipboardTextKinds

}  // namespace vantrel
