#include "VantrelCore/Meetings/MeetingEcho.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingEcho {

namespace {

// Other-side lines longer than this are few; they are checked against every
// user line instead of widening the time window of the index for all.
constexpr double kLongestIndexed = 120;

bool isNear(const MeetingSegment& other, const MeetingSegment& line, double within) {
  return other.end >= line.start - within && other.start <= line.end + within;
}

std::string pairKey(const std::string& first, const std::string& second) {
  // Words hold only letters, marks and digits, so a space cannot be part of one.
  std::string key;
  key.reserve(first.size() + 1 + second.size());
  key += first;
  key += ' ';
  key += second;
  return key;
}

// The other side's lines, each folded into words at most once, and found by
// time through an index sorted by start (or, for a single question, by a scan).
class OtherSide {
 public:
  OtherSide(std::vector<const MeetingSegment*> lines, bool indexed)
      : lines_(std::move(lines)), words_(lines_.size()), pairs_(lines_.size()), indexed_(indexed) {
    if (!indexed_) return;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const MeetingSegment& line = *lines_[i];
      // A time that is not a number fails every time test: such a line is never near.
      if (std::isnan(line.start) || std::isnan(line.end)) continue;
      const double low = std::min(line.start, line.end);
      const double high = std::max(line.start, line.end);
      if (!std::isfinite(low) || !std::isfinite(high) || high - low > kLongestIndexed) {
        scanned_.push_back(i);
        continue;
      }
      longestSpan_ = std::max(longestSpan_, high - low);
      byLow_.push_back(i);
    }
    std::sort(byLow_.begin(), byLow_.end(), [this](std::size_t a, std::size_t b) { return low(a) < low(b); });
    lows_.reserve(byLow_.size());
    for (std::size_t i : byLow_) lows_.push_back(low(i));
  }

  // Calls `visit(i)` for every other-side line near `line` within `within`
  // seconds (in no particular order).
  template <class Visit>
  void forEachNear(const MeetingSegment& line, double within, Visit visit) const {
    if (!indexed_) {
      for (std::size_t i = 0; i < lines_.size(); ++i)
        if (isNear(*lines_[i], line, within)) visit(i);
      return;
    }
    const double from = line.start - within;
    const double through = line.end + within;
    if (std::isnan(from) || std::isnan(through)) return;
    // A near line ends at or after `from` and is at most `longestSpan_` long,
    // so it starts no earlier than this; the slack only widens the search.
    const double earliest = from - (longestSpan_ + 1.0) - std::abs(from) * 1e-9;
    const auto first = std::lower_bound(lows_.begin(), lows_.end(), earliest);
    const auto last = std::upper_bound(lows_.begin(), lows_.end(), through);
    for (auto it = first; it < last; ++it) {
      const std::size_t i = byLow_[static_cast<std::size_t>(it - lows_.begin())];
      if (isNear(*lines_[i], line, within)) visit(i);
    }
    for (std::size_t i : scanned_)
      if (isNear(*lines_[i], line, within)) visit(i);
  }

  const MeetingSegment& line(std::size_t i) const { return *lines_[i]; }

  const std::vector<std::string>& wordsOf(std::size_t i) {
    if (!words_[i]) words_[i] = words(lines_[i]->text);
    return *words_[i];
  }

  const std::unordered_set<std::string>& pairsOf(std::size_t i) {
    if (!pairs_[i]) {
      const auto& w = wordsOf(i);
      std::unordered_set<std::string> pairs;
      for (std::size_t j = 0; j + 1 < w.size(); ++j) pairs.insert(pairKey(w[j], w[j + 1]));
      pairs_[i] = std::move(pairs);
    }
    return *pairs_[i];
  }

 private:
  double low(std::size_t i) const { return std::min(lines_[i]->start, lines_[i]->end); }

  std::vector<const MeetingSegment*> lines_;
  std::vector<std::optional<std::vector<std::string>>> words_;
  std::vector<std::optional<std::unordered_set<std::string>>> pairs_;
  bool indexed_;
  std::vector<std::size_t> byLow_;  // indexed lines, by their earlier time
  std::vector<double> lows_;        // their earlier times, ascending
  std::vector<std::size_t> scanned_;
  double longestSpan_ = 0;
};

bool echoes(const MeetingSegment& line, OtherSide& others) {
  const std::vector<std::string> w = words(line.text);
  const std::size_t n = w.size();
  if (n == 0) return false;

  bool found = false;
  if (n == 1) {
    others.forEachNear(line, window, [&](std::size_t i) {
      if (found) return;
      const auto& v = others.wordsOf(i);
      found = v.size() == 1 && v.front() == w.front();
    });
    return found;
  }

  if (n < static_cast<std::size_t>(shortLine)) {
    others.forEachNear(line, window, [&](std::size_t i) {
      if (found) return;
      const auto& v = others.wordsOf(i);
      const std::size_t m = v.size();
      if (m < 2) return;
      const MeetingSegment& other = others.line(i);
      for (std::size_t j = 0; j + 1 < m && !found; ++j) {
        if (v[j] != w[0] || v[j + 1] != w[1]) continue;
        const double estimate = other.start + (other.end - other.start) / static_cast<double>(m) * static_cast<double>(j);
        found = std::abs(estimate - line.start) <= window;
      }
    });
    return found;
  }

  std::vector<std::size_t> near;
  others.forEachNear(line, sameMoment, [&](std::size_t i) { near.push_back(i); });
  if (near.empty()) return false;
  std::size_t shared = 0;
  for (std::size_t j = 0; j + 1 < n; ++j) {
    const std::string key = pairKey(w[j], w[j + 1]);
    for (std::size_t i : near) {
      if (others.pairsOf(i).count(key)) {
        ++shared;
        break;
      }
    }
  }
  return static_cast<double>(shared) / static_cast<double>(n - 1) >= pairsNeeded;
}

}  // namespace

std::vector<std::string> words(std::string_view text) {
  static const Regex word("[\\p{L}\\p{M}\\p{N}]+");
  const std::string folded = Text::folded(text);
  std::vector<std::string> result;
  for (const auto& match : word.allMatches(folded)) {
    const RegexRange& range = match.range();
    if (range.length > 0) result.emplace_back(folded.substr(range.location, range.length));
  }
  return result;
}

bool isEcho(const MeetingSegment& segment, const std::vector<MeetingSegment>& of) {
  std::vector<const MeetingSegment*> lines;
  lines.reserve(of.size());
  for (const auto& line : of) lines.push_back(&line);
  OtherSide others(std::move(lines), /*indexed=*/false);
  return echoes(segment, others);
}

std::vector<MeetingSegment> removingEchoes(const std::vector<MeetingSegment>& from) {
  std::vector<const MeetingSegment*> theirs;
  for (const auto& segment : from)
    if (segment.speaker == MeetingSpeaker::them) theirs.push_back(&segment);
  if (theirs.empty()) return from;

  OtherSide others(std::move(theirs), /*indexed=*/true);
  std::vector<MeetingSegment> result;
  result.reserve(from.size());
  for (const auto& segment : from) {
    if (segment.speaker == MeetingSpeaker::them || !echoes(segment, others)) result.push_back(segment);
  }
  return result;
}

}  // namespace vantrel::MeetingEcho
