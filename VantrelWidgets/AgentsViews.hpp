#pragma once
// The agents widget's content in its three sizes: a header with the count of
// agents that need the user, then a note (no agents, or the feature off), the
// first agent in large type (small), or a list of rows (medium, large). A
// plain value; times are shown as clock times, never as ages, so the
// timeline alone decides when the picture changes.
//
// Tags for tools and tests: "header", "count" (the header's count), "note",
// "headline" (the small size's), "row" (each agent listed), "answer" (the
// large size's closing note).
#include <string>

#include "VantrelCore/Agents/SessionStatus.hpp"
#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/Color.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel {

struct AgentsView {
  enum class Size { small, medium, large };

  DeskAgents desk;
  Size size = Size::small;
  DeskLook look;
  bool live = false;  // true: each listed row links to its agent

  // The view; clock times in `calendar`'s zone and locale.
  Kit::View body(const Calendar& calendar) const;

  // A status's symbol (a platform symbol name) and colour.
  static std::string symbol(SessionStatus status);
  static Kit::Color color(SessionStatus status, const DeskLook& look);
};

}  // namespace vantrel
