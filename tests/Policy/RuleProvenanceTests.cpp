#include <gtest/gtest.h>

#include <variant>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Policy/GateLogStore.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"
#include "VantrelCore/Policy/RuleGeneralizer.hpp"
#include "VantrelCore/Policy/RuleProvenance.hpp"

namespace vantrel {
namespace {

GateRecord decided(GateOutcome outcome, Date at, const std::string& command,
                   std::optional<std::string> rule = std::nullopt) {
  return GateRecord::make(testing::bash(command), outcome, std::nullopt, std::nullopt, at, std::move(rule));
}

TEST(RuleProvenance, EmptyOrOneOffLogs) {
  EXPECT_TRUE(RuleProvenance::index(GateLog()).empty());
  const GateLog oneOffs({decided(GateOutcome::allowedOnce, 1, "a"), decided(GateOutcome::denied, 2, "a"),
                         decided(GateOutcome::deferred, 3, "a")});
  EXPECT_TRUE(RuleProvenance::index(oneOffs).empty());
  EXPECT_EQ(RuleProvenance::unrecorded(), (RuleProvenance{0, std::nullopt}));
}

TEST(RuleProvenance, AuthoredAtIsTheEarliestAlwaysAllow) {
  const GateLog log({decided(GateOutcome::alwaysAllowed, 10, "npm test"), decided(GateOutcome::alwaysAllowed, 30, "npm test"),
                     decided(GateOutcome::alwaysAllowed, 20, "npm test")});
  const auto index = RuleProvenance::index(log);
  ASSERT_EQ(index.size(), 1u);
  const RuleProvenance& p = index.at("Bash(npm test)");
  EXPECT_EQ(p, (RuleProvenance{0, 10.0}));
  EXPECT_TRUE(p.hasNeverMatched());
}

TEST(RuleProvenance, CountsAutomaticDecisions) {
  const GateLog log({decided(GateOutcome::autoAllowed, 1, "ls"), decided(GateOutcome::autoAllowed, 2, "ls"),
                     decided(GateOutcome::autoDenied, 3, "ls"), decided(GateOutcome::autoAllowed, 4, "ls")});
  EXPECT_EQ(RuleProvenance::index(log).at("Bash(ls)"), (RuleProvenance{4, std::nullopt}));
}

// A rule like "Bash(npm *)" decides many different requests: each counts for
// the rule, not for the request's own exact text.
TEST(RuleProvenance, CountsTheRuleThatDecided) {
  const GateLog log({decided(GateOutcome::autoAllowed, 3, "npm test", "Bash(npm *)"),
                     decided(GateOutcome::autoAllowed, 2, "npm ci", "Bash(npm *)"),
                     decided(GateOutcome::alwaysAllowed, 1, "npm run x", "Bash(npm *)")});
  const auto index = RuleProvenance::index(log);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index.at("Bash(npm *)"), (RuleProvenance{2, 1.0}));
  EXPECT_FALSE(index.at("Bash(npm *)").hasNeverMatched());
}

// A command an agent runs that is longer than a gate record keeps whole:
// quotes and slashes (which the file escapes), `bytes` long, ending in `tail`.
std::string longCommand(std::size_t bytes, const std::string& tail) {
  std::string command = "node -e '";
  while (command.size() < bytes) command += "console.log(\"/w/app/src/\" + process.argv[1]); ";
  return command + tail + "' run";
}

// The rules list as the host shows it: each allow rule of the policy file
// with its provenance from the gate log.
std::map<std::string, RuleProvenance> rulesList(const PolicyStore& policy, const GateLog& log) {
  const auto index = RuleProvenance::index(log);
  std::map<std::string, RuleProvenance> shown;
  for (const PolicyRule& rule : policy.load(std::nullopt).policy.allow) {
    shown[rule.text] = RuleProvenance::of(index, rule.text);
  }
  return shown;
}

// The person always allows a long command by its exact rule; the policy then
// approves it again and again. The rules list shows each rule's date and
// count whatever its length, in this run and the next (the log saved and
// loaded), and two commands that share their first kilobytes keep their own.
TEST(RuleProvenance, LongRulesKeepTheirProvenance) {
  testing::TempFolder folder;
  const PolicyStore policy(folder / "policy.yaml");
  const GateLogStore gates(folder / "gates.json");
  struct Command {
    const char* name;
    std::string command;
    Date allowedAt;
    std::int64_t approvals;  // in each run
  };
  const std::vector<Command> commands = {
      {"short", "npm test", 100, 1},
      {"3 KiB", longCommand(3 * 1024, "a"), 200, 2},
      // Near misses: the same first kilobytes as the 3 KiB one and as each other.
      {"4 KiB, ends in b", longCommand(4 * 1024, "b"), 400, 4},
      {"4 KiB, ends in c", longCommand(4 * 1024, "c"), 500, 1},
      {"700 KB", longCommand(700'000, "a"), 300, 1},
  };
  GateLog log;
  std::vector<std::string> exactRules;
  std::map<std::string, RuleProvenance> expected;
  for (const Command& c : commands) {
    const PermissionRequest request = testing::bash(c.command);
    const RuleCandidate exact = RuleGeneralizer::candidates(request).front();
    ASSERT_TRUE(exact.isExact) << c.name;
    ASSERT_TRUE(policy.appendAllowRule(exact.text, std::nullopt)) << c.name;
    log.append(GateRecord::make(request, GateOutcome::alwaysAllowed, "claude-code", "/w/app", c.allowedAt, exact.text));
    exactRules.push_back(exact.text);
    expected[exact.text] = RuleProvenance{0, c.allowedAt};
  }
  ASSERT_EQ(log.records().size(), commands.size());
  // The near misses keep the same cut text in the log.
  EXPECT_TRUE(log.records()[1].isCut());
  EXPECT_EQ(log.records()[1].ruleText, log.records()[2].ruleText);

  const PolicyEngine engine(policy);
  for (const int run : {1, 2}) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const PermissionRequest request = testing::bash(commands[i].command);
      for (std::int64_t n = 0; n < commands[i].approvals; ++n) {
        const PolicyVerdict verdict = engine.plan(request, std::nullopt).verdict;
        const auto* allow = std::get_if<PolicyVerdict::Allow>(&verdict.value);
        ASSERT_TRUE(allow) << commands[i].name;
        log.append(GateRecord::make(request, GateOutcome::autoAllowed, "claude-code", "/w/app", 1000 * run, allow->rule));
      }
      expected[exactRules[i]].matches += commands[i].approvals;
    }
    // The next run reads the log this one saved.
    for (const bool saved : {false, true}) {
      if (saved) {
        gates.save(log);
        log = gates.load();
      }
      const auto shown = rulesList(policy, log);
      for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(std::string(commands[i].name) + (saved ? ", loaded" : ""));
        const auto found = shown.find(exactRules[i]);
        ASSERT_NE(found, shown.end()) << "the rule is listed";
        EXPECT_EQ(found->second.authoredAt, expected.at(exactRules[i]).authoredAt);
        EXPECT_EQ(found->second.matches, expected.at(exactRules[i]).matches);
      }
    }
  }
}

// The person always allowed a long command before records kept the digest of
// a long rule: the gate log they update with holds that answer and the
// policy's approvals cut, with no digest. After the update the policy goes on
// approving it, and the rules list still shows the date the person wrote the
// rule and every approval, old and new: the log holds them all.
TEST(RuleProvenance, ALongRuleAllowedBeforeTheUpdateKeepsItsDateAndMatches) {
  const std::string command = longCommand(3 * 1024, "a");
  const PermissionRequest request = testing::bash(command);
  const RuleCandidate exact = RuleGeneralizer::candidates(request).front();
  ASSERT_TRUE(exact.isExact);
  GateRecord allowed = GateRecord::make(request, GateOutcome::alwaysAllowed, "claude-code", "/w/app", 200, exact.text);
  GateRecord approved = GateRecord::make(request, GateOutcome::autoAllowed, "claude-code", "/w/app", 300, exact.text);
  ASSERT_TRUE(allowed.isCut() && allowed.ruleDigest && approved.ruleDigest);
  allowed.ruleDigest.reset();  // as the older version wrote them
  approved.ruleDigest.reset();
  const GateLog older({allowed, approved});
  const GateLog updated({allowed, approved,
                         GateRecord::make(request, GateOutcome::autoAllowed, "claude-code", "/w/app", 400, exact.text)});
  EXPECT_EQ(RuleProvenance::of(RuleProvenance::index(older), exact.text), (RuleProvenance{1, 200.0}));
  EXPECT_EQ(RuleProvenance::of(RuleProvenance::index(updated), exact.text), (RuleProvenance{2, 200.0}));
  // The near miss: a short rule of the same log is found as before.
  const GateLog shortRule({decided(GateOutcome::alwaysAllowed, 10, "npm test"),
                           decided(GateOutcome::autoAllowed, 20, "npm test", "Bash(npm test)")});
  EXPECT_EQ(RuleProvenance::of(RuleProvenance::index(shortRule), "Bash(npm test)"), (RuleProvenance{1, 10.0}));
}

}  // namespace
}  // namespace vantrel
