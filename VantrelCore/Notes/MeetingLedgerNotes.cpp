// The ledger's fact list, grounded key points and final notes, and the
// checks of the online writer's topics and words.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "VantrelCore/Notes/MeetingLedger.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {



// " word word " of a text folded and split by MeetingPeople's word rule.
std::string spacedWords(std::string_view text) {
  // The outer spaces let a plain substring search match whole words only. A text without words
  // gives an empty string, which callers must test for, as it would be found in every line.
  const auto words = MeetingPeople::words(Text::folded(text));
  if (words.empty()) return {};
  std::string spaced = " ";
  spaced += Text::join(words, " ");
  spaced += ' ';
  return spaced;
}

}  // namespace

// --- Fact references ----------------------------------------------------------------

std::optional<int> MeetingLedger::FactList::number(std::string_view reference) const {
  // "[F3]," is trimmed to "F3", loses its letter and reads as 3.
  std::string trimmed = Text::trimIf(reference, [](char32_t c) { return Text::isWhitespace(c) || Text::isPunctuation(c); });
  std::string_view rest = trimmed;
  if (!rest.empty() && (rest.front() == 'F' || rest.front() == 'f')) rest.remove_prefix(1);
  std::string_view digits = rest;
  // The sign is set aside for the digit test and applied afterwards, so "F-3" becomes -3 and fails
  // the range test instead of passing as fact 3.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A run of digits too long for long long is reported as an error here and names no fact.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (rest.front() == '-') value = -value;
  // The range is tested before the cast to int, so the cast cannot cut the value and `item` can
  // index with it directly.
  if (value < 1 || value > static_cast<long long>(items.size())) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<MeetingLedger::Item> MeetingLedger::FactList::item(std::string_view reference) const {
  if (const auto n = number(reference)) return items[static_cast<std::size_t>(*n - 1)];
  return std::nullopt;
}

// --- Checked notes, facts, key points, notes ----------------------------------------

MeetingNotes MeetingLedger::checkedNotes() const {
  std::vector<Item> decisions;
  for (std::size_t i = 0; i < decisions_.items.size(); ++i) {
    const Item& decision = decisions_.items[i];
    bool repeatsTodo = false;
    for (std::size_t t = 0; t < todos_.items.size() && !repeatsTodo; ++t) {
      repeatsTodo = sharesSource(decision, todos_.items[t]) && decisions_.features[i].sameThing(todos_.features[t]);
    }
    if (!repeatsTodo) decisions.push_back(decision);
  }
  return MeetingNotes("", byTime(todos_.items), byTime(decisions), byTime(questions_.items), {}, {}, std::nullopt, {},
                      {});
}

MeetingLedger::FactList MeetingLedger::factList(int limit) const {
  // The candidates below point into this value and into `topics_`, so it has to live until the
  // list is built.
  const MeetingNotes checked = checkedNotes();
  struct Candidate {
    const Item* item;
    const char* kind;
  };
  std::vector<Candidate> candidates;
  for (const auto& item : checked.decisions) candidates.push_back({&item, "decision"});
  for (const auto& item : checked.todos) candidates.push_back({&item, "to-do"});
  for (const auto& item : checked.questions) candidates.push_back({&item, "open question"});
  // Topics come last, so they are the first to go when `limit` is tight. Unlike the other kinds,
  // they stay in filing order.
  for (const auto& item : topics_.items) candidates.push_back({&item, "topic"});

  FactList list;
  std::vector<std::string> lines;
  long long running = 0;
  for (const auto& candidate : candidates) {
    const int number = static_cast<int>(list.items.size()) + 1;
    std::string line = "F";
    line += std::to_string(number);
    line += " [";
    line += candidate.kind;
    if (candidate.item->owner) line += ", " + *candidate.item->owner;
    line += "] " + candidate.item->text;
    const long long length = static_cast<long long>(Text::characterCount(line));
    // Each line is charged one extra character for its line feed. Two lines of 19 characters come
    // to 40 and just fit a limit of 40. The first line that does not fit ends the list, even if a
    // shorter one follows.
    if (running + length + 1 > limit) break;
    list.items.push_back(*candidate.item);
    if (std::string_view(candidate.kind) == "topic") list.topics.insert(number);
    lines.push_back(std::move(line));
    running += length + 1;
  }
  list.text = Text::join(lines, "\n");
  return list;
}

std::vector<MeetingLedger::Item> MeetingLedger::keyPoints(const std::vector<MeetingDraft::Fact>& drafted,
                                                          const FactList& from) const {
  std::vector<std::unordered_set<std::string>> others;
  for (std::size_t i = 0; i < from.items.size(); ++i) {
    // Topics are left out of the comparison, because a key point has to rest on one and may well
    // repeat its words. Fact numbers start at 1, hence the added one.
    if (!from.topics.contains(static_cast<int>(i) + 1)) others.push_back(MeetingText::stems(from.items[i].text, {}));
  }
  std::vector<Item> points;
  for (const auto& point : drafted) {
    std::string text = MeetingText::line(point.text);
    if (text.empty()) continue;
    // The set folds repeated references into one, and references that name no fact are passed
    // over.
    std::set<int> cited;
    for (const auto& reference : point.sources) {
      if (const auto n = from.number(reference)) cited.insert(*n);
    }
    // A point that cites only decisions, to-dos or questions is dropped. One topic among its facts
    // is enough.
    if (std::none_of(cited.begin(), cited.end(), [&](int n) { return from.topics.contains(n); })) continue;
    const auto stems = MeetingText::stems(text, {});
    if (std::any_of(others.begin(), others.end(), [&](const auto& other) { return repeatsStems(stems, other); }))
      continue;
    // Collects the lines of every cited fact, not just the topics, distinct and ascending.
    std::set<int> sources;
    for (const int n : cited) {
      const auto& item = from.items[static_cast<std::size_t>(n - 1)];
      sources.insert(item.sources.begin(), item.sources.end());
    }
    if (sources.empty()) continue;
    std::vector<int> ordered(sources.begin(), sources.end());
    const auto at = startOf(ordered);
    points.push_back(Item{.text = std::move(text), .owner = std::nullopt, .sources = std::move(ordered), .at = at,
                          .context = std::nullopt});
  }
  return points;
}

MeetingNotes MeetingLedger::notes(const std::optional<std::string>& summary,
                                  const std::optional<std::vector<Item>>& keyPoints,
                                  std::vector<MeetingNotes::Topic> topics,
                                  std::vector<MeetingNotes::Word> words) const {
  const MeetingNotes checked = checkedNotes();
  std::string cut = sentences(summary.value_or(""), 3);
  std::vector<Item> points;
  if (keyPoints) {
    points = *keyPoints;
  } else {
    std::vector<Item> besides = checked.todos;
    besides.insert(besides.end(), checked.decisions.begin(), checked.decisions.end());
    besides.insert(besides.end(), checked.questions.begin(), checked.questions.end());
    points = standIns(topics_.items, besides, 5);
  }
  return MeetingNotes(std::move(cut), checked.todos, checked.decisions, checked.questions, std::move(points), {},
                      std::nullopt, std::move(topics), std::move(words));
}

// --- Online topics and words -----------------------------------------------------------

MeetingLedger::CheckedTopics MeetingLedger::checked(const std::vector<CloudNotes::Draft::Topic>& topics,
                                                    const std::set<int>& shown, int limit, int pointLimit) const {
  CheckedTopics result;
  for (const auto& drafted : topics) {
    // Made anew for each topic, so a point is dropped as a repeat only within its own topic.
    std::set<std::string> keys;
    std::vector<MeetingNotes::Point> points;
    for (const auto& point : drafted.points) {
      // Points beyond the limit are counted as dropped without being checked, so the tally still
      // adds up to all drafted points.
      if (static_cast<int>(points.size()) >= pointLimit) {
        ++result.tally.dropped;
        continue;
      }
      auto cited = sources(point.sources, shown);
      std::string text = MeetingText::line(point.text);
      // The key is inserted only after the other two tests pass. An ungrounded point therefore
      // does not block a later grounded one with the same wording.
      if (cited.empty() || text.empty() || !keys.insert(Text::nfc(MeetingText::key(text))).second) {
        ++result.tally.dropped;
        continue;
      }
      const auto at = startOf(cited);
      points.push_back(MeetingNotes::Point{.text = std::move(text), .decided = point.decision,
                                           .sources = std::move(cited), .at = at});
      ++result.tally.kept;
    }
    std::string title = MeetingText::line(drafted.title);
    // The limit is applied in draft order, before the sort by time, so it keeps the first topics
    // that qualify, not the earliest in the meeting.
    if (static_cast<int>(result.topics.size()) < limit && !points.empty() && !title.empty()) {
      std::optional<double> at;
      for (const auto& point : points) {
        // The topic takes the earliest time among its points; points without a time are ignored.
        if (point.at && (!at || *point.at < *at)) at = point.at;
      }
      result.topics.emplace_back(std::move(title), sentences(drafted.gist, 2), std::move(points), at);
    } else {
      const int count = static_cast<int>(points.size());
      // The points of a refused topic move from kept to dropped. With 3 such points, 7 kept and 2
      // dropped become 4 and 5, and the sum stays 9.
      result.tally.kept -= count;
      result.tally.dropped += count;
    }
  }
  std::stable_sort(result.topics.begin(), result.topics.end(), [](const auto& a, const auto& b) {
    const auto timeOf = [](const MeetingNotes::Topic& topic) {
      const double at = topic.at.value_or(0);
      return std::isnan(at) ? HUGE_VAL : at;
    };
    return timeOf(a) < timeOf(b);
  });
  return result;
}

std::vector<MeetingNotes::Word> MeetingLedger::checked(const std::vector<CloudNotes::Draft::Word>& words,
                                                       const std::set<int>& shown, int limit) const {
  std::vector<MeetingNotes::Word> result;
  std::vector<std::string> bestKeys;
  for (const auto& drafted : words) {
    if (static_cast<int>(result.size()) >= limit) break;
    auto cited = sources(drafted.sources, shown);
    std::string best = MeetingText::line(drafted.best);
    if (cited.empty() || best.empty()) continue;
    std::vector<std::string> lines;
    // Heard forms are looked for in the lines around the cited ones too. Each line is kept apart,
    // so a phrase cannot match across two lines.
    for (const auto& turn : nearby(cited)) lines.push_back(spacedWords(turn.text));
    const std::string bestKey = Text::nfc(MeetingText::key(best));
    // Starting with the key of `best` keeps out a heard form that is only the right spelling
    // again.
    std::set<std::string> keys{bestKey};
    std::vector<std::string> kept;
    for (const auto& form : drafted.heard) {
      std::string cleaned = MeetingText::line(form);
      if (cleaned.empty()) continue;
      const std::string phrase = spacedWords(cleaned);
      if (phrase.empty()) continue;
      const bool heard = std::any_of(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.find(phrase) != std::string::npos; });
      if (heard && keys.insert(Text::nfc(MeetingText::key(cleaned))).second) kept.push_back(std::move(cleaned));
    }
    if (kept.empty()) continue;
    // Tested after the heard forms, so a word that failed there does not reserve its key. Among
    // words that pass, the first with a given key wins.
    if (std::find(bestKeys.begin(), bestKeys.end(), bestKey) != bestKeys.end()) continue;
    bestKeys.push_back(bestKey);
    const auto at = startOf(cited);
    result.push_back(MeetingNotes::Word{.best = std::move(best), .heard = std::move(kept), .sources = std::move(cited),
                                        .at = at});
  }
  return result;
}

}  // namespace vantrel
