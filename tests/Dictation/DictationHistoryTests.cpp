// The history entry's JSON form in both date codings, pruning at its
// bounds, search, recovery and new or earlier texts.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;
using Json::DateStyle;

namespace {

// Counted in seconds, so the milliseconds coding of this date is the same number with three zeros
// added. It is a whole second because the ISO form expected below has no fraction and must still
// read back equal.
constexpr Date jan2 = 1767323045;  // 2026-01-02T03:04:05Z
constexpr double day = 86'400;
// Holds capital hex letters on purpose: the decoding test feeds the same id in small letters and
// expects this form back.
const char* const anId = "0A1B2C3D-0000-4000-8000-00000000000F";

// The defaults describe a finished entry with text and no recording. Tests for recovery pass false
// for finished, and tests for pruning of recordings pass true for the last argument.
DictationEntry entry(std::string id, Date date, std::string text = "words", bool finished = true,
                     bool recording = false) {
  DictationEntry e;
  e.id = std::move(id);
  e.date = date;
  e.text = std::move(text);
  e.finished = finished;
  e.hasRecording = recording;
  return e;
}

// Pads the number to the twelve digits of a UUID's last group, so idOf(200) ends in 000000000200.
// The result has 36 characters, which fits the buffer with its terminator.
std::string idOf(int n) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
  return buffer;
}

std::vector<std::string> ids(const std::vector<DictationEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.id);
  return out;
}

}  // namespace

TEST(DictationEntry, GoldenBytesInBothDateCodings) {
  DictationEntry full{anId, jan2, "Notes", "hello wrld", "hello world", {"hello wrld"}, true, false,
                      DictationEntry::Delivery::typed, true};
  // Everything after the date is the same in both codings, so the two expected strings share it.
  // The comparison is by bytes, which makes the order of the keys part of the stored form.
  const std::string tail =
      R"(,"app":"Notes","heard":"hello wrld","text":"hello world","earlier":["hello wrld"],"finished":true,)"
      R"("recovered":false,"delivery":"typed","hasRecording":true})";
  const std::string iso = std::string(R"({"id":")") + anId + R"(","date":"2026-01-02T03:04:05Z")" + tail;
  const std::string ms = std::string(R"({"id":")") + anId + R"(","date":1767323045000)" + tail;
  EXPECT_EQ(Json::write(full.toJson({DateStyle::iso8601})), iso);
  EXPECT_EQ(Json::write(full.toJson({DateStyle::milliseconds})), ms);
  EXPECT_EQ(DictationEntry::fromJson(Json::parse(iso), {DateStyle::iso8601}), full);
  EXPECT_EQ(DictationEntry::fromJson(Json::parse(ms), {DateStyle::milliseconds}), full);

  // No app: the key is left out, and the entry reads back equal.
  DictationEntry bare = full;
  bare.app.reset();
  const std::string written = Json::write(bare.toJson({DateStyle::iso8601}));
  EXPECT_EQ(written.find("\"app\""), std::string::npos);
  EXPECT_EQ(DictationEntry::fromJson(Json::parse(written), {DateStyle::iso8601}), bare);
}

TEST(DictationEntry, DefaultsAndBadInput) {
  // Just the id and the date are required. The app is given as null here, which must read the same
  // as a missing key, and all the other keys are left out.
  const std::string lowerId = R"({"id":"0a1b2c3d-0000-4000-8000-00000000000f","date":1767323045000,"app":null})";
  const DictationEntry minimal = DictationEntry::fromJson(Json::parse(lowerId), {DateStyle::milliseconds});
  // Comparing with anId shows that the id is turned into capitals on reading; without that,
  // lookups by id would miss entries written in small letters.
  EXPECT_EQ(minimal, entry(anId, jan2, ""));
  EXPECT_EQ(minimal.app, std::nullopt);
  EXPECT_TRUE(minimal.finished);
  EXPECT_FALSE(minimal.recovered);
  EXPECT_EQ(minimal.delivery, DictationEntry::Delivery::none);
  EXPECT_FALSE(minimal.hasRecording);

  const std::string id = std::string(R"("id":")") + anId + "\"";
  // Each row pairs an input with a word the error message must contain, so that a failure names
  // the faulty key. The ISO date is bad here because the reader is told to expect milliseconds:
  // the coding is not guessed from the value.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"({"date":1767323045000})", "id"},
      {"{" + id + "}", "date"},
      {"{" + id + R"(,"date":null})", "date"},
      {"{" + id + R"(,"date":"2026-01-02T03:04:05Z"})", "date"},
      {"{" + id + R"(,"date":1,"delivery":"pasted"})", "delivery"},
      {"{" + id + R"(,"date":1,"finished":"yes"})", "finished"},
      {"{" + id + R"(,"date":1,"earlier":["a",2]})", "earlier"},
      {"{" + id + R"(,"date":1,"app":5})", "app"},
      {R"({"id":"not-a-uuid","date":1})", "UUID"},
  };
  for (const auto& [json, key] : bad) {
    SCOPED_TRACE(json);
    try {
      DictationEntry::fromJson(Json::parse(json), {DateStyle::milliseconds});
      // Reached only if nothing was thrown. An exception of another type is not caught below and
      // fails the test too.
      ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
    }
  }
}

TEST(DictationHistory, FileIsPrivateAndABadOneIsMovedAside) {
  vantrel::testing::TempFolder folder;
  const auto file = folder.path() / "history.json";
  // A file that does not exist yet is an empty history, not an error.
  EXPECT_TRUE(DictationHistory::load(file, DateStyle::iso8601).empty());
  const std::vector<DictationEntry> list = {entry(anId, jan2)};
  DictationHistory::save(list, file, DateStyle::iso8601);
  EXPECT_EQ(vantrel::testing::modeOf(file), 0600u);
  EXPECT_EQ(DictationHistory::load(file, DateStyle::iso8601), list);

  // This is valid JSON whose entry lacks its date, so it parses and fails in decoding. The list
  // must come back empty and the bytes must survive unchanged under the .corrupt name, so the next
  // save cannot overwrite them.
  const std::string bad = R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000F"}])";
  vantrel::testing::writeFile(file, bad);
  EXPECT_TRUE(DictationHistory::load(file, DateStyle::iso8601).empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(vantrel::testing::readFile(folder.path() / "history.json.corrupt"), bad);
}

TEST(DictationHistory, PruningAtItsBounds) {
  const Date now = jan2 + 100 * day;
  struct Case {
    const char* name;
    double age;
    bool inEntries;
    bool inRecordings;
  };
  const std::vector<Case> cases = {
      {"7 days exactly", 7 * day, false, false},
      {"7 days and a second", 7 * day + 1, false, true},
      {"30 days exactly", 30 * day, false, true},
      {"30 days and a second", 30 * day + 1, true, false},
  };
  // Both limits are exclusive. A recording aged exactly 604800 seconds stays and goes one second
  // later; the entry does the same at 30 days. Once the entry itself is pruned its recording is no
  // longer listed separately, so a caller must take the recording of a pruned entry along with it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pruning = DictationHistory::pruning({entry(anId, now - c.age, "t", true, true)}, now);
    EXPECT_EQ(pruning.entries.contains(anId), c.inEntries);
    EXPECT_EQ(pruning.recordings.contains(anId), c.inRecordings);
  }

  std::vector<DictationEntry> many;
  // Entries one minute apart, the oldest 200 minutes old, so age prunes none of them. With 201 of
  // them, one more than the 200 that are kept, the oldest, idOf(200), has to go.
  for (int i = 0; i < 201; ++i) many.push_back(entry(idOf(i), now - i * 60));
  many.push_back(entry(idOf(999), now - 60 * day, "", false, true));  // unfinished: never pruned
  const auto pruning = DictationHistory::pruning(many, now);
  EXPECT_EQ(pruning.entries, std::set<std::string>{idOf(200)});
  EXPECT_TRUE(pruning.recordings.empty());
  EXPECT_TRUE(DictationHistory::pruning({}, now).isEmpty());
}

TEST(DictationHistory, OrderRecoveryAndLast) {
  const std::vector<DictationEntry> list = {entry(idOf(1), 10), entry(idOf(2), 30, "", false),
                                            entry(idOf(3), 20), entry(idOf(4), 30), entry(idOf(5), 5, "x", false)};
  // Entries 2 and 4 share the date 30 and keep the order they had in the list.
  EXPECT_EQ(ids(DictationHistory::newestFirst(list)),
            (std::vector<std::string>{idOf(2), idOf(4), idOf(3), idOf(1), idOf(5)}));
  // Recovery takes unfinished entries oldest first, the reverse of the display order: date 5 comes
  // before date 30.
  EXPECT_EQ(ids(DictationHistory::toRecover(list)), (std::vector<std::string>{idOf(5), idOf(2)}));
  // Entry 2 is as new as entry 4 but unfinished, so it is passed over. The next check shows that
  // an empty text rules an entry out as well, and that there may be no last entry at all.
  EXPECT_EQ(DictationHistory::last(list)->id, idOf(4));
  EXPECT_EQ(DictationHistory::last({entry(idOf(1), 10, ""), entry(idOf(2), 20, "x", false)}), std::nullopt);
}

TEST(DictationHistory, Search) {
  DictationEntry cafe = entry(idOf(1), 1, "Meet at the Café");
  cafe.app = "Mail";
  DictationEntry older = entry(idOf(2), 2, "something else");
  older.earlier = {"Lunch at noon"};
  older.heard = "sum thing";
  const std::vector<DictationEntry> list = {cafe, older};
  EXPECT_EQ(ids(DictationHistory::search(list, "")), ids(list));
  // A query of blanks holds no words and so behaves like an empty one: the whole list comes back
  // in its own order.
  EXPECT_EQ(ids(DictationHistory::search(list, " \n ")), ids(list));
  // Accents and case are ignored, so "cafe" finds "Café". In the next query one word matches the
  // app and the other the text.
  EXPECT_EQ(ids(DictationHistory::search(list, "cafe")), std::vector<std::string>{idOf(1)});
  EXPECT_EQ(ids(DictationHistory::search(list, "MAIL meet")), std::vector<std::string>{idOf(1)});
  EXPECT_EQ(ids(DictationHistory::search(list, "lunch thing")), std::vector<std::string>{idOf(2)});
  // Each word matches one of the entries, but a single entry has to match them all.
  EXPECT_TRUE(DictationHistory::search(list, "cafe lunch").empty());
  // Words may lie in different fields, in any order.
  EXPECT_EQ(ids(DictationHistory::search(list, "sum else")), std::vector<std::string>{idOf(2)});
  const DictationHistory::SearchIndex index(list);
  // Matches both entries through different fields: "Meet at" in the text of the first and "Lunch
  // at" among the earlier texts of the second.
  EXPECT_EQ(ids(index.search("AT")), ids(list));
}

TEST(DictationHistory, RetriedAndRestored) {
  DictationEntry e = entry(anId, 1, "B");
  e.earlier = {"B", "A", "B"};
  e.heard = "bee";
  // A blank result counts as a failed retry: the entry comes back whole, and not even the newly
  // heard words are taken over.
  EXPECT_EQ(DictationHistory::retried(e, "new", " \n"), e);
  const auto retried = DictationHistory::retried(e, "see", "C");
  // The replaced text "B" moves to the end and its older copies go: from B, A, B both B's are
  // dropped, leaving A, and then B is added.
  EXPECT_EQ(retried.earlier, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(retried.text, "C");
  EXPECT_EQ(retried.heard, "see");
  const auto same = DictationHistory::retried(e, "bee bee", "B");
  // The text did not change, so the earlier list stays as it was, duplicates included, and just
  // the heard words are updated.
  EXPECT_EQ(same.earlier, e.earlier);
  EXPECT_EQ(same.heard, "bee bee");

  DictationEntry r = entry(anId, 1, "now");
  r.earlier = {"one", "two", "three"};
  // Only a text from the earlier list can be restored; "four" is not in it, so nothing changes.
  EXPECT_EQ(DictationHistory::restored(r, "four"), r);
  const auto restored = DictationHistory::restored(r, "two");
  // Restoring swaps the texts: "two" leaves the list and the current "now" joins at the end, so no
  // text is lost and the step can be undone.
  EXPECT_EQ(restored.earlier, (std::vector<std::string>{"one", "three", "now"}));
  EXPECT_EQ(restored.text, "two");

  EXPECT_EQ(DictationHistory::adding(r, {}, {}).size(), 1u);
  // A private dictation is dropped at this point and does not enter the list, while the same call
  // with default privacy adds it.
  EXPECT_TRUE(DictationHistory::adding(r, {}, DictationPrivacy{true}).empty());
}
