#include "VantrelCore/Platform/Localized.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace vantrel {
namespace {

class LocalizedTest : public ::testing::Test {
 protected:
  void TearDown() override { Localized::clearTable(); }
};

TEST_F(LocalizedTest, FillsPlaceholdersInOrder) {
  struct Case {
    const char* pattern;
    std::vector<Localized::Argument> arguments;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Ran %@", {std::string("ls -la")}, "Ran ls -la"},
      {"%lld files in %@", {12LL, std::string("src")}, "12 files in src"},
      {"%lld%% done", {-3LL}, "-3% done"},
      {"100%%", {}, "100%"},
      {"%@ and %@", {std::string("%@"), std::string("x")}, "%@ and x"},  // values are not re-read
      {"%2$@ before %1$@", {std::string("a"), std::string("b")}, "b before a"},
      {"%1$lld/%1$lld", {7LL}, "7/7"},
      {"missing %@ and %lld", {std::string("one")}, "missing one and %lld"},
      {"odd % sign, %d stays, trailing %", {}, "odd % sign, %d stays, trailing %"},
      {"%lld as text", {std::string("many")}, "many as text"},
      {"caf\u00e9 %@", {std::string("\u00f1")}, "caf\u00e9 \u00f1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Localized::fill(c.pattern, c.arguments), c.expected) << c.pattern;
  }
}

TEST_F(LocalizedTest, EnglishWhenThereIsNoTranslation) {
  EXPECT_EQ(Localized::currentLanguage(), "en");
  EXPECT_EQ(Localized::text("Asking in its terminal instead"), "Asking in its terminal instead");
  EXPECT_EQ(Localized::text("tool.read.base", "Reading %@"), "Reading %@");
  EXPECT_EQ(Localized::formatDefault("tool.read.base", "Reading %@", {std::string("a.txt")}), "Reading a.txt");
  EXPECT_EQ(Localized::format("%lld sessions", {3LL}), "3 sessions");
}

TEST_F(LocalizedTest, UsesTheCurrentTable) {
  Localized::setTable("es", {{"%lld sessions", "%lld sesiones"}, {"tool.read.base", "Leyendo %@"},
                             {"%@ in %@", "en %2$@: %1$@"}});
  EXPECT_EQ(Localized::currentLanguage(), "es");
  EXPECT_EQ(Localized::format("%lld sessions", {3LL}), "3 sesiones");
  EXPECT_EQ(Localized::formatDefault("tool.read.base", "Reading %@", {std::string("a.txt")}), "Leyendo a.txt");
  EXPECT_EQ(Localized::format("%@ in %@", {std::string("x"), std::string("y")}), "en y: x");
  EXPECT_EQ(Localized::text("Untranslated"), "Untranslated");
  EXPECT_EQ(Localized::text("tool.write.base", "Writing %@"), "Writing %@");
  Localized::clearTable();
  EXPECT_EQ(Localized::format("%lld sessions", {3LL}), "3 sessions");
  EXPECT_EQ(Localized::currentLanguage(), "en");
}

TEST_F(LocalizedTest, TableSwapsAreSafeWhileOthersRead) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 500; ++i) {
      Localized::setTable("es", {{"Done", "Hecho"}});
      Localized::clearTable();
    }
    stop = true;
  });
  while (!stop) {
    const std::string t = Localized::text("Done");
    ASSERT_TRUE(t == "Done" || t == "Hecho") << t;
  }
  writer.join();
}

}  // namespace
}  // namespace vantrel
