/*
 * Checks how one agent session record is read from and written to JSON, and the small decisions
 * taken from its fields. The tests start from two records: a text holding just the required keys,
 * and a built value with the optional fields filled in too. Times are seconds in memory and
 * milliseconds in JSON, so expected numbers differ by a factor of 1000. The later tests parse the
 * small record and then set a few fields by hand.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Sessions/AgentSession.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "support/SessionEvents.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;

// The sequence is 2^64 - 1, which a double cannot hold exactly, so a parser that passes it through
// floating point fails the tests below.
const char* const kMinimal = R"({
  "id": "abc", "agent": "claude-code", "projectName": "vantrel", "status": "idle",
  "lastSummary": "", "lastActivity": 1700000000123.5, "lastSequence": 18446744073709551615, "turns": 2
})";

// A new optional field has to be set here as well, or the round trip compares two empty values and
// proves nothing about it.
AgentSession full() {
  AgentSession s("abc", AgentKind::codex, "proj", std::string("/w/proj"),
                 TerminalInfo{"iTerm.app", std::string("/dev/ttys001"), std::string("w0t0p0"), std::nullopt},
                 SessionStatus::needsAttention, "Run ls", std::string("Title"), std::string("prompt"),
                 std::string("response"), true, std::string("/t.jsonl"), 1700000000.25, 1700000100.5, 42,
                 request("r1", "Run ls"), std::string("Q?"), JumpTarget{std::nullopt, std::string("/dev/ttys001"),
                                                                         std::string("%1"), std::nullopt, 99},
                 QuestionReceipt{"Q", std::string("H"), QuestionReceipt::Reason::agentExited, 1700000000},
                 3, PermissionQueue{request("r2", "Run pwd")});
  s.answeredAt = 1700000050;
  s.backgroundTasks = std::vector<BackgroundTask>{BackgroundTask{"c1", std::string("t1"), 1700000001}};
  return s;
}

TEST(AgentSession, FullRecordRoundTrips) {
  const AgentSession s = full();
  const JsonValue json = s.toJson();
  // Eight required keys plus fifteen optional ones. The last two, answeredAt and backgroundTasks,
  // are assigned after construction in full().
  EXPECT_EQ(json.size(), 23u);
  EXPECT_EQ(AgentSession::fromJson(json), s);
  // Going through text as well catches values that survive in the JSON tree but lose precision or
  // type when printed.
  EXPECT_EQ(AgentSession::fromJson(Json::parse(Json::write(json))), s);
  EXPECT_EQ(json["agent"], "codex");
  EXPECT_EQ(json["status"], "needsAttention");
  EXPECT_DOUBLE_EQ(json["lastActivity"].get<double>(), 1700000100500.0);
}

TEST(AgentSession, MinimalRecordHasOnlyRequiredKeys) {
  const AgentSession s = AgentSession::fromJson(Json::parse(kMinimal));
  EXPECT_EQ(s.lastSequence, 18446744073709551615u);
  // 1700000000123.5 ms divided by 1000; the half millisecond is kept, not rounded away.
  EXPECT_DOUBLE_EQ(s.lastActivity, 1700000000.1235);
  EXPECT_FALSE(s.cwd || s.terminal || s.title || s.lastPrompt || s.lastResponse || s.titleExplicit ||
               s.transcriptPath || s.startedAt || s.pendingPermission || s.queuedPermissions || s.pendingQuestion ||
               s.jumpTarget || s.questionReceipt || s.answeredAt || s.backgroundTasks);
  const JsonValue again = s.toJson();
  EXPECT_EQ(AgentSession::fromJson(Json::parse(Json::write(again))).lastSequence, 18446744073709551615u);
  // Unset optionals are left out of the output rather than written as null, so the size equals the
  // required key count.
  EXPECT_EQ(again.size(), 8u);
  for (const char* key : {"id", "agent", "projectName", "status", "lastSummary", "lastActivity", "lastSequence", "turns"}) {
    EXPECT_TRUE(again.contains(key)) << key;
  }
}

TEST(AgentSession, BadRecordsFail) {
  const JsonValue minimal = Json::parse(kMinimal);
  for (const char* key : {"id", "agent", "projectName", "status", "lastSummary", "lastActivity", "lastSequence", "turns"}) {
    // A fresh copy for each key keeps exactly one key missing per round.
    JsonValue copy = minimal;
    copy.erase(key);
    EXPECT_THROW(AgentSession::fromJson(copy), DecodingError) << key;
  }
  struct Bad {
    const char* key;
    JsonValue value;
  };
  // Spelling and letter case must match, and numbers are not read from strings. An optional field
  // may be absent, but a present one of the wrong shape fails the whole record. The agentPID is
  // one above the largest 32-bit signed value, 2147483647.
  const std::vector<Bad> bad = {
      {"agent", "claudeCode"},         {"status", "Running"},        {"turns", "2"},
      {"lastSequence", -1},            {"title", 5},                 {"titleExplicit", "yes"},
      {"terminal", JsonValue::object()}, {"queuedPermissions", JsonValue::object()},
      {"jumpTarget", Json::parse(R"({"agentPID": 2147483648})")}, {"startedAt", "soon"}};
  for (const Bad& b : bad) {
    JsonValue copy = minimal;
    copy[b.key] = b.value;
    EXPECT_THROW(AgentSession::fromJson(copy), DecodingError) << b.key;
  }
  // Null in an optional field reads as absent, and a key the reader does not know does not fail
  // the record.
  JsonValue withNulls = minimal;
  withNulls["title"] = nullptr;
  withNulls["unknownKey"] = "ignored";
  EXPECT_FALSE(AgentSession::fromJson(withNulls).title.has_value());
}

TEST(AgentSession, WaitingPermissionsAndCounter) {
  AgentSession s = AgentSession::fromJson(Json::parse(kMinimal));
  EXPECT_TRUE(s.waitingPermissions().empty());
  EXPECT_EQ(s.queueCounter(), std::nullopt);

  s.queuedPermissions = PermissionQueue{request("q1", "A"), request("q2", "B")};
  ASSERT_EQ(s.waitingPermissions().size(), 2u);
  EXPECT_EQ(s.waitingPermissions()[0].id, "q1");
  EXPECT_EQ(s.queueCounter(), std::nullopt);  // nothing shown

  s.queuedPermissions.reset();
  s.pendingPermission = request("p", "P");
  EXPECT_EQ(s.queueCounter(), std::nullopt);
  // The counter adds the shown request to the queued ones, 1 + 1 = 2. It stays empty when either
  // side is missing.
  s.queuedPermissions = PermissionQueue{request("q1", "A")};
  EXPECT_EQ(s.queueCounter(), "2 waiting");
  const auto waiting = s.waitingPermissions();
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0].id, "p");
  EXPECT_EQ(waiting[1].id, "q1");
}

TEST(AgentSession, FinishedTurn) {
  AgentSession before = AgentSession::fromJson(Json::parse(kMinimal));
  AgentSession after = before;
  // Without an earlier state to compare with, nothing counts as finished; an unchanged turn count
  // does not either.
  EXPECT_FALSE(after.finishedTurn(nullptr));
  EXPECT_FALSE(after.finishedTurn(&before));
  // A higher turn count is not enough by itself: the session must also have left the running
  // state.
  after.turns = before.turns + 1;
  after.status = SessionStatus::running;
  EXPECT_FALSE(after.finishedTurn(&before));
  after.status = SessionStatus::done;
  EXPECT_TRUE(after.finishedTurn(&before));
  after.status = SessionStatus::idle;
  EXPECT_TRUE(after.finishedTurn(std::optional<AgentSession>(before)));
  EXPECT_FALSE(after.finishedTurn(std::optional<AgentSession>()));
}

TEST(AgentSession, FinishIsNewsOutsideTheQuietSpell) {
  AgentSession s = AgentSession::fromJson(Json::parse(kMinimal));
  EXPECT_TRUE(s.finishIsNews(0));
  // The quiet spell is 20 seconds, so 1020 is already news and 1019.9 is not. A time before the
  // answer, such as 900, counts as quiet too.
  s.answeredAt = 1000;
  EXPECT_TRUE(s.finishIsNews(1020));
  EXPECT_FALSE(s.finishIsNews(1019.9));
  EXPECT_FALSE(s.finishIsNews(900));
  EXPECT_TRUE(s.finishIsNews(5000));
}

}  // namespace
}  // namespace vantrel
