/*
 * Applies presses, drags and boxes to two pieces of state: a set of selected names and an optional
 * anchor for runs. The set doesn't know the shown order, so methods that need it walk the caller's
 * list. A plain press on a selected file changes nothing, and the release narrows the selection
 * afterwards, which lets a drag in between carry several files.
 */
#include "VantrelCore/Clipboard/ShelfSelection.hpp"

#include <algorithm>
#include <iterator>

namespace vantrel {

namespace {

std::optional<std::size_t> positionOf(const std::string& name, const std::vector<std::string>& names) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

}  // namespace

void ShelfSelection::press(const std::string& name, const std::vector<std::string>& names, Modifier modifier) {
  switch (modifier) {
    case Modifier::none:
      if (contains(name)) return;
      break;
    case Modifier::toggle:
      // erase returns the number removed, so 0 means the name was absent and gets added. The
      // anchor moves here even when the file was just deselected.
      if (!selected.erase(name)) selected.insert(name);
      anchor = name;
      return;
    case Modifier::extend:
      if (anchor) {
        const auto from = positionOf(*anchor, names);
        const auto to = positionOf(name, names);
        if (from && to) {
          // The press may lie on either side of the anchor. With a, b, c, d shown, anchor c (2)
          // and a press on a (0), low is 0 and high is 2; the + 1 makes the end exclusive, so a, b
          // and c replace the old selection.
          const auto [low, high] = std::minmax(*from, *to);
          selected = std::set<std::string>(names.begin() + static_cast<std::ptrdiff_t>(low),
                                           names.begin() + static_cast<std::ptrdiff_t>(high) + 1);
          return;
        }
      }
      break;
  }
  selected = {name};
  anchor = name;
}

void ShelfSelection::released(const std::string& name, Modifier modifier) {
  if (modifier != Modifier::none || !contains(name)) return;
  selected = {name};
  anchor = name;
}

std::vector<std::string> ShelfSelection::dragged(const std::string& name, const std::vector<std::string>& names) const {
  if (!contains(name)) return {name};
  std::vector<std::string> out = {name};
  // Seeded with the dragged name so the loop can't add it a second time.
  std::set<std::string> placed = {name};
  for (const auto& other : names) {
    if (contains(other) && placed.insert(other).second) out.push_back(other);
  }
  return out;
}

std::vector<std::string> ShelfSelection::targets(const std::string& name, const std::vector<std::string>& names) const {
  if (!contains(name)) return {name};
  std::vector<std::string> out;
  std::set<std::string> placed;
  for (const auto& other : names) {
    if (contains(other) && placed.insert(other).second) out.push_back(other);
  }
  return out;
}

void ShelfSelection::boxed(const std::set<std::string>& box, const std::set<std::string>& start,
                           const std::vector<std::string>& names, Modifier modifier) {
  std::set<std::string> next;
  switch (modifier) {
    case Modifier::none:
      next = box;
      break;
    case Modifier::toggle:
      // Both keyed cases build on `start`, not on the current selection, so repeated calls during
      // one box don't pile up. With start {a, b} and box {b, c}, toggle gives {a, c} and extend
      // {a, b, c}.
      std::set_symmetric_difference(start.begin(), start.end(), box.begin(), box.end(),
                                    std::inserter(next, next.end()));
      break;
    case Modifier::extend:
      std::set_union(start.begin(), start.end(), box.begin(), box.end(), std::inserter(next, next.end()));
      break;
  }
  selected = std::move(next);
  const auto first = std::find_if(names.begin(), names.end(), [&](const std::string& name) { return box.contains(name); });
  // A keyed box that covers no listed name leaves the earlier anchor in place.
  if (first != names.end()) {
    anchor = *first;
  } else if (modifier == Modifier::none) {
    anchor.reset();
  }
}

void ShelfSelection::clear() {
  selected.clear();
  anchor.reset();
}

void ShelfSelection::keep(const std::set<std::string>& only) {
  std::set<std::string> kept;
  std::set_intersection(selected.begin(), selected.end(), only.begin(), only.end(), std::inserter(kept, kept.end()));
  selected = std::move(kept);
  if (anchor && !only.contains(*anchor)) anchor.reset();
}

}  // namespace vantrel
