#include <gtest/gtest.h>

#include "VantrelCore/CrashReports/CrashReportScrubber.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

TEST(CrashReportScrubberTest, HomeFoldersOfMacAndLinux) {
  const CrashReportScrubber scrubber({}, {}, "/srv/people/ana.b");
  struct Case {
    std::string text;
    std::string scrubbed;
  };
  const std::vector<Case> cases = {
      {"at /Users/jdoe/src/app.swift:12", "at /Users/<user>/src/app.swift:12"},
      {"/users/JDOE", "/Users/<user>"},
      {"open \"/Users/jdoe/My File\" failed", "open \"/Users/<user>/My File\" failed"},
      {"'/Users/jdoe'", "'/Users/<user>'"},
      {"</Users/jdoe>", "</Users/<user>>"},
      {"/Users/Shared/cache", "/Users/Shared/cache"},
      {"/Users/shared", "/Users/shared"},
      {"/Users/Shared data", "/Users/Shared data"},
      {"/Users/Shared\"", "/Users/Shared\""},
      {"/Users/SharedStuff/x", "/Users/<user>/x"},
      {"/Users/<user>/x", "/Users/<user>/x"},  // already scrubbed
      {"/home/ana/.config/x", "/home/<user>/.config/x"},
      {"/var/home/ana/x", "/var/home/<user>/x"},
      {"file:///home/ana", "file:///home/<user>"},
      {"/root/.cache", "/<user>/.cache"},
      {"cwd=/root", "cwd=/<user>"},
      {"/rootfs/x", "/rootfs/x"},
      {"/opt/root/bin", "/opt/root/bin"},
      {"/srv/people/ana.b/notes", "/srv/people/<user>/notes"},
      {"/srv/people/ana.bc", "/srv/people/ana.bc"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(scrubber.scrub(c.text), c.scrubbed) << c.text;
}

TEST(CrashReportScrubberTest, NamesAsWholeWordsInAnyCase) {
  const CrashReportScrubber scrubber({"Ana's MacBook Pro", "  ab "}, {"Ana", "ana", "Bo", "Zoë"});
  struct Case {
    std::string text;
    std::string scrubbed;
  };
  const std::vector<Case> cases = {
      {"Ana's MacBook Pro crashed", "<computer> crashed"},  // the longer name first
      {"ana's macbook pro", "<computer>"},
      {"by ANA today", "by <user> today"},
      {"Banana and Anastasia", "Banana and Anastasia"},  // inside words
      {"ana2 2ana", "ana2 2ana"},
      {"ana_x x-ana (ana). ana", "<user>_x x-<user> (<user>). <user>"},
      {"Bo bo", "Bo bo"},  // two characters are never replaced
      {"zoë and ZOË", "<user> and <user>"},
      {"zoëy", "zoëy"},
  };
  for (const auto& c : cases) EXPECT_EQ(scrubber.scrub(c.text), c.scrubbed) << c.text;
  ASSERT_EQ(scrubber.names().size(), 3u);  // "Ana's MacBook Pro", "Ana", "Zoë" ("ana" repeats one)
  EXPECT_EQ(scrubber.names()[0].mark, "<computer>");
}

TEST(CrashReportScrubberTest, ANameGivenAsComputerAndUserIsTheComputer) {
  const CrashReportScrubber scrubber({"studio"}, {"Studio", "kim"});
  EXPECT_EQ(scrubber.scrub("studio of kim"), "<computer> of <user>");
}

TEST(CrashReportScrubberTest, NamesWithPatternCharactersMatchLiterally) {
  const CrashReportScrubber scrubber({"a.b+c (1)"}, {"$1\\E"});
  EXPECT_EQ(scrubber.scrub("on a.b+c (1) now; axb+c (1) no"), "on <computer> now; axb+c (1) no");
  EXPECT_EQ(scrubber.scrub("user $1\\E here"), "user <user> here");
}

TEST(CrashReportScrubberTest, DictionariesDropIdentifyingKeysAtAnyDepth) {
  const CrashReportScrubber scrubber({}, {"kim"});
  const JsonValue extra = Json::parse(R"({
    "HostName": "kims-mac", "path": "/Users/kim/x", "count": 3, "ok": true,
    "nested": {"Email": "kim@x.y", "note": "kim was here", "list": [{"user_name": "k", "keep": "kim"}, "kim", 4]},
    "kim": "key names stay"})");
  EXPECT_EQ(scrubber.scrubDictionary(extra), Json::parse(R"({
    "path": "/Users/<user>/x", "count": 3, "ok": true,
    "nested": {"note": "<user> was here", "list": [{"keep": "<user>"}, "<user>", 4]},
    "kim": "key names stay"})"));
  EXPECT_EQ(scrubber.scrubValue(JsonValue(12.5)), JsonValue(12.5));
  EXPECT_EQ(scrubber.scrubValue(JsonValue("kim")), JsonValue("<user>"));
}

TEST(CrashReportScrubberTest, ContextsKeepOnlyTheirListedFields) {
  const CrashReportScrubber scrubber({"kims-mac"}, {});
  const JsonValue contexts = Json::parse(R"({
    "app": {"app_name": "Vantrel", "device_app_hash": "abc"},
    "device": {"name": "kims-mac"},
    "os": {"name": "macOS kims-mac", "version": "26.1", "Name": "x"},
    "culture": {"locale": "es"},
    "App": {"app_name": "x"}})");
  EXPECT_EQ(scrubber.scrubContexts(contexts), Json::parse(R"({
    "app": {"app_name": "Vantrel"},
    "os": {"name": "macOS <computer>", "version": "26.1"}})"));
  EXPECT_EQ(scrubber.scrubContexts(Json::parse(R"({"device": {"name": "x"}, "culture": {"a": 1}})")), std::nullopt);
  EXPECT_EQ(scrubber.scrubContexts(std::nullopt), std::nullopt);
}

TEST(CrashReportScrubberTest, AMegabyteReportIsScrubbedWithinTheTimeLimit) {
  const CrashReportScrubber scrubber({"Kim's Studio"}, {"kimberly", "Zoe Park"});
  const std::string line = "at /Users/kimberly/a.swift on Kim's Studio for Zoe Park and kimberly\n";
  std::string report;
  while (report.size() < (1u << 20)) report += line;
  const std::string scrubbed = scrubber.scrub(report);
  EXPECT_EQ(scrubbed.find("kimberly"), std::string::npos);
  EXPECT_EQ(scrubbed.substr(0, 61), "at /Users/<user>/a.swift on <computer> for <user> and <user>\n");
}

TEST(CrashReportScrubberTest, TablesOfKeys) {
  EXPECT_EQ(CrashReportScrubber::droppedKeys().size(), 9u);
  EXPECT_EQ(CrashReportScrubber::keptContextFields().at("device").size(), 11u);
  EXPECT_EQ(CrashReportScrubber::keptContextFields().at("app").size(), 9u);
}

}  // namespace
}  // namespace vantrel
