#pragma once
// Numbered shortcuts of the clipboard list: up to nine pinned items under
// Option and a digit, up to nine others under Command and a digit, numbered
// within the list on screen.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VantrelCore/Clipboard/ClipboardItem.hpp"

namespace vantrel {

struct ClipboardShortcut {
  // Option and the number (1 to 9): the n-th pinned item.
  struct Pinned {
    int number = 0;
    bool operator==(const Pinned&) const = default;
  };
  // Command and the number (1 to 9): the n-th item that is not pinned.
  struct Recent {
    int number = 0;
    bool operator==(const Recent&) const = default;
  };
  using Value = std::variant<Pinned, Recent>;

  Value value;

  ClipboardShortcut(Pinned v) : value(v) {}
  ClipboardShortcut(Recent v) : value(v) {}
  bool operator==(const ClipboardShortcut&) const = default;

  // "⌥1" for pinned 1, "⌘1" for recent 1.
  std::string label() const;
};

namespace ClipboardShortcuts {

// Shortcuts per group.
inline constexpr int perGroup = 9;

// The list is the one on screen: the whole history (its items) or what a
// search found in it (ClipboardHistory::matching), in the order shown.

// Item id to shortcut, walking the list in order: the first nine pinned items
// get pinned 1 to 9, the first nine others recent 1 to 9; the rest none.
std::map<std::string, ClipboardShortcut> assign(const std::vector<ClipboardItem>& items);
std::map<std::string, ClipboardShortcut> assign(const std::vector<const ClipboardItem*>& items);
// The n-th pinned (or not pinned) item of the list, in list order; nothing
// when n is outside 1 to 9 or the group is shorter.
std::optional<ClipboardItem> item(const ClipboardShortcut& shortcut, const std::vector<ClipboardItem>& items);
std::optional<ClipboardItem> item(const ClipboardShortcut& shortcut, const std::vector<const ClipboardItem*>& items);

}  // namespace ClipboardShortcuts

}  // namespace vantrel

template <>
struct std::hash<vantrel::ClipboardShortcut> {
  std::size_t operator()(const vantrel::ClipboardShortcut& shortcut) const noexcept {
    const auto* pinned = std::get_if<vantrel::ClipboardShortcut::Pinned>(&shortcut.value);
    const int number = pinned ? pinned->number : std::get<vantrel::ClipboardShortcut::Recent>(shortcut.value).number;
    return std::hash<std::int64_t>{}((static_cast<std::int64_t>(number) << 1) | (pinned ? 1 : 0));
  }
};
