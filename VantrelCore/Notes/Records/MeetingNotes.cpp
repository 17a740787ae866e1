/*
 * Turns the raw parts of a meeting's notes into one tidied record. The constructor sends the title
 * through `cleanedTitle`, topics and words through their own `tidied` overloads, and the four item
 * lists through the `tidied` that also returns a comparison key for each kept item. Those keys
 * then work across the lists: to-dos come first, and `dropRepeats` takes out decisions and key
 * points that an earlier list already holds, so the order of those steps decides which copy
 * survives. Stretches are sorted and joined separately and can be told as a sentence.
 */
#include "VantrelCore/Notes/Records/MeetingNotes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Notes/Records/MeetingTimeOrder.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The earliest of the given times, or nothing.
std::optional<double> earliest(const std::vector<std::optional<double>>& times) {
  std::optional<double> first;
  for (const auto& time : times) {
    // `first` is tested before it is read, so the first time present is taken without a
    // comparison. A list without times gives nothing.
    if (time && (!first || MeetingTimeOrder::earlier(*time, *first))) first = time;
  }
  return first;
}

std::optional<double> earliestPoint(const std::vector<MeetingNotes::Point>& points) {
  std::vector<std::optional<double>> times;
  times.reserve(points.size());
  for (const auto& point : points) times.push_back(point.at);
  return earliest(times);
}

// --- Tidying -----------------------------------------------------------------

std::optional<std::string> nonEmpty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Kept items with their keys, position by position.
struct Tidied {
  // `keys[i]` belongs to `items[i]`. Whoever adds or removes an entry must do so in both vectors,
  // since `dropRepeats` walks them with one index.
  std::vector<MeetingNotes::Item> items;
  std::vector<std::string> keys;

  std::unordered_set<std::string> keySet() const { return {keys.begin(), keys.end()}; }
};

// Items cleaned, without empty ones and later repeats (same key); a kept item
// without an owner takes the owner of its first repeat. Order of first
// appearance.
Tidied tidied(std::vector<MeetingNotes::Item> items) {
  Tidied result;
  std::unordered_map<std::string, std::size_t> positions;
  for (auto& item : items) {
    std::string text = MeetingText::clean(item.text);
    std::optional<std::string> owner;
    if (item.owner) owner = nonEmpty(MeetingText::clean(*item.owner));
    std::optional<std::string> context;
    // The context goes through `line`, which also takes off a single closing full stop; text and
    // owner keep theirs.
    if (item.context) context = nonEmpty(MeetingText::line(*item.context));
    if (text.empty()) continue;

    std::string key = MeetingText::key(text);
    // The key ignores case and punctuation, so "Call Ana." and "call Ana" meet under "call ana".
    // The first wording stays, and the repeat's sources, time and context are dropped.
    if (const auto found = positions.find(key); found != positions.end()) {
      auto& first = result.items[found->second];
      // Assigning an absent owner changes nothing, so the search goes on: with the owners none,
      // none, Ana, Luis, the kept item ends up with Ana.
      if (!first.owner) first.owner = std::move(owner);
      continue;
    }
    // The map takes its copy of the key before the next line moves it away, and the size before
    // the push is the index the new item will get.
    positions.emplace(key, result.items.size());
    result.keys.push_back(std::move(key));
    result.items.push_back(MeetingNotes::Item{.text = std::move(text),
                                              .owner = std::move(owner),
                                              .sources = std::move(item.sources),
                                              .at = item.at,
                                              .context = std::move(context)});
  }
  return result;
}

// Drops the items whose key is among `earlierKeys`.
void dropRepeats(Tidied& list, const std::unordered_set<std::string>& earlierKeys) {
  // Both vectors are rebuilt side by side, which keeps them aligned and the order unchanged.
  // Unlike in `tidied`, a dropped item does not hand on its owner.
  Tidied kept;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (earlierKeys.contains(list.keys[i])) continue;
    kept.items.push_back(std::move(list.items[i]));
    kept.keys.push_back(std::move(list.keys[i]));
  }
  list = std::move(kept);
}

std::optional<MeetingNotes::Topic> tidied(const MeetingNotes::Topic& topic) {
  std::vector<MeetingNotes::Point> points;
  std::unordered_set<std::string> keys;
  for (const auto& point : topic.points) {
    std::string text = MeetingText::line(point.text);
    if (text.empty()) continue;
    // `insert` reports false for a key already seen. The repeat is then dropped whole, and the
    // first point's `decided`, sources and time stand.
    if (!keys.insert(MeetingText::key(text)).second) continue;
    points.push_back(MeetingNotes::Point{
        .text = std::move(text), .decided = point.decided, .sources = point.sources, .at = point.at});
  }
  std::string title = MeetingText::line(topic.title);
  // A topic needs a title and at least one kept point; the gist may be empty.
  if (title.empty() || points.empty()) return std::nullopt;
  // The kept points decide the time, and the topic's own is only the fallback: points at 90 and 40
  // with a topic time of 10 give 40.
  std::optional<double> at = earliestPoint(points);
  if (!at) at = topic.at;
  return MeetingNotes::Topic(std::move(title), MeetingText::clean(topic.gist), std::move(points), at);
}

// Needs a best form and at least one heard form that survive cleaning. Repeated heard forms are
// kept.
std::optional<MeetingNotes::Word> tidied(const MeetingNotes::Word& word) {
  std::string best = MeetingText::clean(word.best);
  std::vector<std::string> heard;
  for (const auto& form : word.heard) {
    std::string cleaned = MeetingText::clean(form);
    if (!cleaned.empty()) heard.push_back(std::move(cleaned));
  }
  if (best.empty() || heard.empty()) return std::nullopt;
  return MeetingNotes::Word{.best = std::move(best), .heard = std::move(heard), .sources = word.sources, .at = word.at};
}

// --- The title rule ----------------------------------------------------------

// Quote marks that a model wraps a title in; also "*" and "_" of Markdown.
constexpr std::array<std::string_view, 12> kQuoteMarks{"\"",     "'",      "\u201C", "\u201D", "\u2018", "\u2019",
                                                       "\u00AB", "\u00BB", "\u300C", "\u300D", "*",      "_"};
// Taken off the end of a title only, so a dot that opens a title stays.
constexpr std::array<std::string_view, 2> kFullStops{".", "\u3002"};
// What may not end a title that was cut short, besides white space.
constexpr std::array<std::string_view, 6> kCutEnds{",", ";", ":", "-", "\u2013", "\u2014"};

template <std::size_t N>
bool isOneOf(std::string_view character, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), character) != set.end();
}

bool isWhiteCharacter(std::string_view character) {
  // Only the first scalar is looked at, so a carriage return and line feed that form one character
  // count as white space. An empty string does not.
  const auto scalar = Text::firstScalar(character);
  return scalar && Text::isWhitespace(*scalar);
}

// Lower-cased and composed, as the title sets hold their entries.
std::string lookupForm(std::string_view text) { return Text::nfc(Text::lowercased(text)); }

std::string joined(const std::vector<std::string>& characters, std::size_t begin, std::size_t end) {
  std::string text;
  for (std::size_t i = begin; i < end; ++i) text += characters[i];
  return text;
}

}  // namespace

// --- Parts -------------------------------------------------------------------

MeetingNotes::Topic::Topic(std::string title, std::string gist, std::vector<Point> points, std::optional<double> at)
    : title(std::move(title)), gist(std::move(gist)), points(std::move(points)), at(at) {
  // `this->` matters here: the parameter `points` has already been moved from, and the plain name
  // would read that one instead of the field.
  if (!this->at) this->at = earliestPoint(this->points);
}

MeetingNotes::Stretch::Stretch(double start, double end) : start(start), end(end) {
  // The plain names are the parameters, so the swap has to name the fields to have an effect.
  if (end < start) std::swap(this->start, this->end);
}

std::vector<MeetingNotes::Stretch> MeetingNotes::Stretch::merged(const std::vector<Stretch>& stretches) {
  std::vector<Stretch> sorted = stretches;
  // Sorting comes first because the loop compares each stretch with the last joined one only.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Stretch& a, const Stretch& b) { return MeetingTimeOrder::earlier(a.start, b.start); });
  std::vector<Stretch> result;
  for (const Stretch& stretch : sorted) {
    // With 0 to 10 kept, a stretch from 11 to 20 joins it as 0 to 20, while one from 11.5 starts a
    // new entry.
    if (!result.empty() && stretch.start <= result.back().end + 1) {
      // The larger end is kept because a stretch may lie inside the one before: 0 to 30 followed
      // by 5 to 10 stays 0 to 30.
      result.back().end = std::max(result.back().end, stretch.end);
    } else {
      result.push_back(stretch);
    }
  }
  return result;
}

std::string MeetingNotes::Stretch::sentence() const { return sentence(MeetingTimeOrder::clock); }

// `clock` must hold a callable; an empty `std::function` throws `std::bad_function_call`.
std::string MeetingNotes::Stretch::sentence(const std::function<std::string(double)>& clock) const {
  return std::string(sentenceStart) + clock(start) + std::string(sentenceJoin) + clock(end) + std::string(sentenceEnd);
}

// --- The record --------------------------------------------------------------

const std::unordered_set<std::string>& MeetingNotes::titleLabels() {
  // Entries must be written as `lookupForm` returns text, lower-cased and composed, or the lookup
  // in `cleanedTitle` misses them.
  static const std::unordered_set<std::string> labels{"title", "título", "titulo", "títol", "titre", "titel", "titolo"};
  return labels;
}

const std::unordered_set<std::string>& MeetingNotes::titlePlaceholders() {
  // Compared with the whole title, so "Meeting with Ana" is kept while "Meeting" is not.
  static const std::unordered_set<std::string> placeholders{"meeting",    "call",   "untitled", "no title",
                                                            "none",       "n/a",    "reunión",  "llamada",
                                                            "sin título", "reunió", "trucada",  "sense títol"};
  return placeholders;
}

MeetingNotes::MeetingNotes(std::string summary, std::vector<Item> todos, std::vector<Item> decisions,
                           std::vector<Item> questions, std::vector<Item> keyPoints, std::vector<Stretch> unwritten,
                           std::optional<std::string> title, std::vector<Topic> topics, std::vector<Word> words) {
  title_ = cleanedTitle(title);
  for (const auto& topic : topics) {
    if (auto kept = tidied(topic)) this->topics.push_back(std::move(*kept));
  }
  for (const auto& word : words) {
    if (auto kept = tidied(word)) this->words.push_back(std::move(*kept));
  }
  this->summary = MeetingText::clean(summary);
  this->unwritten = Stretch::merged(unwritten);

  Tidied keptTodos = tidied(std::move(todos));
  std::unordered_set<std::string> earlierKeys = keptTodos.keySet();
  Tidied keptDecisions = tidied(std::move(decisions));
  // Decisions are held against to-dos only, so this must run before the other keys join
  // `earlierKeys`. Questions are not filtered at all: a text given as to-do, decision, question
  // and key point stays as to-do and question.
  dropRepeats(keptDecisions, earlierKeys);
  Tidied keptQuestions = tidied(std::move(questions));
  earlierKeys.insert(keptDecisions.keys.begin(), keptDecisions.keys.end());
  earlierKeys.insert(keptQuestions.keys.begin(), keptQuestions.keys.end());
  Tidied keptPoints = tidied(std::move(keyPoints));
  dropRepeats(keptPoints, earlierKeys);

  this->todos = std::move(keptTodos.items);
  this->decisions = std::move(keptDecisions.items);
  this->questions = std::move(keptQuestions.items);
  this->keyPoints = std::move(keptPoints.items);
}

bool MeetingNotes::isEmpty() const {
  return summary.empty() && todos.empty() && decisions.empty() && questions.empty() && keyPoints.empty() &&
         topics.empty();
}

std::optional<std::string> MeetingNotes::cleanedTitle(const std::optional<std::string>& title) {
  if (!title) return std::nullopt;

  std::string text;
  // The line is picked before `clean` runs, because that puts the whole text on one line and the
  // later lines would join the title.
  for (const auto& line : Text::splitLines(*title)) {
    if (!line.empty()) {
      text = line;
      break;
    }
  }
  text = MeetingText::clean(text);

  // Only the first colon is looked at: "Title: Plan: phase two" becomes "Plan: phase two", and
  // "Budget: next year" stays whole since "budget" is no label.
  if (const auto colon = text.find(':'); colon != std::string::npos) {
    const std::string label = Text::trimHorizontalWhitespace(std::string_view(text).substr(0, colon));
    if (titleLabels().contains(lookupForm(label))) {
      text = Text::trimHorizontalWhitespace(std::string_view(text).substr(colon + 1));
    }
  }

  // Characters are cut once; the marks at both ends are then taken off by
  // position, so a title of many marks costs one pass.
  std::vector<std::string> characters = Text::characters(text);
  // Quote marks and full stops come off the end in any mix, so a title ending in a full stop and
  // then a quote mark loses both. Both loops stop when the ends meet, which leaves an empty title.
  std::size_t begin = 0;
  std::size_t end = characters.size();
  while (end > begin && (isOneOf(characters[end - 1], kQuoteMarks) || isOneOf(characters[end - 1], kFullStops))) --end;
  while (begin < end && isOneOf(characters[begin], kQuoteMarks)) ++begin;
  text = Text::trimHorizontalWhitespace(joined(characters, begin, end));

  characters = Text::characters(text);
  if (characters.size() > static_cast<std::size_t>(titleLimit)) {
    // The limit itself is the fallback: 60 characters without a space are cut in mid-word.
    end = titleLimit;
    // The search starts at index 60, one past the limit. A space there means the first 60
    // characters end on a whole word, and all of them are kept.
    for (std::size_t i = titleLimit + 1; i > 0; --i) {
      if (characters[i - 1].find(' ') != std::string::npos) {
        end = i - 1;
        break;
      }
    }
    while (end > 0 && (isOneOf(characters[end - 1], kCutEnds) || isWhiteCharacter(characters[end - 1]))) --end;
    text = joined(characters, 0, end);
  }

  if (text.empty()) return std::nullopt;
  // Checked last, so that a placeholder wrapped in a label or quote marks is recognised too.
  if (titlePlaceholders().contains(lookupForm(text))) return std::nullopt;
  return text;
}

}  // namespace vantrel
