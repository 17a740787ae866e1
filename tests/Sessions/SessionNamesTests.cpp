/*
 * Checks where session names come from: a small JSON cache on disk and the title lines inside
 * transcript files. Cache tests write through record() and read back through load(), using real
 * files in a temporary folder, and cover file modes, the limit of 200 entries and damaged files.
 * Transcript tests write lines to a file and expect the last valid title, or nothing when the path
 * cannot be read as a regular file. Large transcripts are read only at their start and end, which
 * decides which titles can be found.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
namespace fs = std::filesystem;

// --- SessionNameCache ----------------------------------------------------------

TEST(SessionNameCache, DefaultUrlSitsInTheStateFolder) {
  TempFolder temp;
  ScopedEnv state("VANTREL_STATE_HOME", (temp / "st").string());
  EXPECT_EQ(SessionNameCache::defaultURL(), temp / "st" / "session-names.json");
  // With the state folder unset, the path moves to the data folder and gains a "Vantrel" part,
  // which the state folder variant does not add.
  ScopedEnv unset("VANTREL_STATE_HOME", std::nullopt);
  ScopedEnv data("XDG_DATA_HOME", (temp / "data").string());
  EXPECT_EQ(SessionNameCache::defaultURL(), temp / "data" / "Vantrel" / "session-names.json");
}

TEST(SessionNameCache, RecordWritesCompactPrivateFileAndReplaces) {
  TempFolder temp;
  const fs::path file = temp / "new" / "session-names.json";
  // The parent folder does not exist yet, so record() has to create it, with access for the owner
  // alone. The time 1700000000.25 is stored as 1700000000250 ms, and the spaces around the name
  // are kept.
  SessionNameCache::record("s1", " first ", 1700000000.25, file);
  EXPECT_EQ(modeOf(temp / "new"), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(readFile(file), R"({"names":{"s1":{"at":1700000000250,"name":" first "}}})");

  // Recording a known id replaces its entry, so three calls leave two names.
  SessionNameCache::record("s1", "second", 1700000100, file);
  SessionNameCache::record("s2", "other/name", 1700000050, file);
  const SessionNameCache cache = SessionNameCache::load(file);
  EXPECT_EQ(cache.names.size(), 2u);
  EXPECT_EQ(cache.names.at("s1"), (SessionNameCache::Entry{"second", 1700000100}));
  EXPECT_EQ(cache.names.at("s2").name, "other/name");
}

TEST(SessionNameCache, KeepsTheTwoHundredNewest) {
  TempFolder temp;
  const fs::path file = temp / "session-names.json";
  SessionNameCache full;
  // The times run from 1000 to 1199, which makes "s0" the oldest entry and fills the cache exactly
  // to its limit.
  for (int i = 0; i < 200; ++i) full.names[std::string("s").append(std::to_string(i))] = {"n", 1000.0 + i};
  writeFile(file, Json::write(full.toJson()));

  // Renaming a known session never drops anything, even with the oldest time.
  SessionNameCache::record("s5", "renamed", 1, file);
  SessionNameCache cache = SessionNameCache::load(file);
  EXPECT_EQ(cache.names.size(), 200u);
  EXPECT_EQ(cache.names.at("s5").name, "renamed");

  // A new session older than all the others is itself the one dropped.
  SessionNameCache::record("ancient", "x", 0.5, file);
  cache = SessionNameCache::load(file);
  EXPECT_EQ(cache.names.size(), 200u);
  EXPECT_EQ(cache.names.count("ancient"), 0u);

  // A new recent session pushes out the oldest ("s5" at time 1).
  SessionNameCache::record("fresh", "y", 5000, file);
  cache = SessionNameCache::load(file);
  EXPECT_EQ(cache.names.size(), 200u);
  EXPECT_EQ(cache.names.count("fresh"), 1u);
  EXPECT_EQ(cache.names.count("s5"), 0u);
  // "s0" is now the oldest entry left, but 201 entries need just one removal to get back to 200.
  EXPECT_EQ(cache.names.count("s0"), 1u);
}

TEST(SessionNameCache, MissingOrCorruptReadsEmpty) {
  TempFolder temp;
  EXPECT_TRUE(SessionNameCache::load(temp / "none.json").names.empty());

  // These fail at different depths: the text itself, the missing names key, an entry without its
  // time, a name of the wrong type, and a list in place of an object. One bad entry is enough to
  // make the whole file count as damaged.
  const std::vector<std::string> corrupt = {
      "not json", "{}", R"({"names":{"a":{"name":"x"}}})", R"({"names":{"a":{"name":1,"at":2}}})",
      R"({"names":[]})"};
  for (const std::string& text : corrupt) {
    Files::remove(temp / "names.json.corrupt");  // each case one first episode
    writeFile(temp / "names.json", text);
    EXPECT_TRUE(SessionNameCache::load(temp / "names.json").names.empty()) << text;
    // Kept aside instead of being overwritten by the next record.
    EXPECT_EQ(readFile(temp / "names.json.corrupt"), text);
  }
  // A second episode takes the next name: the first copy stays.
  writeFile(temp / "names.json", "garbage");
  // record() reads before it writes, so the damaged text is moved aside first and the new file
  // holds this single name.
  SessionNameCache::record("s", "n", 10, temp / "names.json");
  EXPECT_EQ(SessionNameCache::load(temp / "names.json").names.size(), 1u);
  // This copy comes from the last round of the loop above, so the first free name had already been
  // taken.
  EXPECT_EQ(readFile(temp / "names.json.corrupt"), corrupt.back());
  EXPECT_EQ(readFile(temp / "names.json.corrupt-2"), "garbage");
}

TEST(SessionNameCache, RecordNeverThrows) {
  TempFolder temp;
  writeFile(temp / "blocker", "file");
  // The parent path is a regular file, so the folder cannot be created. The failure is swallowed
  // and the file in the way stays untouched.
  EXPECT_NO_THROW(SessionNameCache::record("s", "n", 1, temp / "blocker" / "names.json"));
  EXPECT_EQ(readFile(temp / "blocker"), "file");
}

// --- TranscriptTitles ------------------------------------------------------------

std::string summaryLine(const std::string& text) {
  return R"({"type":"summary","summary":")" + text + R"(","leafUuid":"x"})";
}
std::string customTitleLine(const std::string& text) {
  return R"({"type":"custom-title","customTitle":")" + text + R"(","sessionId":"s"})";
}

// The name becomes part of the test name, so it must be unique in the list and use only letters,
// digits or underscores.
struct TitleCase {
  const char* name;
  std::string text;
  std::optional<std::string> expected;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TitleCase. Without it, failures would print the raw bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TranscriptScan : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TranscriptScan, LatestQualifyingLineWins) {
  TempFolder temp;
  writeFile(temp / "t.jsonl", GetParam().text);
  EXPECT_EQ(TranscriptTitles::latestSummary(temp / "t.jsonl", TranscriptTitles::windowSize), GetParam().expected);
}

// Position in the file decides, not the kind of title line. A line counts only if it begins with
// the exact compact type marker, so a space after the colon or before the brace rules it out.
// Later lines that are broken, empty or carry the wrong key leave the earlier title standing.
INSTANTIATE_TEST_SUITE_P(
    Lines, TranscriptScan,
    ::testing::Values(
        TitleCase{"SummaryAfterCustomTitle", customTitleLine("Custom") + "\n" + summaryLine("Summary") + "\n",
                  "Summary"},
        TitleCase{"CustomTitleAfterSummary", summaryLine("Summary") + "\n" + customTitleLine("Custom") + "\n",
                  "Custom"},
        TitleCase{"SpaceAfterColonIsSkipped",
                  summaryLine("Kept") + "\n" + R"({"type": "summary","summary":"Spaced"})" + "\n", "Kept"},
        TitleCase{"EmptySummaryKeepsEarlier", summaryLine("Kept") + "\n" + summaryLine("") + "\n", "Kept"},
        TitleCase{"NoLineFeedIsOneLine", summaryLine("Only"), "Only"},
        TitleCase{"UntrimmedText", summaryLine("  spaced  "), "  spaced  "},
        TitleCase{"OtherTypesAndBadLines",
                  summaryLine("Kept") + "\n" + R"({"type":"user","message":"\"type\":\"summary\""})" + "\n" +
                      R"( {"type":"summary","summary":"leading space"})" + "\n" +
                      R"({"type":"summary","summary":"broken)" + "\n" + R"({"type":"summary","summary":5})" +
                      "\n" + R"({"type":"summary","customTitle":"wrong key"})" + "\n",
                  "Kept"},
        TitleCase{"MarkerInsideOtherTypeDoesNotCount",
                  R"({"type":"assistant","text":"\"type\":\"custom-title\""})" "\n", std::nullopt},
        TitleCase{"EmptyFile", "", std::nullopt},
        TitleCase{"BlankLinesOnly", "\n\n\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranscriptTitles, MissingFolderOrFifoGivesNothing) {
  TempFolder temp;
  EXPECT_EQ(TranscriptTitles::latestSummary(temp / "missing.jsonl", TranscriptTitles::windowSize), std::nullopt);
  EXPECT_EQ(TranscriptTitles::latestSummary(temp.path(), TranscriptTitles::windowSize), std::nullopt);
  // A pipe with no writer would block a plain open; it is not read at all.
  ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(TranscriptTitles::latestSummary(temp / "fifo", TranscriptTitles::windowSize), std::nullopt);
}

TEST(TranscriptTitles, BudgetDecidesWholeFileOrTwoWindows) {
  TempFolder temp;
  const std::size_t window = TranscriptTitles::windowSize;
  const std::string head = summaryLine("Head") + "\n";
  const std::string middle = summaryLine("Middle") + "\n";

  // A file of exactly the budget is read whole; one byte more and only its
  // two windows are, so in a file over 2 MiB a line between them is not seen.
  std::string large = head;
  // "Middle" starts more than one window after the beginning and ends more than one window before
  // the end, so neither window reaches it. The ten extra bytes keep the last window inside the run
  // of "y".
  large += std::string(window, 'x') + "\n";
  large += middle;
  large += std::string(window + 10, 'y') + "\n";
  writeFile(temp / "large.jsonl", large);
  // Both titles are visible in a whole read and the later one wins; with one byte less of budget
  // only "Head" remains.
  EXPECT_EQ(TranscriptTitles::latestSummary(temp / "large.jsonl", large.size()), "Middle");
  EXPECT_EQ(TranscriptTitles::latestSummary(temp / "large.jsonl", large.size() - 1), "Head");

  // The last window is read from its start, even inside a line.
  std::string tailed = large + summaryLine("Tail") + "\n";
  writeFile(temp / "tailed.jsonl", tailed);
  EXPECT_EQ(TranscriptTitles::latestSummary(temp / "tailed.jsonl", window), "Tail");
}

TEST(TranscriptTitles, OpenFileVariant) {
  TempFolder temp;
  writeFile(temp / "t.jsonl", summaryLine("A") + "\n" + customTitleLine("B"));
  const int fd = ::open((temp / "t.jsonl").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The last line has no line feed at its end and is still read.
  EXPECT_EQ(TranscriptTitles::latestSummary(fd, TranscriptTitles::windowSize), "B");
  // The caller keeps ownership of the descriptor: on a closed one this call would return -1
  // instead of the flag.
  EXPECT_EQ(::fcntl(fd, F_GETFD), FD_CLOEXEC);  // still open
  ::close(fd);
  // An invalid descriptor, such as one from a failed open, gives no title rather than an error.
  EXPECT_EQ(TranscriptTitles::latestSummary(-1, TranscriptTitles::windowSize), std::nullopt);
}

}  // namespace
}  // namespace vantrel
