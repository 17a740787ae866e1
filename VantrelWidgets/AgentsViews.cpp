/*
 * Builds the agents widget's view tree from a desk snapshot, a size and a look. The public body
 * wraps the view in a short-lived drawing helper, which puts a header above content chosen by
 * whether there are agents and then by size. Symbols and colours come from two status mappings
 * that rows share. Nothing is stored or changed, so equal input gives an equal picture.
 */
#include "VantrelWidgets/AgentsViews.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "VantrelWidgets/DeskViews.hpp"

namespace vantrel {

namespace agentsDrawing {

using namespace Kit;
using ViewSize = AgentsView::Size;

using DeskViews::bottomed;
using DeskViews::kFill;
using DeskViews::style;

// Holds references only, so it must not outlive the view and calendar it was made from;
// AgentsView::body creates and uses it within one expression.
struct Drawing {
  const AgentsView& view;
  const Calendar& calendar;

  const DeskLook& look() const { return view.look; }
  bool large() const { return view.size == ViewSize::large; }

  View header() const {
    const std::int64_t needing = view.desk.needingYou();
    // The small size gets no count here because its headline already says how many agents need the
    // user.
    return DeskViews::header(
        look(), "terminal.fill", DeskAgentsWords::title(), std::nullopt, 0,
        view.size != ViewSize::small && needing > 0
            ? text(DeskAgentsWords::needYou(needing), style(11, FontWeight::semibold, look().needs, 1)).tag("count")
            : View());
  }

  View note(const std::string& title, const std::string& line) const {
    return DeskViews::note(look(), view.size == ViewSize::small, title, line);
  }

  // Needs at least one agent, since it takes the front of the list; content() checks that first.
  // The headline sums up the whole desk, while the title and the line below it describe the first
  // agent alone.
  View small() const {
    const DeskAgents::Agent& first = view.desk.agents.front();
    const std::int64_t needing = view.desk.needingYou();
    const std::int64_t working = view.desk.working();
    TextStyle headline = style(19, FontWeight::semibold, look().fg, 1);
    headline.minimumScaleFactor = 0.8;
    std::string words = DeskAgentsWords::allQuiet();
    // Agents that need the user win over working ones: with 1 needing and 3 working the headline
    // speaks of the 1, in the colour for needs.
    if (needing > 0) {
      words = DeskAgentsWords::needYou(needing);
      headline.color = look().needs;
    } else if (working > 0) {
      words = DeskAgentsWords::working(working);
    }
    const TextStyle status = style(10.5, FontWeight::medium, look().fg3, 1);
    std::vector<View> line;
    // An agent that needs the user gets the hint on where to answer in place of its status word
    // and time.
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

  // One row: a status tile, the title, and the status word on the right. An agent that needs the
  // user stands out by a tinted tile, a heavier title and a coloured status word.
  View row(const DeskAgents::Agent& agent) const {
    const bool needs = agent.needsYou();
    const Color colour = AgentsView::color(agent.status, look());
    const double tile = large() ? 34 : 30;
    const TextStyle small = style(10, FontWeight::regular, look().fg3, 1);
    View below;
    // The waiting text takes the place of the time in both list sizes; without it, only the large
    // size shows a time, and only when the agent has one.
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

  // Shows the first `most` agents in the order of the snapshot; with 8 agents and a limit of 3,
  // the other 5 are left out. The header still counts over the whole desk, so its number can be
  // larger than the rows suggest.
  View rows(std::size_t most) const {
    std::vector<View> children;
    for (std::size_t i = 0; i < view.desk.agents.size() && i < most; ++i) {
      const DeskAgents::Agent& agent = view.desk.agents[i];
      children.push_back(DeskViews::linked(view.live, agent.openURL(), row(agent)).tag("row"));
    }
    return DeskViews::rowList(
        large(), std::move(children),
        large() && view.desk.needingYou() > 0
            ? text(DeskAgentsWords::answerInNotch(), style(11, FontWeight::regular, look().fg3)).tag("answer")
            : View());
  }

  View content() const {
    // Must stay ahead of the size test because small() reads the first agent. The on/off flag only
    // picks the note: agents in the snapshot are drawn whatever the flag says.
    if (view.desk.agents.empty()) {
      return view.desk.isOn ? note(DeskAgentsWords::emptyTitle(), DeskAgentsWords::emptyLine())
                            : note(DeskAgentsWords::offTitle(), DeskAgentsWords::offLine());
    }
    if (view.size == ViewSize::small) return small();
    return rows(view.size == ViewSize::medium ? 3 : 6);
  }

  View body() const { return DeskViews::page(look(), header(), content()); }
};

}  // namespace agentsDrawing

Kit::View AgentsView::body(const Calendar& calendar) const { return agentsDrawing::Drawing{*this, calendar}.body(); }

// The switch has no default, so a compiler can warn when a new status is added. The error status,
// and a value outside the enum, fall through to the warning triangle.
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

// Attention, question and error share one colour and are told apart by their symbols. Starting and
// running share both symbol and colour.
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
