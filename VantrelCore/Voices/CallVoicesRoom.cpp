// The loudness of a room's voices: their mean levels, lines given back to the
// voice they sound like, the loudest voice and the guess of the user's voice.
#include <algorithm>
#include <cmath>

#include "VantrelCore/Voices/CallVoices.hpp"

namespace vantrel::CallVoices {

// Compares how loud a room's voices sound, to correct who owns a line and to guess which voice is
// the user's. The mean level of each voice feeds both the moving of lines and the choice of the
// loudest voice, whose Person number then becomes the guessed name. Levels, lines and owners are
// matched by index, and entries without an owner or a level are passed over.
std::map<int, float> meanLevels(const std::vector<std::optional<float>>& levels, const std::vector<MeetingSegment>& lines,
                                const std::vector<std::optional<int>>& owners) {
  std::map<int, std::pair<double, double>> totals;  // voice → (weighted sum, weight)
  const std::size_t count = std::min({levels.size(), lines.size(), owners.size()});
  for (std::size_t j = 0; j < count; ++j) {
    if (!owners[j] || !levels[j]) continue;
    const double length = lines[j].end - lines[j].start;
    // A reversed or not-a-number length also gets 0.1, so the total is never zero. Lines of 3 s at
    // -20 dB and 1 s at -28 dB give a mean of -22 dB.
    const double weight = length > 0.1 ? length : 0.1;
    auto& [sum, total] = totals[*owners[j]];
    sum += weight * static_cast<double>(*levels[j]);
    total += weight;
  }
  std::map<int, float> means;
  for (const auto& [voice, entry] : totals) means.emplace(voice, static_cast<float>(entry.first / entry.second));
  return means;
}

int moveBack(std::vector<std::optional<int>>& owners, const std::vector<MeetingSegment>& lines,
             const std::vector<std::optional<float>>& levels, const std::map<int, float>& means) {
  const std::size_t count = std::min({levels.size(), lines.size(), owners.size()});
  std::map<int, double> firstStart;
  for (std::size_t j = 0; j < count; ++j) {
    if (!owners[j]) continue;
    const auto [at, added] = firstStart.emplace(*owners[j], lines[j].start);
    if (!added && earlier(lines[j].start, at->second)) at->second = lines[j].start;
  }
  // Moves go into a copy, so each line is judged by the original owners and not by moves made just
  // before.
  std::vector<std::optional<int>> moved = owners;
  int movedCount = 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (!owners[j] || !levels[j]) continue;
    const auto own = means.find(*owners[j]);
    if (own == means.end()) continue;
    const float level = *levels[j];
    const float f = own->second;
    const double start = lines[j].start;
    std::optional<int> best;
    float bestGap = 0;
    for (const auto& [v, t] : firstStart) {  // by voice, so the lower voice wins an equal gap
      if (v == *owners[j]) continue;
      const auto other = means.find(v);
      if (other == means.end()) continue;
      const float w = other->second;
      // With an own mean of -30 dB and another of -22 dB, a line at -24 dB qualifies (2 + 3 <= 6)
      // and one at -25 dB does not (3 + 3 > 5). Any value that is not a number fails the test.
      const bool candidate = start < t && t - start <= 120 && std::fabs(w - f) >= 4 &&
                             std::fabs(level - w) + 3 <= std::fabs(level - f);
      if (!candidate) continue;
      const float gap = std::fabs(level - w);
      if (!best || gap < bestGap) {
        best = v;
        bestGap = gap;
      }
    }
    if (best) {
      moved[j] = best;
      ++movedCount;
    }
  }
  owners = std::move(moved);
  return movedCount;
}

std::optional<int> loudest(const std::map<int, float>& means, const std::map<int, double>& talk) {
  if (means.size() < 2 || talk.empty()) return std::nullopt;
  std::vector<std::pair<int, float>> ranked(means.begin(), means.end());
  // Loudest first; a mean that is not a number is never ahead; equal means by voice.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return earlier(b.second, a.second); });
  const auto& [voice, mean] = ranked[0];
  const auto spoken = talk.find(voice);
  // Written as a negated comparison so that a value that is not a number gives no guess; the gap
  // test below does the same.
  if (spoken == talk.end() || !(spoken->second >= 15)) return std::nullopt;
  if (!(mean - ranked[1].second >= 4)) return std::nullopt;
  return voice;
}

void guessYou(std::optional<int> person, MeetingRecord& in) {
  std::vector<MeetingVoiceName> names;
  for (const auto& name : in.names())
    if (!name.guessed) names.push_back(name);
  if (person) {
    // A name that already marks the user, or one given to this person, blocks the guess; old
    // guesses are gone by now and cannot.
    const bool taken = std::any_of(names.begin(), names.end(),
                                   [&](const MeetingVoiceName& n) { return n.isYou || n.voice == *person; });
    if (!taken) names.emplace_back(*person, "", true, true);
  }
  if (names != in.names()) in.replaceNames(names);
}

}  // namespace vantrel::CallVoices
