#pragma once
// The call to-dos widget's content in its three sizes: all done, the list of
// to-dos with a tick button each, or nothing yet. A plain value; it reads no
// file and keeps no state. A tick button carries a TickTodoIntent that sets
// the to-do to the opposite of its state; no row links anywhere of its own.
//
// Tags for tools and tests: "header", "count" (the small size's number),
// "row" (each to-do shown), "tick" (each button), "progress.track",
// "progress.fill", "mascot".
#include <vector>

#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel {

struct CallTodosView {
  enum class Size { small, medium, large };

  DeskTodos todos;
  Size size = Size::small;
  DeskLook look;

  // The view; times of day are shown in `calendar`'s zone and locale.
  Kit::View body(const Calendar& calendar) const;

  // The rows of the large size: every item when there are fewer than six;
  // else the items among the first five of `openFirst`, in page order.
  static std::vector<DeskTodos::Item> rowsForLarge(const DeskTodos& todos);
};

}  // namespace vantrel
