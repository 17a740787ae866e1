/*
 * Numbers the entries of a clipboard list and finds an entry again from its number. Both
 * directions walk the list from the front and count pinned and other items apart, so a shortcut
 * leads back to its item only while order and pins stay the same. Nothing is kept between calls.
 */
#include "VantrelCore/Clipboard/ClipboardShortcuts.hpp"

namespace vantrel {

std::string ClipboardShortcut::label() const {
  if (const auto* pinned = std::get_if<Pinned>(&value)) return "\u2325" + std::to_string(pinned->number);
  return "\u2318" + std::to_string(std::get<Recent>(value).number);
}

namespace ClipboardShortcuts {

namespace {

// This pair lets the templates below take lists of items and lists of pointers alike; a pointer in
// the list must not be null.
const ClipboardItem& itemOf(const ClipboardItem& item) { return item; }
const ClipboardItem& itemOf(const ClipboardItem* item) { return *item; }

template <class List>
std::map<std::string, ClipboardShortcut> assignIn(const List& items) {
  std::map<std::string, ClipboardShortcut> shortcuts;
  int pinned = 0;
  int recent = 0;
  for (const auto& entry : items) {
    const ClipboardItem& item = itemOf(entry);
    if (item.pinned) {
      // Counting up before storing makes the numbers run from 1 to perGroup. An id met twice uses
      // up two numbers and keeps the later one.
      if (pinned < perGroup) shortcuts.insert_or_assign(item.id, ClipboardShortcut::Pinned{++pinned});
    } else if (recent < perGroup) {
      shortcuts.insert_or_assign(item.id, ClipboardShortcut::Recent{++recent});
    }
  }
  return shortcuts;
}

template <class List>
std::optional<ClipboardItem> itemIn(const ClipboardShortcut& shortcut, const List& items) {
  const auto* pinned = std::get_if<ClipboardShortcut::Pinned>(&shortcut.value);
  const int number = pinned ? pinned->number : std::get<ClipboardShortcut::Recent>(shortcut.value).number;
  if (number < 1 || number > perGroup) return std::nullopt;
  int seen = 0;
  for (const auto& entry : items) {
    const ClipboardItem& candidate = itemOf(entry);
    // The other group is passed over uncounted: in pinned, recent, pinned, recent, the shortcut
    // recent 2 gives the fourth entry.
    if (candidate.pinned != (pinned != nullptr)) continue;
    if (++seen == number) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::map<std::string, ClipboardShortcut> assign(const std::vector<ClipboardItem>& items) { return assignIn(items); }
std::map<std::string, ClipboardShortcut> assign(const std::vector<const ClipboardItem*>& items) {
  return assignIn(items);
}

std::optional<ClipboardItem> item(const ClipboardShortcut& shortcut, const std::vector<ClipboardItem>& items) {
  return itemIn(shortcut, items);
}
std::optional<ClipboardItem> item(const ClipboardShortcut& shortcut, const std::vector<const ClipboardItem*>& items) {
  return itemIn(shortcut, items);
}

}  // namespace ClipboardShortcuts

}  // namespace vantrel
