/*
 * Builds the view tree of the call to-dos widget from a snapshot, a size, a look and a calendar.
 * CallTodosView::body wraps these in a short-lived Drawing, whose own body picks one of three
 * branches: everything done, a list laid out for the size, or nothing yet. The branches share the
 * small builders for header, tick button and large row, and whichever is chosen passes through
 * DeskViews::inked at the end. Small and medium take their rows from openFirst, while both large
 * layouts take them from rowsForLarge, which keeps the snapshot's order.
 */
#include "VantrelWidgets/CallTodosViews.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/DeskShapes.hpp"
#include "VantrelWidgets/DeskViews.hpp"

namespace vantrel {

namespace callTodosDrawing {

using namespace Kit;
using ViewSize = CallTodosView::Size;

using DeskViews::kFill;
using DeskViews::style;

// Holds references to the snapshot, look and calendar, so it must not outlive them. It is made as
// a temporary for one call of CallTodosView::body.
struct Drawing {
  const DeskTodos& todos;
  ViewSize size;
  const DeskLook& look;
  const Calendar& calendar;

  // Signed, so that it can stand beside the number 1 in the std::max<std::int64_t> of progress()
  // without mixing signedness.
  std::int64_t count() const { return static_cast<std::int64_t>(todos.items.size()); }

  View header(const std::string& title, double s, const std::optional<std::string>& trailing = std::nullopt) const {
    return hstack({.spacing = 6, .vertical = VerticalAlignment::center},
                  {TodoMark{look.accent, s}.view(), text(title, style(s, FontWeight::semibold, std::nullopt, 1)),
                   spacer(4),
                   trailing ? text(*trailing, style(12, FontWeight::regular, look.fg2, 1, FontDesign::monospaced))
                            : View()})
        .tag("header");
  }

  // The intent carries the state to set, fixed when the view is built, not a request to flip. An
  // open item gets `true` and the tick label, a done one `false` and the untick label.
  View tick(const DeskTodos::Item& item, double circle, double check) const {
    return button(TickTodoIntent(item, !item.done), TodoCircle{item.done, look, circle, check}.view(),
                  item.done ? DeskWords::untick() : DeskWords::tick())
        .tag("tick");
  }

  View small() const {
    const std::vector<DeskTodos::Item> open = todos.openFirst();
    View first;
    // front() on an empty vector is undefined, so without an item `first` stays an empty View and
    // the number stands alone.
    if (!open.empty()) {
      const DeskTodos::Item& item = open.front();
      first = hstack({.spacing = 8, .vertical = VerticalAlignment::top},
                     {tick(item, 22, 11),
                      vstack({.spacing = 2, .horizontal = HorizontalAlignment::leading},
                             {text(item.text, style(12.5, FontWeight::medium, std::nullopt, 2)),
                              text(item.call, style(11, FontWeight::regular, look.fg2, 1))})})
                  .tag("row");
    }
    // The number has no colour of its own, unlike the label beside it, which is set in fg2.
    TextStyle number = style(42, FontWeight::medium, std::nullopt, std::nullopt, FontDesign::monospaced);
    number.tracking = -1.7;
    // Aligning on the last baseline puts the final line of a label that wraps to two lines level
    // with the big number. The spacer takes the spare height and so pushes the to-do to the
    // bottom. The count is cast to long long because the "%lld" format expects that type.
    return vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading},
                  {header(DeskWords::small(), 14),
                   hstack({.spacing = 6, .vertical = VerticalAlignment::lastTextBaseline},
                          {text(Localized::format("%lld", {static_cast<long long>(todos.left())}), number).tag("count"),
                           text(DeskWords::leftFromToday(), style(12.5, FontWeight::regular, look.fg2, 2))})
                       .padding({.top = 4}),
                   spacer(6), first});
  }

  View medium() const {
    std::vector<View> rows = {header(DeskWords::medium(), 14, DeskWords::left(todos.left())).padding({.bottom = 4})};
    const std::vector<DeskTodos::Item> open = todos.openFirst();
    // Shows at most three rows, and the check against open.size() covers lists shorter than that.
    // Done items can take a row too, which is why the text colour below depends on `done`.
    for (std::size_t i = 0; i < open.size() && i < 3; ++i) {
      const DeskTodos::Item& item = open[i];
      // The call's title has the lower layout priority, so in a narrow row it gives up width
      // before the to-do's own text does.
      rows.push_back(hstack({.spacing = 8, .vertical = VerticalAlignment::center},
                            {tick(item, 22, 11),
                             text(item.text, style(13, FontWeight::medium, item.done ? look.fg2 : look.fg, 1)),
                             spacer(8),
                             text(item.call, style(11, FontWeight::regular, look.fg2, 1)).layoutPriority(-1)})
                         .frame(std::nullopt, 30)
                         .tag("row"));
    }
    return vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading}, std::move(rows));
  }

  // A capsule as wide as `share` of the width the bar is given.
  static View capsule(Color colour, double share) {
    // The lambda captures the colour and share by value, so it can paint after the Drawing is
    // gone. The width is known only when the canvas passes in its size.
    return canvas([colour, share](vantrel::Size bar) {
      Path path;
      const double width = bar.width * share;
      // The radius is half the shorter side, so the ends stay round however short the bar is. In a
      // bar 200 by 6, a share of 0.4 gives width 80 and radius 3, and a share of 0.02 gives width
      // 4 and radius 2. At width 0 the path stays empty and the one drawing operation paints
      // nothing.
      if (width > 0) path.addRoundedRect(Rect::make(0, 0, width, bar.height), std::min(width, bar.height) / 2,
                                         CornerStyle::continuous);
      return std::vector<CanvasOp>{{path, colour, std::nullopt}};
    });
  }

  View progress() const {
    // Both sides are cast because integer division would give 0 until everything is ticked: 2 of 5
    // must be 0.4. The lower bound of 1 avoids dividing zero by zero on an empty list.
    const double share = static_cast<double>(todos.ticked()) / static_cast<double>(std::max<std::int64_t>(count(), 1));
    // The track comes first so that the fill is drawn over it, and the leading alignment makes the
    // fill grow from the leading edge. Only the fill is marked accentable, which keeps the two
    // apart when the system tints the widget.
    return zstack(Alignment::leading(),
                  {capsule(look.well, 1).tag("progress.track"),
                   capsule(look.accent, share).widgetAccentable().tag("progress.fill")})
        .frame(std::nullopt, 6)
        .padding({.top = 12, .bottom = 6});
  }

  // A divider above the row's content.
  View largeRow(const DeskTodos::Item& item, View words) const {
    // The caller supplies `words`: large() passes the text with its detail line, done() the text
    // alone. The closing spacer takes the leftover width and holds the button and words at the
    // leading edge.
    return vstack({.spacing = 0},
                  {fill(Shape::rectangle(), look.well).frame(std::nullopt, 1),
                   hstack({.spacing = 10, .vertical = VerticalAlignment::center}, {tick(item, 24, 12), words, spacer(0)})
                       .padding({.top = 9, .bottom = 9})})
        .tag("row");
  }

  // The call's title, the separator and the time as one line, cut as a
  // whole: a long title never leaves the time standing after a cut separator.
  View detail(const DeskTodos::Item& item) const {
    // The same string supplies both the text and the offset where monospacing starts, so the two
    // cannot drift apart. The offset counts bytes, not characters: in UTF-8 the middle dot takes
    // two, so "Weekly sync" gives 11 + 4 = 15.
    const std::string lead = item.call + " \u00B7 ";
    TextStyle line = style(11, FontWeight::regular, look.fg2, 1);
    line.monospacedFrom = lead.size();
    return text(lead + calendar.formatted(item.at, "jmm"), line);
  }

  View large() const {
    std::vector<View> rows = {header(DeskWords::large(), 18, DeskWords::doneOf(todos.ticked(), count())), progress()};
    // Rows keep the snapshot's order here, so ticking an item dims it in place instead of moving
    // it to the end. With six or more to-dos, the header and bar still count all of them though
    // only some have a row.
    for (const DeskTodos::Item& item : CallTodosView::rowsForLarge(todos)) {
      rows.push_back(largeRow(
          item, vstack({.spacing = 2, .horizontal = HorizontalAlignment::leading},
                       {text(item.text, style(13.5, FontWeight::medium, item.done ? look.fg2 : look.fg, 1)),
                        detail(item)})));
    }
    return vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading}, std::move(rows));
  }

  View mascot(double width) const { return Vavud{look, width}.view().tag("mascot"); }

  View done() const {
    // Small and medium return from inside the switch, while large leaves it and is built below.
    // With each size listed and no default, a compiler can warn when a new size is added.
    switch (size) {
      case ViewSize::small:
        return vstack({.spacing = 6, .horizontal = HorizontalAlignment::center},
                      {mascot(64), text(DeskWords::allDone(), style(18, FontWeight::semibold)),
                       text(DeskWords::tickedToday(todos.ticked(), count()), style(11.5, FontWeight::regular, look.fg2))})
            .filling(Alignment::center());
      case ViewSize::medium:
        return hstack({.spacing = 16, .vertical = VerticalAlignment::center},
                      {mascot(84),
                       vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading},
                              {text(DeskWords::allDone(), style(24, FontWeight::semibold)),
                               text(DeskWords::allTicked(count(), todos.calls), style(13, FontWeight::regular, look.fg2))}),
                       spacer(0)})
            .frame(FlexibleFrame{.maxHeight = kFill, .alignment = Alignment::center()});
      case ViewSize::large:
        break;
    }
    std::vector<View> rows = {
        hstack({.spacing = 12, .vertical = VerticalAlignment::center},
               {mascot(52), vstack({.spacing = 2, .horizontal = HorizontalAlignment::leading},
                                   {text(DeskWords::allDone(), style(18, FontWeight::semibold)),
                                    text(DeskWords::things(count(), todos.calls), style(12, FontWeight::regular, look.fg2))})})
            .padding({.bottom = 12})};
    // Each item is done here, so the text is always dimmed and the detail line is dropped. The
    // rows keep their buttons, which now untick.
    for (const DeskTodos::Item& item : CallTodosView::rowsForLarge(todos)) {
      rows.push_back(largeRow(item, text(item.text, style(13.5, FontWeight::medium, look.fg2, 1))));
    }
    return vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading}, std::move(rows));
  }

  View nothing() const {
    // The reference works whether the words are returned by value or by reference, since binding a
    // temporary to it extends the temporary's life to the end of the method.
    const std::string& title = size == ViewSize::small    ? DeskWords::small()
                               : size == ViewSize::medium ? DeskWords::medium()
                                                          : DeskWords::large();
    // The spacer under the header pushes the note to the bottom in the small and medium sizes. The
    // large size adds a second spacer below, so the note floats in the middle of the remaining
    // height.
    return vstack({.spacing = 6, .horizontal = HorizontalAlignment::leading},
                  {header(title, size == ViewSize::large ? 18 : 14), spacer(0),
                   text(DeskWords::nothingTitle(), style(size == ViewSize::small ? 15 : 17, FontWeight::semibold)),
                   text(DeskWords::nothingLine(), style(12, FontWeight::regular, look.fg2, 3)),
                   size == ViewSize::large ? spacer(0) : View()});
  }

  View body() const {
    View content;
    // The finished state is asked for first, so the list layouts run only when there is at least
    // one item and allDone() is false.
    if (todos.allDone()) {
      content = done();
    } else if (!todos.items.empty()) {
      content = size == ViewSize::small ? small() : size == ViewSize::medium ? medium() : large();
    } else {
      content = nothing();
    }
    return DeskViews::inked(look, content);
  }
};

}  // namespace callTodosDrawing

// The temporary Drawing lives until the end of this statement, which covers the whole build. The
// members it refers to belong to this view and outlast it.
Kit::View CallTodosView::body(const Calendar& calendar) const {
  return callTodosDrawing::Drawing{todos, size, look, calendar}.body();
}

std::vector<DeskTodos::Item> CallTodosView::rowsForLarge(const DeskTodos& todos) {
  if (todos.items.size() < 6) return todos.items;
  std::set<std::string> shown;
  const std::vector<DeskTodos::Item> open = todos.openFirst();
  // The index is not checked against `open`, so openFirst must return at least five entries
  // whenever there are six or more to-dos.
  for (std::size_t i = 0; i < 5; ++i) shown.insert(open[i].id());
  std::vector<DeskTodos::Item> rows;
  // Walking the snapshot instead of `open` restores page order. If openFirst begins E, A, C, G, B,
  // the rows come out as A, B, C, E, G. Matching is by id, so items with equal ids are kept or
  // dropped together and could make more than five rows.
  for (const DeskTodos::Item& item : todos.items) {
    if (shown.contains(item.id())) rows.push_back(item);
  }
  return rows;
}

}  // namespace vantrel
