/*
 * Files drafted to-dos, decisions, questions and topics, letting in only those that cite
 * transcript lines the model was shown. Drafts enter through add, which turns each item into an
 * entry with checked or fact and hands it to keep; keep then drops it, merges it or files it.
 * Entries are compared through Features, worked out once per text and held in a list parallel to
 * the items, so both lists must change together. Results build up over calls to add, and later
 * drafts are compared with what earlier ones filed.
 */
#include "VantrelCore/Notes/MeetingLedger.hpp"

#include <algorithm>

#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The size test settles the case of a larger part without looking up its elements.
bool isSubset(const std::unordered_set<std::string>& part, const std::unordered_set<std::string>& whole) {
  if (part.size() > whole.size()) return false;
  return std::all_of(part.begin(), part.end(), [&](const std::string& element) { return whole.contains(element); });
}

bool isPunctuationOrSpace(char32_t c) { return Text::isWhitespace(c) || Text::isPunctuation(c); }

// A letter that lower-casing leaves as it is and upper-casing changes.
bool startsLowerCase(std::string_view word) {
  const std::string first = Text::characterPrefix(word, 1);
  if (first.empty() || !Text::isLetter(std::string_view(first))) return false;
  // Both tests are needed: a letter of a script without case is unchanged by lower-casing too, and
  // only the second test rules it out.
  return Text::lowercased(first) == first && Text::uppercased(first) != first;
}

}  // namespace

bool MeetingLedger::sharesSource(const Item& a, const Item& b) {
  // Filed sources are ascending; entries from elsewhere may not be.
  return std::any_of(a.sources.begin(), a.sources.end(), [&](int source) {
    return std::find(b.sources.begin(), b.sources.end(), source) != b.sources.end();
  });
}

// Not symmetric: a candidate wholly contained in the other repeats it however much longer the
// other is. With one stem missing, the shared stems must make up 80% of the other: 4 shared of a
// candidate's 5 repeat an other of 5 stems (4 >= 4.0), but not one of 6 (4 < 4.8).
bool MeetingLedger::repeatsStems(const std::unordered_set<std::string>& candidate,
                                 const std::unordered_set<std::string>& other) {
  if (candidate.empty() || other.empty()) return false;
  std::size_t missing = 0;
  for (const auto& stem : candidate) missing += other.contains(stem) ? 0 : 1;
  if (missing == 0) return true;
  const std::size_t shared = candidate.size() - missing;
  return missing == 1 && static_cast<double>(shared) >= 0.8 * static_cast<double>(other.size());
}

// --- Features --------------------------------------------------------------------

MeetingLedger::Features MeetingLedger::Features::of(std::string_view text) {
  // The key serves equality and nesting, the meaningful words serve overlap, and the stems with
  // names serve the subset and news tests. Stems are the first 6 characters, so "budget" and
  // "budgets" fall together.
  Features features;
  features.key = Text::nfc(MeetingText::key(text));
  features.meaningful = MeetingText::meaningfulWords(text);
  // Stems leaving out no words, as MeetingText::stems makes them, from the words already folded.
  for (const auto& word : features.meaningful) features.stemsAndNames.insert(Text::characterPrefix(word, 6));
  features.names = MeetingText::shortNames(text);
  features.stemsAndNames.insert(features.names.begin(), features.names.end());
  return features;
}

// True when this text has a meaningful word that is not vague, or a name, that the other lacks.
// Words are compared by stem, so another ending alone is no news.
bool MeetingLedger::Features::saysMore(const Features& than) const {
  const auto& vague = MeetingText::vagueWords();
  for (const auto& word : meaningful) {
    if (!vague.contains(word) && !than.stemsAndNames.contains(Text::characterPrefix(word, 6))) return true;
  }
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return !than.stemsAndNames.contains(name); });
}

bool MeetingLedger::Features::nests(const Features& other) const {
  if (key.empty() || other.key.empty()) return false;
  // The added spaces make a match start and end at a word's edge, so "plan" is found in "the plan"
  // but not in "planning".
  const std::string a = " " + key + " ";
  const std::string b = " " + other.key + " ";
  return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

// Measures overlap against the smaller set, so a short text can match a long one. With 5 words in
// the smaller set, 3 shared are enough (0.6); with 4, 2 are not (0.5). The empty check also
// prevents a division by zero.
bool MeetingLedger::Features::sameThing(const Features& other) const {
  if (meaningful.empty() || other.meaningful.empty()) return false;
  const auto& smaller = meaningful.size() <= other.meaningful.size() ? meaningful : other.meaningful;
  const auto& larger = meaningful.size() <= other.meaningful.size() ? other.meaningful : meaningful;
  std::size_t shared = 0;
  for (const auto& word : smaller) shared += larger.contains(word) ? 1 : 0;
  return static_cast<double>(shared) / static_cast<double>(smaller.size()) >= 0.6;
}

// Removes the same position from both lists, since an item's features are found by its index.
void MeetingLedger::Filed::erase(std::size_t at) {
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
  features.erase(features.begin() + static_cast<std::ptrdiff_t>(at));
}

// --- The ledger ----------------------------------------------------------------------

MeetingLedger::MeetingLedger(const MeetingRecord& record)
    : transcript_(record), people_(record) {}

MeetingLedger::MeetingLedger(NumberedTranscript transcript, MeetingPeople people)
    : transcript_(std::move(transcript)), people_(std::move(people)) {}

// Entries are written without accents and in lower case because they are looked up with folded
// words.
const std::unordered_set<std::string>& MeetingLedger::tellingWords() {
  static const std::unordered_set<std::string> words{
      "explains", "describes", "introduces", "presents", "outlines", "demonstrates", "summarizes",
      "summarises", "walks",   "explica",   "describe", "presenta", "expone",     "descriu",
      "exposa",   "explique",  "decrit",    "presente", "expose",   "erklart",    "beschreibt",
      "prasentiert", "spiega", "descrive",  "illustra", "descreve", "apresenta"};
  return words;
}

// Ids that cannot be read, were not shown or are not in the transcript are left out. The set makes
// the result ascending and free of duplicates, which startOf relies on.
std::vector<int> MeetingLedger::sources(const std::vector<std::string>& ids, const std::set<int>& shown) const {
  std::set<int> kept;
  for (const auto& written : ids) {
    const auto id = NumberedTranscript::id(written);
    if (id && shown.contains(*id) && transcript_.find(*id)) kept.insert(*id);
  }
  return {kept.begin(), kept.end()};
}

MeetingLedger::Turns MeetingLedger::nearby(const std::vector<int>& lines) const {
  std::set<long long> numbers;
  for (const int n : lines) {
    numbers.insert(static_cast<long long>(n) - 1);
    numbers.insert(n);
    numbers.insert(static_cast<long long>(n) + 1);
  }
  Turns turns;
  for (const long long n : numbers) {
    if (const auto* turn = transcript_.find(n)) turns.push_back(*turn);
  }
  return turns;
}

std::optional<double> MeetingLedger::startOf(const std::vector<int>& sources) const {
  if (sources.empty()) return std::nullopt;
  // With ascending sources the first one is the lowest line number.
  if (const auto* turn = transcript_.find(sources.front())) return turn->start;
  return std::nullopt;
}

// Recognises a task that only reports what someone did in the meeting, such as "Anna presents the
// budget", when "Anna" is an owner or a name said nearby. The telling word must be the second,
// third or fourth word, and the first such word found settles the answer by what stands before it.
bool MeetingLedger::tellsTheMeeting(std::string_view task, const Turns& in) const {
  std::vector<std::string> words;
  for (const auto& piece : Text::splitWhitespace(task)) {
    std::string word = Text::trimIf(piece, Text::isPunctuation);
    if (!word.empty()) words.push_back(std::move(word));
  }
  if (words.size() < 2) return false;
  const std::size_t last = std::min<std::size_t>(words.size(), 4);
  for (std::size_t i = 1; i < last; ++i) {
    if (!startsLowerCase(words[i]) || !tellingWords().contains(Text::folded(words[i]))) continue;
    const std::vector<std::string> before(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
    if (people_.owner(Text::join(before, " "))) return true;
    return std::all_of(before.begin(), before.end(), [&](const std::string& w) { return isNameSaid(w, in); });
  }
  return false;
}

std::optional<std::string> MeetingLedger::owners(const std::vector<std::string>& names, const Turns& near) const {
  for (const auto& name : names) {
    // One word for everyone anywhere in the list overrides the individual names.
    if (MeetingPeople::everyoneWords().contains(Text::folded(Text::trimIf(name, isPunctuationOrSpace))))
      return std::string(MeetingPeople::everyone);
  }
  std::vector<std::string> listed;
  for (const auto& name : names) {
    const auto owner = people_.owner(name);
    // A name must resolve to a person and be heard near the cited lines. Two spellings of one
    // person resolve to the same owner and are listed once.
    if (owner && people_.isHeard(*owner, near) && std::find(listed.begin(), listed.end(), *owner) == listed.end())
      listed.push_back(*owner);
  }
  if (listed.empty()) return std::nullopt;
  const auto you = std::find(listed.begin(), listed.end(), "You");
  // Moves "You" to the front and keeps the others in order: "Anna, You, Ben" becomes "You, Anna,
  // Ben".
  if (you != listed.end()) std::rotate(listed.begin(), you, you + 1);
  return Text::join(listed, ", ");
}

std::optional<MeetingLedger::Item> MeetingLedger::checked(const MeetingDraft::Todo& todo,
                                                          const std::set<int>& shown) const {
  const auto cited = sources(todo.sources, shown);
  std::string task = MeetingText::line(todo.task);
  if (cited.empty() || task.empty()) return std::nullopt;
  const Turns near = nearby(cited);
  const std::string due = MeetingText::line(todo.due);
  const bool said = isSaid(due, near);
  // A due phrase that was said nearby spares the task from this test; one that was not said is
  // left out of the task.
  if (!said && tellsTheMeeting(task, near)) return std::nullopt;

  if (said) {
    const std::string taskKey = MeetingText::key(task);
    std::vector<std::string> pieces;
    for (const auto& part : Text::split(due, ";")) {
      std::string piece = MeetingText::line(part);
      // Skips pieces the task already contains, compared by key, so a date is not written twice.
      if (!piece.empty() && taskKey.find(MeetingText::key(piece)) == std::string::npos) pieces.push_back(piece);
    }
    // Full stops go only when something follows: "Send the report." with the pieces "by Friday"
    // and "before noon" becomes "Send the report by Friday; before noon".
    if (!pieces.empty()) {
      while (!task.empty() && task.back() == '.') task.pop_back();
      task += ' ';
      task += Text::join(pieces, "; ");
    }
  }

  std::optional<std::string> owner;
  // A list of names takes precedence; when none of them holds up, the single owner is not tried
  // and the to-do stays without one.
  if (!todo.owners.empty()) {
    owner = owners(todo.owners, near);
  } else if (auto resolved = people_.owner(todo.owner); resolved && people_.isHeard(*resolved, near)) {
    owner = std::move(resolved);
  }
  return Item{.text = std::move(task), .owner = std::move(owner), .sources = cited, .at = std::nullopt,
              .context = std::nullopt};
}

std::optional<MeetingLedger::Item> MeetingLedger::fact(const MeetingDraft::Fact& drafted,
                                                       const std::set<int>& shown) const {
  auto cited = sources(drafted.sources, shown);
  std::string text = MeetingText::line(drafted.text);
  if (cited.empty() || text.empty()) return std::nullopt;
  return Item{.text = std::move(text), .owner = std::nullopt, .sources = std::move(cited), .at = std::nullopt,
              .context = std::nullopt};
}

// Every call adds exactly one to the tally, as kept or dropped; an entry merged into a filed one
// counts as dropped. The order matters: the other list is checked first, then repeats, then
// merging, and only what passes all three is filed.
void MeetingLedger::keep(std::optional<Item> entry, Filed& into, std::size_t earlier, const Filed* unlessIn,
                         bool asked, bool merged, Tally& tally) const {
  if (!entry || entry->text.empty()) {
    ++tally.dropped;
    return;
  }
  Features features = Features::of(entry->text);
  if (unlessIn) {
    for (std::size_t i = 0; i < unlessIn->items.size(); ++i) {
      const Features& other = unlessIn->features[i];
      // Equal keys are enough alone, while similar wording counts only when both cite a common
      // line.
      if (other.key == features.key ||
          (sharesSource(unlessIn->items[i], *entry) && other.sameThing(features))) {
        ++tally.dropped;
        return;
      }
    }
  }
  for (std::size_t i = 0; i < into.items.size(); ++i) {
    Item& filed = into.items[i];
    const Features& known = into.features[i];
    // Similar wording is tested only against items filed before this draft, those below earlier,
    // so it does not drop one item of a draft for another. Nesting counts only for questions that
    // share a line.
    const bool repeats = known.key == features.key || (i < earlier && known.sameThing(features)) ||
                         (asked && sharesSource(*entry, filed) && known.nests(features));
    if (!repeats) continue;
    // A repeat can still supply an owner that the filed item lacks, but does not replace one.
    if (!filed.owner && entry->owner) filed.owner = entry->owner;
    ++tally.dropped;
    return;
  }
  // An empty set is a subset of any other, so entries without stems or names must stay out of
  // merging on both sides.
  if (merged && !features.stemsAndNames.empty()) {
    for (std::size_t i = 0; i < into.items.size(); ++i) {
      Item& filed = into.items[i];
      if (!sharesSource(filed, *entry)) continue;
      const auto& mine = features.stemsAndNames;
      const auto& theirs = into.features[i].stemsAndNames;
      if (theirs.empty() || !(isSubset(mine, theirs) || isSubset(theirs, mine))) continue;
      // The text that says more wins, and its features replace the old ones with it so that later
      // comparisons match the text shown.
      if (features.saysMore(into.features[i])) {
        filed.text = entry->text;
        into.features[i] = std::move(features);
      }
      std::set<int> joined(filed.sources.begin(), filed.sources.end());
      joined.insert(entry->sources.begin(), entry->sources.end());
      filed.sources.assign(joined.begin(), joined.end());
      // Joining lines can lower the first one, as when 5 joins 3, so the start is worked out
      // again.
      filed.at = startOf(filed.sources);
      if (!filed.owner && entry->owner) filed.owner = entry->owner;
      ++tally.dropped;
      return;
    }
  }
  entry->at = startOf(entry->sources);
  into.items.push_back(std::move(*entry));
  into.features.push_back(std::move(features));
  ++tally.kept;
}

MeetingLedger::Tally MeetingLedger::add(const MeetingDraft& draft, const std::set<int>& shown) {
  Tally tally;
  // Sizes are taken before anything is filed. They stay valid as borders because keep only appends
  // or changes items in place.
  const std::size_t earlierTodos = todos_.items.size();
  const std::size_t earlierDecisions = decisions_.items.size();
  const std::size_t earlierQuestions = questions_.items.size();
  const std::size_t earlierTopics = topics_.items.size();

  // To-dos go first because decisions are then checked against them, including those from this
  // same draft.
  for (const auto& todo : draft.todos) keep(checked(todo, shown), todos_, earlierTodos, nullptr, false, true, tally);
  for (const auto& decision : draft.decisions)
    keep(fact(decision, shown), decisions_, earlierDecisions, &todos_, false, false, tally);
  for (const auto& question : draft.questions) {
    std::optional<Item> entry = fact(question, shown);
    if (entry) {
      if (auto asked = MeetingText::openQuestion(entry->text)) {
        entry->text = std::move(*asked);
        std::string context = MeetingText::line(question.context);
        if (!context.empty()) entry->context = std::move(context);
      } else {
        // Text that is not an open question is emptied here and still passed on, so that keep
        // counts it as dropped.
        entry.reset();
      }
    }
    keep(std::move(entry), questions_, earlierQuestions, nullptr, true, false, tally);
  }
  for (const auto& topic : draft.topics) keep(fact(topic, shown), topics_, earlierTopics, nullptr, false, false, tally);
  return tally;
}

}  // namespace vantrel
