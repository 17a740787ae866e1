/*
 * TerminalInfo and JumpTarget are turned into JSON and back, and the result must equal the value
 * that went in. The tests also fix which fields may be missing, and that a wrong type raises
 * DecodingError instead of being skipped.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Agents/TerminalInfo.hpp"

namespace vantrel {
namespace {

TEST(TerminalInfoTest, EncodesOnlyPresentFieldsAndRoundTrips) {
  const TerminalInfo bare{"Apple_Terminal", std::nullopt, std::nullopt, std::nullopt};
  // Absent fields are left out altogether, not written as null.
  EXPECT_EQ(Json::write(bare.toJson()), R"({"app":"Apple_Terminal"})");
  EXPECT_EQ(TerminalInfo::fromJson(bare.toJson()), bare);

  const TerminalInfo full{"iTerm.app", "/dev/ttys004", "w0t1p0:ABC", "proj — zsh"};
  // The text is compared whole, so it also fixes the key order, which is alphabetical and not that
  // of the fields, and the escaped slashes.
  EXPECT_EQ(Json::write(full.toJson()),
            R"({"app":"iTerm.app","sessionID":"w0t1p0:ABC","tty":"\/dev\/ttys004","windowTitle":"proj — zsh"})");
  EXPECT_EQ(TerminalInfo::fromJson(Json::parse(Json::write(full.toJson()))), full);
}

TEST(TerminalInfoTest, DecodingRules) {
  EXPECT_THROW(TerminalInfo::fromJson(Json::parse(R"({"tty":"/dev/ttys1"})")), DecodingError);
  EXPECT_THROW(TerminalInfo::fromJson(Json::parse(R"({"app":null})")), DecodingError);
  EXPECT_THROW(TerminalInfo::fromJson(Json::parse(R"({"app":"tmux","tty":5})")), DecodingError);
  EXPECT_THROW(TerminalInfo::fromJson(Json::parse(R"("tmux")")), DecodingError);
  // For an optional field null means the same as a missing key, and unknown keys are ignored; app
  // must be present and be text.
  const auto decoded = TerminalInfo::fromJson(Json::parse(R"({"app":"tmux","tty":null,"extra":[1]})"));
  EXPECT_EQ(decoded, (TerminalInfo{"tmux", std::nullopt, std::nullopt, std::nullopt}));
}

TEST(TerminalInfoTest, EmptyTextDiffersFromAbsent) {
  EXPECT_NE((TerminalInfo{"tmux", "", std::nullopt, std::nullopt}),
            (TerminalInfo{"tmux", std::nullopt, std::nullopt, std::nullopt}));
  const TerminalInfo empty{"tmux", "", std::nullopt, std::nullopt};
  EXPECT_EQ(TerminalInfo::fromJson(empty.toJson()), empty);
}

TEST(JumpTargetTest, EmptyObjectIsAJumpTarget) {
  // Unlike TerminalInfo, no field is required here, so an empty object decodes.
  const JumpTarget none = JumpTarget::fromJson(JsonValue::object());
  EXPECT_EQ(none, JumpTarget{});
  EXPECT_EQ(Json::write(none.toJson()), "{}");
  const JumpTarget full{"tmux", "/dev/ttys2", "%3", "com.googlecode.iterm2", 4242};
  EXPECT_EQ(JumpTarget::fromJson(Json::parse(Json::write(full.toJson()))), full);
}

TEST(JumpTargetTest, AgentPidIsASigned32BitInteger) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> pid;  // nothing: fails
    // Kept apart from pid because a null agentPID also yields nothing and yet decodes.
    bool decodes;
  };
  // Both ends of the range decode, and 2147483648, one past the top, has to throw and not wrap
  // round to a negative number.
  const std::vector<Case> cases = {
      {R"({"agentPID":2147483647})", 2147483647, true},
      {R"({"agentPID":-2147483648})", -2147483648, true},
      {R"({"agentPID":2147483648})", std::nullopt, false},
      {R"({"agentPID":1.5})", std::nullopt, false},
      {R"({"agentPID":"42"})", std::nullopt, false},
      {R"({"agentPID":true})", std::nullopt, false},
      {R"({"agentPID":null})", std::nullopt, true},
  };
  for (const auto& c : cases) {
    const JsonValue json = Json::parse(c.text);
    if (!c.decodes) {
      EXPECT_THROW(JumpTarget::fromJson(json), DecodingError) << c.text;
      // Decoding again below would throw out of the test and end the loop early.
      continue;
    }
    EXPECT_EQ(JumpTarget::fromJson(json).agentPID, c.pid) << c.text;
  }
  EXPECT_THROW(JumpTarget::fromJson(Json::parse(R"({"tmuxPane":3})")), DecodingError);
}

}  // namespace
}  // namespace vantrel
