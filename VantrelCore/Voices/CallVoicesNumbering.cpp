// The numbering pass: voices into Person numbers, stable from pass to pass.
#include <algorithm>
#include <cmath>
#include <limits>

#include "VantrelCore/Voices/CallVoices.hpp"

namespace vantrel::CallVoices {

Outcome::Outcome(int heard, int people, int folded, int split, std::optional<std::string> reason,
                 std::vector<double> talk)
    : heard(heard), people(people), folded(folded), split(split), reason(std::move(reason)), talk(std::move(talk)) {}

void Numbering::believe(const std::vector<int>& voices) {
  for (const int voice : voices)
    if (std::find(order.begin(), order.end(), voice) == order.end()) order.push_back(voice);
}

std::vector<MeetingVoiceName> Numbering::carry(const std::vector<MeetingVoiceName>& names,
                                               const std::map<int, int>& numberedAs) const {
  std::map<int, int> voiceOf;  // former Person number → voice
  for (const auto& [voice, number] : numberedAs) voiceOf[number] = voice;
  const bool otherSideNamed = std::any_of(names.begin(), names.end(),
                                          [](const MeetingVoiceName& n) { return n.voice == MeetingRecord::otherSide; });
  std::vector<MeetingVoiceName> carried;
  for (MeetingVoiceName name : names) {
    const auto former = voiceOf.find(name.voice);
    if (former == voiceOf.end()) {
      carried.push_back(std::move(name));
      continue;
    }
    const int voice = former->second;
    if (const auto now = people.find(voice); now != people.end()) {
      name.voice = now->second;
    } else if (lone == voice && !otherSideNamed) {
      name.voice = MeetingRecord::otherSide;
    } else {
      continue;
    }
    carried.push_back(std::move(name));
  }
  return carried;
}

bool isNamedAsOne(const MeetingRecord& record) {
  return !record.isInPerson() && record.lastPerson() == 0 && record.givenName(MeetingRecord::otherSide).has_value();
}

bool canName(int count, const MeetingRecord& of) {
  return count != 0 || (!of.isInPerson() && of.lastPerson() == 0);
}

std::vector<std::optional<int>> fold(const std::vector<std::optional<int>>& owners, const std::set<int>& small) {
  std::vector<std::optional<int>> kept = owners;
  for (auto& owner : kept)
    if (owner && small.count(*owner)) owner.reset();
  std::optional<int> firstOwner;
  for (const auto& owner : kept) {
    if (owner) {
      firstOwner = owner;
      break;
    }
  }
  std::vector<std::optional<int>> folded(kept.size());
  std::optional<int> last = firstOwner;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i]) last = kept[i];
    folded[i] = last;
  }
  return folded;
}

namespace {

bool inside(const MeetingSegment& line, double from, double through) {
  return line.speaker == MeetingSpeaker::them && from <= line.start && line.end <= through;
}

// Removes the Person numbers of the stretch when one voice is left (the lone
// voice), and lets the names follow.
void clearWindow(MeetingRecord& record, const std::vector<std::size_t>& window, double from, double through,
                 const std::map<int, int>& old, int earlierTop, std::optional<int> lone, Numbering& numbering) {
  const auto& lines = record.segments();
  const bool numbered =
      std::any_of(window.begin(), window.end(), [&](std::size_t i) { return lines[i].person.has_value(); });
  if (!numbered && old.empty()) return;
  std::vector<MeetingSegment> segments = lines;
  for (const std::size_t i : window) segments[i].person.reset();
  record.replaceSegments(std::move(segments));
  std::vector<MeetingShadowLine> shadow = record.shadow();
  for (auto& line : shadow)
    if (inside(line.segment, from, through)) line.segment.person.reset();
  record.replaceShadow(std::move(shadow));
  numbering.people.clear();
  numbering.lone = earlierTop == 0 ? lone : std::nullopt;
  record.replaceNames(numbering.carry(record.names(), old));
  if (record.isInPerson()) guessYou(std::nullopt, record);
}

}  // namespace

Outcome number(MeetingRecord& record, double from, double through, const std::vector<Span>& spans,
               const std::vector<CallLanguageFollow::Timed>& words, const std::optional<Loudness>& loudness,
               bool guessesYou, Numbering& numbering) {
  using Timed = CallLanguageFollow::Timed;
  std::vector<Span> usable;
  for (const Span& span : spans)
    if (span.start < span.end && span.start < through) usable.push_back(span);
  std::stable_sort(usable.begin(), usable.end(), [](const Span& a, const Span& b) { return earlier(a.start, b.start); });
  std::set<int> heardVoices;
  for (const Span& span : usable) heardVoices.insert(span.voice);
  Outcome outcome(static_cast<int>(heardVoices.size()), 0, 0, 0, std::nullopt, {});

  const auto& lines = record.segments();
  std::vector<std::size_t> window;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (inside(lines[i], from, through)) window.push_back(i);
  if (window.empty()) {
    outcome.reason = std::string(nothingSaid);
    return outcome;
  }
  const bool inPerson = record.isInPerson();
  if (!inPerson && record.event && record.event->oneToOne()) {
    outcome.reason = std::string(oneToOneCall);
    return outcome;
  }
  if (numbering.order.empty() && isNamedAsOne(record)) {
    outcome.reason = std::string(namedAsOne);
    return outcome;
  }

  const std::map<int, int> old = numbering.people;
  int earlierTop = 0;
  for (const auto& line : lines)
    if (line.speaker == MeetingSpeaker::them && line.start < from && line.person)
      earlierTop = std::max(earlierTop, *line.person);

  if (outcome.heard < 2) {
    outcome.reason = std::string(oneVoiceHeard);
    const std::optional<int> lone = usable.empty() ? std::nullopt : std::optional<int>(usable.front().voice);
    clearWindow(record, window, from, through, old, earlierTop, lone, numbering);
    return outcome;
  }

  // The voices of the words near the stretch, smoothed.
  double longestSpan = 0;
  for (const Span& span : usable) longestSpan = std::max(longestSpan, span.end - span.start);
  std::vector<Timed> near;
  for (const Timed& word : words)
    if (word.start && word.end && *word.end >= from - 1 && *word.start <= through + 1) near.push_back(word);
  std::stable_sort(near.begin(), near.end(), [](const Timed& a, const Timed& b) { return *a.start < *b.start; });
  std::vector<std::optional<int>> wordVoices;
  wordVoices.reserve(near.size());
  double longestWord = 0;
  for (const Timed& word : near) {
    wordVoices.push_back(voice({*word.start, *word.end}, usable, longestSpan));
    longestWord = std::max(longestWord, *word.end - *word.start);
  }
  wordVoices = smooth(wordVoices, near);

  // Each window line cut where its words change voice.
  std::vector<std::vector<Piece>> cutLines;
  cutLines.reserve(window.size());
  for (const std::size_t index : window) {
    const MeetingSegment& line = lines[index];
    const double low = line.start - 0.05;
    const double high = line.end + 0.05;
    auto k = static_cast<std::size_t>(
        std::lower_bound(near.begin(), near.end(), low - longestWord,
                         [](const Timed& word, double time) { return *word.start < time; }) -
        near.begin());
    std::vector<Timed> lineWords;
    std::vector<std::optional<int>> lineVoices;
    for (; k < near.size() && !(*near[k].start > high); ++k) {
      const double middle = (*near[k].start + *near[k].end) / 2;
      if (middle >= low && middle <= high) {
        lineWords.push_back(near[k]);
        lineVoices.push_back(wordVoices[k]);
      }
    }
    cutLines.push_back(cut(line, lineWords, lineVoices, usable));
    if (cutLines.back().size() >= 2) ++outcome.split;
  }
  std::vector<MeetingSegment> newLines;
  std::vector<std::optional<int>> owners;
  for (const auto& pieces : cutLines) {
    for (const Piece& piece : pieces) {
      newLines.push_back(piece.segment);
      owners.push_back(piece.voice);
    }
  }

  // Talk, and the voices that hardly spoke folded into their neighbours.
  std::map<int, double> talk;
  for (std::size_t j = 0; j < newLines.size(); ++j) {
    if (!owners[j]) continue;
    talk[*owners[j]] += isTalk(newLines[j].text) ? newLines[j].end - newLines[j].start : 0;
  }
  std::optional<int> top;
  double allTalk = 0;
  for (const auto& [voice, seconds] : talk) {
    allTalk += seconds;
    if (!top || seconds > talk[*top]) top = voice;  // by voice: the lower voice wins a tie
  }
  const double threshold = std::max(0.05 * allTalk, 1.5);
  std::set<int> small;
  for (const auto& [voice, seconds] : talk)
    if (voice != top && seconds < threshold) small.insert(voice);
  outcome.folded = static_cast<int>(small.size());
  for (const auto& entry : talk) outcome.talk.push_back(entry.second);
  std::stable_sort(outcome.talk.begin(), outcome.talk.end(), [](double a, double b) { return earlier(b, a); });
  owners = fold(owners, small);

  std::set<int> remaining;
  for (const auto& owner : owners)
    if (owner) remaining.insert(*owner);
  if (remaining.size() <= 1) {
    outcome.reason = std::string(oneVoiceAfterFolding);
    const std::optional<int> lone = remaining.empty() ? std::nullopt : std::optional<int>(*remaining.begin());
    clearWindow(record, window, from, through, old, earlierTop, lone, numbering);
    return outcome;
  }

  std::optional<int> loudestVoice;
  if (inPerson && loudness) {
    std::vector<std::optional<float>> levels;
    levels.reserve(newLines.size());
    for (const auto& line : newLines) levels.push_back(loudness->level(line.start, line.end));
    const auto means = meanLevels(levels, newLines, owners);
    outcome.moved = moveBack(owners, newLines, levels, means);
    if (guessesYou) loudestVoice = loudest(means, talk);
  }

  // Person numbers in the order the capture first heard the voices.
  std::vector<int> believed;
  for (const auto& owner : owners)
    if (owner && std::find(believed.begin(), believed.end(), *owner) == believed.end()) believed.push_back(*owner);
  numbering.believe(believed);
  std::map<int, int> numbers;
  for (const int voice : numbering.order) {
    if (!remaining.count(voice)) continue;
    const long long next = static_cast<long long>(earlierTop) + static_cast<long long>(numbers.size()) + 1;
    numbers[voice] = static_cast<int>(std::min<long long>(next, std::numeric_limits<int>::max()));
  }
  for (std::size_t j = 0; j < newLines.size(); ++j) {
    const auto number = owners[j] ? numbers.find(*owners[j]) : numbers.end();
    newLines[j].person = number != numbers.end() ? std::optional<int>(number->second) : std::nullopt;
  }
  outcome.people = static_cast<int>(numbers.size());
  numbering.people = numbers;
  numbering.lone.reset();

  // The record: the window's lines give way to their pieces, in place.
  std::vector<MeetingSegment> segments;
  segments.reserve(lines.size() + newLines.size());
  std::size_t nextWindow = 0;
  std::size_t nextNew = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (nextWindow < window.size() && window[nextWindow] == i) {
      for (std::size_t p = 0; p < cutLines[nextWindow].size(); ++p) segments.push_back(newLines[nextNew++]);
      ++nextWindow;
    } else {
      segments.push_back(lines[i]);
    }
  }
  record.replaceSegments(std::move(segments));
  std::vector<MeetingShadowLine> shadow = record.shadow();
  for (auto& line : shadow) {
    if (!inside(line.segment, from, through)) continue;
    const auto voice = majority({line.segment.start, line.segment.end}, usable);
    const auto number = voice && !small.count(*voice) ? numbers.find(*voice) : numbers.end();
    line.segment.person = number != numbers.end() ? std::optional<int>(number->second) : std::nullopt;
  }
  record.replaceShadow(std::move(shadow));

  if (numbers != old) record.replaceNames(numbering.carry(record.names(), old));

  if (inPerson) {
    const auto number = loudestVoice ? numbers.find(*loudestVoice) : numbers.end();
    outcome.guessedYou = number != numbers.end() ? std::optional<int>(number->second) : std::nullopt;
    guessYou(outcome.guessedYou, record);
  }
  return outcome;
}

Outcome number(MeetingRecord& record, double from, const std::vector<Span>& spans,
               const std::vector<CallLanguageFollow::Timed>& words, const std::optional<Loudness>& loudness,
               bool guessesYou) {
  Numbering numbering;
  return number(record, from, std::numeric_limits<double>::infinity(), spans, words, loudness, guessesYou, numbering);
}

}  // namespace vantrel::CallVoices
