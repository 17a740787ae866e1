/*
 * Checks the gate log in memory, with no file involved: how a GateRecord is made from a request,
 * cut to its size limit and turned into JSON and back, how GateLog caps itself, and how
 * PolicySuggestions turns repeated answers into offered rules. Requests go through
 * GateRecord::make, the records into a GateLog, and the log with the current Policy into
 * PolicySuggestions::from. The size limit matters at both ends, since a cut record must not give
 * rise to a rule.
 */
#include <gtest/gtest.h>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Policy/GateLog.hpp"

namespace vantrel {
namespace {

using testing::bash;
using testing::onFile;

// Sets riskReason after make(), so a risk found in the command is replaced, by nothing when `risk`
// is left out. Two calls with the default command share the rule text "Bash(npm test)" and so fall
// into one group.
GateRecord record(GateOutcome outcome, Date at, const std::string& command = "npm test",
                  std::optional<std::string> root = "/w/app", std::optional<std::string> risk = std::nullopt) {
  GateRecord r = GateRecord::make(bash(command), outcome, "claude-code", std::move(root), at);
  r.riskReason = std::move(risk);
  return r;
}

// Callers list the records newest first, the order in which append() keeps them.
GateLog logOf(std::vector<GateRecord> newestFirst) { return GateLog(std::move(newestFirst)); }

TEST(GateOutcome, CasesLabelsAndDecisions) {
  EXPECT_EQ(GateOutcomes::rawValue(GateOutcome::alwaysAllowed), "alwaysAllowed");
  EXPECT_EQ(GateOutcomes::fromRawValue("autoDenied"), GateOutcome::autoDenied);
  EXPECT_EQ(GateOutcomes::fromRawValue("AutoDenied"), std::nullopt);
  EXPECT_EQ(GateOutcomes::label(GateOutcome::deferred), "Deferred to terminal");
  EXPECT_EQ(GateOutcomes::label(GateOutcome::autoAllowed), "Auto-approved");
  int human = 0;
  for (const GateOutcome outcome : GateOutcomes::all) human += GateOutcomes::isHumanDecision(outcome);
  // The bools add up as 0 or 1, so a further outcome counted as a human decision would show up
  // here.
  EXPECT_EQ(human, 2);
  EXPECT_TRUE(GateOutcomes::isHumanDecision(GateOutcome::denied));
  EXPECT_EQ(GateOutcomes::from(PermissionDecision::alwaysAllow), GateOutcome::alwaysAllowed);
  EXPECT_EQ(GateOutcomes::from(PermissionDecision::allowOnce), GateOutcome::allowedOnce);
}

TEST(GateRecord, MadeFromARequest) {
  PermissionRequest request = bash("git  push   --force");
  const GateRecord made = GateRecord::make(request, GateOutcome::denied, "claude-code", "/w", 1000.5);
  EXPECT_TRUE(Uuid::parse(made.id));
  // parse() gives back the canonical form, so equality shows that the id was already made in it.
  EXPECT_EQ(made.id, *Uuid::parse(made.id));  // upper case
  EXPECT_EQ(made.subject, "git push --force");
  EXPECT_EQ(made.ruleText, "Bash(git push --force)");
  EXPECT_EQ(made.riskReason, "force push");
  EXPECT_EQ(made.decidedAt, 1000.5);
  EXPECT_NE(GateRecord::make(request, GateOutcome::denied, std::nullopt, std::nullopt, 0).id, made.id);

  // The request is rebuilt from what the record kept, so the command comes back with single spaces
  // and the summary is the rule text.
  const PermissionRequest back = made.asRequest();
  EXPECT_EQ(back.command, "git push --force");
  EXPECT_EQ(back.target, "git push --force");
  EXPECT_EQ(back.summary, made.ruleText);
  EXPECT_EQ(back.createdAt, 1000.5);
  EXPECT_FALSE(back.activity || back.diff || back.question);
}

TEST(GateRecord, JsonRoundTripAndRequiredKeys) {
  GateRecord full = record(GateOutcome::autoAllowed, 1700000000.123, "cat *", "/w", "x");
  full.decidingRule = "Bash(cat *)";
  EXPECT_EQ(GateRecord::fromJson(full.toJson()), full);
  // Filled by position, so a field added to or moved within GateRecord shifts these values. The
  // empty optional fields must not appear as keys, and the date 5 is written as 5000 milliseconds.
  const GateRecord sparse{*Uuid::parse("6ba7b810-9dad-11d1-80b4-00c04fd430c8"), "Read", std::nullopt, "Read",
                          GateOutcome::deferred, std::nullopt, std::nullopt, std::nullopt, 5, std::nullopt, std::nullopt,
                          std::nullopt};
  const JsonValue json = sparse.toJson();
  EXPECT_EQ(Json::write(json),
            "{\"decidedAt\":5000,\"id\":\"6BA7B810-9DAD-11D1-80B4-00C04FD430C8\",\"outcome\":\"deferred\","
            "\"ruleText\":\"Read\",\"toolName\":\"Read\"}");
  for (const char* key : {"id", "toolName", "ruleText", "outcome", "decidedAt"}) {
    // A fresh copy each round, so exactly one key is missing.
    JsonValue missing = json;
    missing.erase(key);
    EXPECT_THROW(GateRecord::fromJson(missing), DecodingError) << key;
  }
  // A string outside the known outcomes is an error and is not replaced by a default.
  JsonValue badOutcome = json;
  badOutcome["outcome"] = "maybe";
  EXPECT_THROW(GateRecord::fromJson(badOutcome), DecodingError);
  JsonValue badId = json;
  badId["id"] = "not-a-uuid";
  EXPECT_THROW(GateRecord::fromJson(badId), DecodingError);
}

TEST(GateRecord, LongTextsAreCutAndMarked) {
  constexpr std::size_t most = GateRecord::keptTextBytes;
  // Measures the room a text takes in the file: escaped, less its two quotes. The limit is held
  // against this size, not against the length in memory.
  const auto stored = [](const std::string& text) { return Json::write(JsonValue(text)).size() - 2; };
  const std::string mark = "\u2026";

  // The rule text "Bash(…)" is the longer text: at the limit nothing is cut.
  const GateRecord whole = GateRecord::make(bash(std::string(most - 6, 'a')), GateOutcome::denied, "a", "/w", 1);
  // "Bash(" and ")" add 6 bytes, so a command of most - 6 gives a rule text of exactly `most`.
  EXPECT_FALSE(whole.cut);
  EXPECT_FALSE(whole.ruleDigest);
  EXPECT_EQ(whole.ruleText.size(), most);
  const GateRecord over = GateRecord::make(bash(std::string(most - 5, 'a')), GateOutcome::denied, "a", "/w", 1);
  EXPECT_EQ(over.cut, true);
  EXPECT_EQ(over.subject, std::string(most - 5, 'a'));
  // One byte too long, the rule text is cut to 5 + (most - 8) + 3 = most bytes, the mark's 3
  // included, and the closing bracket is lost. The subject on its own still fits and stays whole.
  EXPECT_EQ(over.ruleText, "Bash(" + std::string(most - 8, 'a') + mark);
  // The whole rule text is still told by its digest.
  EXPECT_EQ(over.ruleDigest, Sha256::hex("Bash(" + std::string(most - 5, 'a') + ")"));

  struct Case {
    std::string name;
    std::string command;
  };
  // The commands differ in what a character costs: a slash is written as two bytes and \x01 as
  // six, while é and € are two and three bytes that must stay together. A cut by length in memory
  // would overrun the limit for the escaped ones.
  for (const Case& c : std::vector<Case>{
           {"plain", "npm test " + std::string(700'000, 'x')},
           {"slashes", std::string(3 * most, '/')},
           {"controls", std::string(3 * most, '\x01')},
           {"two-byte characters", [] {
              std::string text;
              for (std::size_t i = 0; i < most; ++i) text += "\u00e9";
              return text;
            }()},
           {"mixed", [] {
              std::string text;
              for (std::size_t i = 0; i < most; ++i) text += "a/\u20ac\n\"";
              return text;
            }()},
       }) {
    // One command fills all the text fields. riskReason and toolName are set after make(), so
    // bounded() has to run again to cut them.
    GateRecord made = GateRecord::make(bash(c.command), GateOutcome::allowedOnce, c.command, c.command, 1, c.command);
    made.riskReason = c.command;
    made.toolName = c.command;
    made = made.bounded();
    EXPECT_TRUE(made.isCut()) << c.name;
    for (const std::string* text : {&made.toolName, &*made.subject, &made.ruleText, &*made.riskReason, &*made.agent,
                                    &*made.projectRoot, &*made.decidingRule}) {
      EXPECT_LE(stored(*text), most) << c.name;
      // Most of the room is used, the mark ends it, and no character is split.
      EXPECT_GT(stored(*text), most * 9 / 10) << c.name;
      EXPECT_TRUE(text->ends_with(mark)) << c.name;
      EXPECT_TRUE(Text::isValidUtf8(*text)) << c.name;
    }
    // The deciding rule was passed in as it is, while a subject has its spaces collapsed, so this
    // is the field that can be matched byte for byte with the start of the command.
    EXPECT_TRUE(c.command.starts_with(made.decidingRule->substr(0, made.decidingRule->size() - mark.size())))
        << c.name;
    EXPECT_EQ(made.ruleDigest, Sha256::hex(c.command)) << c.name << ": the deciding rule's, whole";
    // Cutting again changes nothing, and the mark is kept in the file.
    EXPECT_EQ(made.bounded(), made) << c.name;
    EXPECT_EQ(GateRecord::fromJson(made.toJson()), made) << c.name;
    EXPECT_EQ(made.toJson()["cut"], true) << c.name;
  }

  // The risk is found on the whole request, not on what was kept of it.
  const GateRecord risky =
      GateRecord::make(bash("echo " + std::string(5000, 'a') + " && git push --force"), GateOutcome::denied, "a", "/w", 1);
  EXPECT_TRUE(risky.isCut());
  EXPECT_EQ(risky.riskReason, "force push");
}

TEST(GateLog, AppendCapsTheLog) {
  GateLog log;
  for (int i = 0; i < 500; ++i) log.append(record(GateOutcome::deferred, i), 500);
  ASSERT_EQ(log.records().size(), 500u);
  log.append(record(GateOutcome::denied, 1000), 500);
  ASSERT_EQ(log.records().size(), 500u);
  EXPECT_EQ(log.records().front().decidedAt, 1000);
  EXPECT_EQ(log.records().back().decidedAt, 1);  // the oldest (0) is gone
  // A cap of 0 keeps nothing, not even the record just added.
  log.append(record(GateOutcome::denied, 1001), 0);
  EXPECT_TRUE(log.records().empty());
  log.append(record(GateOutcome::denied, 1));
  log.clear();
  EXPECT_TRUE(log.records().empty());
}

TEST(PolicySuggestions, FromRepeatedOneOffAnswers) {
  const Policy none;
  EXPECT_TRUE(PolicySuggestions::from(GateLog(), none).empty());

  const GateLog twice = logOf({record(GateOutcome::allowedOnce, 20), record(GateOutcome::allowedOnce, 10)});
  const auto suggestions = PolicySuggestions::from(twice, none);
  ASSERT_EQ(suggestions.size(), 1u);
  const PolicySuggestion& s = suggestions[0];
  // The id joins the kind and the exact rule text, while the recommended rule below is the broader
  // "Bash(npm *)".
  EXPECT_EQ(s.id(), "allow:Bash(npm test)");
  EXPECT_EQ(s.kind, PolicyRuleKind::allow);
  EXPECT_EQ(s.toolName, "Bash");
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.lastSeen, 20);
  EXPECT_EQ(s.riskReason, std::nullopt);
  EXPECT_EQ(s.projectRoot, "/w/app");
  ASSERT_EQ(s.candidates.size(), 2u);
  EXPECT_EQ(s.recommended().text, "Bash(npm *)");

  // The third argument is the number of equal answers needed: two fall short of 3, and with 1 a
  // single answer is enough.
  EXPECT_TRUE(PolicySuggestions::from(twice, none, 3).empty());
  EXPECT_EQ(PolicySuggestions::from(logOf({record(GateOutcome::allowedOnce, 1)}), none, 1).size(), 1u);
}

TEST(PolicySuggestions, WhatDoesNotCount) {
  const Policy none;
  // Three approvals against one denial: a single opposite answer withdraws the whole group.
  EXPECT_TRUE(PolicySuggestions::from(logOf({record(GateOutcome::allowedOnce, 4), record(GateOutcome::allowedOnce, 3),
                                             record(GateOutcome::allowedOnce, 2), record(GateOutcome::denied, 1)}),
                                      none)
                  .empty());
  for (const GateOutcome outcome : {GateOutcome::alwaysAllowed, GateOutcome::deferred, GateOutcome::autoAllowed,
                                    GateOutcome::autoDenied}) {
    EXPECT_TRUE(PolicySuggestions::from(logOf({record(outcome, 2), record(outcome, 1)}), none).empty());
  }
  // A risk on just one of the approvals stops an allow suggestion. The same on a denial, below,
  // does not stop a deny suggestion.
  EXPECT_TRUE(PolicySuggestions::from(logOf({record(GateOutcome::allowedOnce, 2),
                                             record(GateOutcome::allowedOnce, 1, "npm test", "/w/app", "risky")}),
                                      none)
                  .empty());
  const auto denials = PolicySuggestions::from(
      logOf({record(GateOutcome::denied, 2), record(GateOutcome::denied, 1, "npm test", "/w/app", "older risk")}), none);
  ASSERT_EQ(denials.size(), 1u);
  // The newest denial carries no risk, so the reason comes from the older one.
  EXPECT_EQ(denials[0].riskReason, "older risk");
  EXPECT_EQ(denials[0].id(), "deny:Bash(npm test)");
}

TEST(PolicySuggestions, CoveredGroupsAreNotOffered) {
  const GateLog log = logOf({record(GateOutcome::allowedOnce, 2), record(GateOutcome::allowedOnce, 1)});
  EXPECT_TRUE(PolicySuggestions::from(log, PolicyParser::parse("allow:\n  - Bash(npm *)\n")).empty());
  // A deny rule over the same command does not cover an allow suggestion, so it is still offered.
  EXPECT_EQ(PolicySuggestions::from(log, PolicyParser::parse("deny:\n  - Bash(npm *)\n")).size(), 1u);
  // The exact rule the suggestion offers covers its group once added.
  const std::string exact = PolicySuggestions::from(log, Policy{})[0].candidates[0].text;
  EXPECT_TRUE(PolicySuggestions::from(log, PolicyParser::parse("allow:\n  - \"" + exact + "\"\n")).empty());
}

TEST(PolicySuggestions, CutRecordsSuggestNothing) {
  // "npm test" and 4 KB more, answered the same way twice: a rule drawn from
  // the part kept ("Bash(npm *)") would allow every npm command.
  const std::string longer = "npm test " + std::string(4000, 'x');
  for (const GateOutcome outcome : {GateOutcome::allowedOnce, GateOutcome::denied}) {
    const GateLog log = logOf({record(outcome, 2, longer), record(outcome, 1, longer)});
    ASSERT_TRUE(log.records()[0].isCut());
    // The minimum is 1 here, so it is the cut that keeps the list empty, not the count.
    EXPECT_TRUE(PolicySuggestions::from(log, Policy{}, 1).empty());
  }
  // The longest command kept whole still makes its suggestion.
  const std::string kept = "npm test " + std::string(GateRecord::keptTextBytes - 15, 'x');
  // "npm test " is 9 bytes and "Bash()" adds 6, so padding of keptTextBytes - 15 brings the rule
  // text exactly to the limit.
  const GateLog log = logOf({record(GateOutcome::allowedOnce, 2, kept), record(GateOutcome::allowedOnce, 1, kept)});
  ASSERT_FALSE(log.records()[0].isCut());
  const auto suggestions = PolicySuggestions::from(log, Policy{});
  ASSERT_EQ(suggestions.size(), 1u);
  EXPECT_EQ(suggestions[0].ruleText, "Bash(" + kept + ")");
}

TEST(PolicySuggestions, SoleProject) {
  EXPECT_EQ(PolicySuggestions::soleProject({}), std::nullopt);
  EXPECT_EQ(PolicySuggestions::soleProject({record(GateOutcome::denied, 1, "x", "/a"), record(GateOutcome::denied, 2, "x", "/b")}),
            std::nullopt);
  // One record without a root is enough to leave the project open, even though the other names
  // one.
  EXPECT_EQ(PolicySuggestions::soleProject({record(GateOutcome::denied, 1, "x", "/a"), record(GateOutcome::denied, 2, "x", std::nullopt)}),
            std::nullopt);
  EXPECT_EQ(PolicySuggestions::soleProject({record(GateOutcome::denied, 1, "x", "/a"), record(GateOutcome::denied, 2, "x", "/a")}),
            "/a");
}

TEST(PolicySuggestions, OrderByCountThenRecency) {
  std::vector<GateRecord> records;
  for (int i = 0; i < 5; ++i) records.push_back(record(GateOutcome::allowedOnce, 100 + i, "make a"));
  for (int i = 0; i < 5; ++i) records.push_back(record(GateOutcome::allowedOnce, 200 + i, "make b"));
  for (int i = 0; i < 2; ++i) records.push_back(record(GateOutcome::allowedOnce, 900 + i, "make c"));
  // "make a" and "make b" tie at 5 answers, and b was seen later (204 against 104), so b leads.
  // "make c" is the latest at 901 but has 2 answers, so the count decides before the date.
  const auto suggestions = PolicySuggestions::from(GateLog(records), Policy{});
  ASSERT_EQ(suggestions.size(), 3u);
  EXPECT_EQ(suggestions[0].ruleText, "Bash(make b)");
  EXPECT_EQ(suggestions[1].ruleText, "Bash(make a)");
  EXPECT_EQ(suggestions[2].ruleText, "Bash(make c)");
}

TEST(PolicySuggestion, RecommendedFallsBackToTheRuleText) {
  PolicySuggestion suggestion;
  suggestion.ruleText = "Read";
  // Without candidates the suggestion falls back to its own exact rule text, with an empty
  // summary.
  EXPECT_EQ(suggestion.recommended(), (RuleCandidate{"Read", "", true}));
  suggestion.candidates = {RuleCandidate{"Read", "Any use of Read", true}};
  EXPECT_EQ(suggestion.recommended().summary, "Any use of Read");
}

}  // namespace
}  // namespace vantrel
