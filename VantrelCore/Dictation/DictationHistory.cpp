/*
 * Keeps the rules for a list of dictation entries: ordering, pruning, recovery, search, replacing
 * texts, and reading and writing the list as JSON. The functions work on the values they are given
 * and return new ones, so the caller has to store what comes back and carry out the deletions that
 * pruning only names. One field table drives both encoding and decoding. Of the functions here,
 * only save and load deal with a file.
 */
#include "VantrelCore/Dictation/DictationHistory.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::string_view DictationEntry::rawValue(Delivery delivery) {
  switch (delivery) {
    case Delivery::typed: return "typed";
    case Delivery::copied: return "copied";
    case Delivery::none: return "none";
  }
  return "none";
}

std::optional<DictationEntry::Delivery> DictationEntry::deliveryFrom(std::string_view raw) {
  for (const Delivery d : {Delivery::typed, Delivery::copied, Delivery::none}) {
    if (rawValue(d) == raw) return d;
  }
  return std::nullopt;
}

namespace {
// The same table serves toJson and fromJson, so a field added here is both written and read.
// Renaming a defaulted key makes older files read that field as its default without an error,
// while renaming "id" or "date" makes them fail to decode.
constexpr auto kEntryFields = Json::orderedFields(
    Json::required("id", &DictationEntry::id, Json::uuid),
    Json::required("date", &DictationEntry::date, Json::datesAsChosen),
    Json::optional("app", &DictationEntry::app), Json::defaulted("heard", &DictationEntry::heard),
    Json::defaulted("text", &DictationEntry::text), Json::defaulted("earlier", &DictationEntry::earlier),
    Json::defaulted("finished", &DictationEntry::finished), Json::defaulted("recovered", &DictationEntry::recovered),
    Json::defaulted("delivery", &DictationEntry::delivery,
                    Json::rawValues<DictationEntry::Delivery>("Delivery", &DictationEntry::rawValue,
                                                              &DictationEntry::deliveryFrom)),
    Json::defaulted("hasRecording", &DictationEntry::hasRecording));
}  // namespace

OrderedJsonValue DictationEntry::toJson(const Json::Choices& choices) const {
  return Json::encode(*this, kEntryFields, choices);
}

DictationEntry DictationEntry::fromJson(const JsonValue& json, const Json::Choices& choices) {
  return Json::decode(json, kEntryFields, choices);
}

namespace DictationHistory {

std::vector<DictationEntry> newestFirst(std::vector<DictationEntry> entries) {
  // A stable sort leaves entries with the same date in the order they came in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DictationEntry& a, const DictationEntry& b) { return a.date > b.date; });
  return entries;
}

Pruning pruning(const std::vector<DictationEntry>& entries, Date now) {
  // Pointers into the caller's list avoid copying entries just to sort them. Unfinished entries
  // are left out before counting, so they neither take up one of the 200 places nor get pruned.
  std::vector<const DictationEntry*> finished;
  for (const auto& entry : entries) {
    if (entry.finished) finished.push_back(&entry);
  }
  std::stable_sort(finished.begin(), finished.end(),
                   [](const DictationEntry* a, const DictationEntry* b) { return a->date > b->date; });
  Pruning out;
  for (std::size_t i = 0; i < finished.size(); ++i) {
    const DictationEntry& entry = *finished[i];
    const double age = now - entry.date;
    // Ages are in seconds and the limits are strict: an entry exactly 2,592,000 old stays. At 8
    // days (691,200) only the recording goes, at 31 days (2,678,400) the whole entry does. The
    // entry at index 200 goes however young it is. An entry dated after `now` has a negative age
    // and can only fall to the count.
    if (i >= keepsAtMost || age > keepsTextFor) {
      out.entries.insert(entry.id);
    } else if (entry.hasRecording && age > keepsRecordingsFor) {
      out.recordings.insert(entry.id);
    }
  }
  // Two entries sharing an id: a deletion wins over a recording's.
  for (const auto& id : out.entries) out.recordings.erase(id);
  return out;
}

std::vector<DictationEntry> toRecover(const std::vector<DictationEntry>& entries) {
  std::vector<DictationEntry> out;
  for (const auto& entry : entries) {
    if (!entry.finished) out.push_back(entry);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const DictationEntry& a, const DictationEntry& b) { return a.date < b.date; });
  return out;
}

// folded[i] belongs to entries[i], and search relies on that pairing, so a changed list needs a
// new index. The loop reads the member because `all` has already been moved from.
SearchIndex::SearchIndex(std::vector<DictationEntry> all) : entries(std::move(all)) {
  folded.reserve(entries.size());
  for (const auto& entry : entries) {
    // The line breaks keep a query word from matching across the end of one field and the start of
    // the next.
    std::string searchable = entry.text + "\n" + entry.heard + "\n" + entry.app.value_or("");
    for (const auto& version : entry.earlier) searchable += "\n" + version;
    folded.push_back(Text::folded(searchable));
  }
}

std::vector<DictationEntry> SearchIndex::search(std::string_view query) const {
  std::vector<std::string> words = Text::splitWhitespace(query);
  if (words.empty()) return entries;
  for (auto& word : words) word = Text::folded(word);
  std::vector<DictationEntry> out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& text = folded[i];
    // Words match as substrings, in any order and across fields: "mail tom" finds an entry with
    // app "mail" and text "call tomorrow".
    if (std::all_of(words.begin(), words.end(),
                    [&](const std::string& word) { return text.find(word) != std::string::npos; })) {
      out.push_back(entries[i]);
    }
  }
  return out;
}

std::vector<DictationEntry> search(const std::vector<DictationEntry>& entries, std::string_view forQuery) {
  // Answers a blank query without folding every entry for an index that would not be used.
  if (Text::splitWhitespace(forQuery).empty()) return entries;
  return SearchIndex(entries).search(forQuery);
}

std::optional<DictationEntry> last(const std::vector<DictationEntry>& entries) {
  for (auto& entry : newestFirst(entries)) {
    if (entry.finished && !entry.text.empty()) return entry;
  }
  return std::nullopt;
}

DictationEntry retried(DictationEntry entry, std::string_view heard, std::string_view text) {
  // Trimming is only for this test; a text that passes is stored with its outer whitespace.
  if (Text::trimWhitespaceAndNewlines(text).empty()) return entry;
  // With text "B", earlier ["B", "A"] and a new text "C", the result is text "C" and earlier ["A",
  // "B"]. An unchanged text skips this step but still takes the new `heard`, and an empty old text
  // is not worth keeping as a version.
  if (text != entry.text && !entry.text.empty()) {
    std::erase(entry.earlier, entry.text);
    entry.earlier.push_back(entry.text);
  }
  entry.heard = std::string(heard);
  entry.text = std::string(text);
  return entry;
}

// With text "C" and earlier ["A", "B"], restoring "A" gives text "A" and earlier ["B", "C"]. Only
// the first match is taken out, and `heard` stays as it was.
DictationEntry restored(DictationEntry entry, std::string_view earlier) {
  const auto found = std::find(entry.earlier.begin(), entry.earlier.end(), earlier);
  if (found == entry.earlier.end()) return entry;
  entry.earlier.erase(found);
  if (!entry.text.empty()) entry.earlier.push_back(entry.text);
  entry.text = std::string(earlier);
  return entry;
}

std::vector<DictationEntry> adding(const DictationEntry& entry, std::vector<DictationEntry> to,
                                   DictationPrivacy privacy) {
  if (privacy.keepsHistoryEntry()) to.push_back(entry);
  return to;
}

void save(const std::vector<DictationEntry>& entries, const std::filesystem::path& file, Json::DateStyle dates) {
  OrderedJsonValue array = OrderedJsonValue::array();
  for (const auto& entry : entries) array.push_back(entry.toJson({dates}));
  JsonFileStore::save(file, array, fileCap);
}

std::vector<DictationEntry> load(const std::filesystem::path& file, Json::DateStyle dates) {
  // Missing or unreadable: empty, the file left alone; not decodable: moved aside, empty.
  return JsonFileStore::load(file, fileCap, [&](const JsonValue& document) {
           std::vector<DictationEntry> entries;
           for (const auto& element : Json::requireArray(document, "entries")) {
             entries.push_back(DictationEntry::fromJson(element, {dates}));
           }
           return entries;
         }).value.value_or(std::vector<DictationEntry>{});
}

}  // namespace DictationHistory

}  // namespace vantrel
