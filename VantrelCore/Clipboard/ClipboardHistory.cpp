/*
 * Holds the kept copies in one sorted vector, with a parallel vector of search data made on
 * demand. Changes come down to three moves: append or edit an item, sort, or erase by a test.
 * Sorting and erasing move both vectors alike, because an entry is tied to its item by index
 * alone. Trimming and picture eviction rely on the sorted order to tell old from new, so sorting
 * has to come before them.
 */
#include "VantrelCore/Clipboard/ClipboardHistory.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// A stored count that would pass the largest value stays there: never wraps.
std::int64_t addCounts(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // Addition can overflow only when both operands have the same sign, so the sign of `b` tells
  // which end was passed: the maximum plus 1 stays the maximum.
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

// A time that is not a number sorts as the oldest, so the order stays a
// strict weak order whatever the caller passed in.
double orderKey(Date date) { return std::isnan(date) ? -std::numeric_limits<double>::infinity() : date; }

bool comesBefore(const ClipboardItem& a, const ClipboardItem& b) {
  if (a.pinned != b.pinned) return a.pinned;
  // Strictly greater, so equal times put neither item first and the stable sort leaves them as
  // they were.
  return orderKey(a.copiedAt) > orderKey(b.copiedAt);
}

std::string foldedForMatching(std::string_view text) { return Text::folded(Text::trimWhitespaceAndNewlines(text)); }

}  // namespace

ClipboardHistory::ClipboardHistory(std::vector<ClipboardItem> items) : items_(std::move(items)) {
  // The parallel vector must reach full length before the sort, which moves its entries by the
  // same indexes.
  derived_.resize(items_.size());
  sortIntoHistoryOrder();
}

void ClipboardHistory::sortIntoHistoryOrder() {
  // Indexes are sorted instead of items so that one permutation can be applied to both vectors.
  // With unpinned at 5, pinned at 1 and unpinned at 9, the order becomes 1, 2, 0.
  std::vector<std::size_t> order(items_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return comesBefore(items_[a], items_[b]); });
  // Ascending indexes mean that nothing has to move.
  if (std::is_sorted(order.begin(), order.end())) return;
  std::vector<ClipboardItem> items;
  std::vector<Derived> derived;
  items.reserve(order.size());
  derived.reserve(order.size());
  for (const std::size_t index : order) {
    items.push_back(std::move(items_[index]));
    derived.push_back(std::move(derived_[index]));
  }
  items_ = std::move(items);
  derived_ = std::move(derived);
}

// Removes the items for which `test(item)` holds; `test` sees every item once,
// in history order.
template <class Test>
void ClipboardHistory::eraseWhere(const Test& test) {
  // `kept` is the next place to write and never passes `i`, so an item is tested before anything
  // overwrites it. Removing B from A, B, C, D moves C to 1 and D to 2, and the final length is 3.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (test(items_[i])) continue;
    // Skips moving an item onto itself, which could leave its strings in an unspecified state.
    if (kept != i) {
      items_[kept] = std::move(items_[i]);
      derived_[kept] = std::move(derived_[i]);
    }
    ++kept;
  }
  items_.resize(kept);
  derived_.resize(kept);
}

// The index is good only until the sort at the end, which may put the item elsewhere.
void ClipboardHistory::promoteAt(std::size_t index, Date at) {
  items_[index].copiedAt = at;
  items_[index].copyCount = addCounts(items_[index].copyCount, 1);
  sortIntoHistoryOrder();
}

ClipboardHistory::Insertion ClipboardHistory::insert(ClipboardItem item, std::int64_t capacity) {
  const auto repeat = std::find_if(items_.begin(), items_.end(),
                                   [&](const ClipboardItem& kept) { return kept.fingerprint == item.fingerprint; });
  if (repeat != items_.end()) {
    const auto index = static_cast<std::size_t>(repeat - items_.begin());
    ClipboardItem& kept = *repeat;
    // Only two texts exchange content. A repeated picture or file keeps its payload and source, so
    // the new item's picture file name is not taken over.
    if (std::holds_alternative<ClipboardItem::Text>(kept.payload) &&
        std::holds_alternative<ClipboardItem::Text>(item.payload)) {
      // The newest exact text wins, with where it came from.
      kept.payload = std::move(item.payload);
      kept.sourceBundleID = std::move(item.sourceBundleID);
      kept.sourceAppName = std::move(item.sourceAppName);
      // The folded text contains both the text and the app name, so it is out of date now. It must
      // be reset before the promotion, which may move the entry to another index.
      derived_[index] = {};
    }
    // Copied first because the sort can replace the storage that `kept` refers to.
    std::string id = kept.id;
    // One copy is counted whatever `copyCount` the new item carries.
    promoteAt(index, item.copiedAt);
    return Insertion::Merged{std::move(id)};
  }
  std::string id = item.id;
  items_.push_back(std::move(item));
  derived_.emplace_back();
  // Sorting comes before trimming, since the trim removes whatever stands past the capacity in
  // history order.
  sortIntoHistoryOrder();
  trim(capacity);
  return Insertion::Added{std::move(id)};
}

void ClipboardHistory::promote(std::string_view id, Date at) {
  const auto found =
      std::find_if(items_.begin(), items_.end(), [&](const ClipboardItem& item) { return item.id == id; });
  if (found != items_.end()) promoteAt(static_cast<std::size_t>(found - items_.begin()), at);
}

void ClipboardHistory::trim(std::int64_t capacity) {
  // Counts unpinned items from the newest on. With capacity 2 and the items pinned P, then A, B,
  // C, the counts are 1, 2 and 3, so only C goes.
  std::int64_t unpinnedSeen = 0;
  eraseWhere([&](const ClipboardItem& item) {
    if (item.pinned) return false;
    ++unpinnedSeen;
    return capacity < 1 || unpinnedSeen > capacity;
  });
}

void ClipboardHistory::mergeRepeatedText() {
  std::vector<ClipboardItem> items;
  std::vector<Derived> derived;
  items.reserve(items_.size());
  derived.reserve(items_.size());
  // Maps a fingerprint to a position in the new `items`, not in `items_`.
  std::unordered_map<std::string, std::size_t> firstWith;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    ClipboardItem& item = items_[i];
    const auto* text = std::get_if<ClipboardItem::Text>(&item.payload);
    if (text == nullptr) {
      items.push_back(std::move(item));
      derived.push_back(std::move(derived_[i]));
      continue;
    }
    std::string fingerprint = ClipboardItem::fingerprintForText(text->text);
    // The key is copied into the map, so `fingerprint` can still be moved into the item below.
    const auto [entry, isNew] = firstWith.try_emplace(fingerprint, items.size());
    if (isNew) {
      item.fingerprint = std::move(fingerprint);
      items.push_back(std::move(item));
      // The search data stays valid, as only the fingerprint changed and neither the fold nor the
      // kind uses it.
      derived.push_back(std::move(derived_[i]));
      continue;
    }
    ClipboardItem& first = items[entry->second];
    // The first item need not be the newest, because pinned items lead: a pinned text at 10
    // followed by an unpinned repeat at 50 takes 50 and stays pinned.
    if (item.copiedAt >= first.copiedAt) first.copiedAt = item.copiedAt;
    first.copyCount = addCounts(first.copyCount, item.copyCount);
  }
  items_ = std::move(items);
  derived_ = std::move(derived);
  sortIntoHistoryOrder();
}

void ClipboardHistory::setPinned(bool pinned, std::string_view id) {
  const auto found =
      std::find_if(items_.begin(), items_.end(), [&](const ClipboardItem& item) { return item.id == id; });
  if (found == items_.end()) return;
  found->pinned = pinned;
  // No capacity is applied here, so unpinning can leave more unpinned items than the last trim
  // allowed until the next one.
  sortIntoHistoryOrder();
}

void ClipboardHistory::remove(std::string_view id) {
  eraseWhere([&](const ClipboardItem& item) { return item.id == id; });
}

void ClipboardHistory::clearUnpinned() {
  eraseWhere([](const ClipboardItem& item) { return !item.pinned; });
}

void ClipboardHistory::clearAll() {
  items_.clear();
  derived_.clear();
}

ClipboardHistory ClipboardHistory::dropping(const std::function<bool(const ClipboardItem&)>& test) const {
  // The copy brings the search data along, and the folded texts are shared rather than duplicated.
  ClipboardHistory copy = *this;
  copy.eraseWhere(test);
  return copy;
}

std::optional<ClipboardItem> ClipboardHistory::item(std::string_view id) const {
  const auto found =
      std::find_if(items_.begin(), items_.end(), [&](const ClipboardItem& item) { return item.id == id; });
  if (found == items_.end()) return std::nullopt;
  return *found;
}

std::vector<const ClipboardItem*> ClipboardHistory::matching(std::string_view query, ClipboardFilter filter) const {
  const std::string wanted = foldedForMatching(query);
  std::vector<const ClipboardItem*> found;
  found.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Derived& derived = derived_[i];
    // Judging a text builds its preview, so the answer is stored beside the item. This const
    // method may write it because `derived_` is mutable.
    const auto kind = [&] {
      if (!derived.kind) derived.kind = items_[i].textKind();
      return *derived.kind;
    };
    // The filter goes first, so no folded text is made for items that it hides.
    if (!ClipboardFilters::matches(filter, items_[i], kind)) continue;
    if (!wanted.empty()) {
      if (!derived.fold) derived.fold = std::make_shared<const std::string>(foldedForMatching(items_[i].searchableText()));
      if (std::string_view(*derived.fold).find(wanted) == std::string_view::npos) continue;
    }
    found.push_back(&items_[i]);
  }
  return found;
}

std::set<std::string> ClipboardHistory::referencedImageFiles() const {
  std::set<std::string> files;
  for (const ClipboardItem& item : items_) {
    if (const auto* image = std::get_if<ClipboardItem::Image>(&item.payload)) files.insert(image->file);
  }
  return files;
}

std::vector<std::string> ClipboardHistory::imageItemsToEvict(const std::map<std::string, std::int64_t>& sizes,
                                                             std::int64_t budget) const {
  struct Picture {
    const ClipboardItem* item;
    // Wider than the 64-bit sizes it adds up, so the total cannot overflow.
    __int128 size;
  };
  std::vector<Picture> pictures;
  __int128 total = 0;
  for (const ClipboardItem& item : items_) {
    const auto* image = std::get_if<ClipboardItem::Image>(&item.payload);
    if (image == nullptr) continue;
    const auto size = sizes.find(image->file);
    const __int128 bytes = size == sizes.end() ? 0 : size->second;
    pictures.push_back({&item, bytes});
    total += bytes;
  }
  std::vector<std::string> evicted;
  if (total <= budget) return evicted;
  // History order runs from newest to oldest within each group, so walking backwards meets the
  // oldest unpinned picture first. With pinned 100, then 80 and 60, and a budget of 150, the total
  // 240 falls to 180 and then 100, so both unpinned ones are listed.
  for (auto picture = pictures.rbegin(); picture != pictures.rend(); ++picture) {
    // A pinned picture is passed over, but its size stays in the total.
    if (picture->item->pinned) continue;
    if (total <= budget) break;
    total -= picture->size;
    evicted.push_back(picture->item->id);
  }
  return evicted;
}

JsonValue ClipboardHistory::toJson() const {
  JsonValue items = JsonValue::array();
  for (const ClipboardItem& item : items_) items.push_back(item.toJson());
  JsonValue out = JsonValue::object();
  out["items"] = std::move(items);
  return out;
}

ClipboardHistory ClipboardHistory::fromJson(const JsonValue& value,
                                            const std::function<void(std::string_view problem)>& skipped) {
  const JsonValue& object = Json::requireObject(value, "ClipboardHistory");
  // A fault in the outer shape is raised before the loop, outside its `try`, and so reaches the
  // caller instead of `skipped`.
  const JsonValue& array = Json::requireArray(Json::required(object, "items"), "items");
  std::vector<ClipboardItem> items;
  items.reserve(array.size());
  for (const JsonValue& element : array) {
    // This item alone is left out; the rest of the history still loads.
    try {
      items.push_back(ClipboardItem::fromJson(element));
    } catch (const DecodingError& error) {
      if (skipped) skipped(error.what());
    } catch (const JsonValue::exception& error) {
      if (skipped) skipped(error.what());
    }
  }
  return ClipboardHistory(std::move(items));
}

}  // namespace vantrel
