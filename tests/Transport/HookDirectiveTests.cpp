/*
 * Pins down the value that carries a hook's verdict: how it is built from a decision, a policy
 * rule or the user's answers, how it goes to JSON and back, and how it compares and hashes.
 * Expected values are written out as plain aggregates in the order action, reason, answers, so
 * exact wording and absent fields are both checked. The tests share no state and can run in any
 * order.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VantrelCore/Transport/HookDirective.hpp"

namespace vantrel {
namespace {

using Action = HookDirective::Action;

TEST(TransportDirective, NamedConstructorsGiveTheirActionsAndReasons) {
  struct Case {
    const char* name;
    HookDirective made;
    HookDirective expected;
  };
  const std::map<std::string, std::string> answers{{"Which colour?", "Blue"}};
  // Texts go into the reason unchanged: an empty rule leaves "rule ." and the spaces around "never
  // mind" stay. Empty answers turn the verdict from allow into deny, and the answers field is then
  // absent rather than an empty map.
  const std::vector<Case> cases = {
      {"allowOnce", HookDirective::from(PermissionDecision::allowOnce), {Action::allow, std::nullopt, std::nullopt}},
      {"alwaysAllow", HookDirective::from(PermissionDecision::alwaysAllow), {Action::allow, std::nullopt, std::nullopt}},
      {"deny", HookDirective::from(PermissionDecision::deny), {Action::deny, "Denied from Vantrel", std::nullopt}},
      {"deferred", HookDirective::from(PermissionDecision::deferred), {Action::deferToAgent, std::nullopt, std::nullopt}},
      {"approved", HookDirective::approved("Bash(git *)"),
       {Action::allow, "Approved by Vantrel policy rule Bash(git *)", std::nullopt}},
      {"denied", HookDirective::denied("Bash(rm *)"),
       {Action::deny, "Denied by Vantrel policy rule Bash(rm *). The user's policy file is .vantrel/policy.yaml.",
        std::nullopt}},
      {"deniedEmptyRule", HookDirective::denied(""),
       {Action::deny, "Denied by Vantrel policy rule . The user's policy file is .vantrel/policy.yaml.", std::nullopt}},
      {"answered", HookDirective::answered(answers, "Blue"),
       {Action::allow, "The user answered from Vantrel: Blue", answers}},
      {"answeredWithoutAnswers", HookDirective::answered({}, "  never mind "),
       {Action::deny, "The user answered from Vantrel:   never mind ", std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.expected) << c.name;
  EXPECT_EQ(HookDirective::blockingWait, 86'400);
}

TEST(TransportDirective, JsonUsesTheStoredActionStringsAndLeavesAbsentFieldsOut) {
  struct Case {
    HookDirective directive;
    std::string json;
  };
  // The strings are compared byte for byte, so key order counts: "answers" comes before "reason",
  // and the slash in "a/b" is written escaped. The check after the loop picks the last row by its
  // index, 5, so a row inserted before it would shift that check.
  const std::vector<Case> cases = {
      {{Action::allow, std::nullopt, std::nullopt}, "{\"action\":\"allow\"}"},
      {{Action::deny, "no", std::nullopt}, "{\"action\":\"deny\",\"reason\":\"no\"}"},
      {{Action::ask, std::nullopt, std::nullopt}, "{\"action\":\"ask\"}"},
      {{Action::deferToAgent, std::nullopt, std::nullopt}, "{\"action\":\"defer\"}"},
      {{Action::allow, "r", std::map<std::string, std::string>{{"q", "a/b"}}},
       "{\"action\":\"allow\",\"answers\":{\"q\":\"a\\/b\"},\"reason\":\"r\"}"},
      {{Action::allow, std::nullopt, std::map<std::string, std::string>{}}, "{\"action\":\"allow\",\"answers\":{}}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Json::write(c.directive.toJson()), c.json);
    EXPECT_EQ(HookDirective::fromJson(Json::parse(c.json)), c.directive) << c.json;
  }
  // Present but empty answers are not absent answers.
  EXPECT_NE(cases[5].directive, (HookDirective{Action::allow, std::nullopt, std::nullopt}));
}

TEST(TransportDirective, ReadingNeedsAKnownActionAndTreatsNullAsAbsent) {
  // The unknown key "x" is ignored rather than refused.
  EXPECT_EQ(HookDirective::fromJson(Json::parse("{\"action\":\"deny\",\"reason\":null,\"answers\":null,\"x\":1}")),
            (HookDirective{Action::deny, std::nullopt, std::nullopt}));
  // Each text is valid JSON, so the refusal comes from reading the directive. "deferToAgent" is
  // the enumerator's name, while the stored string is "defer"; "Allow" fails on its capital.
  for (const std::string json : {"{}", "{\"action\":\"deferToAgent\"}", "{\"action\":\"Allow\"}", "{\"action\":1}",
                                 "{\"action\":\"allow\",\"answers\":{\"q\":1}}", "{\"action\":\"allow\",\"reason\":2}",
                                 "[]"}) {
    EXPECT_THROW(HookDirective::fromJson(Json::parse(json)), DecodingError) << json;
  }
}

TEST(TransportDirective, EqualDirectivesHashAlike) {
  std::hash<HookDirective> hash;
  const HookDirective a{Action::allow, "r", std::map<std::string, std::string>{{"x", "1"}, {"y", "2"}}};
  // Filled in the opposite order to a; std::map sorts by key, so insertion order must not show in
  // equality or hash.
  HookDirective b{Action::allow, "r", std::map<std::string, std::string>{}};
  (*b.answers)["y"] = "2";
  (*b.answers)["x"] = "1";
  EXPECT_EQ(a, b);
  EXPECT_EQ(hash(a), hash(b));
  // Unequal values may share a hash in general; this pair must not, so the hash has to tell absent
  // answers from empty ones.
  EXPECT_NE(hash(HookDirective{Action::allow, std::nullopt, std::nullopt}),
            hash(HookDirective{Action::allow, std::nullopt, std::map<std::string, std::string>{}}));
}

}  // namespace
}  // namespace vantrel
