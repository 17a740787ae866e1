#pragma once
// The owner field of a to-do: a comma-separated list of names, in which "You"
// is the user and "Everyone" all who took part (both recognised by folded
// comparison). Splitting it, its lead owner, and to-dos in owner order: the
// user's first, then named people in order of first appearance, then
// everyone's, then those without an owner. Pure functions.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantrel {

struct MeetingOwners {
  // The items of one owner key, in the order they came.
  template <class Item>
  struct Group {
    std::optional<std::string> owner;  // the lead owner, or nothing
    std::vector<Item> items;
    bool operator==(const Group&) const = default;
  };

  // The names of a field: cut at every comma, each trimmed of horizontal white
  // space (space separators and tabs, not line breaks), empty ones dropped.
  // Only the comma separates ("Ana and Luis" is one name).
  static std::vector<std::string> split(const std::optional<std::string>& field);

  // The first name that is "You" (kept as written), else the first name;
  // nothing without names.
  static std::optional<std::string> lead(const std::optional<std::string>& field);

  // Every name, in order, but those equal to the lead as written (a copy of
  // the lead in another case stays).
  static std::vector<std::string> others(const std::optional<std::string>& field);

  // Folded equal to "You" / "Everyone"; no trimming.
  static bool isYou(std::string_view name);
  static bool isEveryone(std::string_view name);

  // Groups by lead owner (keys compared as written: "You" and "you" are two
  // groups), ordered by the rank of the key and then by first appearance.
  template <class Item, class OwnerOf>
  static std::vector<Group<Item>> grouped(const std::vector<Item>& items, OwnerOf ownerOf);

  // The items of `grouped`, group after group; each item exactly once.
  template <class Item, class OwnerOf>
  static std::vector<Item> ordered(const std::vector<Item>& items, OwnerOf ownerOf);

 private:
  // 0 "You", 1 any other name, 2 "Everyone", 3 no owner. Of one name, not of
  // a whole field.
  static int rank(const std::optional<std::string>& owner);
  // The form under which keys are compared as written: composed, and empty
  // for nothing.
  static std::string keyForm(const std::optional<std::string>& owner);
};

template <class Item, class OwnerOf>
std::vector<MeetingOwners::Group<Item>> MeetingOwners::grouped(const std::vector<Item>& items, OwnerOf ownerOf) {
  std::vector<Group<Item>> groups;
  // Groups by the composed form of their key; a lead is never empty, so the
  // empty form stands for nothing.
  std::unordered_map<std::string, std::size_t> positions;
  for (const Item& item : items) {
    std::optional<std::string> key = lead(ownerOf(item));
    const auto [found, isNew] = positions.try_emplace(keyForm(key), groups.size());
    if (isNew) groups.push_back(Group<Item>{std::move(key), {}});
    groups[found->second].items.push_back(item);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group<Item>& a, const Group<Item>& b) { return rank(a.owner) < rank(b.owner); });
  return groups;
}

template <class Item, class OwnerOf>
std::vector<Item> MeetingOwners::ordered(const std::vector<Item>& items, OwnerOf ownerOf) {
  std::vector<Item> result;
  result.reserve(items.size());
  for (auto& group : grouped(items, ownerOf)) {
    for (auto& item : group.items) result.push_back(std::move(item));
  }
  return result;
}

}  // namespace vantrel
