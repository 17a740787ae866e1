// The dictation stores given hostile files in the place of theirs.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Dictation/SpokenCommands.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

TEST(DictationStoresHostileFiles, SavedTextsNeverWaitNorLoseWhatThePersonHad) {
  // Inside namespace vantrel, testing means vantrel::testing, the helpers of these tests, and not
  // GoogleTest's namespace. The loader reduces the list to a count in words, which is compared as
  // a string with goodLoaded or emptyLoaded, so one checker can serve stores of different types.
  testing::checkHostileInputs({
      .fileName = "saved-texts.json",
      .cap = SavedText::fileCap,
      .wrongTypes = R"({"id": 7})",
      .good = R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000F","name":"sig","text":"Best, Ana"}])",
      .goodLoaded = "1 texts",
      .emptyLoaded = "0 texts",
      .load = [](const fs::path& file) { return std::to_string(SavedText::load(file).size()) + " texts"; },
      .save = [](const fs::path& file) { SavedText::save({}, file); },
  });
}

TEST(DictationStoresHostileFiles, TheHistoryNeverWaitsNorLosesWhatThePersonHad) {
  testing::TempFolder scratch;
  DictationEntry entry;
  entry.id = "0A1B2C3D-0000-4000-8000-00000000000F";
  entry.date = 1700000000;
  entry.heard = entry.text = "hello";
  // The good sample is written by the store itself, so it follows the stored form when that
  // changes. It must be saved before it is read below, and in the same date coding the loader
  // uses, since ISO dates are refused when milliseconds are expected.
  DictationHistory::save({entry}, scratch / "history.json", Json::DateStyle::milliseconds);
  testing::checkHostileInputs({
      .fileName = "dictation-history.json",
      .cap = DictationHistory::fileCap,
      .wrongTypes = R"({"id": 7})",
      .good = testing::readFile(scratch / "history.json"),
      .goodLoaded = "1 entries",
      .emptyLoaded = "0 entries",
      .load = [](const fs::path& file) {
        return std::to_string(DictationHistory::load(file, Json::DateStyle::milliseconds).size()) + " entries";
      },
      .save = [](const fs::path& file) { DictationHistory::save({}, file, Json::DateStyle::milliseconds); },
  });
}

TEST(DictationStoresHostileFiles, ReplacementsNeverWaitNorLoseWhatThePersonHad) {
  // The wrong sample is a valid replacement with the right keys, but it stands alone and not in a
  // list, so it is the outer type that has to be refused.
  testing::checkHostileInputs({
      .fileName = "replacements.json",
      .cap = DictationWords::replacementsCap,
      .wrongTypes = R"({"heard": "gonna", "written": "going to"})",
      .good = R"([{"heard":"gonna","written":"going to"}])",
      .goodLoaded = "1 replacements",
      .emptyLoaded = "0 replacements",
      .load = [](const fs::path& file) {
        return std::to_string(DictationWords::loadReplacements(file).size()) + " replacements";
      },
      .save = [](const fs::path& file) { DictationWords::saveReplacements({}, file); },
      // People keep the list in a folder of dotfiles behind a link.
      .followsLinks = true,
  });
}

}  // namespace
}  // namespace vantrel
