#pragma once
// The next-call widget's content in its two sizes: the call on now or coming
// next with its countdown or end time, its title, times and Join button; in
// the medium size also the call after it and the notes of a finished call;
// and a clear state when no call is left. A plain value: every time-dependent
// text is computed once at `now`, and the widget's timeline brings a new
// entry whenever one of them changes.
//
// Tags for tools and tests: "header", "when" (the countdown or end time),
// "title", "times", "join", "then" (the medium size's right column),
// "clear", "notes".
#include "VantrelCore/Desk/DeskNextCall.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelWidgets/DeskLook.hpp"
#include "VantrelWidgets/Kit/View.hpp"

namespace vantrel {

struct NextCallView {
  enum class Size { small, medium };

  DeskNextCall next;
  Date now = 0;  // the moment the entry stands for
  Size size = Size::small;
  DeskLook look;
  bool live = false;  // true: the Join button and the notes row are links

  // The view; times of day and "the same day" in `calendar`'s zone and locale.
  Kit::View body(const Calendar& calendar) const;
};

}  // namespace vantrel
