/*
 * Builds the view tree of the next-call widget. The data is asked for the moment at view.now,
 * which shown reduces to a first event, the one after it and whether the first is on; with no
 * event the clear state is drawn. The small size shows one event, or the clear text with any
 * notes; otherwise the following event and the notes go in a side column. Pieces with nothing to
 * show return an empty view, which stacks drop, so callers must check before wrapping one in
 * padding or a frame.
 */
#include "VantrelWidgets/NextCallViews.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VantrelWidgets/DeskViews.hpp"

namespace vantrel {

namespace nextCallDrawing {

using namespace Kit;
using ViewSize = NextCallView::Size;
using Event = DeskNextCall::Event;

using DeskViews::kFill;
using DeskViews::style;

// Padding that leaves an empty view empty, so a stack still leaves it out.
View padded(const View& content, EdgeInsets insets) { return content.isEmpty() ? content : content.padding(insets); }

// Holds references only, so the view and the calendar must outlive it; NextCallView::body uses it
// as a temporary within one expression.
struct Drawing {
  const NextCallView& view;
  const Calendar& calendar;

  const DeskLook& look() const { return view.look; }
  bool small() const { return view.size == ViewSize::small; }

  View header(bool on) const {
    return DeskViews::header(look(), "video.fill", on ? DeskCallWords::now() : DeskCallWords::next(),
                             on ? look().accent : look().fg, 0);
  }

  View when(const Event& event) const {
    // A start equal to now already counts as begun, so the text turns from the countdown to the
    // end time.
    if (event.start <= view.now) {
      return text(DeskCallWords::ends(calendar.shortTime(event.end)),
                  style(15, FontWeight::medium, look().fg2, std::nullopt, FontDesign::monospaced))
          .tag("when");
    }
    TextStyle countdown = style(22, FontWeight::medium, std::nullopt, 1, FontDesign::monospaced);
    countdown.tracking = -0.6;
    if (calendar.isSameDay(event.start, view.now)) {
      // Lets a long countdown shrink from 22 to 15.4 points before it is cut.
      countdown.minimumScaleFactor = 0.7;
      return text(DeskCallWords::startsIn(event.start - view.now), countdown).tag("when");
    }
    return text(DeskCallWords::tomorrow(), countdown).tag("when");
  }

  View times(const Event& event) const {
    return text(calendar.shortTime(event.start) + " \u2013 " + calendar.shortTime(event.end),
                style(11, FontWeight::regular, look().fg2, 1, FontDesign::monospaced))
        .tag("times");
  }

  View join(const Event& event, bool wide) const {
    const std::optional<std::string> url = event.joinURL();
    // Past this point event.join is dereferenced unchecked, so joinURL must give a URL only when
    // join is set.
    if (!url) return View();
    View label = text(*event.join, style(12.5, FontWeight::semibold, look().buttonText.value_or(look().on), 1))
                     .padding(EdgeInsets::horizontal(14));
    if (wide) label = label.frame(FlexibleFrame{.maxWidth = kFill});
    // The height is fixed before the background is added, so the capsule covers the full 28 points
    // and, when wide, the full width.
    View button = label.frame(std::nullopt, 28)
                      .background(fill(Shape::capsule(), look().buttonFill.value_or(look().accent)));
    if (view.live) button = button.link(*url);
    return button.widgetAccentable().tag("join");
  }

  View eventBlock(const Event& event, bool on) const {
    // With no stack spacing, the gaps come from the children's own top padding. The spacer takes
    // the spare height and pushes the title, times and button down. Plain padding on an empty join
    // view would leave 8 points at the bottom, hence padded.
    return vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading},
                  {header(on), when(event).padding({.top = 6}), spacer(4),
                   text(event.title, style(small() ? 13.5 : 14, FontWeight::semibold, std::nullopt, 2)).tag("title"),
                   times(event).padding({.top = 2}), padded(join(event, small()), {.top = 8})});
  }

  View clear(double titleSize) const {
    return vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading},
                  {text(DeskCallWords::clearTitle(), style(titleSize, FontWeight::semibold)),
                   text(DeskCallWords::clearLine(), style(12, FontWeight::regular, look().fg2, 2))})
        .tag("clear");
  }

  View notesRow(const DeskNextCall::Notes& notes) const {
    const std::optional<std::string> url = notes.openURL();
    if (!url) return View();
    // The trailing spacer stretches the row to the width it is given, and the background comes
    // after the padding so that the well includes it.
    View row = hstack({.spacing = 8, .vertical = VerticalAlignment::center},
                      {symbol("doc.text.fill", {.font = Font::system(12), .color = look().accent}).widgetAccentable(),
                       vstack({.spacing = 1, .horizontal = HorizontalAlignment::leading},
                              {text(DeskCallWords::notesReady(), style(11.5, FontWeight::semibold)),
                               text(notes.call, style(11, FontWeight::regular, look().fg2, 1))}),
                       spacer(0)})
                   .padding({.top = 7, .leading = 10, .bottom = 7, .trailing = 10})
                   .background(fill(Shape::roundedRectangle(10), look().well));
    if (view.live) row = row.link(*url);
    return row.tag("notes");
  }

  View notesRowIfAny() const { return view.next.notes ? notesRow(*view.next.notes) : View(); }

  // The first event and the one after it, and whether the first is on now;
  // nothing in the clear state.
  struct Shown {
    // Both pointers reach into the moment passed to shown, which must outlive this value. The
    // pointer to the following event is set in either case, but the optional behind it may be
    // empty.
    const Event* event;
    const std::optional<Event>* then;
    bool on;
  };
  static std::optional<Shown> shown(const DeskNextCall::Moment& moment) {
    if (const auto* now = std::get_if<DeskNextCallMoment::Now>(&moment.value)) return Shown{&now->event, &now->then, true};
    if (const auto* next = std::get_if<DeskNextCallMoment::Next>(&moment.value)) {
      return Shown{&next->event, &next->then, false};
    }
    return std::nullopt;
  }

  View smallLayout(const DeskNextCall::Moment& moment) const {
    if (const std::optional<Shown> first = shown(moment)) return eventBlock(*first->event, first->on);
    return vstack({.spacing = 6, .horizontal = HorizontalAlignment::leading},
                  {header(false), spacer(0), clear(15), padded(notesRowIfAny(), {.top = 4})});
  }

  View mediumLayout(const DeskNextCall::Moment& moment) const {
    if (const std::optional<Shown> first = shown(moment)) {
      std::vector<View> right;
      // Tests the optional, not the pointer. Without a following event the column holds just the
      // spacer and any notes.
      if (const std::optional<Event>& then = *first->then) {
        TextStyle word = style(11, FontWeight::semibold, look().fg2);
        word.uppercase = true;
        right.push_back(text(DeskCallWords::then(), word));
        right.push_back(text(then->title, style(13, FontWeight::medium, std::nullopt, 2)).padding({.top = 4}));
        right.push_back(times(*then).padding({.top = 2}));
      }
      right.push_back(spacer(0));
      right.push_back(notesRowIfAny());
      // The left block takes the width the column leaves. The column keeps its 128 points even
      // with little to show, and the second frame stretches it to the proposed height so its
      // spacer can push the notes to the bottom.
      return hstack({.spacing = 16, .vertical = VerticalAlignment::top},
                    {eventBlock(*first->event, first->on)
                         .frame(FlexibleFrame{.maxWidth = kFill, .alignment = Alignment::leading()}),
                     vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading}, std::move(right))
                         .frame(128, std::nullopt, Alignment::leading())
                         .frame(FlexibleFrame{.maxHeight = kFill, .alignment = Alignment::topLeading()})
                         .tag("then")});
    }
    return hstack({.spacing = 16, .vertical = VerticalAlignment::bottom},
                  {vstack({.spacing = 6, .horizontal = HorizontalAlignment::leading}, {header(false), spacer(0), clear(17)}),
                   spacer(0),
                   [&] {
                     // A frame around an empty view would keep 128 points reserved, so the empty
                     // view is returned as it is for the stack to drop.
                     const View notes = notesRowIfAny();
                     return notes.isEmpty() ? notes : notes.frame(128, std::nullopt, Alignment::leading());
                   }()});
  }

  View body() const {
    const DeskNextCall::Moment moment = view.next.moment(view.now);
    return DeskViews::inked(look(), small() ? smallLayout(moment) : mediumLayout(moment));
  }
};

}  // namespace nextCallDrawing

Kit::View NextCallView::body(const Calendar& calendar) const { return nextCallDrawing::Drawing{*this, calendar}.body(); }

}  // namespace vantrel
