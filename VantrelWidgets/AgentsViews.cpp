#include "VantrelWidgets/AgentsViews.hpp"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel {

namespace agentsDrawing {

using namespace Kit;
using ViewSize = AgentsView::Size;

constexpr double kFill = std::numeric_limits<double>::infinity();

TextStyle style(double size, FontWeight weight, std::optional<Color> colour = std::nullopt,
                std::optional<int> lines = std::nullopt, FontDesign design = FontDesign::standard) {
  TextStyle s;
  s.font = Font::system(size, weight, design);
  if (colour) s.color = *colour;
  s.lineLimit = lines;
  return s;
}

// What fills the space below the header, its content at the bottom.
View bottomed(std::vector<View> children) {
  children.insert(children.begin(), spacer(0));
  return vstack({.spacing = 4, .horizontal = HorizontalAlignment::leading}, std::move(children))
      .filling(Alignment::bottomLeading());
}

struct Drawing {
  const AgentsView& view;
  const Calendar& calendar;

  const DeskLook& look() const { return view.look; }
  bool large() const { return view.size == ViewSize::large; }

  View header() const {
    const std::int64_t needing = view.desk.needingYou();
    return hstack({.spacing = 6, .vertical = VerticalAlignment::center},
                  {symbol("terminal.fill", {.font = Font::system(11, FontWeight::semibold), .color = look().accent})
                       .widgetAccentable(),
                   text(DeskAgentsWords::title(), style(14, FontWeight::semibold, std::nullopt, 1)), spacer(0),
                   view.size != ViewSize::small && needing > 0
                       ? text(DeskAgentsWords::needYou(needing), style(11, FontWeight::semibold, look().needs, 1))
                             .tag("count")
                       : View()})
        .tag("header");
  }

  View note(const std::string& title, const std::string& line) const {
    return bottomed({text(title, style(view.size == ViewSize::small ? 15 : 17, FontWeight::semibold)),
                     text(line, style(12, FontWeight::regular, look().fg2, 3)).fixedSize(false, true)});
  }

  View small() const {
    const DeskAgents::Agent& first = view.desk.agents.front();
    const std::int64_t needing = view.desk.needingYou();
    const std::int64_t working = view.desk.working();
    TextStyle headline = style(19, FontWeight::semibold, look().fg, 1);
    headline.minimumScaleFactor = 0.8;
    std::string words = DeskAgentsWords::allQuiet();
    if (needing > 0) {
      words = DeskAgentsWords::needYou(needing);
      headline.color = look().needs;
    } else if (working > 0) {
      words = DeskAgentsWords::working(working);
    }
    const TextStyle status = style(10.5, FontWeight::medium, look().fg3, 1);
    std::vector<View> line;
    if (first.needsYou()) {
      line.push_back(text(DeskAgentsWords::answerInNotch(), status));
    } else {
      line.push_back(text(SessionStatuses::word(first.status), status));
      if (first.since) {
        line.push_back(text("·", status));
        line.push_back(text(calendar.shortTime(*first.since), status));
      }
    }
    return bottomed({text(words, headline).tag("headline"),
                     text(first.title, style(13, FontWeight::medium, std::nullopt, 2)).fixedSize(false, true),
                     hstack({.spacing = 4, .vertical = VerticalAlignment::center}, std::move(line))});
  }

  View row(const DeskAgents::Agent& agent) const {
    const bool needs = agent.needsYou();
    const Color colour = AgentsView::color(agent.status, look());
    const double tile = large() ? 34 : 30;
    const TextStyle small = style(10, FontWeight::regular, look().fg3, 1);
    View below;
    if (agent.waiting) {
      below = text(DeskAgentsWords::waiting(*agent.waiting), small);
    } else if (large() && agent.since) {
      below = text(calendar.shortTime(*agent.since),
                   style(10, FontWeight::regular, look().fg3, 1, FontDesign::monospaced));
    }
    return hstack(
               {.spacing = 9, .vertical = VerticalAlignment::center},
               {zstack(Alignment::center(),
                       {fill(Shape::roundedRectangle(7), needs ? colour.withOpacity(0.18) : look().well),
                        symbol(AgentsView::symbol(agent.status),
                               {.font = Font::system(12, FontWeight::semibold), .color = colour})})
                    .frame(tile, tile),
                vstack({.spacing = 1, .horizontal = HorizontalAlignment::leading},
                       {text(agent.title, style(12.5, needs ? FontWeight::semibold : FontWeight::regular, std::nullopt, 1)),
                        large() ? text(agent.place ? agent.agent + " · " + *agent.place : agent.agent,
                                       style(10.5, FontWeight::regular, look().fg3, 1))
                                : View()}),
                spacer(4),
                vstack({.spacing = 1, .horizontal = HorizontalAlignment::trailing},
                       {text(SessionStatuses::word(agent.status),
                             style(11, FontWeight::medium, needs ? look().needs : look().fg2, 1)),
                        below})})
        .frame(FlexibleFrame{.maxWidth = kFill, .alignment = Alignment::leading()});
  }

  View linked(const std::string& url, View content) const { return view.live ? content.link(url) : content; }

  View rows(std::size_t most) const {
    std::vector<View> children;
    for (std::size_t i = 0; i < view.desk.agents.size() && i < most; ++i) {
      const DeskAgents::Agent& agent = view.desk.agents[i];
      children.push_back(linked(agent.openURL(), row(agent)).tag("row"));
    }
    children.push_back(spacer(0));
    if (large() && view.desk.needingYou() > 0) {
      children.push_back(
          text(DeskAgentsWords::answerInNotch(), style(11, FontWeight::regular, look().fg3)).tag("answer"));
    }
    return vstack({.spacing = large() ? 6.0 : 4.0, .horizontal = HorizontalAlignment::leading}, std::move(children))
        .padding({.top = large() ? 10.0 : 8.0});
  }

  View content() const {
    if (view.desk.agents.empty()) {
      return view.desk.isOn ? note(DeskAgentsWords::emptyTitle(), DeskAgentsWords::emptyLine())
                            : note(DeskAgentsWords::offTitle(), DeskAgentsWords::offLine());
    }
    switch (view.size) {
      case ViewSize::small:
        return small();
      case ViewSize::medium:
        return rows(3);
      case ViewSize::large:
        break;
    }
    return rows(6);
  }

  View body() const {
    return vstack({.spacing = 0, .horizontal = HorizontalAlignment::leading}, {header(), content()})
        .foreground(look().fg)
        .filling(Alignment::topLeading());
  }
};

}  // namespace agentsDrawing

Kit::View AgentsView::body(const Calendar& calendar) const { return agentsDrawing::Drawing{*this, calendar}.body(); }

std::string AgentsView::symbol(SessionStatus status) {
  switch (status) {
    case SessionStatus::starting:
    case SessionStatus::running:
      return "ellipsis";
    case SessionStatus::needsAttention:
      return "hand.raised.fill";
    case SessionStatus::waitingQuestion:
      return "questionmark";
    case SessionStatus::idle:
      return "arrow.turn.down.left";
    case SessionStatus::done:
      return "checkmark";
    case SessionStatus::error:
      break;
  }
  return "exclamationmark.triangle.fill";
}

Kit::Color AgentsView::color(SessionStatus status, const DeskLook& look) {
  switch (status) {
    case SessionStatus::starting:
    case SessionStatus::running:
      return look.accent;
    case SessionStatus::idle:
      return look.fg2;
    case SessionStatus::done:
      return look.done;
    case SessionStatus::needsAttention:
    case SessionStatus::waitingQuestion:
    case SessionStatus::error:
      break;
  }
  return look.needs;
}

}  // namespace vantrel
