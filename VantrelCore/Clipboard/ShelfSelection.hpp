#pragma once
// The selection in the shelf panel, applied the way a file manager does: a
// click selects one file, the toggle key adds or removes one, the extend key
// selects a run from the anchor, a box selects what it covers, and dragging a
// selected file carries the whole selection. Files are named (each name once
// in the tray); the host passes the names in shown order with each gesture.
// Names compare as exact strings; a name's position is its first in the list.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel {

struct ShelfSelection {
  enum class Modifier {
    none,
    toggle,  // the key that adds or removes one file
    extend,  // the key that selects a run
  };

  std::set<std::string> selected;
  std::optional<std::string> anchor;  // where an extend-click's run starts
  bool operator==(const ShelfSelection&) const = default;

  bool contains(const std::string& name) const { return selected.contains(name); }

  // A press on a file. Without a key, a press on a selected file keeps the
  // selection whole (a drag may carry it); on another file it selects just
  // that one. Toggle flips the file and makes it the anchor. Extend selects
  // the run between the anchor and the file, both listed, and keeps the
  // anchor; without an anchor in the list it acts as a plain press.
  void press(const std::string& name, const std::vector<std::string>& names, Modifier modifier);
  // A press that ended without a drag: without a key, on a selected file,
  // narrows the selection to that file.
  void released(const std::string& name, Modifier modifier);
  // What a drag from `name` carries: `name` first, then the other selected
  // names in shown order, each once (names no longer listed are left out);
  // just `name` when it is not selected.
  std::vector<std::string> dragged(const std::string& name, const std::vector<std::string>& names) const;
  // What an operation on `name` applies to: the selected names in shown
  // order, each once, when `name` is selected; else just `name`.
  std::vector<std::string> targets(const std::string& name, const std::vector<std::string>& names) const;
  // The box covers `box`; `start` is the selection when the box began. The
  // box replaces it, toggles against it or adds to it; the anchor becomes the
  // first listed name in the box (forgotten for a plain box over nothing).
  // Linear in the names, for a call per pointer move.
  void boxed(const std::set<std::string>& box, const std::set<std::string>& start, const std::vector<std::string>& names,
             Modifier modifier);
  void clear();
  // Drops the names that no longer exist, and the anchor when it is gone.
  void keep(const std::set<std::string>& only);
};

}  // namespace vantrel
