/*
 * Drives PolicyEngine::plan against real policy files in a temporary folder and checks the verdict
 * and the ask timeout that come back. The fixture can write a global, a project and a repository
 * file; a test then plans a request with or without a project root. The engine reads through its
 * store, so a test may rewrite a file between two plans and expect the second plan to see the
 * change. One test calls the static evaluate on a parsed policy instead, and the last one plans on
 * several threads while another thread rewrites the global file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PolicyTestSupport.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "VantrelCore/Policy/PolicyEngine.hpp"

namespace vantrel {
namespace {

using testing::bare;
using testing::bash;
using testing::onFile;
using testing::TempFolder;
using testing::writeFile;
using Allow = PolicyVerdict::Allow;
using Deny = PolicyVerdict::Deny;
using Ask = PolicyVerdict::Ask;

class PolicyEngineTest : public ::testing::Test {
 protected:
  // Declared ahead of the paths and the engine because their initialisers use it, and members are
  // built in declaration order.
  TempFolder home;
  std::filesystem::path globalFile = home / "policy" / "policy.yaml";
  std::filesystem::path projectRoot = home / "app";
  PolicyEngine engine{PolicyStore(globalFile)};

  std::string root() const { return projectRoot.string(); }
  void writeGlobal(const std::string& text) { writeFile(globalFile, text); }
  void writeProject(const std::string& text) { writeFile(engine.store.projectFileURL(root()), text); }
  void writeRepository(const std::string& text) { writeFile(PolicyStore::repositoryFileURL(root()), text); }
};

TEST_F(PolicyEngineTest, DenyBeatsAllowWhicheverFileEachComesFrom) {
  writeGlobal("allow:\n  - Bash(npm *)\n");
  writeRepository("deny:\n  - Bash(npm publish*)\n");
  // The deny rule wins although it sits in the repository file and the allow rule in the global
  // one. `npm test` misses `npm publish*`, so there the allow rule decides.
  EXPECT_EQ(engine.plan(bash("npm publish"), root()).verdict, PolicyVerdict(Deny{"Bash(npm publish*)"}));
  EXPECT_EQ(engine.plan(bash("npm test"), root()).verdict, PolicyVerdict(Allow{"Bash(npm *)"}));

  writeGlobal("deny:\n  - Edit\n");
  writeProject("allow:\n  - Edit\n");
  EXPECT_EQ(engine.plan(onFile("Edit", "/a"), root()).verdict, PolicyVerdict(Deny{"Edit"}));
}

TEST_F(PolicyEngineTest, RiskFloorComesBetweenDenyAndAllow) {
  writeGlobal("allow:\n  - Bash(git push *)\n");
  // The command matches the allow pattern, yet the risk turns the verdict into Ask. With the same
  // pattern under deny, the deny rule is named instead of the risk.
  EXPECT_EQ(engine.plan(bash("git push --force"), std::nullopt).verdict, PolicyVerdict(Ask{"force push"}));
  writeGlobal("deny:\n  - Bash(git push *)\n");
  EXPECT_EQ(engine.plan(bash("git push --force"), std::nullopt).verdict, PolicyVerdict(Deny{"Bash(git push *)"}));
}

TEST_F(PolicyEngineTest, VerdictNamesTheRuleAsWritten) {
  writeGlobal("allow:\n  - '  Bash(git   status)'  # spaced\n");
  // Matching folds the three spaces into one, but the verdict keeps them; just the quotes, the
  // outer spaces and the trailing comment are gone.
  EXPECT_EQ(engine.plan(bash("git status"), std::nullopt).verdict, PolicyVerdict(Allow{"Bash(git   status)"}));
}

TEST_F(PolicyEngineTest, WithoutFilesEverythingIsAsked) {
  const GateDecision plain = engine.plan(bash("ls"), root());
  // An Ask without a reason means that neither a rule nor a risk applied; 300 is the timeout when
  // no file sets one.
  EXPECT_EQ(plain, (GateDecision{Ask{std::nullopt}, 300}));
  EXPECT_EQ(engine.plan(bash("sudo ls"), root()).verdict, PolicyVerdict(Ask{"elevated privileges"}));
  EXPECT_FALSE(std::filesystem::exists(home / "policy"));  // judging creates nothing
}

TEST_F(PolicyEngineTest, AskTimeoutFromTheNarrowestFileThatSetsIt) {
  writeGlobal("ask_timeout: 300\n");
  writeProject("ask_timeout: 60\n");
  EXPECT_EQ(engine.plan(bare("Read"), root()).askTimeout, 60);
  EXPECT_EQ(engine.plan(bare("Read"), (home / "other").string()).askTimeout, 300);
  writeRepository("ask_timeout: 5\n");  // a repository sets nothing but deny rules
  EXPECT_EQ(engine.plan(bare("Read"), root()).askTimeout, 60);
  writeGlobal("ask_timeout: 0\n");
  // Zero is a value that was set, so it must not be taken for a missing one and replaced by 300.
  EXPECT_EQ(engine.plan(bare("Read"), std::nullopt).askTimeout, 0);
}

TEST_F(PolicyEngineTest, ABrokenGlobalFileLeavesTheProjectRules) {
  writeGlobal("allow:\n  - Read\n  - Bash(oops\n");
  writeProject("allow:\n  - Read\n");
  Log::Capture capture;
  EXPECT_EQ(engine.plan(bare("Read"), root()).verdict, PolicyVerdict(Allow{"Read"}));
  EXPECT_EQ(engine.plan(bare("Grep"), root()).verdict, PolicyVerdict(Ask{std::nullopt}));
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, LogCategory::policy);
  EXPECT_NE(entries[0].message.find(globalFile.string() + ", line 3:"), std::string::npos);
}

TEST_F(PolicyEngineTest, RepositoryAllowRulesNeverApprove) {
  writeRepository("allow:\n  - Bash\ndeny:\n  - Bash(curl *)\n");
  // The bare `Bash` allow rule would cover `ls`, so a plain Ask shows that it was dropped, while
  // the deny rule of the same file still counts.
  EXPECT_EQ(engine.plan(bash("ls"), root()).verdict, PolicyVerdict(Ask{std::nullopt}));
  EXPECT_EQ(engine.plan(bash("curl x"), root()).verdict, PolicyVerdict(Deny{"Bash(curl *)"}));
}

TEST_F(PolicyEngineTest, AnEditAppliesToTheNextRequest) {
  writeGlobal("allow:\n  - Read\n");
  EXPECT_EQ(engine.plan(bare("Read"), std::nullopt).verdict, PolicyVerdict(Allow{"Read"}));
  ASSERT_TRUE(engine.store.add("Grep", PolicyRuleKind::allow, std::nullopt));
  EXPECT_EQ(engine.plan(bare("Grep"), std::nullopt).verdict, PolicyVerdict(Allow{"Grep"}));
  // The global allow rule for Grep stays in place, so the new project deny rule has to beat it.
  ASSERT_TRUE(engine.store.add("Grep", PolicyRuleKind::deny, root()));
  EXPECT_EQ(engine.plan(bare("Grep"), root()).verdict, PolicyVerdict(Deny{"Grep"}));
}

TEST(PolicyEngine, EvaluateIsPure) {
  const Policy policy = PolicyParser::parse("allow:\n  - Bash(npm *)\n  - Read\ndeny:\n  - Bash(npm publish)\n");
  EXPECT_EQ(PolicyEngine::evaluate(bash("npm publish"), policy), PolicyVerdict(Deny{"Bash(npm publish)"}));
  EXPECT_EQ(PolicyEngine::evaluate(bash("npm ci"), policy), PolicyVerdict(Allow{"Bash(npm *)"}));
  EXPECT_EQ(PolicyEngine::evaluate(bash("npm ci; rm -rf x"), policy), PolicyVerdict(Ask{"recursive delete"}));
  // The pipe keeps `npm *` from matching and raises no named risk, so the request falls through to
  // an Ask without a reason.
  EXPECT_EQ(PolicyEngine::evaluate(bash("npm ci | tee"), policy), PolicyVerdict(Ask{std::nullopt}));
  EXPECT_EQ(PolicyEngine::evaluate(onFile("Write", "/home/me/.vantrel/policy.yaml"),
                                   PolicyParser::parse("allow:\n  - Write\n")),
            PolicyVerdict(Ask{"changes Vantrel's approval rules"}));
}

// The bridge judges on its executor while the host app edits rules.
TEST_F(PolicyEngineTest, PlansFromSeveralThreadsWhileTheFileChanges) {
  writeGlobal("allow:\n  - Read\n");
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    // Even rounds write the deny rule and odd ones the allow rule, so a reader may rightly see
    // either.
    for (int i = 0; i < 200; ++i) writeGlobal(i % 2 ? "allow:\n  - Read\n" : "deny:\n  - Read\n");
    stop = true;
  });
  std::vector<std::thread> readers;
  std::atomic<int> bad{0};
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        const PolicyVerdict verdict = engine.plan(bare("Read"), root()).verdict;
        const bool expected = verdict == PolicyVerdict(Allow{"Read"}) || verdict == PolicyVerdict(Deny{"Read"}) ||
                              verdict == PolicyVerdict(Ask{std::nullopt});  // a file caught half written
        if (!expected) ++bad;
      }
    });
  }
  // The writer is joined first because it sets the flag that ends the readers' loops. The counter
  // is read after the joins, when no thread can still change it.
  writer.join();
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(bad, 0);
}

}  // namespace
}  // namespace vantrel
