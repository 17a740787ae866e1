#pragma once
// The processor readout's lines: who uses the processor (at most three apps
// or programs) and one line for the rest, in a stable order from refresh to
// refresh, with percents that never add up to more than the rounded headline.
// Percents are 0 to 100 of the whole Mac.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "VantrelCore/Readouts/ProcessGroup.hpp"

namespace vantrel {

class CPUBreakdown {
 public:
  struct Line {
    struct Group {
      ProcessGroup group;
      bool operator==(const Group&) const = default;
    };
    // Everything not shown on a line of its own.
    struct Leftover {
      bool operator==(const Leftover&) const = default;
    };
    using Kind = std::variant<Group, Leftover>;

    Kind kind;
    double share = 0;  // percent

    bool operator==(const Line&) const = default;
    // "leftover", or the group's key.
    std::string id() const;
    const ProcessGroup* group() const;
    bool isLeftover() const { return std::holds_alternative<Leftover>(kind); }
  };

  struct Fit {
    std::vector<Line> lines;  // group lines in display order, then at most one leftover line
    bool leftoverHoldsApps = false;  // the leftover line is "Everything else"
    bool operator==(const Fit&) const = default;
  };

  static constexpr double threshold = 1;    // smallest share with a line, smallest leftover with a line
  static constexpr double hysteresis = 1;   // how near the leader a line keeps its earlier place
  static constexpr int maximumApps = 3;
  static constexpr int maximumLines = 4;    // leftover included; also the number of fits
  // Localisation keys and English texts of the leftover line.
  static constexpr std::string_view backgroundName = "macOS & background";
  static constexpr std::string_view everythingElseName = "Everything else";

  CPUBreakdown() = default;
  // `fits[k-1]` is the layout for at most k lines.
  CPUBreakdown(double headline, std::vector<Fit> fits) : headline(headline), fits_(std::move(fits)) {}

  double headline = 0;  // the whole Mac, clamped to 0 to 100

  bool operator==(const CPUBreakdown&) const = default;

  // From the last fit; empty without one.
  const std::vector<Line>& lines() const;
  bool leftoverHoldsApps() const;
  bool isEmpty() const { return lines().empty(); }
  // "Everything else" when the leftover holds apps, else "macOS & background"; localised.
  std::string leftoverName() const;
  // A group line's group name; the leftover line's `leftoverName`.
  std::string name(const Line& of) const;

  // The same breakdown with only the layouts for at most `maxLines` lines.
  CPUBreakdown fitted(int maxLines) const;

  // Clamped (undefined 0, infinities to the ends) and rounded half away from zero.
  static int displayedPercent(double of);
  // The whole percent of each line, in line order: floors, then the lines
  // whose fraction is at least one half raised by one, largest fraction first,
  // while the sum stays within the displayed headline.
  std::vector<int> displayedPercents() const;

  // Percent of the Mac per group: seconds ÷ (window × processors) × 100, for
  // positive finite seconds only; empty for a window or processor count that
  // is not positive.
  static ProcessGroupMap<double> shares(const ProcessGroupMap<double>& seconds, double window, int processors);

  // The lines that fit in `maxLines`, lowest placed dropped first, with a
  // leftover line for at least `threshold` of the headline not on a line;
  // `leftoverHoldsApps` tells whether a line was dropped. A breakdown without
  // group lines keeps its leftover line at any count; when not one group line
  // fits beside the leftover it needs, the fit is empty.
  static Fit fold(const std::vector<Line>& lines, double headline, int maxLines);

 private:
  std::vector<Fit> fits_;
};

// Keeps the readout's order from one refresh to the next: a line keeps its
// place over another ahead of it by less than `hysteresis`. A value owned by
// the caller, who calls `rank` once per refresh.
class CPUBreakdownRanker {
 public:
  // Clamps the headline, scales the shares down to it when they add up to
  // more, makes lines of those of at least `threshold`, orders them, shows the
  // first three and folds them for one to four lines. A leftover that once
  // held apps keeps the name "Everything else" until `forget`.
  CPUBreakdown rank(const ProcessGroupMap<double>& shares, double headline);
  // The next refresh starts without an earlier order.
  void forget();

  // The lines in display order against the ids of the previous order: while
  // lines remain, among those within `hysteresis` of the largest remaining
  // share, the one placed earliest before, then the larger share, then the
  // lower-cased name, then the id (both in plain text order). Independent of
  // the order the lines come in.
  static std::vector<CPUBreakdown::Line> stableOrder(const std::vector<CPUBreakdown::Line>& lines,
                                                     const std::vector<std::string>& previousOrder);

  bool operator==(const CPUBreakdownRanker&) const = default;

 private:
  std::vector<std::string> candidateOrder_;  // ids of the last refresh's candidates, in order
  std::vector<bool> heldApps_;               // per fit: its leftover was "Everything else"
};

}  // namespace vantrel
