/*
 * Checks that a log format and its arguments yield two texts, one complete and one with private
 * values masked, and that entries reach whichever receiver is installed. The first test calls
 * compose directly and needs no receiver; the next three install one, by a scoped Capture or by
 * setSink, before they log. That receiver serves the whole process, so each of those tests gives
 * it up before it ends. The last two tests look at the logger objects themselves: their names, and
 * whether repeated requests return the same object.
 */
#include "VantrelCore/Platform/Log.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vantrel {
namespace {

TEST(Log, RedactsPrivateValuesOnly) {
  struct Case {
    const char* format;
    std::vector<std::string> arguments;
    const char* message;
    const char* redacted;
  };
  // Plain %s and %@ count as public, while sensitive is masked just as private is. When arguments
  // run out, the placeholder becomes empty text, so one argument for "%{private}s %s" gives "only
  // " with its trailing space; a surplus argument is dropped. A lone % and an unterminated
  // "%{public" are copied through unchanged.
  const std::vector<Case> cases = {
      {"Failed to decode sessions: %{private}s", {"/home/me/x.json"}, "Failed to decode sessions: /home/me/x.json",
       "Failed to decode sessions: <private>"},
      {"%{public}s: %{private}s", {"policy", "secret"}, "policy: secret", "policy: <private>"},
      {"plain %s and %@", {"a", "b"}, "plain a and b", "plain a and b"},
      {"%{private}@ then %{public}@", {"p", "q"}, "p then q", "<private> then q"},
      {"%{sensitive}s", {"s"}, "s", "<private>"},
      {"100%% sure, %lld left", {"3"}, "100% sure, 3 left", "100% sure, 3 left"},
      {"too few: %{private}s %s", {"only"}, "too few: only ", "too few: <private> "},
      {"no placeholders", {"ignored"}, "no placeholders", "no placeholders"},
      {"stray % and %{public", {"x"}, "stray % and %{public", "stray % and %{public"},
  };
  for (const auto& c : cases) {
    const LogEntry entry = Log::compose(LogCategory::session, LogLevel::error, c.format, c.arguments);
    EXPECT_EQ(entry.message, c.message) << c.format;
    EXPECT_EQ(entry.redacted, c.redacted) << c.format;
    EXPECT_EQ(entry.subsystem, "com.vantrel.app");
  }
}

TEST(Log, CaptureSeesEntriesOfEveryThread) {
  Log::Capture capture;
  Log::error(LogCategory::policy, "Cannot read %{private}s", {"/p/policy.yaml, denied"});
  // This entry takes the other route, through a logger object on a second thread. Joining before
  // the entries are read fixes their order: policy at 0, session at 1.
  std::thread other([] { Log::session().error("Corrupt %{private}s", {"/s/sessions.json"}); });
  other.join();
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].category, LogCategory::policy);
  EXPECT_EQ(entries[0].level, LogLevel::error);
  EXPECT_EQ(entries[0].message, "Cannot read /p/policy.yaml, denied");
  // Masking covers the whole argument, so the ", denied" inside it disappears as well.
  EXPECT_EQ(entries[0].redacted, "Cannot read <private>");
  EXPECT_EQ(entries[1].category, LogCategory::session);
  EXPECT_EQ(entries[1].redacted, "Corrupt <private>");
}

TEST(Log, CapturesNestAndRestore) {
  Log::Capture outer;
  {
    // While the inner capture lives it takes the entries alone; the outer one does not get a copy.
    // The end of this block hands logging back, which is why the outer capture later holds exactly
    // one entry.
    Log::Capture inner;
    Log::error(LogCategory::app, "inner");
    EXPECT_EQ(inner.entries().size(), 1u);
  }
  Log::error(LogCategory::app, "outer");
  ASSERT_EQ(outer.entries().size(), 1u);
  EXPECT_EQ(outer.entries()[0].message, "outer");
  outer.clear();
  EXPECT_TRUE(outer.entries().empty());
}

TEST(Log, CustomSinkReplacesTheSystemLog) {
  std::vector<std::string> seen;
  Log::setSink([&](const LogEntry& e) { seen.push_back(Log::categoryName(e.category) + " " + e.redacted); });
  Log::write(LogCategory::migration, LogLevel::error, "move failed: %{private}s", {"/a -> /b"});
  // The sink refers to the local vector, so it has to go before the test returns; a later log call
  // would otherwise write to a destroyed object.
  Log::setSink(nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{"migration move failed: <private>"});
}

TEST(Log, CategoriesHaveTheirNames) {
  const std::vector<std::pair<LogCategory, const char*>> names = {
      {LogCategory::bridge, "bridge"},       {LogCategory::session, "session"}, {LogCategory::policy, "policy"},
      {LogCategory::migration, "migration"}, {LogCategory::widgets, "widgets"}, {LogCategory::notch, "notch"},
      {LogCategory::app, "app"}};
  for (const auto& [category, name] : names) {
    EXPECT_EQ(Log::categoryName(category), name);
    const Log::Logger& logger = Log::logger(category);
    EXPECT_EQ(logger.subsystem, "com.vantrel.app");
    EXPECT_EQ(logger.category, category);
    EXPECT_EQ(logger.categoryName, name);
  }
  // Addresses are compared, not contents: lookup by category and the named accessor must return
  // one object.
  EXPECT_EQ(&Log::logger(LogCategory::bridge), &Log::bridge());
  EXPECT_EQ(&Log::logger(LogCategory::notch), &Log::notch());
}

TEST(Log, OneLoggerWhenTwoThreadsAskAtOnce) {
  const Log::Logger* first = nullptr;
  const Log::Logger* second = nullptr;
  std::thread a([&] { first = &Log::policy(); });
  std::thread b([&] { second = &Log::policy(); });
  a.join();
  b.join();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, &Log::policy());
  EXPECT_EQ(first->subsystem, "com.vantrel.app");
  EXPECT_EQ(first->categoryName, "policy");
}

}  // namespace
}  // namespace vantrel
