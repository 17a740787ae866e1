/*
 * Checks the record of a call in progress and the snapshot that keeps it on disk: elapsed labels,
 * the in-person marker, JSON in two date styles, and what becomes of a file that can't be decoded.
 * A CallSnapshot wraps an OngoingCall with a seenAt time, so its JSON nests the call's and its
 * errors can name a key inside the call. Reader and writer have to agree on the date style, and
 * the last test uses a mismatch to get a bad file.
 */
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Calls/Records/CallDetector.hpp"
#include "VantrelCore/Calls/Records/CallSnapshot.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

const Json::Choices iso{.dates = Json::DateStyle::iso8601};
const Json::Choices millis{.dates = Json::DateStyle::milliseconds};

// Both labels count whole seconds since startedAt, 1000 here. From an hour on they are the same
// and drop the seconds: 3725 s is 1 h with 125 s over, which holds 2 full minutes, so 1h02.
TEST(OngoingCall, ElapsedLabels) {
  const OngoingCall call{.bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = 1000};
  struct Case {
    double seconds;
    std::string label;
    std::string shortLabel;
  };
  // Negative and NaN times read as zero. Infinity is held at the largest signed 64-bit count,
  // 9223372036854775807 s, which is 2562047788015215 h with 1807 s over, hence h30.
  const std::vector<Case> cases{
      {0, "0:00", "0s"},
      {0.999, "0:00", "0s"},
      {45, "0:45", "45s"},
      {59, "0:59", "59s"},
      {60, "1:00", "1m"},
      {65, "1:05", "1m"},
      {247, "4:07", "4m"},
      {3599, "59:59", "59m"},
      {3600, "1h00", "1h00"},
      {3725, "1h02", "1h02"},
      {3900, "1h05", "1h05"},
      {7260, "2h01", "2h01"},
      {43200, "12h00", "12h00"},
      {-1, "0:00", "0s"},
      {-5, "0:00", "0s"},
      {-0.5, "0:00", "0s"},  // cut toward zero
      // Times that are no number or beyond any count saturate, never wrap.
      {nan, "0:00", "0s"},
      {inf, "2562047788015215h30", "2562047788015215h30"},
      {-inf, "0:00", "0s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call.elapsedLabel(1000 + c.seconds), c.label) << c.seconds;
    EXPECT_EQ(call.shortElapsedLabel(1000 + c.seconds), c.shortLabel) << c.seconds;
  }
}

TEST(OngoingCall, InPersonMarker) {
  EXPECT_TRUE((OngoingCall{.bundleID = OngoingCall::inPersonBundleID}).isInPerson());
  EXPECT_TRUE((OngoingCall{.bundleID = OngoingCall::inPersonBundleID}).isByHand());
  EXPECT_FALSE((OngoingCall{.bundleID = "COM.VANTREL.IN-PERSON"}).isInPerson());
  EXPECT_FALSE((OngoingCall{.bundleID = "us.zoom.xos"}).isByHand());
  EXPECT_TRUE((OngoingCall{.bundleID = "us.zoom.xos", .byHand = true}).isByHand());
}

// 2026-01-02T03:04:05Z and one minute later.
constexpr Date kStart = 1767323045;
constexpr Date kSeen = 1767323105;

const OngoingCall kZoom{
    .bundleID = "us.zoom.xos", .appName = "zoom.us", .startedAt = kStart, .site = MeetingLink::Provider::zoom,
    .byHand = true};
// Leaves site and byHand at their defaults, to show how those are written.
const OngoingCall kPlain{.bundleID = "com.apple.FaceTime", .appName = "FaceTime", .startedAt = kStart};

// The exact bytes are compared, so key order is part of the format. A missing site leaves its key
// out, while byHand is written even when false.
TEST(OngoingCall, JsonInBothDateCodings) {
  struct Case {
    OngoingCall call;
    Json::Choices choices;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {kZoom, iso,
       R"({"bundleID":"us.zoom.xos","appName":"zoom.us","startedAt":"2026-01-02T03:04:05Z","site":"zoom","byHand":true})"},
      {kZoom, millis,
       R"({"bundleID":"us.zoom.xos","appName":"zoom.us","startedAt":1767323045000,"site":"zoom","byHand":true})"},
      {kPlain, iso,
       R"({"bundleID":"com.apple.FaceTime","appName":"FaceTime","startedAt":"2026-01-02T03:04:05Z","byHand":false})"},
      {kPlain, millis,
       R"({"bundleID":"com.apple.FaceTime","appName":"FaceTime","startedAt":1767323045000,"byHand":false})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Json::write(c.call.toJson(c.choices)), c.bytes);
    EXPECT_EQ(OngoingCall::fromJson(Json::parse(c.bytes), c.choices), c.call) << c.bytes;
  }
}

// The third text also shuffles the keys and adds an unknown one; reading accepts both, though
// writing keeps one fixed order.
TEST(OngoingCall, OptionalKeysMayBeMissingOrNull) {
  const std::vector<std::string> texts{
      R"({"bundleID":"com.apple.FaceTime","appName":"FaceTime","startedAt":"2026-01-02T03:04:05Z"})",
      R"({"bundleID":"com.apple.FaceTime","appName":"FaceTime","startedAt":"2026-01-02T03:04:05Z","site":null,"byHand":null})",
      R"({"byHand":false,"appName":"FaceTime","extra":[1],"startedAt":"2026-01-02T03:04:05Z","bundleID":"com.apple.FaceTime"})",
  };
  for (const auto& text : texts) EXPECT_EQ(OngoingCall::fromJson(Json::parse(text), iso), kPlain) << text;
}

// The decoding error of `text`, or "" when it decodes.
std::string decodingError(const std::string& text, const Json::Choices& choices) {
  // Only DecodingError is caught; another exception leaves the function and fails the calling
  // test.
  try {
    (void)OngoingCall::fromJson(Json::parse(text), choices);
  } catch (const DecodingError& error) {
    return error.what();
  }
  return "";
}

// A required key that is missing, null or of the wrong type is an error, and so is an optional key
// with a wrong value: no site is fine, "skype" isn't. The number 1 doesn't pass for true, and a
// date must suit the chosen style.
TEST(OngoingCall, DecodingErrorsNameTheKey) {
  struct Case {
    std::string text;
    Json::Choices choices;
    std::string key;
  };
  const std::vector<Case> cases{
      {R"({"appName":"FaceTime","startedAt":"2026-01-02T03:04:05Z"})", iso, "\"bundleID\""},
      {R"({"bundleID":7,"appName":"FaceTime","startedAt":"2026-01-02T03:04:05Z"})", iso, "\"bundleID\""},
      {R"({"bundleID":"b","appName":null,"startedAt":"2026-01-02T03:04:05Z"})", iso, "\"appName\""},
      {R"({"bundleID":"b","appName":"a","startedAt":1767323045000})", iso, "\"startedAt\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z"})", millis, "\"startedAt\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02 03:04:05"})", iso, "\"startedAt\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z","site":"skype"})", iso, "\"site\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z","site":"Zoom"})", iso, "\"site\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z","site":3})", iso, "\"site\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z","byHand":"yes"})", iso, "\"byHand\""},
      {R"({"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z","byHand":1})", iso, "\"byHand\""},
  };
  // A text that decodes by mistake yields "", where find returns npos, so that case fails here
  // too.
  for (const auto& c : cases) EXPECT_NE(decodingError(c.text, c.choices).find(c.key), std::string::npos) << c.text;
  // A document that isn't an object has no key to name, so a message of some kind is enough.
  for (const std::string text : {"[]", "\"call\"", "null", "3"}) EXPECT_NE(decodingError(text, iso), "") << text;
}

// One style governs both dates: the choices given to the snapshot also reach the nested call's
// startedAt.
TEST(CallSnapshot, JsonInBothDateCodings) {
  const CallSnapshot snapshot{kZoom, kSeen};
  const std::string isoBytes =
      R"({"call":{"bundleID":"us.zoom.xos","appName":"zoom.us","startedAt":"2026-01-02T03:04:05Z","site":"zoom",)"
      R"("byHand":true},"seenAt":"2026-01-02T03:05:05Z"})";
  const std::string millisBytes =
      R"({"call":{"bundleID":"us.zoom.xos","appName":"zoom.us","startedAt":1767323045000,"site":"zoom",)"
      R"("byHand":true},"seenAt":1767323105000})";
  EXPECT_EQ(Json::write(snapshot.toJson(iso)), isoBytes);
  EXPECT_EQ(Json::write(snapshot.toJson(millis)), millisBytes);
  EXPECT_EQ(CallSnapshot::fromJson(Json::parse(isoBytes), iso), snapshot);
  EXPECT_EQ(CallSnapshot::fromJson(Json::parse(millisBytes), millis), snapshot);
  // A fractional millisecond count survives the round trip.
  const CallSnapshot fraction{kPlain, kSeen + 0.25};
  EXPECT_EQ(CallSnapshot::fromJson(Json::parse(Json::write(fraction.toJson(millis))), millis), fraction);
}

// In the last row startedAt is missing inside the call, and the error must name that inner key.
TEST(CallSnapshot, DecodingErrorsNameTheKey) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {R"({"seenAt":"2026-01-02T03:05:05Z"})", "\"call\""},
      {R"({"call":"us.zoom.xos","seenAt":"2026-01-02T03:05:05Z"})", "\"call\""},
      {R"({"call":{"bundleID":"b","appName":"a","startedAt":"2026-01-02T03:04:05Z"}})", "\"seenAt\""},
      {R"({"call":{"bundleID":"b","appName":"a"},"seenAt":"2026-01-02T03:05:05Z"})", "\"startedAt\""},
  };
  for (const auto& [text, key] : cases) {
    try {
      (void)CallSnapshot::fromJson(Json::parse(text), iso);
      // Reached only when decoding succeeds, which would otherwise pass unnoticed.
      ADD_FAILURE() << "decoded " << text;
    } catch (const DecodingError& error) {
      EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
    }
  }
}

TEST(CallSnapshot, TheHostsFileIsPrivateAndABadOneIsMovedAside) {
  testing::TempFolder folder;
  const auto file = folder.path() / "state" / "call.json";
  EXPECT_EQ(CallSnapshot::load(file, Json::DateStyle::iso8601), std::nullopt);  // missing

  const CallSnapshot snapshot{kZoom, kSeen};
  // save creates the missing state folder itself. Folder and file are open to their owner alone,
  // 0700 and 0600.
  snapshot.save(file, Json::DateStyle::milliseconds);
  EXPECT_EQ(testing::modeOf(file), 0600);
  EXPECT_EQ(testing::modeOf(file.parent_path()), 0700);
  EXPECT_EQ(CallSnapshot::load(file, Json::DateStyle::milliseconds), snapshot);

  // Read in the other coding, the same bytes do not decode: the file is kept
  // aside and the detector starts empty.
  const std::string bytes = testing::readFile(file);
  // The result doesn't tell a bad file from a missing one, nullopt in both cases; the move shows
  // only in the folder.
  const auto loaded = CallSnapshot::load(file, Json::DateStyle::iso8601);
  EXPECT_EQ(loaded, std::nullopt);
  EXPECT_FALSE(Files::exists(file));
  EXPECT_EQ(testing::readFile(folder.path() / "state" / "call.json.corrupt"), bytes);
  // A detector given no snapshot must equal a fresh one, even with a time passed in.
  EXPECT_EQ(CallDetector(loaded, kSeen + 1), CallDetector());

  // A second episode takes the next name: the first copy stays.
  testing::writeFile(file, "{\"call\":");
  // JSON that breaks off halfway is moved aside just like JSON that parses but doesn't decode.
  EXPECT_EQ(CallSnapshot::load(file, Json::DateStyle::iso8601), std::nullopt);
  EXPECT_EQ(testing::readFile(folder.path() / "state" / "call.json.corrupt"), bytes);
  EXPECT_EQ(testing::readFile(folder.path() / "state" / "call.json.corrupt-2"), "{\"call\":");
}

}  // namespace
}  // namespace vantrel
