/*
 * Fixes the raw value, attention flag, sort rank and display word of each session status. One
 * table drives most checks and also pins the order of SessionStatuses::all, so a new or moved
 * status makes it fail until the table is updated. Conversion from text or JSON accepts exact raw
 * values only.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/SessionStatus.hpp"

namespace vantrel {
namespace {

TEST(SessionStatus, RawValuesRanksAndAttention) {
  struct Row {
    SessionStatus status;
    const char* raw;
    bool wantsAttention;
    int rank;
  };
  // Both statuses that want attention share rank 0, and no other status has it. Starting and
  // running tie at 1, so rank alone can't order them.
  const std::vector<Row> rows = {
      {SessionStatus::starting, "starting", false, 1},
      {SessionStatus::running, "running", false, 1},
      {SessionStatus::needsAttention, "needsAttention", true, 0},
      {SessionStatus::waitingQuestion, "waitingQuestion", true, 0},
      {SessionStatus::idle, "idle", false, 2},
      {SessionStatus::done, "done", false, 3},
      {SessionStatus::error, "error", false, 4},
  };
  // This has to stop the test, because the loop below uses the same index for both lists and could
  // read past the end of the shorter one.
  ASSERT_EQ(rows.size(), SessionStatuses::all.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    EXPECT_EQ(SessionStatuses::all[i], row.status);
    EXPECT_EQ(SessionStatuses::rawValue(row.status), row.raw);
    EXPECT_EQ(SessionStatuses::fromRawValue(row.raw), row.status);
    EXPECT_EQ(SessionStatuses::wantsAttention(row.status), row.wantsAttention) << row.raw;
    EXPECT_EQ(SessionStatuses::sortRank(row.status), row.rank) << row.raw;
    EXPECT_EQ(SessionStatuses::fromJson(SessionStatuses::toJson(row.status)), row.status);
    EXPECT_EQ(SessionStatuses::toJson(row.status), JsonValue(row.raw));
  }
}

TEST(SessionStatus, OtherStringsAreNoStatus) {
  // Another letter case or a leading space is enough to be refused; the text is neither trimmed
  // nor folded.
  for (const char* text : {"Running", "", "needsattention", " idle", "unknown"}) {
    EXPECT_EQ(SessionStatuses::fromRawValue(text), std::nullopt) << text;
    EXPECT_THROW(SessionStatuses::fromJson(JsonValue(text)), DecodingError) << text;
  }
  // A number or null also throws, so damaged data can't turn into a default status.
  EXPECT_THROW(SessionStatuses::fromJson(JsonValue(1)), DecodingError);
  EXPECT_THROW(SessionStatuses::fromJson(JsonValue()), DecodingError);
}

TEST(SessionStatus, Words) {
  EXPECT_EQ(SessionStatuses::word(SessionStatus::starting), "Starting");
  EXPECT_EQ(SessionStatuses::word(SessionStatus::running), "Working");
  EXPECT_EQ(SessionStatuses::word(SessionStatus::needsAttention), "Needs you");
  // Two statuses share this word, so a word can't be turned back into its status; the raw value
  // can.
  EXPECT_EQ(SessionStatuses::word(SessionStatus::waitingQuestion), "Needs you");
  EXPECT_EQ(SessionStatuses::word(SessionStatus::idle), "Your turn");
  EXPECT_EQ(SessionStatuses::word(SessionStatus::done), "Finished");
  EXPECT_EQ(SessionStatuses::word(SessionStatus::error), "Error");
}

}  // namespace
}  // namespace vantrel
