// The session stores given hostile files in the place of theirs. The names
// are read again before every save, so a file that made the load wait made
// every save wait too.
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Sessions/SessionNames.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "support/HostileStore.hpp"

namespace vantrel {
namespace {

TEST(SessionStoresHostileFiles, TheNamesNeverWaitNorLoseWhatThePersonHad) {
  testing::checkHostileInputs({
      .fileName = "session-names.json",
      .cap = SessionNameCache::fileCap,
      .wrongTypes = R"({"names":{"a":{"name":1,"at":2}}})",
      .good = R"({"names":{"s1":{"at":1700000000250,"name":"first"}}})",
      .goodLoaded = "1 names",
      .emptyLoaded = "0 names",
      .load = [](const std::filesystem::path& file) {
        return std::to_string(SessionNameCache::load(file).names.size()) + " names";
      },
      .save = [](const std::filesystem::path& file) { SessionNameCache::record("s2", "second", 1700000001, file); },
  });
}

TEST(SessionStoresHostileFiles, TheSessionsNeverWaitNorLoseWhatThePersonHad) {
  testing::checkHostileInputs({
      .fileName = "sessions.json",
      .cap = SessionRegistry::fileCap,
      .wrongTypes = R"({"sessions": []})",
      .good = R"({"sessions":{}})",
      .goodLoaded = "state",
      .emptyLoaded = "none",
      .load = [](const std::filesystem::path& file) {
        return SessionRegistry(file).load() ? std::string("state") : std::string("none");
      },
      .save = [](const std::filesystem::path& file) { SessionRegistry(file).save(SessionState()); },
  });
}

}  // namespace
}  // namespace vantrel
