#pragma once
// The list of kept clipboard copies and every rule that changes it: taking in
// a copy (a repeat merges into the kept one), pinning, removing, clearing,
// keeping within a capacity, merging old text duplicates, searching, and
// choosing which pictures to give up when their folder outgrows its budget.
//
// A plain value that the host app owns and changes one call at a time (calls
// must not overlap, `matching` included: it fills a cache). Time is always an
// argument; nothing here reads the pasteboard, the clock or the disk.
//
// History order: pinned items first, then the rest; within each group the
// newest `copiedAt` first; ties keep their order. Operations that add an item
// or change `pinned` or `copiedAt` re-sort; removals keep the order.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Clipboard/ClipboardFilter.hpp"
#include "VantrelCore/Clipboard/ClipboardItem.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

class ClipboardHistory {
 public:
  // The result of `insert`.
  struct Insertion {
    // The copy was new: the new item's id.
    struct Added {
      std::string id;
      bool operator==(const Added&) const = default;
    };
    // The copy repeated a kept item: the kept item's id.
    struct Merged {
      std::string id;
      bool operator==(const Merged&) const = default;
    };
    using Value = std::variant<Added, Merged>;

    Value value;

    Insertion(Added v) : value(std::move(v)) {}
    Insertion(Merged v) : value(std::move(v)) {}
    bool operator==(const Insertion&) const = default;
  };

  // The capacities the settings offer, both ends included.
  struct CapacityRange {
    std::int64_t lowest;
    std::int64_t highest;
    constexpr bool contains(std::int64_t capacity) const { return capacity >= lowest && capacity <= highest; }
  };
  static constexpr std::int64_t defaultCapacity = 200;
  static constexpr CapacityRange capacityRange{20, 1000};

  ClipboardHistory() = default;
  // The items, put in history order.
  explicit ClipboardHistory(std::vector<ClipboardItem> items);

  const std::vector<ClipboardItem>& items() const { return items_; }

  // A repeat (first kept item with the same fingerprint) is promoted to the
  // new item's `copiedAt`; between two texts it also takes the new text and
  // source (an absent source clears the kept one). The capacity then stays
  // as it is. A new copy is added and the capacity applied as `trim` does;
  // it is `Added` even when that trimmed it away at once.
  Insertion insert(ClipboardItem item, std::int64_t capacity);
  // The first item with the id gets `copiedAt` = `at` (even an earlier time)
  // and one more copy counted; an unknown id changes nothing.
  void promote(std::string_view id, Date at);
  // Unpinned items after the `capacity`-th are removed (every one of them for
  // a capacity below 1); pinned items all stay.
  void trim(std::int64_t capacity);
  // Recomputes every text's fingerprint and merges texts that turn out equal
  // into the first of them in history order: it takes the later `copiedAt`
  // and the summed count, and keeps its id, text, pin and source. Pictures
  // and files are left alone.
  void mergeRepeatedText();
  // The first item with the id; an unknown id changes nothing.
  void setPinned(bool pinned, std::string_view id);
  // Every item with the id.
  void remove(std::string_view id);
  void clearUnpinned();
  void clearAll();
  // A copy without the items that pass `test`; order kept.
  ClipboardHistory dropping(const std::function<bool(const ClipboardItem&)>& test) const;
  std::optional<ClipboardItem> item(std::string_view id) const;

  // The items that `filter` shows (as `ClipboardFilters::matches` judges)
  // and whose search text (trimmed, folded for case and diacritics) holds the
  // query (trimmed and folded the same way), in history order; every item
  // the filter shows for a query that folds to nothing. Each item's folded
  // text and text kind are made once and kept until its text or source
  // changes, so a query per keystroke or a chip drawn per item never rejudges
  // the history. The items are this history's own, not copies (a history
  // holds up to 13 MB of text): the pointers are valid until the history next
  // changes.
  std::vector<const ClipboardItem*> matching(std::string_view query,
                                             ClipboardFilter filter = ClipboardFilter::all) const;

  // The file names of every picture item.
  std::set<std::string> referencedImageFiles() const;
  // When the pictures' sizes (by file name; a missing name counts 0) sum to
  // more than `budget`: the unpinned pictures to give up, oldest first, until
  // the rest fit. Pinned pictures are never chosen, even if they alone exceed
  // the budget.
  std::vector<std::string> imageItemsToEvict(const std::map<std::string, std::int64_t>& sizes,
                                             std::int64_t budget) const;

  // Equal item lists, element by element.
  bool operator==(const ClipboardHistory& other) const { return items_ == other.items_; }

  // {"items":[…]} in history order.
  JsonValue toJson() const;
  // "items" must be an array (DecodingError otherwise); an element that does
  // not decode is left out, so one damaged item never costs the others, and
  // `skipped` (when given) hears why, once for each. The items are put in
  // history order whatever order the file held.
  static ClipboardHistory fromJson(const JsonValue& value,
                                   const std::function<void(std::string_view problem)>& skipped = {});

 private:
  // What `matching` makes from an item when it first needs it, kept beside
  // the item until its text or source changes.
  struct Derived {
    std::shared_ptr<const std::string> fold;  // shared between copies of the history
    std::optional<ClipboardTextKind> kind;
  };

  void sortIntoHistoryOrder();
  template <class Test>
  void eraseWhere(const Test& test);
  void promoteAt(std::size_t index, Date at);

  std::vector<ClipboardItem> items_;
  // What was made from the item at the same index.
  mutable std::vector<Derived> derived_;
};

}  // namespace vantrel
