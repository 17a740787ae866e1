// The dictation vocabulary: built-in words, typed words and replacements, and
// the corrections it learns from and refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "VantrelCore/Dictation/DictationCorrection.hpp"
#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/DescriptorsTaken.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/TempFolder.hpp"

using namespace vantrel;

namespace {

using Words = std::vector<std::string>;
using Replacement = DictationWords::Replacement;
using Replacements = std::vector<Replacement>;

bool isDictionaryWord(const std::string& word) {
  static const std::set<std::string> dictionary = {"cursor", "board", "we", "use", "the", "cat", "code", "studio"};
  return dictionary.contains(word);
}

// Some regular file of the folder named `name` or `name` plus a suffix
// holds exactly `bytes`.
bool keptIn(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string entryName = entry.path().filename().string();
    if (entryName != name && entryName.rfind(name + ".", 0) != 0) continue;
    if (entry.is_regular_file() && vantrel::testing::readFile(entry.path()) == bytes) return true;
  }
  return false;
}

}  // namespace

TEST(DictationWords, BuiltInsTypedWordsAndReplacements) {
  const DictationWords removed({}, {"cursor"}, {});
  EXPECT_EQ(removed.builtInsKept(), (Words{"Claude", "Claude Code", "Codex", "ChatGPT", "VS Code",
                                           "Visual Studio Code", "Xcode", "iTerm", "Vantrel"}));
  EXPECT_EQ(DictationWords::builtInsWithout({"CURSOR", "x code", "nothing"}).size(), 8u);

  const DictationWords words({"vs code"}, {}, {{"gonna", "going to"}, {"cloud code", "Claude Code"}});
  EXPECT_EQ(words.spellings().front(), "going to");
  EXPECT_NE(std::find(words.spellings().begin(), words.spellings().end(), "vs code"), words.spellings().end());
  EXPECT_EQ(std::find(words.spellings().begin(), words.spellings().end(), "VS Code"), words.spellings().end());
  EXPECT_EQ(words.known.entries.at("vscode").spelling, "vs code");  // the typed spelling wins over the built-in

  const std::vector<std::pair<const char*, const char*>> cases = {
      {"claude code is open", "Claude Code is open"},
      {"in Visual studio code", "in Visual Studio Code"},
      {"open the cursor", "open the cursor"},  // a dictionary word heard as one word is spared
      {"ask xcode", "ask Xcode"},              // not a dictionary word
      {"I'm gonna\nsay  it", "I'm going to\nsay  it"},
      {"cloud code now", "Claude Code now"},
  };
  for (const auto& [dictated, written] : cases) EXPECT_EQ(words.respelled(dictated, isDictionaryWord), written) << dictated;
}

TEST(DictationWords, Knows) {
  const DictationWords words({"Velorum"}, {"Xcode"}, {{"gonna", "going to"}});
  for (const auto& [word, known] : std::vector<std::pair<const char*, bool>>{
           {"velorum", true}, {"Claude-Code", true}, {"GONNA", true}, {"going to", true}, {"xcode", false},
           {"--", false}, {"other", false}}) {
    EXPECT_EQ(words.knows(word), known) << word;
  }
}

TEST(DictationWords, ReplacementFromALine) {
  const std::vector<std::pair<const char*, std::optional<Replacement>>> cases = {
      {"gonna -> going to", Replacement{"gonna", "going to"}},
      {"gonna\u2192going to", Replacement{"gonna", "going to"}},
      {"a=b", Replacement{"a", "b"}},
      {"x => y = z", Replacement{"x", "y = z"}},
      {"= b", std::nullopt},
      {"plain words", std::nullopt},
      {"a -> b -> c", std::nullopt},
      {"x ->", std::nullopt},  // decided by "->": the others are not tried
      {"x -> = y", Replacement{"x", "= y"}},
  };
  for (const auto& [line, replacement] : cases) EXPECT_EQ(DictationWords::replacement(line), replacement) << line;
}

TEST(DictationWords, EditingReplacements) {
  const Replacements list{{"gonna", "gotta"}, {"wanna", "want to"}};
  EXPECT_EQ(DictationWords::adding({"same", "same"}, list), list);
  EXPECT_EQ(DictationWords::adding({"one two three four", "x"}, list), list);
  EXPECT_EQ(DictationWords::adding({"--", "x"}, list), list);
  EXPECT_EQ(DictationWords::adding({"x", "--"}, list), list);
  EXPECT_EQ(DictationWords::adding({"Gonna", "going  to"}, list),
            (Replacements{{"wanna", "want to"}, {"Gonna", "going to"}}));
  EXPECT_EQ(DictationWords::removing({"GONNA", "anything"}, list), (Replacements{{"wanna", "want to"}}));

  Replacements full;
  for (int i = 0; i < 100; ++i) full.push_back({"heard" + std::to_string(i), "w"});
  const auto added = DictationWords::adding({"new", "w"}, full);
  EXPECT_EQ(added.size(), 100u);
  EXPECT_EQ(added.front().heard, "heard1");
  EXPECT_EQ(added.back().heard, "new");
}

TEST(DictationWords, ReplacementJson) {
  const Replacement replacement{"gonna", "going/to"};
  EXPECT_EQ(Json::write(replacement.toJson()), R"({"heard":"gonna","written":"going\/to"})");
  EXPECT_EQ(Replacement::fromJson(Json::parse(R"({"written":"b","heard":"a","x":1})")), (Replacement{"a", "b"}));
  for (const auto& [json, key] : std::vector<std::pair<const char*, const char*>>{
           {R"({"written":"b"})", "heard"}, {R"({"heard":"a"})", "written"}, {R"({"heard":1,"written":"b"})", "heard"},
           {R"({"heard":"a","written":null})", "written"}}) {
    try {
      (void)Replacement::fromJson(Json::parse(json));
      ADD_FAILURE() << json << " decoded";
    } catch (const DecodingError& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW((void)Replacement::fromJson(Json::parse("[]")), DecodingError);
}

TEST(DictationWords, ReplacementsFile) {
  vantrel::testing::TempFolder temp;
  const auto file = temp / "replacements.json";
  EXPECT_TRUE(DictationWords::loadReplacements(file).empty());
  const Replacements list{{"gonna", "going to"}, {"wanna", "want to"}};
  DictationWords::saveReplacements(list, file);
  EXPECT_EQ(vantrel::testing::modeOf(file), 0600);
  EXPECT_EQ(Files::read(file, 1 << 20), R"([{"heard":"gonna","written":"going to"},{"heard":"wanna","written":"want to"}])");
  EXPECT_EQ(DictationWords::loadReplacements(file), list);

  EXPECT_FALSE(Files::exists(temp / "replacements.json.corrupt"));

  // One element that does not decode is skipped, the file as it was kept
  // aside byte for byte before the next save can drop it, each episode under
  // a name of its own; a file that is no list is moved aside.
  const std::vector<std::pair<std::string, std::string>> episodes = {
      {R"([{"heard":"a","written":"b"},{"heard":"c"},7])", "replacements.json.corrupt"},
      {R"([{"heard":7,"written":7},{"heard":"a","written":"b"}])", "replacements.json.corrupt-2"}};
  for (const auto& [stored, aside] : episodes) {
    SCOPED_TRACE(stored);
    AtomicFile::write(file, stored, 0600);
    const Replacements loaded = DictationWords::loadReplacements(file);
    EXPECT_EQ(loaded, (Replacements{{"a", "b"}}));
    DictationWords::saveReplacements(loaded, file);
    EXPECT_EQ(Files::read(temp / aside, 1 << 20), stored);
  }
  EXPECT_EQ(Files::read(temp / "replacements.json.corrupt", 1 << 20), episodes[0].first);
  AtomicFile::write(file, R"([{"heard":7,"written":7}])", 0600);
  EXPECT_TRUE(DictationWords::loadReplacements(file).empty());
  EXPECT_EQ(Files::read(temp / "replacements.json.corrupt-3", 1 << 20), R"([{"heard":7,"written":7}])");
  AtomicFile::write(file, R"({"heard":"a","written":"b"})", 0600);
  EXPECT_TRUE(DictationWords::loadReplacements(file).empty());
  EXPECT_FALSE(Files::read(file, 1 << 20));
  EXPECT_TRUE(Files::read(temp / "replacements.json.corrupt", 1 << 20));
}

TEST(DictationWords, ReplacementsThatDecodeReadBackOnEveryLoad) {
  // One ill-typed entry among good ones: the good ones stay on for every
  // later load, with no save between, while the file as the person left it
  // sits aside byte for byte; the loads after the first set nothing aside.
  struct Case {
    std::string stored;
    Replacements good;
    bool setAside;
  };
  const std::vector<Case> cases = {
      {R"([{"heard":"gonna","written":"going to"},{"heard":7,"written":"x"},{"heard":"wanna","written":"want to"}])",
       {{"gonna", "going to"}, {"wanna", "want to"}},
       true},
      {"[\n  {\"written\": \"b\"},\n  {\"heard\": \"a\", \"written\": \"b\"}\n]\n", {{"a", "b"}}, true},
      {R"([{"heard":"a","written":"b"},"a -> b",null])", {{"a", "b"}}, true},
      {R"([{"heard":7}])", {}, true},
      // Near misses: a key of no use and a repeated entry are no fault.
      {R"([{"heard":"a","written":"b"},{"heard":"a","written":"b","extra":1}])", {{"a", "b"}, {"a", "b"}}, false},
  };
  for (const auto& [stored, good, setAside] : cases) {
    SCOPED_TRACE(stored);
    vantrel::testing::TempFolder temp;
    const auto file = temp / "replacements.json";
    const auto aside = temp / "replacements.json.corrupt";
    AtomicFile::write(file, stored, 0600);
    Log::Capture capture;
    EXPECT_EQ(DictationWords::loadReplacements(file), good);
    EXPECT_EQ(Files::exists(aside), setAside);
    if (!setAside) {
      EXPECT_EQ(Files::read(file, 1 << 20), stored);
      EXPECT_TRUE(capture.entries().empty());
      continue;
    }
    EXPECT_EQ(Files::read(aside, 1 << 20), stored);
    EXPECT_EQ(vantrel::testing::modeOf(aside), 0600);
    EXPECT_EQ(capture.entries().size(), 1u);
    for (int load = 2; load <= 3; ++load) {
      SCOPED_TRACE(load);
      EXPECT_EQ(DictationWords::loadReplacements(file), good);
      EXPECT_EQ(Files::read(aside, 1 << 20), stored);
    }
    EXPECT_EQ(capture.entries().size(), 1u) << "only the load that set the file aside logs";
  }
}

TEST(DictationWords, ReplacementsStayWholeWhenTheAsideNameIsTaken) {
  // A folder holds the aside name: the good entries still load every time,
  // the person's bytes stay whole somewhere in the folder, also after the
  // next save (before, that save lost them), and the load says so in the
  // log, never silently.
  vantrel::testing::TempFolder temp;
  const auto file = temp / "replacements.json";
  const std::string stored = R"([{"heard":"gonna","written":"going to"},{"heard":7}])";
  AtomicFile::write(file, stored, 0600);
  Files::createFolders(temp / "replacements.json.corrupt");
  Log::Capture capture;
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    EXPECT_EQ(DictationWords::loadReplacements(file), (Replacements{{"gonna", "going to"}}));
    EXPECT_TRUE(keptIn(temp.path(), "replacements.json", stored));
    EXPECT_TRUE(Files::isFolder(temp / "replacements.json.corrupt"));
    EXPECT_FALSE(capture.entries().empty());
  }
  DictationWords::saveReplacements({{"wanna", "want to"}}, file);
  EXPECT_TRUE(keptIn(temp.path(), "replacements.json", stored));
  EXPECT_EQ(Files::read(temp / "replacements.json.corrupt-2", 1 << 20), stored);
  EXPECT_EQ(DictationWords::loadReplacements(file), (Replacements{{"wanna", "want to"}}));
}

TEST(DictationWords, ReplacementsWithNoFreeNameForTheirCopyAreNeverReplaced) {
  // Every aside name is taken: the load logs and reads the good entries, and
  // every save fails, also one with no load before it (another process),
  // until a name is free; the file stays byte for byte meanwhile.
  vantrel::testing::TempFolder temp;
  const auto file = temp / "replacements.json";
  const std::string stored = R"([{"heard":"gonna","written":"going to"},{"heard":7}])";
  AtomicFile::write(file, stored, 0600);
  Files::createFolders(temp / "replacements.json.corrupt");
  for (int number = 2; number <= 99; ++number) {
    Files::createFolders(temp / ("replacements.json.corrupt-" + std::to_string(number)));
  }
  Log::Capture capture;
  EXPECT_EQ(DictationWords::loadReplacements(file), (Replacements{{"gonna", "going to"}}));
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].category, LogCategory::app);
  EXPECT_EQ(Files::read(file, 1 << 20), stored);
  for (int save = 1; save <= 2; ++save) {
    SCOPED_TRACE(save);
    EXPECT_THROW(DictationWords::saveReplacements({{"wanna", "want to"}}, file), std::system_error);
    EXPECT_EQ(Files::read(file, 1 << 20), stored);
  }

  std::filesystem::remove(temp / "replacements.json.corrupt-42");
  DictationWords::saveReplacements({{"wanna", "want to"}}, file);
  EXPECT_EQ(Files::read(temp / "replacements.json.corrupt-42", 1 << 20), stored);
  EXPECT_EQ(DictationWords::loadReplacements(file), (Replacements{{"wanna", "want to"}}));
}

TEST(DictationWords, ReplacementsThatDoNotDecodeOutlastAProcessOutOfDescriptors) {
  // Short of descriptors the load reads the file but may not write its copy
  // (the copy holds three at once: the file, the new file and its lock): the
  // file stays and every save meanwhile fails, or the copy is there; once
  // descriptors are back the next save keeps the copy first. Two stay free
  // at least: the undefined-behaviour checker opens a pipe for some checks.
  bool copyFailed = false;
  for (int left = 2; left <= 4; ++left) {
    SCOPED_TRACE(left);
    vantrel::testing::TempFolder temp;
    const auto file = temp / "replacements.json";
    const std::string stored = R"([{"heard":"gonna","written":"going to"},{"heard":7}])";
    AtomicFile::write(file, stored, 0600);
    const std::optional<vantrel::testing::ChildAnswer> run = vantrel::testing::inChild([&] {
      Log::Capture capture;  // the log reaches no socket
      std::string seen;
      {
        const vantrel::testing::DescriptorsTaken taken(left);
        seen = std::to_string(DictationWords::loadReplacements(file).size());
        try {
          DictationWords::saveReplacements({{"wanna", "want to"}}, file);
          seen += " saved";
        } catch (const std::system_error& error) {
          seen += error.code() == std::errc::too_many_files_open ? " EMFILE" : std::string(" ") + error.what();
        }
      }
      seen += vantrel::testing::readFile(file) == stored ? " kept" : " written";
      DictationWords::saveReplacements({{"wanna", "want to"}}, file);
      return seen;
    });
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->text == "1 EMFILE kept" || run->text == "1 saved written") << run->text;
    copyFailed = copyFailed || run->text == "1 EMFILE kept";
    EXPECT_EQ(Files::read(temp / "replacements.json.corrupt", 1 << 20), stored);
    EXPECT_EQ(DictationWords::loadReplacements(file), (Replacements{{"wanna", "want to"}}));
  }
  EXPECT_TRUE(copyFailed) << "no count of descriptors left the copy failing: the test misses its road";
}

TEST(DictationWords, WritingBackTheReplacementsThatDecodeKeepsALinkAndItsMode) {
  // People keep such lists in a folder of dotfiles behind a link: the entries
  // that decode are written to the file the link leads to, which keeps its
  // mode; the copy of what stood there lies beside the link. Before, the
  // link was replaced by a file of its own.
  vantrel::testing::TempFolder temp;
  const auto kept = temp / "dotfiles" / "replacements.json";
  const auto file = temp / "state" / "replacements.json";
  const std::string stored = R"([{"heard":"gonna","written":"going to"},{"heard":7}])";
  Files::createFolders(kept.parent_path());
  Files::createFolders(file.parent_path());
  AtomicFile::write(kept, stored, 0644);
  std::filesystem::create_symlink(kept, file);

  EXPECT_EQ(DictationWords::loadReplacements(file), (Replacements{{"gonna", "going to"}}));
  EXPECT_TRUE(vantrel::testing::isLink(file));
  EXPECT_EQ(vantrel::testing::modeOf(kept), 0644);
  EXPECT_EQ(Files::read(kept, 1 << 20), R"([{"heard":"gonna","written":"going to"}])");
  EXPECT_EQ(Files::read(temp / "state" / "replacements.json.corrupt", 1 << 20), stored);
  EXPECT_EQ(vantrel::testing::modeOf(temp / "state" / "replacements.json.corrupt"), 0600);
  EXPECT_EQ(vantrel::testing::namesIn(temp / "dotfiles"), std::vector<std::string>{"replacements.json"});
}

// The same list behind the same link, changed in the app: the ordinary save
// must write through the link as the write-back does, or the person's link
// becomes a file of its own and the list in the dotfiles goes stale.
TEST(DictationWords, SavingTheReplacementsKeepsALinkAndItsMode) {
  vantrel::testing::TempFolder temp;
  const auto kept = temp / "dotfiles" / "replacements.json";
  const auto file = temp / "state" / "replacements.json";
  Files::createFolders(kept.parent_path());
  Files::createFolders(file.parent_path());
  AtomicFile::write(kept, R"([{"heard":"gonna","written":"going to"}])", 0644);
  std::filesystem::create_symlink(kept, file);

  ASSERT_EQ(DictationWords::loadReplacements(file), (Replacements{{"gonna", "going to"}}));
  DictationWords::saveReplacements({{"gonna", "going to"}, {"wanna", "want to"}}, file);
  EXPECT_TRUE(vantrel::testing::isLink(file));
  EXPECT_EQ(vantrel::testing::modeOf(kept), 0644);
  EXPECT_EQ(DictationWords::loadReplacements(kept), (Replacements{{"gonna", "going to"}, {"wanna", "want to"}}));
}

TEST(DictationCorrection, LearnsOneChangedWord) {
  const DictationWords words({"Kubrik"}, {}, {{"gonna", "going to"}});
  const std::string typed = "we use the velorum board";
  const auto find = [&](std::string_view before, std::string_view after) {
    return DictationCorrection::find(typed, before, after, words, isDictionaryWord);
  };
  using Learned = DictationCorrection::Learned;
  EXPECT_EQ(find(typed, "we use the Velorum board"), (Learned{"Velorum", std::nullopt}));
  EXPECT_EQ(find(typed, "we use the Vellorum board"), (Learned{"Vellorum", "velorum"}));
  EXPECT_EQ(find("Hi. " + typed, "Hi. we use the Vellorum board."), (Learned{"Vellorum", "velorum"}));
  // The same change in two places agrees; two different changes do not.
  EXPECT_EQ(find(typed + " " + typed, "we use the Vellorum board we use the Vellorum board"),
            (Learned{"Vellorum", "velorum"}));
  EXPECT_EQ(find(typed + " " + typed, "we use the Vellorum board we use the Velorum board"), std::nullopt);

  struct Refused {
    const char* name;
    std::string typed;
    std::string before;
    std::string after;
  };
  const std::vector<Refused> refused = {
      {"two dictated words", "velorum board", "velorum board", "Vellorum board"},
      {"nothing edited", typed, typed, typed},
      {"two words in one window", typed, typed, "we use a Vellorum board"},
      {"three characters", "we use the vel board", "we use the vel board", "we use the Vel board"},
      {"a digit", typed, typed, "we use the Velorum2 board"},
      {"a symbol", typed, typed, "we use the Vel_orum board"},
      {"already known", "we use the kubrick board", "we use the kubrick board", "we use the Kubrik board"},
      {"a replacement's heard form", "we use the gona board", "we use the gona board", "we use the Gonna board"},
      {"a dictionary word", "we use the bored thing", "we use the bored thing", "we use the board thing"},
      {"far from the old word", "we use the cat board", "we use the cat board", "we use the Zorblat board"},
      {"stood there before", typed, typed + " we use the Vellorum board", typed + " we use the Vellorum board."},
      {"shorter after", typed, typed, "we use"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(DictationCorrection::find(r.typed, r.before, r.after, words, isDictionaryWord), std::nullopt) << r.name;
  }
}

TEST(DictationCorrection, LearnedAndDistance) {
  const DictationWords words;
  using Learned = DictationCorrection::Learned;
  EXPECT_EQ(DictationCorrection::learned("o'neil", "O\u2019Neill", words, nullptr), (Learned{"O\u2019Neill", "o'neil"}));
  EXPECT_EQ(DictationCorrection::learned("zed-ex", "Zedex", words, nullptr), (Learned{"Zedex", std::nullopt}));
  EXPECT_EQ(DictationCorrection::learned("", "Zedex", words, nullptr), std::nullopt);
  // Keys below six characters allow two edits; "abcd" to "wxyz" needs four.
  EXPECT_EQ(DictationCorrection::learned("abcd", "Abxy", words, nullptr), (Learned{"Abxy", "abcd"}));
  EXPECT_EQ(DictationCorrection::learned("abcd", "Wxyz", words, nullptr), std::nullopt);

  const auto chars = [](std::string_view text) {
    Words out;
    for (const char c : text) out.emplace_back(1, c);
    return out;
  };
  EXPECT_EQ(DictationCorrection::distance(chars("kitten"), chars("sitting")), 3u);
  EXPECT_EQ(DictationCorrection::distance({}, chars("abc")), 3u);
  EXPECT_EQ(DictationCorrection::distance(chars("abc"), {}), 3u);
  EXPECT_EQ(DictationCorrection::distance({"\u00E9"}, {"e"}), 1u);
  EXPECT_EQ(DictationCorrection::cores("(hi) -- there,"), (Words{"hi", "", "there"}));
  EXPECT_TRUE(DictationCorrection::contains({"a", "b", "c"}, {"b", "c"}));
  EXPECT_FALSE(DictationCorrection::contains({"a"}, {"a", "b"}));
}
