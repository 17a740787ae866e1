/*
 * Checks the title made from an imported file's path: the last path part, without its ending, with
 * underscores and runs of white space turned into single spaces, or "Recording" if nothing is
 * left.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/RecordingImport.hpp"

using namespace vantrel;

TEST(RecordingTitles, TitlesFromFileNames) {
  // At most one ending is removed, so Notes.2024.wav keeps ".2024". Short endings such as .mp3x
  // and .ñaca go, while .backup, .30 and .a-b stay as part of the title.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Team_sync 2025.M4A", "Team sync 2025"},
      {"/Users/ana/Recordings/Team_sync 2025.m4a", "Team sync 2025"},
      {"folder/sub/", "sub"},
      {"///", "Recording"},
      {".m4a", "Recording"},
      {"_ _  __.wav", "Recording"},
      {"", "Recording"},
      {"Budget  review.backup", "Budget review.backup"},
      {"Standup at 9.30", "Standup at 9.30"},
      {"Call.mp3x", "Call"},
      {"Call.a-b", "Call.a-b"},
      {"Call.", "Call."},
      {"Notes.2024.wav", "Notes.2024"},
      {".hidden.m4a", ".hidden"},
      {"Entrevista_Señora.ñaca", "Entrevista Señora"},
      {"  Line\nbreak\t.aiff", "Line break"},
  };
  for (const auto& [file, title] : cases) EXPECT_EQ(RecordingImport::title(file), title) << file;
  EXPECT_EQ(RecordingImport::fallbackTitle(), "Recording");
}
