#pragma once
// The colours of one widget render, and the container background behind
// every widget. A look is made afresh for each render from three facts: the
// surface the host app's settings chose, whether the widget is drawn in full
// colour, and whether the colour scheme is dark.
#include <optional>

#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelWidgets/Kit/Color.hpp"
#include "VantrelWidgets/Kit/View.hpp"
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

namespace vantrel {

struct DeskLook {
  Kit::Color card;                         // the container colour (over the glass when `glass`)
  bool glass = false;                      // the container shows glass under `card`
  Kit::Color fg;                           // primary text
  Kit::Color fg2;                          // secondary text
  Kit::Color fg3;                          // tertiary strokes (the ring of an open tick circle)
  Kit::Color well;                         // tracks, dividers and wells
  Kit::Color accent;                       // marks, ticked circles, the progress fill
  Kit::Color on;                           // what is drawn on `accent`
  std::optional<Kit::Color> buttonFill;    // faded looks only
  std::optional<Kit::Color> buttonText;    // faded looks only
  Kit::Color vavud;                        // the mascot's body
  Kit::Color vavudEyes;                    // the mascot's eyes
  Kit::Color needs;                        // the needs state
  Kit::Color done;                         // the done state

  bool operator==(const DeskLook&) const = default;

  // One of five colour sets. A faded render decides alone (`fadedDark` picks
  // dark or light ink, the surface is not read); in full colour the surface
  // decides and `fadedDark` is not read.
  static DeskLook make(DeskSurface surface, bool faded, bool fadedDark);

  // The look of an entry view: the snapshot's surface (`black` when it has
  // none), faded in every rendering mode but full colour, dark-faded in the
  // dark colour scheme.
  static DeskLook of(const std::optional<DeskSurface>& surface, const Kit::WidgetEnvironment& environment);
};

namespace DeskGround {
// The widget's container background: `card` alone, or over glass when the
// look asks for it. Fills what it is proposed; no corner radius of its own.
Kit::View view(const DeskLook& look);
}  // namespace DeskGround

}  // namespace vantrel
