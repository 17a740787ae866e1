/*
 * Turns processor seconds per group into percentages, and those into display lines laid out
 * separately for each permitted line count. The ranker filters, scales and orders the shares, then
 * folds the same ordered lines once per count; the breakdown stores the layouts and shows the
 * last. Narrowing a breakdown therefore just cuts its list of layouts and needs no new ranking.
 * State between refreshes lives in the ranker alone: each ranking reads the previous order and
 * leftover flags before replacing them.
 */
#include "VantrelCore/Readouts/CPUBreakdown.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "VantrelCore/Readouts/Percent.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

double sumOfShares(const std::vector<CPUBreakdown::Line>& lines) {
  double sum = 0;
  for (const auto& line : lines) sum += line.share;
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lines

std::string CPUBreakdown::Line::id() const {
  if (const auto* line = std::get_if<Group>(&kind)) return line->group.key();
  return "leftover";
}

const ProcessGroup* CPUBreakdown::Line::group() const {
  const auto* line = std::get_if<Group>(&kind);
  return line ? &line->group : nullptr;
}

// ---------------------------------------------------------------------------
// Breakdown

const std::vector<CPUBreakdown::Line>& CPUBreakdown::lines() const {
  // The function returns a reference, so a breakdown without layouts needs an empty list that
  // outlives the call.
  static const std::vector<Line> none;
  return fits_.empty() ? none : fits_.back().lines;
}

bool CPUBreakdown::leftoverHoldsApps() const { return !fits_.empty() && fits_.back().leftoverHoldsApps; }

std::string CPUBreakdown::leftoverName() const {
  return Localized::text(leftoverHoldsApps() ? everythingElseName : backgroundName);
}

std::string CPUBreakdown::name(const Line& of) const {
  if (const ProcessGroup* group = of.group()) return group->name;
  return leftoverName();
}

CPUBreakdown CPUBreakdown::fitted(int maxLines) const {
  // The sign is tested before the cast, because a negative count would turn into a huge unsigned
  // one. Keeping the first k layouts makes the one for k lines the last, which is the one `lines`
  // reads; zero or less leaves none.
  if (maxLines >= 0 && static_cast<std::size_t>(maxLines) >= fits_.size()) return *this;
  const std::size_t kept = maxLines > 0 ? static_cast<std::size_t>(maxLines) : 0;
  return CPUBreakdown(headline, std::vector<Fit>(fits_.begin(), fits_.begin() + static_cast<std::ptrdiff_t>(kept)));
}

int CPUBreakdown::displayedPercent(double of) { return Percent::rounded(of); }

std::vector<int> CPUBreakdown::displayedPercents() const {
  const auto& shown = lines();
  const int target = displayedPercent(headline);
  std::vector<int> values(shown.size());
  std::vector<double> fractions(shown.size());
  int sum = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // With a headline of 10 and shares of 5.6, 2.5 and 1.9, the floors 5, 2 and 1 leave 2 points
    // spare. They go to 1.9 and then 5.6, giving 6, 2 and 2; 2.5 stays at 2 because a third point
    // would exceed the headline.
    const double share = Percent::clamped(shown[i].share);
    const double whole = std::floor(share);
    values[i] = static_cast<int>(whole);
    fractions[i] = share - whole;
    sum += values[i];
  }
  int spare = std::max(0, target - sum);
  std::vector<std::size_t> byFraction(shown.size());
  std::iota(byFraction.begin(), byFraction.end(), std::size_t{0});
  // The stable sort gives the point to the line placed higher when fractions are equal.
  std::stable_sort(byFraction.begin(), byFraction.end(),
                   [&](std::size_t a, std::size_t b) { return fractions[a] > fractions[b]; });
  for (std::size_t index : byFraction) {
    if (spare == 0 || fractions[index] < 0.5) break;
    ++values[index];
    --spare;
  }
  return values;
}

ProcessGroupMap<double> CPUBreakdown::shares(const ProcessGroupMap<double>& seconds, double window, int processors) {
  ProcessGroupMap<double> out;
  if (!(window > 0) || processors <= 0) return out;
  // Over 10 seconds on 8 processors the capacity is 80 seconds, so 4 seconds of use is 5 percent.
  const double capacity = window * processors;
  for (const auto& [group, used] : seconds) {
    if (!(used > 0) || !std::isfinite(used)) continue;
    out.emplace(group, used / capacity * 100);
  }
  return out;
}

CPUBreakdown::Fit CPUBreakdown::fold(const std::vector<Line>& lines, double headline, int maxLines) {
  Fit fit;
  fit.lines = lines;
  bool dropped = false;
  while (!fit.lines.empty()) {
    // Checked again after every removal, because a dropped line's share moves into the leftover
    // and may create a need for that line. With a headline of 20, lines of 10, 6 and 3.5 and room
    // for two, dropping 3.5 leaves 4 over and still three lines, so 6 goes as well: the result is
    // 10 and a leftover of 10.
    const bool needsLeftover = headline - sumOfShares(fit.lines) >= threshold;
    const long long count = static_cast<long long>(fit.lines.size()) + (needsLeftover ? 1 : 0);
    if (count <= maxLines) break;
    fit.lines.pop_back();
    dropped = true;
    // Returning here keeps a lone leftover from replacing apps that did not fit. An input that was
    // empty from the start never enters the loop and can still get its leftover line.
    if (fit.lines.empty()) return Fit{{}, true};
  }
  const double leftover = std::max(0.0, headline - sumOfShares(fit.lines));
  if (leftover >= threshold) fit.lines.push_back(Line{Line::Leftover{}, leftover});
  fit.leftoverHoldsApps = dropped;
  return fit;
}

// ---------------------------------------------------------------------------
// Ranker

std::vector<CPUBreakdown::Line> CPUBreakdownRanker::stableOrder(const std::vector<CPUBreakdown::Line>& lines,
                                                                const std::vector<std::string>& previousOrder) {
  std::unordered_map<std::string, std::size_t> previousPosition;
  for (std::size_t i = 0; i < previousOrder.size(); ++i) previousPosition.try_emplace(previousOrder[i], i);

  struct Candidate {
    const CPUBreakdown::Line* line;
    double share;          // an undefined share ranks below every other
    std::size_t position;  // previous place; past all others when new
    std::string name;      // lower-cased, composed: compared byte by byte
    std::string id;        // composed
  };
  std::vector<Candidate> remaining;
  remaining.reserve(lines.size());
  for (const auto& line : lines) {
    std::string id = line.id();
    const auto found = previousPosition.find(id);
    // A line not seen before gets the largest position, so among the contenders it comes after
    // those that had a place.
    const std::size_t position = found == previousPosition.end() ? std::numeric_limits<std::size_t>::max() : found->second;
    const ProcessGroup* group = line.group();
    const double share = std::isnan(line.share) ? -std::numeric_limits<double>::infinity() : line.share;
    remaining.push_back({&line, share, position, group ? Text::nfc(Text::lowercased(group->name)) : std::string(),
                         Text::nfc(id)});
  }

  const auto precedes = [](const Candidate& a, const Candidate& b) {
    if (a.position != b.position) return a.position < b.position;
    if (a.share != b.share) return a.share > b.share;
    if (a.name != b.name) return a.name < b.name;
    return a.id < b.id;
  };

  std::vector<CPUBreakdown::Line> ordered;
  ordered.reserve(lines.size());
  // Picks one line at a time instead of sorting, since "within one point" is not transitive and
  // could not serve as a sort comparison. If B came before A last time and A now has 10.4 against
  // B's 9.8, the floor is 9.4 and B stays first; at 9.2 B would no longer contend and A would
  // lead.
  while (!remaining.empty()) {
    double largest = -std::numeric_limits<double>::infinity();
    for (const auto& candidate : remaining) largest = std::max(largest, candidate.share);
    const double floor = largest - CPUBreakdown::hysteresis;
    // Without a finite leader (only undefined or infinite shares) all contend.
    const bool everyone = !std::isfinite(largest);
    std::size_t best = remaining.size();
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      if (!everyone && !(remaining[i].share > floor)) continue;
      if (best == remaining.size() || precedes(remaining[i], remaining[best])) best = i;
    }
    ordered.push_back(*remaining[best].line);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return ordered;
}

CPUBreakdown CPUBreakdownRanker::rank(const ProcessGroupMap<double>& shares, double headline) {
  const double clamped = Percent::clamped(headline);

  // Summed in key order, so the scale does not depend on the map's order.
  std::vector<std::pair<std::string, const std::pair<const ProcessGroup, double>*>> kept;
  for (const auto& entry : shares)
    if (entry.second > 0 && std::isfinite(entry.second)) kept.emplace_back(entry.first.key(), &entry);
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  double total = 0;
  for (const auto& [key, entry] : kept) total += entry->second;
  // Shares of 60 and 60 under a headline of 90 are scaled by 0.75 to 45 each. When the sum is
  // below the headline the factor is 1, and the difference is left for the leftover line.
  const double factor = total > 0 && clamped < total ? clamped / total : 1;

  std::vector<CPUBreakdown::Line> candidates;
  for (const auto& [key, entry] : kept) {
    const double scaled = factor * entry->second;
    // The threshold applies after scaling: a share of 1.2 scaled by 0.75 becomes 0.9 and gets no
    // line.
    if (scaled >= CPUBreakdown::threshold) candidates.push_back({CPUBreakdown::Line::Group{entry->first}, scaled});
  }
  candidates = stableOrder(candidates, candidateOrder_);
  // The old order has been used by now and can be replaced. All candidates are remembered, not
  // just those shown, so an app just below the cut also keeps its place for the next comparison.
  candidateOrder_.clear();
  for (const auto& line : candidates) candidateOrder_.push_back(line.id());

  const std::size_t shownCount = std::min<std::size_t>(candidates.size(), CPUBreakdown::maximumApps);
  const std::vector<CPUBreakdown::Line> shown(candidates.begin(),
                                              candidates.begin() + static_cast<std::ptrdiff_t>(shownCount));
  // Candidates beyond the shown ones never reach `fold`, which cannot know that the leftover
  // includes them.
  const bool hidden = candidates.size() > shown.size();

  std::vector<CPUBreakdown::Fit> fits;
  std::vector<bool> held;
  for (int k = 1; k <= CPUBreakdown::maximumLines; ++k) {
    CPUBreakdown::Fit fit = CPUBreakdown::fold(shown, clamped, k);
    const std::size_t index = static_cast<std::size_t>(k - 1);
    // Each layout carries its own flag over from the last refresh, so the leftover's name does not
    // switch back when an app briefly fits. The flags are empty on the first call, hence the size
    // check.
    const bool before = index < heldApps_.size() && heldApps_[index];
    fit.leftoverHoldsApps = fit.leftoverHoldsApps || hidden || before;
    held.push_back(fit.leftoverHoldsApps);
    fits.push_back(std::move(fit));
  }
  // Replaced after the loop, which still reads the earlier flags.
  heldApps_ = std::move(held);
  return CPUBreakdown(clamped, std::move(fits));
}

void CPUBreakdownRanker::forget() {
  // Both are cleared together: flags left behind would keep the old leftover name in a fresh
  // order.
  candidateOrder_.clear();
  heldApps_.clear();
}

}  // namespace vantrel
