/*
 * Checks the small record that goes with meeting notes and says where they were written, when, by
 * which model, and why none exist yet or why the Mac wrote them. The named constructors are
 * compared with the memberwise one, so a field they set by mistake makes the comparison fail. The
 * string readers turn stored names back into enumerators. The JSON tests go both ways: toJson
 * leaves out what is not set, and fromJson forgives unknown reasons but throws DecodingError when
 * a field it depends on is missing or malformed.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Meetings/MeetingNotesWriter.hpp"

using namespace vantrel;
using Writer = MeetingNotesWriter;

namespace {
// Whole seconds matter here: the JSON form carries no fraction, and the round trip below compares
// for equality.
constexpr Date kT = 1767323045;  // 2026-01-02T03:04:05Z
}

// A negative count is raised to zero, not rejected: -3 is stored as 0, while 2 passes through. The
// JSON reader gives the same result for -1.
TEST(MeetingNotesWriter, MemberwiseStoresNoNegativeTries) {
  const Writer negative(Writer::Place::mac, std::nullopt, kT, true, -3, std::nullopt, std::nullopt, std::nullopt, false,
                        std::nullopt);
  EXPECT_EQ(negative.onlineTries, 0);
  const Writer two(Writer::Place::mac, std::nullopt, kT, true, 2, std::nullopt, std::nullopt, std::nullopt, false,
                   std::nullopt);
  EXPECT_EQ(two.onlineTries, 2);
}

TEST(MeetingNotesWriter, NamedConstructors) {
  // The on-device model name is filled in by the constructor; the caller gives only the time, the
  // waiting flag and the reason.
  const auto mac = Writer::mac(kT, true, Writer::MacWhy::offline);
  EXPECT_EQ(mac, Writer(Writer::Place::mac, "apple-on-device", kT, true, 0, std::nullopt, std::nullopt,
                        Writer::MacWhy::offline, false, std::nullopt));

  // An unknown model stays unset, so its key is missing from the JSON instead of being null.
  const auto online = Writer::online(std::nullopt, kT);
  EXPECT_EQ(online.place, Writer::Place::online);
  EXPECT_EQ(online.model, std::nullopt);
  EXPECT_FALSE(online.waitsForOnline);
  EXPECT_FALSE(online.toJson().contains("model"));
  EXPECT_EQ(Writer::online("gpt-x", kT).model, "gpt-x");

  // Unlike online(), this constructor has a default model for a missing one. The place is still
  // online; only ownKey tells the two apart.
  const auto ownKey = Writer::byOwnKey(std::nullopt, kT);
  EXPECT_EQ(ownKey.model, "claude-sonnet-5-5");
  EXPECT_EQ(ownKey.place, Writer::Place::online);
  EXPECT_TRUE(ownKey.ownKey);
  EXPECT_EQ(Writer::byOwnKey("claude-opus", kT).model, "claude-opus");

  // The third argument is the earliest next try, here 600 seconds after kT. The record counts as
  // the Mac's and waits for online, with no model.
  const auto none = Writer::noNotes(Writer::NoNotesYet::failed, kT, kT + 600);
  EXPECT_EQ(none, Writer(Writer::Place::mac, std::nullopt, kT, true, 0, Writer::NoNotesYet::failed, kT + 600,
                         std::nullopt, false, std::nullopt));
}

// Only settingOff and offline keep a reason of their own; the other four listed reasons fold into
// MacWhy::other.
TEST(MeetingNotesWriter, MacWhyFromTheRoutesReason) {
  using Reason = CloudNotesRoute::Reason;
  const std::vector<std::pair<Reason, Writer::MacWhy>> cases{
      {Reason::settingOff, Writer::MacWhy::setting}, {Reason::offline, Writer::MacWhy::offline},
      {Reason::tooShort, Writer::MacWhy::other},     {Reason::tooLong, Writer::MacWhy::other},
      {Reason::noServer, Writer::MacWhy::other},     {Reason::hiddenSwitchOff, Writer::MacWhy::other},
  };
  for (const auto& [reason, why] : cases) EXPECT_EQ(Writer::macWhy(reason), why);
}

// Matching is exact, including case and underscores, and a miss gives nullopt, not a default.
TEST(MeetingNotesWriter, EnumerationsReadOnlyTheirStoredStrings) {
  EXPECT_EQ(Writer::placeFrom("online"), Writer::Place::online);
  EXPECT_EQ(Writer::placeFrom("Online"), std::nullopt);
  EXPECT_EQ(Writer::noNotesYetFrom("failed"), Writer::NoNotesYet::failed);
  EXPECT_EQ(Writer::macWhyFrom("serviceDown"), Writer::MacWhy::serviceDown);
  EXPECT_EQ(Writer::macWhyFrom("service_down"), std::nullopt);
  EXPECT_EQ(OwnKeyNotes::problemFrom("nothingHeldUp"), OwnKeyNotes::Problem::nothingHeldUp);
  EXPECT_EQ(OwnKeyNotes::problemFrom("badkey"), std::nullopt);
}

TEST(MeetingNotesWriterJson, WritesAlwaysTheRequiredKeysAndOtherwiseOnlyWhatIsSet) {
  const Writer plain = Writer::online(std::nullopt, kT);
  // Keys come out in alphabetical order, which the exact string comparison needs. A zero count and
  // a false waitsForOnline are written, but a false ownKey is left out.
  EXPECT_EQ(Json::write(plain.toJson()),
            R"({"onlineTries":0,"place":"online","waitsForOnline":false,"writtenAt":"2026-01-02T03:04:05Z"})");

  Writer full(Writer::Place::mac, "apple-on-device", kT, true, 2, Writer::NoNotesYet::offline, kT + 60,
              Writer::MacWhy::serviceDown, true, OwnKeyNotes::Problem::noCredit);
  EXPECT_EQ(Json::write(full.toJson()),
            R"({"model":"apple-on-device","noNotesYet":"offline","notBefore":"2026-01-02T03:05:05Z",)"
            R"("onlineTries":2,"ownKey":true,"ownKeyProblem":"noCredit","place":"mac","waitsForOnline":true,)"
            R"("why":"serviceDown","writtenAt":"2026-01-02T03:04:05Z"})");
  EXPECT_EQ(Writer::fromJson(full.toJson()), full);
}

TEST(MeetingNotesWriterJson, ReadsLeniently) {
  const auto minimal = Writer::fromJson(Json::parse(R"({"place":"online","writtenAt":"2026-01-02T03:04:05Z"})"));
  EXPECT_EQ(minimal, Writer(Writer::Place::online, std::nullopt, kT, false, 0, std::nullopt, std::nullopt,
                            std::nullopt, false, std::nullopt));

  // Values an older or newer build wrote: unknown reasons read as absent, the
  // rest of the writer stays.
  const auto odd = Writer::fromJson(Json::parse(R"({"place":"mac","writtenAt":"2026-01-02T03:04:05Z",
      "why":"gremlins","noNotesYet":7,"ownKeyProblem":"tired","ownKey":"yes","onlineTries":-1,
      "waitsForOnline":true,"model":"apple-on-device","notBefore":null,"later":{"x":1}})"));
  // An unknown string, a number in place of a string and a null all read as absent, and a
  // non-boolean ownKey reads as false.
  EXPECT_EQ(odd.why, std::nullopt);
  EXPECT_EQ(odd.noNotesYet, std::nullopt);
  EXPECT_EQ(odd.ownKeyProblem, std::nullopt);
  EXPECT_FALSE(odd.ownKey);
  EXPECT_EQ(odd.onlineTries, 0);
  EXPECT_TRUE(odd.waitsForOnline);
  EXPECT_EQ(odd.model, "apple-on-device");
  EXPECT_EQ(odd.notBefore, std::nullopt);
}

// These fields throw even where a lenient default exists for a missing key: onlineTries may be
// absent, but "2" and 1.5 fail. Likewise a null notBefore is absent, while "soon" fails the whole
// record.
TEST(MeetingNotesWriterJson, StrictFieldsFailTheWriter) {
  for (const char* text : {
           R"({"writtenAt":"2026-01-02T03:04:05Z"})",
           R"({"place":"cloud","writtenAt":"2026-01-02T03:04:05Z"})",
           R"({"place":"mac"})",
           R"({"place":"mac","writtenAt":1767323045})",
           R"({"place":"mac","writtenAt":"2026-01-02T03:04:05Z","waitsForOnline":"true"})",
           R"({"place":"mac","writtenAt":"2026-01-02T03:04:05Z","onlineTries":"2"})",
           R"({"place":"mac","writtenAt":"2026-01-02T03:04:05Z","onlineTries":1.5})",
           R"({"place":"mac","writtenAt":"2026-01-02T03:04:05Z","model":5})",
           R"({"place":"mac","writtenAt":"2026-01-02T03:04:05Z","notBefore":"soon"})",
       }) {
    EXPECT_THROW(Writer::fromJson(Json::parse(text)), DecodingError) << text;
  }
}
