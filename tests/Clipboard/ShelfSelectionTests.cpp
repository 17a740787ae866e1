// Selecting shelf files the way a file manager does: clicks with and without
// keys, runs from the anchor, boxes and drags.
#include <gtest/gtest.h>

#include "VantrelCore/Clipboard/ShelfSelection.hpp"

namespace vantrel {
namespace {

using Names = std::vector<std::string>;
using Set = std::set<std::string>;
using M = ShelfSelection::Modifier;

// The order matters here: runs, drags and the anchor of a box are worked out from positions in
// this list.
const Names shown = {"a", "b", "c", "d"};

ShelfSelection selection(Set selected, std::optional<std::string> anchor) {
  return {std::move(selected), std::move(anchor)};
}

// The steps of a case run on one selection, so each starts from the state the step before it left.
TEST(ShelfSelectionTest, PressesAndReleases) {
  struct Step {
    std::string name;
    M modifier;
    bool release;  // a release without a drag, else a press
    Names names;
    ShelfSelection after;
  };
  struct Case {
    std::string title;
    ShelfSelection start;
    std::vector<Step> steps;
  };
  // Extending replaces the selection with the run between the anchor and the pressed name, in
  // either direction. From anchor "b", pressing "d" gives b to d, and pressing "a" then gives a
  // and b, dropping c and d. If either end is not listed, the pressed name is selected alone and
  // becomes the anchor. A toggle moves the anchor to its name even when it takes that name out of
  // the selection.
  const std::vector<Case> cases = {
      {"extend keeps the anchor",
       {},
       {{"b", M::none, false, shown, selection({"b"}, "b")},
        {"d", M::extend, false, shown, selection({"b", "c", "d"}, "b")},
        {"a", M::extend, false, shown, selection({"a", "b"}, "b")},
        {"b", M::extend, false, shown, selection({"b"}, "b")}}},
      {"extend without an anchor selects the pressed name",
       {},
       {{"c", M::extend, false, shown, selection({"c"}, "c")}}},
      {"extend from an anchor that is no longer listed",
       selection({"x", "a"}, "x"),
       {{"c", M::extend, false, shown, selection({"c"}, "c")}}},
      {"extend to a name that is not listed",
       selection({"a"}, "a"),
       {{"z", M::extend, false, shown, selection({"z"}, "z")}}},
      {"extend against a list with a repeated name uses the first position",
       selection({"b"}, "b"),
       {{"d", M::extend, false, {"a", "b", "c", "d", "b"}, selection({"b", "c", "d"}, "b")}}},
      {"a plain press on a selected name keeps the group, a release narrows it",
       selection({"b", "c"}, "b"),
       {{"c", M::none, false, shown, selection({"b", "c"}, "b")},
        {"c", M::toggle, true, shown, selection({"b", "c"}, "b")},
        {"c", M::extend, true, shown, selection({"b", "c"}, "b")},
        {"a", M::none, true, shown, selection({"b", "c"}, "b")},  // not selected: no change
        {"c", M::none, true, shown, selection({"c"}, "c")}}},
      {"a plain press elsewhere selects just that name",
       selection({"b", "c"}, "b"),
       {{"a", M::none, false, shown, selection({"a"}, "a")}}},
      {"toggle",
       selection({"b", "c"}, "b"),
       {{"c", M::toggle, false, shown, selection({"b"}, "c")},
        {"d", M::toggle, false, shown, selection({"b", "d"}, "d")},
        {"b", M::toggle, false, shown, selection({"d"}, "b")},
        {"d", M::toggle, false, shown, selection({}, "d")},
        {"z", M::toggle, false, shown, selection({"z"}, "z")}}},  // names need not be listed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ShelfSelection s = c.start;
    for (const auto& step : c.steps) {
      SCOPED_TRACE(step.name);
      // A plain press on a selected name can't narrow the group at once, since a drag of the whole
      // group may follow. The narrowing waits for a release without a drag or a key.
      if (step.release) {
        s.released(step.name, step.modifier);
      } else {
        s.press(step.name, step.names, step.modifier);
      }
      EXPECT_EQ(s.selected, step.after.selected);
      EXPECT_EQ(s.anchor, step.after.anchor);
    }
  }
}

// dragged puts the name under the pointer first and the rest in list order, while targets keeps
// list order throughout: for "c" in a, c, d they give c, a, d and a, c, d. An unlisted pressed
// name stays in dragged but drops out of targets.
TEST(ShelfSelectionTest, DragsAndTargetsInShownOrder) {
  struct Case {
    ShelfSelection s;
    std::string name;
    Names names;
    Names dragged;
    Names targets;
  };
  const std::vector<Case> cases = {
      {selection({"b", "c"}, "b"), "c", shown, {"c", "b"}, {"b", "c"}},
      {selection({"a", "c", "d"}, "a"), "c", shown, {"c", "a", "d"}, {"a", "c", "d"}},
      {selection({"b", "c"}, "b"), "a", shown, {"a"}, {"a"}},  // not selected: that name alone
      {selection({}, std::nullopt), "a", shown, {"a"}, {"a"}},
      {selection({"b", "x"}, "b"), "b", shown, {"b"}, {"b"}},  // "x" is no longer listed
      {selection({"b", "c"}, "b"), "b", {}, {"b"}, {}},       // nothing listed
      {selection({"b", "c"}, "b"), "b", {"c", "b", "c"}, {"b", "c"}, {"c", "b"}},  // each once
      {selection({"x"}, "x"), "x", shown, {"x"}, {}},  // selected but unlisted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ShelfSelection before = c.s;
    EXPECT_EQ(c.s.dragged(c.name, c.names), c.dragged);
    EXPECT_EQ(c.s.targets(c.name, c.names), c.targets);
    EXPECT_EQ(c.s, before);
  }
}

// A plain box replaces the saved selection, an extend box adds to it and a toggle box flips the
// names inside: {a, b} with box {b, c} gives {a, c}. The anchor becomes the first boxed name in
// list order, here "b", though it is no longer selected.
TEST(ShelfSelectionTest, BoxesStartFromTheSavedSelection) {
  struct Case {
    std::string title;
    ShelfSelection current;
    Set box;
    Set start;
    M modifier;
    ShelfSelection after;
  };
  const std::vector<Case> cases = {
      {"plain box over nothing", selection({"a"}, "a"), {}, {"a"}, M::none, selection({}, std::nullopt)},
      {"plain box", selection({"a"}, "a"), {"c", "b"}, {"a"}, M::none, selection({"b", "c"}, "b")},
      {"toggle box", selection({"a", "b"}, "a"), {"b", "c"}, {"a", "b"}, M::toggle, selection({"a", "c"}, "b")},
      {"toggle box over nothing keeps the anchor", selection({"a", "b"}, "a"), {}, {"a", "b"}, M::toggle,
       selection({"a", "b"}, "a")},
      {"extend box", selection({"a"}, "a"), {"d", "c"}, {"a"}, M::extend, selection({"a", "c", "d"}, "c")},
      {"extend box over nothing keeps the anchor", selection({"a"}, "a"), {}, {"a"}, M::extend,
       selection({"a"}, "a")},
      // The box as it grows and shrinks is applied to the saved selection, not
      // to what the previous move left.
      {"a shrinking toggle box", selection({"a", "c"}, "b"), {"b"}, {"a", "b"}, M::toggle, selection({"a"}, "b")},
      {"box names that are not listed", selection({}, "a"), {"x"}, {}, M::none, selection({"x"}, std::nullopt)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ShelfSelection s = c.current;
    // The saved selection is passed apart from the current one. In the shrinking case, flipping
    // "b" in the saved {a, b} gives {a}; flipping it in the current {a, c} would give {a, b, c}.
    s.boxed(c.box, c.start, shown, c.modifier);
    EXPECT_EQ(s.selected, c.after.selected);
    EXPECT_EQ(s.anchor, c.after.anchor);
  }
}

// keep only removes: "z" exists but is not added. An anchor whose name is gone is forgotten, even
// when other names stay selected.
TEST(ShelfSelectionTest, KeepAndClear) {
  ShelfSelection s = selection({"a", "b"}, "b");
  s.keep({"a", "c"});
  EXPECT_EQ(s, selection({"a"}, std::nullopt));

  s = selection({"a", "b"}, "a");
  s.keep({"a", "z"});
  EXPECT_EQ(s, selection({"a"}, "a"));

  s = selection({}, "c");  // an anchor without a selection stays while it exists
  s.keep({"c"});
  EXPECT_EQ(s, selection({}, "c"));

  s.clear();
  EXPECT_EQ(s, ShelfSelection());
  s.clear();
  EXPECT_EQ(s, ShelfSelection());
  EXPECT_FALSE(s.contains("a"));
}

}  // namespace
}  // namespace vantrel
