/*
 * Feeds sample text and JSON to a CrashReportScrubber and compares the result with the exact
 * output expected. A scrubber is built from computer names, user names and optionally a home
 * folder; plain text then goes through scrub, JSON through scrubDictionary or scrubValue, and
 * report contexts through scrubContexts. The two JSON routes work in opposite ways: a dictionary
 * loses its listed keys and keeps the rest, while contexts keep their listed fields and lose the
 * rest. Strings that stay are still searched for names and home folders. Each test builds its own
 * scrubbers, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "VantrelCore/CrashReports/CrashReportScrubber.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

TEST(CrashReportScrubberTest, HomeFoldersOfMacAndLinux) {
  // Both name lists are empty, so each replacement below comes from a path rule alone. The third
  // argument is a home folder outside the usual places, which the general rules would not find.
  const CrashReportScrubber scrubber({}, {}, "/srv/people/ana.b");
  struct Case {
    std::string text;
    std::string scrubbed;
  };
  // Only the account's own path component is replaced, and it must match whole: Shared stays, but
  // SharedStuff is taken for an account. The root folder counts only at the start of a path, so
  // /opt/root/bin stays.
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
  // The padded "  ab " is five characters long but two once trimmed, so it falls under the same
  // length rule as "Bo" and is missing from the names counted at the end.
  const CrashReportScrubber scrubber({"Ana's MacBook Pro", "  ab "}, {"Ana", "ana", "Bo", "Zoë"});
  struct Case {
    std::string text;
    std::string scrubbed;
  };
  // Letters and digits next to a name make it part of a longer word, while an underscore, hyphen
  // or bracket ends it: ana_x is changed, ana2 is not. If "Ana" ran before the longer name, the
  // first case would keep "'s MacBook Pro".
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
  // A fatal check, because the next line reads the first element. The longest name, here the
  // computer's, has to come first.
  ASSERT_EQ(scrubber.names().size(), 3u);  // "Ana's MacBook Pro", "Ana", "Zoë" ("ana" repeats one)
  EXPECT_EQ(scrubber.names()[0].mark, "<computer>");
}

TEST(CrashReportScrubberTest, ANameGivenAsComputerAndUserIsTheComputer) {
  // The two spellings differ only in case and count as one name, which keeps the computer's mark.
  const CrashReportScrubber scrubber({"studio"}, {"Studio", "kim"});
  EXPECT_EQ(scrubber.scrub("studio of kim"), "<computer> of <user>");
}

TEST(CrashReportScrubberTest, NamesWithPatternCharactersMatchLiterally) {
  // As a pattern, the dot would also match the x in axb+c. The second name is $1\E once the C++
  // escape is read: \E could end a quoted stretch of a pattern early, and $1 could be read as a
  // group reference.
  const CrashReportScrubber scrubber({"a.b+c (1)"}, {"$1\\E"});
  EXPECT_EQ(scrubber.scrub("on a.b+c (1) now; axb+c (1) no"), "on <computer> now; axb+c (1) no");
  EXPECT_EQ(scrubber.scrub("user $1\\E here"), "user <user> here");
}

TEST(CrashReportScrubberTest, DictionariesDropIdentifyingKeysAtAnyDepth) {
  const CrashReportScrubber scrubber({}, {"kim"});
  // An identifying key goes with its whole value, also inside objects held in a list. Other keys
  // keep their spelling even when they equal a name: "kim" stays as a key but is replaced as a
  // value.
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
  // The device context holds only an unlisted field, so it disappears instead of staying as an
  // empty object. "App" goes because context names are matched by exact case.
  const JsonValue contexts = Json::parse(R"({
    "app": {"app_name": "Vantrel", "device_app_hash": "abc"},
    "device": {"name": "kims-mac"},
    "os": {"name": "macOS kims-mac", "version": "26.1", "Name": "x"},
    "culture": {"locale": "es"},
    "App": {"app_name": "x"}})");
  EXPECT_EQ(scrubber.scrubContexts(contexts), Json::parse(R"({
    "app": {"app_name": "Vantrel"},
    "os": {"name": "macOS <computer>", "version": "26.1"}})"));
  // When no context survives, the answer is no value at all, the same as for a report without
  // contexts.
  EXPECT_EQ(scrubber.scrubContexts(Json::parse(R"({"device": {"name": "x"}, "culture": {"a": 1}})")), std::nullopt);
  EXPECT_EQ(scrubber.scrubContexts(std::nullopt), std::nullopt);
}

TEST(CrashReportScrubberTest, AMegabyteReportIsScrubbedWithinTheTimeLimit) {
  const CrashReportScrubber scrubber({"Kim's Studio"}, {"kimberly", "Zoe Park"});
  const std::string line = "at /Users/kimberly/a.swift on Kim's Studio for Zoe Park and kimberly\n";
  // The line has 69 bytes, so the loop stops after 15197 copies, at 1048593 bytes.
  std::string report;
  while (report.size() < (1u << 20)) report += line;
  const std::string scrubbed = scrubber.scrub(report);
  EXPECT_EQ(scrubbed.find("kimberly"), std::string::npos);
  // The scrubbed line is 61 bytes with its newline, so this compares exactly the first line; the
  // search above covers the whole report.
  EXPECT_EQ(scrubbed.substr(0, 61), "at /Users/<user>/a.swift on <computer> for <user> and <user>\n");
}

// The keys that leave a dictionary, by name in any letter case, beside keys
// that only look like them.
TEST(CrashReportScrubberTest, DroppedKeysByName) {
  const CrashReportScrubber scrubber({}, {});
  // The values are numbers, which scrubbing leaves alone, so only the key names can decide the
  // outcome.
  const JsonValue dropped = Json::parse(R"({
    "hostname": 1, "HOST_NAME": 1, "computer_name": 1, "Device_Name": 1, "user_name": 1,
    "USERNAME": 1, "email": 1, "ip_address": 1, "device_app_hash": 1})");
  const JsonValue kept = Json::parse(R"({
    "host": 1, "user": 1, "emails": 1, "ip": 1, "name": 1, "device": 1, "app_hash": 1, "user name": 1})");
  JsonValue both = dropped;
  both.update(kept);
  EXPECT_EQ(scrubber.scrubDictionary(both), kept);
  JsonValue nested = JsonValue::object();
  nested["nested"] = dropped;
  nested["list"] = JsonValue::array({dropped});
  // A dictionary that loses every key stays as an empty object, unlike an emptied context. Keys
  // are written in sorted order, so "list" comes first although it was added second.
  EXPECT_EQ(Json::write(scrubber.scrubDictionary(nested)), R"({"list":[{}],"nested":{}})");
}

// Each context keeps exactly its listed fields; a near miss in name or case goes.
TEST(CrashReportScrubberTest, KeptContextFieldsByName) {
  const CrashReportScrubber scrubber({}, {});
  const JsonValue app = Json::parse(R"({"app_identifier": 1, "app_name": 1, "app_version": 1, "app_build": 1,
    "build_type": 1, "app_id": 1, "in_foreground": 1, "is_active": 1, "app_memory": 1})");
  const JsonValue device = Json::parse(R"({"family": 1, "model": 1, "model_id": 1, "arch": 1, "simulator": 1,
    "processor_count": 1, "cpu_description": 1, "memory_size": 1, "free_memory": 1, "usable_memory": 1,
    "thermal_state": 1})");
  const JsonValue os = Json::parse(R"({"name": 1, "version": 1, "build": 1, "kernel_version": 1, "rooted": 1})");
  // The contexts hold copies, so the near misses merged in below leave app, device and os
  // untouched to serve as the expected result.
  JsonValue contexts = {{"app", app}, {"device", device}, {"os", os}};
  contexts["app"].update(Json::parse(R"({"App_Name": 1, "app_start_time": 1, "device_app_hash": 1})"));
  // The lists belong to one context each: "name" is dropped here but kept under os.
  contexts["device"].update(Json::parse(R"({"name": 1, "boot_time": 1, "timezone": 1, "storage_size": 1})"));
  contexts["os"].update(Json::parse(R"({"raw_description": 1, "Name": 1})"));
  EXPECT_EQ(scrubber.scrubContexts(contexts), (JsonValue{{"app", app}, {"device", device}, {"os", os}}));
}

// A name is hidden as plain text where it could not be a pattern: the same
// whole words in any case as the pattern hides (and accents aside), nothing
// inside a word.
TEST(CrashReportScrubberTest, NamesWithoutAPatternAreScrubbedAsPlainText) {
  // Each case runs through both routes, so a change to word limits or case handling in just one of
  // them fails here.
  const CrashReportScrubber byPattern({}, {"Ana"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"by ANA today", "by <user> today"},
      {"Banana and Anastasia", "Banana and Anastasia"},
      {"ana2 2ana", "ana2 2ana"},
      {"ana_x x-ana (ana). ana", "<user>_x x-<user> (<user>). <user>"},
      {"", ""},
  };
  for (const auto& [text, scrubbed] : cases) {
    EXPECT_EQ(CrashReportScrubber::replacingName(text, "Ana", "<user>"), scrubbed) << text;
    EXPECT_EQ(byPattern.scrub(text), scrubbed) << text;
  }
  // The accented name also hides the unaccented "Zoe". This is checked for the plain-text route
  // only.
  EXPECT_EQ(CrashReportScrubber::replacingName("Zoe and ZO\u00CB", "Zo\u00EB", "<user>"), "<user> and <user>");
}

}  // namespace
}  // namespace vantrel
