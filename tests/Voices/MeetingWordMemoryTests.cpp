// The word answer memory: answers remembered across meetings, the latest one
// per heard form, and its JSON as the host keeps it.
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;

namespace {

using Words = std::vector<std::string>;
using Remembered = MeetingWordMemory::Remembered;
// Follows remembered answers from the moment they are given to lookup, trimming and the file.
// remembering returns a new memory and leaves the old one alone, so the tests chain calls or
// assign the result. answer then settles an item only if its heard forms were all answered, and
// all in the same way. In a stored Answer, a missing written spelling means the text was to be
// left as it is.
const std::optional<std::string> none;

// An empty optional means no decision, while Leave is a decision to keep the text, so the two must
// not be mixed up.
std::optional<Remembered> use(std::string spelling) { return Remembered{MeetingWordMemory::Use{std::move(spelling)}}; }
std::optional<Remembered> leave() { return Remembered{MeetingWordMemory::Leave{}}; }

}  // namespace

TEST(MeetingWordMemory, SettlesItemsAnsweredBefore) {
  const auto memory = MeetingWordMemory().remembering("DataHub", {"data hub"}, true, none);
  EXPECT_EQ(memory.answer("DataHub", {"data hub"}), use("DataHub"));
  EXPECT_EQ(memory.answer("Data-Hub", {"Data  Hub", "DATA-HUB"}), use("DataHub"));  // the same keys
  EXPECT_EQ(memory.answer("DataHub", {"data hub", "data hug"}), std::nullopt);      // one form nobody answered
  EXPECT_EQ(memory.answer("Other", {"data hub"}), std::nullopt);                    // another listed word
  // With no forms, none is unanswered either, so this needs its own check or the item would count
  // as settled.
  EXPECT_EQ(memory.answer("DataHub", {}), std::nullopt);
  EXPECT_EQ(memory.answer("--", {"data hub"}), std::nullopt);
}

TEST(MeetingWordMemory, TheLatestAnswerPerHeardFormCounts) {
  const auto used = MeetingWordMemory().remembering("DataHub", {"data hub"}, true, none);
  const auto left = used.remembering("DataHub", {"Data-Hub"}, false, none);
  // Data-Hub and data hub share a key, so the new answer takes over the form. The old answer has
  // no form left and goes, rather than staying as an empty entry.
  EXPECT_EQ(left.answers, (std::vector<MeetingWordMemory::Answer>{{"DataHub", {"Data-Hub"}, none}}));
  EXPECT_EQ(left.answer("DataHub", {"data hub"}), leave());

  // Two forms answered at different times with different spellings.
  const auto two = MeetingWordMemory()
                       .remembering("DataHub", {"data hub"}, true, none)
                       .remembering("Datahub", {"deta hub"}, true, std::string("DataHub"));
  // Both forms are answered, but with DataHub and Datahub. Spellings are compared with their case,
  // although keys ignore it.
  EXPECT_EQ(two.answer("DataHub", {"data hub", "deta hub"}), std::nullopt);
  EXPECT_EQ(two.answer("DataHub", {"data hub"}), use("DataHub"));
  EXPECT_EQ(two.answer("DataHub", {"deta hub"}), use("Datahub"));

  // A spelling mixed with leaving settles nothing.
  const auto mixed = two.remembering("DataHub", {"deta hub"}, false, none);
  EXPECT_EQ(mixed.answer("DataHub", {"data hub", "deta hub"}), std::nullopt);

  // An answer narrowed to the forms nobody answered since.
  const auto wide = MeetingWordMemory().remembering("DataHub", {"data hub", "deta hub"}, true, none);
  // The older answer keeps its place and loses only deta hub, and the new one goes to the end.
  // This order decides what is dropped when the memory is full.
  EXPECT_EQ(wide.remembering("DataHub", {"deta hub"}, false, none).answers,
            (std::vector<MeetingWordMemory::Answer>{{"DataHub", {"data hub"}, "DataHub"},
                                                    {"DataHub", {"deta hub"}, none}}));

  // Nothing to remember.
  EXPECT_EQ(wide.remembering("--", {"x"}, true, none), wide);
  EXPECT_EQ(wide.remembering("DataHub", {" ", "-"}, true, none), wide);
}

TEST(MeetingWordMemory, KeepsTheNewest300) {
  MeetingWordMemory memory;
  // The heard form is the same each time, but the listed words differ, so no answer replaces
  // another.
  for (int i = 0; i < 300; ++i) memory = memory.remembering("Word" + std::to_string(i), {"heard"}, true, none);
  EXPECT_EQ(memory.answers.size(), 300u);
  EXPECT_EQ(memory.answers.front().listed, "Word0");
  // Answer 301 pushes out the one at the front, Word0, so Word1 moves up.
  memory = memory.remembering("Word300", {"heard"}, true, none);
  EXPECT_EQ(memory.answers.size(), 300u);
  EXPECT_EQ(memory.answers.front().listed, "Word1");
  EXPECT_EQ(memory.answers.back().listed, "Word300");
}

TEST(MeetingWordMemory, AlwaysWritten) {
  const auto dictionary = [](const std::string& word) { return word == "database"; };
  const auto noWords = [](const std::string&) { return false; };
  // data hub differs from DataHub only in case and a space, the third form has five words, R2 hub
  // holds a digit, and Deta-Hub repeats deta hub. None of these is admitted with either
  // dictionary.
  const Words heard{"deta hub", "data hub", "the deta hub thing now", "R2 hub", "database", "Deta-Hub", "  "};
  EXPECT_EQ(MeetingWordMemory::alwaysWritten(heard, "DataHub", dictionary), (Words{"deta hub"}));
  // database gets in only because this dictionary does not know it. Always replacing an ordinary
  // word would spoil sentences that mean it.
  EXPECT_EQ(MeetingWordMemory::alwaysWritten(heard, "DataHub", noWords), (Words{"deta hub", "database"}));
  EXPECT_EQ(MeetingWordMemory::alwaysWritten({"the three ems", "three em"}, "3M", noWords), Words{});
}

TEST(MeetingWordMemory, JsonAsTheHostKeepsIt) {
  const MeetingWordMemory memory{{{"DataHub", {"data hub", "Data/Hub"}, "DataHub"}, {"Kiro", {"kero"}, none}}};
  const std::string golden =
      R"({"answers":[{"listed":"DataHub","heard":["data hub","Data\/Hub"],"written":"DataHub"},)"
      R"({"listed":"Kiro","heard":["kero"]}]})";
  // The text is compared byte for byte, so key order and the escaped slash are part of the format.
  // Kiro has no written key at all, not a null.
  EXPECT_EQ(Json::write(memory.toJson()), golden);
  EXPECT_EQ(MeetingWordMemory::fromJson(Json::parse(golden)), memory);
  // Reading is more lenient than writing: keys may come in another order, the unknown x is
  // ignored, and null counts as no written spelling.
  EXPECT_EQ(MeetingWordMemory::fromJson(Json::parse(R"({"answers":[{"heard":[],"listed":"A","written":null,"x":1}]})")),
            (MeetingWordMemory{{{"A", {}, none}}}));

  const std::vector<std::pair<const char*, const char*>> bad = {
      {R"({})", "answers"},
      {R"({"answers":{}})", "answers"},
      {R"({"answers":[{"heard":["a"]}]})", "listed"},
      {R"({"answers":[{"listed":"A"}]})", "heard"},
      {R"({"answers":[{"listed":"A","heard":"a"}]})", "heard"},
      {R"({"answers":[{"listed":"A","heard":[1]}]})", "heard"},
      {R"({"answers":[{"listed":"A","heard":[],"written":2}]})", "written"},
      {R"({"answers":["A"]})", "answers"},
  };
  for (const auto& [json, key] : bad) {
    // The message is checked as well as the type, since it has to name the key at fault. An
    // exception of another type passes this catch and fails the test.
    try {
      (void)MeetingWordMemory::fromJson(Json::parse(json));
      ADD_FAILURE() << json << " decoded";
    } catch (const DecodingError& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << json << ": " << error.what();
    }
  }
  EXPECT_THROW((void)MeetingWordMemory::fromJson(Json::parse("[]")), DecodingError);
}

TEST(MeetingWordMemory, FileIsPrivateAndACorruptOneIsMovedAside) {
  vantrel::testing::TempFolder temp;
  const auto file = temp / "state" / "word-memory.json";
  EXPECT_EQ(MeetingWordMemory::load(file), MeetingWordMemory());  // missing: empty

  const MeetingWordMemory memory{{{"DataHub", {"data hub"}, "DataHub"}}};
  memory.save(file);
  EXPECT_EQ(vantrel::testing::modeOf(file), 0600);
  EXPECT_EQ(MeetingWordMemory::load(file), memory);

  // This is valid JSON without the heard key, so decoding fails rather than parsing.
  AtomicFile::write(file, R"({"answers":[{"listed":"DataHub"}]})", 0600);
  EXPECT_EQ(MeetingWordMemory::load(file), MeetingWordMemory());
  // The bad file has left its place, so a later save cannot overwrite its content, which stays
  // readable under the .corrupt name.
  EXPECT_FALSE(Files::read(file, 1 << 20));
  EXPECT_EQ(Files::read(temp / "state" / "word-memory.json.corrupt", 1 << 20), R"({"answers":[{"listed":"DataHub"}]})");
}
