/*
 * Follows a usage record from the decision to keep it, through the bounded queue and its stored
 * form, to the request body, and also covers the owner mark that the body can carry. The policy
 * functions take the time as an argument, so the tests run on one fixed instant and need no clock.
 * Stored and sent forms are compared byte for byte, which makes a change in key order, escaping or
 * letter case a failure.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/UsageCounts/OwnerMark.hpp"
#include "VantrelCore/UsageCounts/UsagePolicy.hpp"

namespace vantrel {
namespace {

constexpr Date kNow = 1'740'820'500;  // 2025-03-01T09:15:00Z
// The same choices must go to both toJson and fromJson, or the dates would be written in one style
// and read in another.
const Json::Choices kIsoDates{Json::DateStyle::iso8601};

// Makes a well-formed UUID that ends in n padded to 12 digits, so idOf(7) ends in 000000000007.
// The text is 36 characters and the buffer holds one more for the terminator; n must be
// non-negative and at most 12 digits to keep the form.
std::string idOf(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

UsageRecord recordAt(int n, Date at) { return UsageRecord(UsageEvent::appOpened(), at, idOf(n)); }

// Ids run from 1 to count in queue order and all share one time, so a test can tell from the ids
// which records were dropped.
std::vector<UsageRecord> records(int count, Date at = kNow) {
  std::vector<UsageRecord> out;
  for (int i = 1; i <= count; ++i) out.push_back(recordAt(i, at));
  return out;
}

TEST(UsagePolicyTest, OnKeepsAndAsks) {
  // No stored choice counts as off; only an explicit true turns the counts on.
  EXPECT_FALSE(UsagePolicy::isOn(std::nullopt));
  EXPECT_FALSE(UsagePolicy::isOn(false));
  EXPECT_TRUE(UsagePolicy::isOn(true));
  const auto endpoint = UsagePolicy::endpoint(Url::parse("https://api.example.com/v1/"));
  // Keeping a record needs both an endpoint to send it to and the switch on.
  EXPECT_TRUE(UsagePolicy::keeps(endpoint, true));
  EXPECT_FALSE(UsagePolicy::keeps(endpoint, false));
  EXPECT_FALSE(UsagePolicy::keeps(std::nullopt, true));
  // Asking needs the first argument true and the other two false; either of those being true is
  // enough to stop it.
  EXPECT_TRUE(UsagePolicy::asks(true, false, false));
  EXPECT_FALSE(UsagePolicy::asks(true, true, false));
  EXPECT_FALSE(UsagePolicy::asks(true, false, true));
  EXPECT_FALSE(UsagePolicy::asks(false, false, false));
}

TEST(UsagePolicyTest, Endpoints) {
  struct Case {
    std::string base;
    std::optional<std::string> endpoint;
  };
  // The path gets "usage" after exactly one slash, whether or not the base ends in one, and scheme
  // and host come out in lower case. A base that is not https or has no host gives no endpoint,
  // and without one nothing is kept.
  const std::vector<Case> cases = {
      {"https://api.example.com/v1/", "https://api.example.com/v1/usage"},
      {"https://api.example.com/v1", "https://api.example.com/v1/usage"},
      {"https://api.example.com", "https://api.example.com/usage"},
      {"HTTPS://API.example.com/", "https://api.example.com/usage"},
      {"http://api.example.com/", std::nullopt},
      {"https:///v1/", std::nullopt},
      {"https:v1", std::nullopt},
      {"/v1/", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto endpoint = UsagePolicy::endpoint(Url::parse(c.base));
    EXPECT_EQ(endpoint ? std::optional(endpoint->text()) : std::nullopt, c.endpoint) << c.base;
  }
  EXPECT_EQ(UsagePolicy::endpoint(std::nullopt), std::nullopt);
}

TEST(UsagePolicyTest, SendIsDue) {
  // An empty queue is never due, even when nothing was sent before. Otherwise a first send is due
  // at once, 50 waiting records are due one second after the last send, and fewer wait until 600
  // seconds have passed: 599 is too early.
  EXPECT_FALSE(UsagePolicy::sendIsDue(0, std::nullopt, kNow));
  EXPECT_TRUE(UsagePolicy::sendIsDue(1, std::nullopt, kNow));
  EXPECT_TRUE(UsagePolicy::sendIsDue(50, kNow - 1, kNow));
  EXPECT_FALSE(UsagePolicy::sendIsDue(49, kNow - 1, kNow));
  EXPECT_FALSE(UsagePolicy::sendIsDue(1, kNow - 599, kNow));
  EXPECT_TRUE(UsagePolicy::sendIsDue(1, kNow - 600, kNow));
}

TEST(UsagePolicyTest, Outcomes) {
  using O = UsagePolicy::Outcome;
  // Kept records can be tried again, so no status at all, 429 and everything from 500 up keep
  // them. Only 200 to 299 counts as sent. Other codes drop the batch, including 300, 199 and -1,
  // so that a refused batch is not sent forever.
  const std::vector<std::pair<std::optional<int>, O>> cases = {
      {std::nullopt, O::kept}, {200, O::sent},    {299, O::sent},    {204, O::sent},   {300, O::dropped},
      {404, O::dropped},       {430, O::dropped}, {199, O::dropped}, {429, O::kept},   {500, O::kept},
      {503, O::kept},          {999, O::kept},    {-1, O::dropped},
  };
  for (const auto& [status, outcome] : cases) EXPECT_EQ(UsagePolicy::outcome(status), outcome) << status.value_or(0);
}

TEST(UsagePolicyTest, DayActiveFollowsTheCalendarsDays) {
  const Calendar madrid{.timeZone = "Europe/Madrid"};
  // kNow is 10:15 in Madrid on the same day, so a mark at this midnight already covers today. The
  // rule compares calendar days, not 24-hour spans: one minute earlier is yesterday and makes the
  // event due.
  const Date madridMidnight = 1'740'783'600;  // 2025-03-01 00:00 in Madrid
  EXPECT_TRUE(UsagePolicy::dayActiveIsDue(std::nullopt, kNow, madrid));
  EXPECT_FALSE(UsagePolicy::dayActiveIsDue(madridMidnight, kNow, madrid));
  EXPECT_TRUE(UsagePolicy::dayActiveIsDue(madridMidnight - 60, kNow, madrid));  // 23:59 yesterday
  EXPECT_TRUE(UsagePolicy::dayActiveIsDue(madridMidnight, kNow, Calendar{}));  // 23:00 the day before in UTC
}

TEST(UsageQueueTest, KeepsTheNewestFiveHundred) {
  UsageQueue queue(records(500));
  // Appending to a full queue pushes out the record at the front, so ids 2 to 501 remain. The
  // constructor applies the same limit: of 600 records the first 100 go and id 101 leads.
  queue.append(recordAt(501, kNow));
  EXPECT_EQ(queue.count(), 500u);
  EXPECT_EQ(queue.records.front().id, idOf(2));
  EXPECT_EQ(queue.records.back().id, idOf(501));
  const UsageQueue made(records(600));
  EXPECT_EQ(made.count(), 500u);
  EXPECT_EQ(made.records.front().id, idOf(101));
  EXPECT_TRUE(UsageQueue().isEmpty());
}

TEST(UsageQueueTest, BatchesSkipStaleRecordsAndRemoveDropsThem) {
  UsageQueue young(records(150));
  // A batch takes at most 100 records from the front and leaves them in the queue. They go only
  // when remove is called with their ids, so a failed send loses nothing.
  const auto batch = young.nextBatch(kNow);
  ASSERT_EQ(batch.size(), 100u);
  EXPECT_EQ(batch.front().id, idOf(1));
  EXPECT_EQ(young.count(), 150u);

  std::vector<UsageRecord> mixed;
  // These ten are one second past the age limit, the next record is exactly on it.
  for (int i = 1; i <= 10; ++i) mixed.push_back(recordAt(i, kNow - UsagePolicy::oldestKept - 1));
  mixed.push_back(recordAt(11, kNow - UsagePolicy::oldestKept));  // exactly 30 days: still sent
  mixed.push_back(recordAt(12, kNow + 3600));                     // from the future: young
  UsageQueue queue(mixed);
  const auto sent = queue.nextBatch(kNow);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, idOf(11));
  // Removing no ids still clears the stale records, taking the queue from 12 to 2. Naming id 12
  // then leaves only id 11.
  queue.remove({}, kNow);
  ASSERT_EQ(queue.count(), 2u);
  queue.remove({idOf(12)}, kNow);
  ASSERT_EQ(queue.count(), 1u);
  EXPECT_EQ(queue.records[0].id, idOf(11));
}

TEST(UsageQueueTest, StoredQueueDropsOnlyTheRecordsThatDoNotDecode) {
  UsageQueue stored(records(3));
  stored.records[1] = UsageRecord(UsageEvent::callEnded(12, UsageEvent::NotesWritten::online, false), kNow, idOf(2));
  JsonValue json = stored.toJson(kIsoDates);
  EXPECT_EQ(UsageQueue::fromJson(json, kIsoDates), stored);
  // Each of the four edits or additions spoils one record: a property that is an array, an id that
  // is no UUID, a plain string and an empty object. One bad property costs its whole record, yet
  // the untouched middle record must still load.
  json["records"][0]["properties"]["bad"] = JsonValue::array();
  json["records"][2]["id"] = "not-a-uuid";
  json["records"].push_back("junk");
  json["records"].push_back(JsonValue::object());
  const UsageQueue loaded = UsageQueue::fromJson(json, kIsoDates);
  ASSERT_EQ(loaded.count(), 1u);
  EXPECT_EQ(loaded.records[0], stored.records[1]);
  // A stored list is taken as it is, beyond 500 too.
  EXPECT_EQ(UsageQueue::fromJson(UsageQueue(records(10)).toJson(kIsoDates), kIsoDates).count(), 10u);
  // Leniency stops at single records. When the outer value is no object, or "records" is missing
  // or not an array, the load throws instead of giving an empty queue.
  for (const std::string_view bad : {"[]", "{}", R"({"records":{}})", R"({"records":null})"}) {
    EXPECT_THROW(UsageQueue::fromJson(Json::parse(bad), kIsoDates), DecodingError) << bad;
  }
}

TEST(UsageQueueTest, StoredFormGoldenBytes) {
  const UsageQueue queue({UsageRecord(UsageEvent::setupStep(OnboardingPlan::Step::agents, 2, 5), kNow, idOf(7))});
  // Keys are in alphabetical order with no spaces, and the properties sit under "properties",
  // while the sent body calls them "props". Queues already on disk have this form, so a change
  // here affects reading them back.
  const std::string bytes =
      R"({"records":[{"at":"2025-03-01T09:15:00Z","id":"00000000-0000-4000-8000-000000000007","name":"setup_step",)"
      R"("properties":{"position":2,"seconds_before":5,"step":"agents"}}]})";
  EXPECT_EQ(Json::write(queue.toJson(kIsoDates)), bytes);
  EXPECT_EQ(UsageQueue::fromJson(Json::parse(bytes), kIsoDates), queue);
  // A lower-case id reads back in the canonical upper-case form.
  EXPECT_EQ(UsageRecord::fromJson(Json::parse(R"({"id":"6f1c3a2e-9b4d-4c11-8e2a-0d5b7c9e1f23","name":"n",)"
                                              R"("at":"2025-03-01T09:15:00Z","properties":{}})"),
                                  kIsoDates)
                .id,
            "6F1C3A2E-9B4D-4C11-8E2A-0D5B7C9E1F23");
}

TEST(UsageWireTest, BodyGoldenBytes) {
  const UsageContext context("Vantrel", "210", "macOS-26.1", "Mac16,1", "es_ES");
  // Only the part before the first separator is kept: "es_ES" gives "es", and "zz-Hant-TW" below
  // gives "zz".
  EXPECT_EQ(context.language, "es");
  const std::vector<UsageRecord> list = {
      UsageRecord(UsageEvent::approval(AgentKind::codex, UsageEvent::Answer::always, true), kNow,
                  "6F1C3A2E-9B4D-4C11-8E2A-0D5B7C9E1F23"),
      UsageRecord(UsageEvent::appOpened(), kNow + 61, "00000000-0000-4000-8000-000000000001"),
  };
  // Ids are sent in lower case although records hold them in upper case, and the slash in the
  // install text is escaped. The owner mark is trimmed and lower-cased before it is written.
  EXPECT_EQ(UsageWire::body("install-1/2", context, list, "  0123456789ABCDEF0123456789abcdef\n"),
            R"({"context":{"app":"Vantrel","build":"210","lang":"es","model":"Mac16,1","os":"macOS-26.1"},)"
            R"("events":[{"at":"2025-03-01T09:15:00Z","id":"6f1c3a2e-9b4d-4c11-8e2a-0d5b7c9e1f23","name":"approval",)"
            R"("props":{"agent":"codex","answer":"always","risky":true}},)"
            R"({"at":"2025-03-01T09:16:01Z","id":"00000000-0000-4000-8000-000000000001","name":"app_opened","props":{}}],)"
            R"("install":"install-1\/2","owner":"0123456789abcdef0123456789abcdef"})");
  // Context fields follow the word rule, so the empty app, the build with a space and the
  // 41-character system each become "other". "nope" is no valid mark, so the owner key is left
  // out, just as for nullopt.
  EXPECT_EQ(UsageWire::body("i", UsageContext("", "a b", std::string(41, 'x'), "m", "zz-Hant-TW"), {}, "nope"),
            R"({"context":{"app":"other","build":"other","lang":"zz","model":"m","os":"other"},"events":[],"install":"i"})");
  EXPECT_EQ(UsageWire::body("i", UsageContext("a", "b", "c", "d", "en"), {}, std::nullopt),
            R"({"context":{"app":"a","build":"b","lang":"en","model":"d","os":"c"},"events":[],"install":"i"})");
}

TEST(OwnerMarkTest, LinksAndMarks) {
  const std::string digits = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string link;
    std::optional<std::string> mark;
  };
  // Scheme and host match in any letter case, but the name "mark" must be lower case. The value is
  // percent-decoded and trimmed, then must be exactly 32 hexadecimal digits. The first "mark" item
  // decides alone: if it is empty or has no value, a good one after it is not used.
  const std::vector<Case> cases = {
      {"vantrel://this-mac-is-mine?mark=" + digits, digits},
      {"vantrel://this-mac-is-mine?mark=0123456789ABCDEF0123456789ABCDEF", digits},
      {"VANTREL://THIS-MAC-IS-MINE?mark=" + digits, digits},
      {"vantrel://this-mac-is-mine?mark=%20%0A" + digits + "%20", digits},
      {"vantrel://this-mac-is-mine?MARK=" + digits, std::nullopt},
      {"vantrel://this-mac-is-mine?mark=" + digits.substr(1), std::nullopt},
      {"vantrel://this-mac-is-mine?mark=" + digits + "0", std::nullopt},
      {"vantrel://this-mac-is-mine?mark=g" + digits.substr(1), std::nullopt},
      {"vantrel://this-mac-is-mine?mark&mark=" + digits, std::nullopt},  // the first item has no value
      {"vantrel://this-mac-is-mine?mark=&mark=" + digits, std::nullopt},
      {"vantrel://this-mac-is-mine?other=1&mark=" + digits, digits},
      {"vantrel://clip?mark=" + digits, std::nullopt},
      {"https://this-mac-is-mine?mark=" + digits, std::nullopt},
      {"vantrel:this-mac-is-mine?mark=" + digits, std::nullopt},
      {"vantrel://this-mac-is-mine?mark=%ZZ" + digits, std::nullopt},
  };
  for (const auto& c : cases) {
    // A link that does not parse counts as having no mark, so both kinds of refusal share one
    // expected value.
    const auto url = Url::parse(c.link);
    EXPECT_EQ(url ? OwnerMark::mark(*url) : std::nullopt, c.mark) << c.link;
  }
  // Full-width digits are no hexadecimal digits.
  EXPECT_EQ(OwnerMark::valid("\uFF10" + digits.substr(1)), std::nullopt);
}

TEST(OwnerMarkTest, Questions) {
  const std::string mark = "0123456789abcdef0123456789abcdef";
  // The arguments are the new mark, the mark held now and whether counts are on. When both marks
  // match there is nothing to decide, so keep is empty and only the "OK" button text remains.
  const auto same = OwnerMark::question(mark, mark, true);
  EXPECT_EQ(same.title, "This Mac is already marked as yours");
  EXPECT_EQ(same.keep, std::nullopt);
  EXPECT_EQ(same.done, "OK");
  const auto replace = OwnerMark::question(mark, std::string(32, 'f'), false);
  EXPECT_EQ(replace.title, "Mark this Mac as yours?");
  EXPECT_EQ(replace.keep, "Mark as Mine");
  EXPECT_EQ(replace.done, "Cancel");
  // The message is a fixed base plus optional sentences: one when another mark is held, one when
  // counts are off. With no held mark and counts on, only the base is left.
  EXPECT_EQ(replace.message,
            "Vantrel adds your mark to the usage counts this Mac sends, so your numbers page can leave them out when "
            "Hide me is on. Nothing else changes. It replaces the mark this Mac has now. Usage counts are off on this "
            "Mac, so it sends none; the mark is kept for if you turn them on.");
  EXPECT_EQ(OwnerMark::question(mark, std::nullopt, true).message,
            "Vantrel adds your mark to the usage counts this Mac sends, so your numbers page can leave them out when "
            "Hide me is on. Nothing else changes.");
}

}  // namespace
}  // namespace vantrel
