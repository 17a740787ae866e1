/*
 * Builds the request for online meeting notes, reads the server's reply and turns the model's
 * answer into finished notes. The path runs from requestBody through Reply::read and parse to
 * notes. parse is lenient about the shape of the JSON and checks nothing against the meeting. That
 * happens in notes, where a ledger made afresh from the record checks sources, while limits and
 * repeats are handled around it. The draft's byTopic flag picks which of two ways the notes are
 * filled, and a tally of kept and dropped lines is returned with them.
 */
#include "VantrelCore/Notes/CloudNotes.hpp"

#include <algorithm>
#include <string>

#include "VantrelCore/Notes/CloudNotesWritten.hpp"
#include "VantrelCore/Notes/Records/MeetingOwners.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

using Draft = CloudNotes::Draft;
using Item = MeetingNotes::Item;

// --- Lenient reading of the answer's values -----------------------------------------

// A text, or a number that is not a Boolean as its decimal text; nothing else.
std::optional<std::string> answerText(const JsonValue* value) {
  // A null pointer stands for a missing member, so the result of memberOf can be passed straight
  // in.
  if (!value) return std::nullopt;
  switch (value->type()) {
    case JsonValue::value_t::string: return value->get_ref<const std::string&>();
    case JsonValue::value_t::number_integer: return std::to_string(value->get<std::int64_t>());
    // Read as unsigned because a value above the signed 64-bit maximum would not survive the case
    // above.
    case JsonValue::value_t::number_unsigned: return std::to_string(value->get<std::uint64_t>());
    case JsonValue::value_t::number_float: return Json::formatDouble(value->get<double>());
    default: return std::nullopt;
  }
}

// Missing, null, Boolean, list and object values all become the empty text, so callers cannot tell
// them apart from a text that was written empty.
std::string answerTextOrEmpty(const JsonValue* value) { return answerText(value).value_or(std::string()); }

// The member, or nullptr when missing (null is a member).
const JsonValue* memberOf(const JsonValue& object, std::string_view key) {
  // The pointer leads into `object` and is valid only as long as the parsed document lives.
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// A text split at commas and trimmed of horizontal white space, or a list's texts as they are.
std::vector<std::string> answerNames(const JsonValue* value) {
  // The text "Ana, Ben" gives two names, while the list ["Ana, Ben"] keeps its one element whole.
  if (const auto text = answerText(value)) return MeetingOwners::split(*text);
  std::vector<std::string> out;
  if (value && value->is_array()) {
    for (const JsonValue& element : *value)
      if (auto text = answerText(&element)) out.push_back(std::move(*text));
  }
  return out;
}

// A text split at commas and semicolons, pieces untrimmed, or a list's texts as they are.
std::vector<std::string> answerSources(const JsonValue* value) {
  std::vector<std::string> out;
  if (const auto text = answerText(value)) {
    std::size_t start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // piece: "12, 14;15" gives "12", " 14" and "15".
    for (std::size_t i = 0; i <= text->size(); ++i) {
      if (i == text->size() || (*text)[i] == ',' || (*text)[i] == ';') {
        // Two separators in a row leave no empty piece, but a piece made only of spaces is kept.
        if (i > start) out.push_back(text->substr(start, i - start));
        start = i + 1;
      }
    }
    return out;
  }
  if (value && value->is_array()) {
    for (const JsonValue& element : *value)
      if (auto text = answerText(&element)) out.push_back(std::move(*text));
  }
  return out;
}

// A plain string becomes a fact with no sources and no context. Elements that are neither string
// nor object are skipped, numbers included.
std::vector<MeetingDraft::Fact> answerFacts(const JsonValue* value) {
  std::vector<MeetingDraft::Fact> out;
  if (!value || !value->is_array()) return out;
  for (const JsonValue& element : *value) {
    if (element.is_string()) {
      out.push_back({element.get<std::string>(), {}, {}});
    } else if (element.is_object()) {
      // An object without a text still yields a fact, with an empty text; for key points flatNotes
      // drops and counts it later.
      out.push_back({answerTextOrEmpty(memberOf(element, "text")), answerSources(memberOf(element, "sources")),
                     answerTextOrEmpty(memberOf(element, "context"))});
    }
  }
  return out;
}

// Calls `each` with every object element of a list member.
template <class Each>
void eachObject(const JsonValue* value, Each each) {
  // A lone object where a list is expected is passed over, not treated as a list of one.
  if (!value || !value->is_array()) return;
  for (const JsonValue& element : *value)
    if (element.is_object()) each(element);
}

MeetingDraft::Todo answerTodo(const JsonValue& object) {
  MeetingDraft::Todo todo;
  std::optional<std::string> task = answerText(memberOf(object, "task"));
  // The fallback applies when "task" is missing or holds no text or number. An empty string counts
  // as a text, so it is kept and "text" is not looked at.
  if (!task) task = answerText(memberOf(object, "text"));
  todo.task = task.value_or(std::string());
  todo.owner = answerTextOrEmpty(memberOf(object, "owner"));
  todo.owners = answerNames(memberOf(object, "owners"));
  todo.due = answerTextOrEmpty(memberOf(object, "due"));
  todo.sources = answerSources(memberOf(object, "sources"));
  return todo;
}

// A topic is returned even when its points are missing or not a list. A point given as a plain
// string is no decision and has no sources.
Draft::Topic answerTopic(const JsonValue& object) {
  Draft::Topic topic{answerTextOrEmpty(memberOf(object, "title")), answerTextOrEmpty(memberOf(object, "gist")), {}};
  const JsonValue* points = memberOf(object, "points");
  if (points && points->is_array()) {
    for (const JsonValue& element : *points) {
      if (element.is_string()) {
        topic.points.push_back({element.get<std::string>(), false, {}});
      } else if (element.is_object()) {
        // The number form also covers 1.0, while 2, null or the text "true" leave the point an
        // ordinary one.
        const JsonValue* decision = memberOf(element, "decision");
        // JSON true or the number 1; never a text.
        const bool decided = decision && ((decision->is_boolean() && decision->get<bool>()) ||
                                          (decision->is_number() && decision->get<double>() == 1));
        topic.points.push_back({answerTextOrEmpty(memberOf(element, "text")), decided, answerSources(memberOf(element, "sources"))});
      }
    }
  }
  return topic;
}

Draft::Word answerWord(const JsonValue& object) {
  return {answerNames(memberOf(object, "heard")), answerTextOrEmpty(memberOf(object, "best")), answerSources(memberOf(object, "sources"))};
}

// The first member of the two that is present (even as null); nullptr when neither.
const JsonValue* eitherMember(const JsonValue& object, std::string_view first, std::string_view second) {
  if (const JsonValue* value = memberOf(object, first)) return value;
  return memberOf(object, second);
}

// The first `limit` elements; the rest are counted into `dropped`.
template <class T>
std::vector<T> firstOf(const std::vector<T>& all, int limit, int& dropped) {
  // With 14 elements and a limit of 12, 12 are kept and `dropped` grows by 2; it is added to, not
  // set, so one counter can run over several lists. The limit must not be negative, since the cast
  // would make it huge and keep everything.
  const std::size_t keep = std::min(all.size(), static_cast<std::size_t>(limit));
  dropped += static_cast<int>(all.size() - keep);
  return std::vector<T>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep));
}

std::set<int> everyTurn(const NumberedTranscript& transcript) {
  std::set<int> shown;
  // The end position is only a hint: it makes insertion fast when the ids rise, and the set comes
  // out right in any order.
  for (const auto& turn : transcript.turns) shown.insert(shown.end(), turn.id);
  return shown;
}

// Fills notes from separate lists. The decisions, to-dos and questions must be in the ledger
// before the key points are looked at, because a key point that repeats one of them is dropped.
CloudNotes::Written flatNotes(const Draft& draft, const MeetingRecord& record) {
  MeetingLedger ledger(record);
  // The online prompt covers the whole meeting, so a source may name any turn of the transcript.
  const std::set<int> shown = everyTurn(ledger.transcript());
  int cut = 0;
  MeetingDraft lines;
  // The limits cut before the ledger checks, so a line that the ledger then refuses has still used
  // up a place.
  lines.decisions = firstOf(draft.lines.decisions, CloudNotes::decisionLimit, cut);
  lines.todos = firstOf(draft.lines.todos, CloudNotes::todoLimit, cut);
  lines.questions = firstOf(draft.lines.questions, CloudNotes::questionLimit, cut);
  MeetingLedger::Tally tally = ledger.add(lines, shown);
  // The ledger counts only the lines it was given; those cut off beforehand are added here.
  tally.dropped += cut;

  // The key points are checked against the items the notes will hold.
  const MeetingNotes items = ledger.notes(std::nullopt, std::nullopt, {}, {});
  std::vector<std::unordered_set<std::string>> itemStems;
  for (const auto* list : {&items.todos, &items.decisions, &items.questions})
    for (const Item& item : *list) itemStems.push_back(MeetingText::stems(item.text, {}));

  std::vector<Item> keyPoints;
  std::vector<std::string> keptKeys;
  for (const MeetingDraft::Fact& drafted : draft.keyPoints) {
    // Here the limit counts kept points, so a refused one uses no place. Once the list is full the
    // loop goes on only to count the rest as dropped.
    if (static_cast<int>(keyPoints.size()) >= CloudNotes::keyPointLimit) {
      ++tally.dropped;
      continue;
    }
    const std::vector<int> ids = ledger.sources(drafted.sources, shown);
    std::string text = MeetingText::line(drafted.text);
    // Past this check `ids` has a first element, which the lookup of the start time below relies
    // on.
    if (ids.empty() || text.empty()) {
      ++tally.dropped;
      continue;
    }
    const auto stems = MeetingText::stems(text, {});
    const bool repeats = std::any_of(itemStems.begin(), itemStems.end(),
                                     [&](const auto& other) { return MeetingLedger::repeatsStems(stems, other); });
    std::string key = MeetingText::key(text);
    // Key points are compared with the filed items by stems, but with each other only by equal
    // keys, so the first of two with the same key stays.
    if (repeats || std::find(keptKeys.begin(), keptKeys.end(), key) != keptKeys.end()) {
      ++tally.dropped;
      continue;
    }
    std::optional<double> at;
    // The point is timed by the first of its sources; if that turn is not found, it stays without
    // a time.
    if (const auto* turn = ledger.transcript().find(ids.front())) at = turn->start;
    // The text is moved away here, so its stems and key have to be worked out before.
    keyPoints.push_back(Item{std::move(text), std::nullopt, ids, at, std::nullopt});
    keptKeys.push_back(std::move(key));
    ++tally.kept;
  }

  // The second call builds the final notes. No lines were filed since the first, so the key points
  // were checked against the same items.
  MeetingNotes notes = ledger.notes(draft.summary, std::move(keyPoints), {}, {});
  notes.setTitle(draft.title);
  return {std::move(notes), tally};
}

// Fills notes from topics. To-dos and questions go through the ledger as in flatNotes, topics and
// words are checked separately, and the list of key points is passed empty.
CloudNotes::Written topicNotes(const Draft& draft, const MeetingRecord& record) {
  MeetingLedger ledger(record);
  const std::set<int> shown = everyTurn(ledger.transcript());
  // Decisions come as points inside the topics: the flat ones are not filed.
  int cut = static_cast<int>(draft.lines.decisions.size());
  MeetingDraft lines;
  lines.todos = firstOf(draft.lines.todos, CloudNotes::topicTodoLimit, cut);
  lines.questions = firstOf(draft.lines.questions, CloudNotes::questionLimit, cut);
  MeetingLedger::Tally tally = ledger.add(lines, shown);
  tally.dropped += cut;

  MeetingLedger::CheckedTopics topics =
      ledger.checked(draft.topics, shown, CloudNotes::topicLimit, CloudNotes::pointLimit);
  tally.kept += topics.tally.kept;
  tally.dropped += topics.tally.dropped;
  std::vector<MeetingNotes::Word> words = ledger.checked(draft.words, shown, CloudNotes::wordLimit);

  MeetingNotes notes =
      ledger.notes(draft.summary, std::vector<Item>{}, std::move(topics.topics), std::move(words));
  // The to-dos are put in order by owner only once the ledger has produced them; flatNotes leaves
  // them in the ledger's order.
  notes.todos = MeetingOwners::ordered(notes.todos, [](const Item& item) { return item.owner; });
  notes.setTitle(draft.title);
  return {std::move(notes), tally};
}

}  // namespace

// --- Request and reply ---------------------------------------------------------------

long long CloudNotes::size(std::string_view text) { return static_cast<long long>(Text::utf16Length(text)); }

// Without a shape the member is left out, not sent as null. A body that cannot be written as JSON
// gives nullopt instead of an exception.
std::optional<std::string> CloudNotes::requestBody(std::string_view token, std::string_view instructions,
                                                   std::string_view prompt,
                                                   const std::optional<std::string>& shape) {
  JsonValue body = JsonValue::object();
  body["token"] = std::string(token);
  body["instructions"] = std::string(instructions);
  body["prompt"] = std::string(prompt);
  if (shape) body["shape"] = *shape;
  try {
    return Json::write(body);
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

CloudNotes::Reply CloudNotes::Reply::read(int status, std::string_view body) {
  // The status decides first, so the body of an error reply is never parsed. Any other status than
  // 200 counts as unavailable, even another success code such as 204.
  if (status == 401) return {BadToken{}};
  if (status == 413) return {TooLarge{}};
  if (status != 200) return {Unavailable{}};
  const std::optional<JsonValue> parsed = Json::tryParse(body);
  if (!parsed || !parsed->is_object()) return {Unavailable{}};
  const JsonValue* notes = memberOf(*parsed, "notes");
  std::string text;
  if (notes && notes->is_string()) {
    text = notes->get<std::string>();
  } else if (notes && (notes->is_object() || notes->is_array())) {
    // Notes that arrive as JSON are written back to text, so that parse has a single form to read.
    text = Json::write(*notes);
  } else {
    return {Unavailable{}};
  }
  const JsonValue* model = memberOf(*parsed, "model");
  std::optional<std::string> id;
  // A missing model id does not spoil the reply; maker has an answer for that case.
  if (model && model->is_string()) id = model->get<std::string>();
  return {Notes{std::move(text), std::move(id)}};
}

std::string_view CloudNotes::Reply::logName() const {
  // The numbers follow the order of the alternatives in the variant, so reordering those would
  // mislabel the log. The names are fixed words and carry nothing of the meeting.
  switch (value.index()) {
    case 0: return "notes";
    case 1: return "token refused";
    case 2: return "too large";
    case 3: return "unavailable";
    default: return "offline";
  }
}

// True only for failures that come before any connection: no usable network, or a host name that
// was not resolved. Any other code gives false, since the request may have reached the server.
bool CloudNotes::neverLeft(int transportCode) {
  switch (transportCode) {
    case TransportCode::notConnectedToInternet:
    case TransportCode::dataNotAllowed:
    case TransportCode::internationalRoamingOff:
    case TransportCode::cannotFindHost:
    case TransportCode::dnsLookupFailed: return true;
    default: return false;
  }
}

// No id at all yields the default maker, whereas an id that matches no prefix, the empty one
// included, yields nullopt. Lowercasing first lets "OpenAI/" match too.
std::optional<std::string> CloudNotes::maker(const std::optional<std::string>& model) {
  static const std::string gemini = "Google's Gemini";
  if (!model) return gemini;
  const std::string id = Text::lowercased(*model);
  if (id.starts_with("openai/") || id.starts_with("gpt")) return "OpenAI's GPT";
  if (id.starts_with("google/") || id.starts_with("gemini")) return gemini;
  return std::nullopt;
}

// --- The answer ------------------------------------------------------------------------

std::optional<CloudNotes::Draft> CloudNotes::parse(std::string_view answer) {
  // Taking everything from the first opening to the last closing brace drops words or a code fence
  // that the model put around the object.
  const std::size_t open = answer.find('{');
  const std::size_t close = answer.rfind('}');
  // In a text like "} {" the closing brace comes first, and the length computed below would wrap
  // around.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  const std::optional<JsonValue> parsed = Json::tryParse(answer.substr(open, close - open + 1));
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const JsonValue& object = *parsed;
  static constexpr std::string_view members[] = {"summary",   "decisions",  "todos",  "questions",
                                                  "keyPoints", "key_points", "topics", "wordsToCheck"};
  // One known member is enough, even as null: {"summary": null} gives an empty draft, while
  // {"error": "x"} gives none. A title alone does not count.
  if (std::none_of(std::begin(members), std::end(members),
                   [&](std::string_view key) { return memberOf(object, key) != nullptr; }))
    return std::nullopt;

  Draft draft;
  eachObject(memberOf(object, "todos"), [&](const JsonValue& element) { draft.lines.todos.push_back(answerTodo(element)); });
  eachObject(memberOf(object, "topics"), [&](const JsonValue& element) { draft.topics.push_back(answerTopic(element)); });
  eachObject(eitherMember(object, "wordsToCheck", "words_to_check"),
          [&](const JsonValue& element) { draft.words.push_back(answerWord(element)); });
  draft.summary = answerTextOrEmpty(memberOf(object, "summary"));
  draft.lines.decisions = answerFacts(memberOf(object, "decisions"));
  draft.lines.questions = answerFacts(memberOf(object, "questions"));
  draft.keyPoints = answerFacts(eitherMember(object, "keyPoints", "key_points"));
  draft.title = answerTextOrEmpty(memberOf(object, "title"));
  // Presence decides, not content: an empty or null "topics" still sends the draft to topicNotes.
  draft.byTopic = memberOf(object, "topics") != nullptr;
  return draft;
}

// Only one way runs, so topic notes ignore the draft's key points and flat notes ignore its words
// to check.
CloudNotes::Written CloudNotes::notes(const Draft& from, const MeetingRecord& record) {
  return from.byTopic ? topicNotes(from, record) : flatNotes(from, record);
}

}  // namespace vantrel
