/*
 * Checks that records, described as tables pairing a JSON key with a struct member, turn into JSON
 * and back. The sample types come first, each with its table; the tests then encode through a
 * table, compare the exact text, and decode that text to the starting value. Bad input is expected
 * to surface as DecodingError, often with the offending key in the message. Later sections cover
 * tables that keep their own key order, dates whose coding the caller picks per call, and variants
 * written as an object under a case name.
 */
#include "VantrelCore/Platform/JsonRecord.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace vantrel {
namespace {

using ::testing::HasSubstr;

// --- Sample records ---------------------------------------------------------

enum class Tone { calm, loud };

// Every tone but calm is written as "loud", so a new enumerator needs a branch here and in
// toneFrom. Without one it would be written as "loud" and read back as a different value.
std::string_view toneRaw(Tone tone) { return tone == Tone::calm ? "calm" : "loud"; }
// The comparison is exact: "Calm" gives nullopt. The strict coding turns that into an error, the
// lenient one into an absent value.
std::optional<Tone> toneFrom(std::string_view raw) {
  if (raw == "calm") return Tone::calm;
  if (raw == "loud") return Tone::loud;
  return std::nullopt;
}
// The quoted name is used in error text, as in "Cannot initialize Tone from ...".
constexpr auto tone = Json::rawValues<Tone>("Tone", toneRaw, toneFrom);

// Used as an element of a list and as an optional member. The tables holding it name no coding for
// it; the type brings its own conversion pair.
struct Inner {
  std::string name{};
  std::optional<int> count{};
  bool operator==(const Inner&) const = default;
  JsonValue toJson() const;
  static Inner fromJson(const JsonValue& json);
};
// The order of definitions matters: the member pointers need the complete struct, and the two
// functions below need the table.
constexpr auto innerFields = Json::fields(Json::required("name", &Inner::name), Json::optional("count", &Inner::count));
JsonValue Inner::toJson() const { return Json::encode(*this, innerFields); }
Inner Inner::fromJson(const JsonValue& json) { return Json::decode(json, innerFields); }

// Every presence and every kind of value.
struct Sample {
  std::string id{};
  std::optional<std::string> note{};
  // The two integer widths are kept apart by range: 2147483648 fails here but would fit in `big`.
  std::int32_t small = 0;
  std::uint64_t big = 0;
  // Starts as true, so a null key that reads as true shows that the default is the member's own
  // initializer and not a zero value.
  bool flag = true;
  bool marked = false;
  // Held in seconds. The table picks the JSON form: milliseconds here, so 1000 reads as 1, and ISO
  // 8601 text for `until`.
  Date at = 0;
  std::optional<Date> until{};
  Tone tone = Tone::calm;
  std::optional<Tone> mood{};
  std::vector<Inner> inners{};
  // The date coding named for this field applies to each mapped value, so {"k", 1.5} is written as
  // {"k":1500}.
  std::map<std::string, Date> seen{};
  std::vector<std::string> tags{};
  bool operator==(const Sample&) const = default;
};
// How a key behaves when there is nothing to say depends on its entry. A required key must be
// present and not null. An optional one is left out while empty. A defaulted one is always written
// but may be missing on reading. An omitDefault one is written only when it differs from its
// default. The order of entries does not show in the output, which is sorted by key.
constexpr auto sampleFields = Json::fields(
    Json::required("id", &Sample::id),
    Json::optional("note", &Sample::note),
    Json::required("small", &Sample::small),
    Json::required("big", &Sample::big),
    Json::defaulted("flag", &Sample::flag),
    Json::omitDefault("marked", &Sample::marked),
    Json::required("at", &Sample::at, Json::milliseconds),
    Json::optional("until", &Sample::until, Json::iso8601),
    Json::required("tone", &Sample::tone, tone),
    Json::optional("mood", &Sample::mood, Json::lenient(tone)),
    Json::defaulted("inners", &Sample::inners),
    Json::defaulted("seen", &Sample::seen, Json::milliseconds),
    Json::required("tags", &Sample::tags));

Sample decodeSample(std::string_view text) { return Json::decode(Json::parse(text), sampleFields); }
std::string encodeSample(const Sample& sample) { return Json::write(Json::encode(sample, sampleFields)); }

// --- Writing ------------------------------------------------------------------

TEST(JsonRecord, WritesEveryFieldBySortedKeyAndLeavesAbsentAndDefaultOut) {
  struct Case {
    const char* name;
    Sample sample;
    std::string expected;
  };
  // The first row leaves out `note`, `marked`, `until` and `mood` but still writes `flag`,
  // although it too has its default. The second makes every key appear. Its `big` is the largest
  // uint64, which would lose digits on a detour through double, and 1700000000.25 seconds must
  // become the whole number 1700000000250.
  const std::vector<Case> cases = {
      {"defaults", Sample{.id = "a"},
       R"({"at":0,"big":0,"flag":true,"id":"a","inners":[],"seen":{},"small":0,"tags":[],"tone":"calm"})"},
      {"every field set",
       Sample{.id = "b/1",
              .note = "n",
              .small = -7,
              .big = std::numeric_limits<std::uint64_t>::max(),
              .flag = false,
              .marked = true,
              .at = 1700000000.25,
              .until = 1797473504,
              .tone = Tone::loud,
              .mood = Tone::calm,
              .inners = {{"x", 2}, {"y", std::nullopt}},
              .seen = {{"k", 1.5}},
              .tags = {"t"}},
       R"({"at":1700000000250,"big":18446744073709551615,"flag":false,"id":"b\/1","inners":[{"count":2,"name":"x"},)"
       R"({"name":"y"}],"marked":true,"mood":"calm","note":"n","seen":{"k":1500},"small":-7,"tags":["t"],)"
       R"("tone":"loud","until":"2026-12-17T02:11:44Z"})"},
  };
  for (const auto& c : cases) {
    const std::string text = encodeSample(c.sample);
    EXPECT_EQ(text, c.expected) << c.name;
    // Reading the text back also covers the omitted keys: `marked` has to come back as false from
    // a text without it.
    EXPECT_EQ(decodeSample(text), c.sample) << c.name;
  }
}

// Infinity has no number of milliseconds, and 1e300 is finite but far outside what a calendar date
// can express. `until` being optional does not help: a value that is set but cannot be written
// fails the record and is not dropped.
TEST(JsonRecord, AnUnwritableDateFailsTheRecord) {
  EXPECT_THROW(encodeSample(Sample{.at = std::numeric_limits<double>::infinity()}), DecodingError);
  EXPECT_THROW(encodeSample(Sample{.until = 1e300}), DecodingError);
}

// --- Reading ------------------------------------------------------------------

TEST(JsonRecord, MissingOrNullKeysReadAsAbsentOrDefaultAndUnknownKeysAreIgnored) {
  // `inners` is null while `seen` is missing altogether, so both ways of having no value are tried
  // on defaulted fields. "extra" holds a nested value, which must be skipped whole.
  const Sample read = decodeSample(
      R"({"id":"a","small":1,"big":2,"at":1000,"tone":"loud","tags":[],)"
      R"("note":null,"flag":null,"marked":null,"until":null,"mood":null,"inners":null,"extra":{"x":[1]}})");
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(read, (Sample{.id = "a", .small = 1, .big = 2, .at = 1, .tone = Tone::loud}));
}

TEST(JsonRecord, ALenientFieldReadsAnythingItCannotUseAsAbsent) {
  // An unknown raw text, then three values that are not strings at all. A strict `tone` field
  // fails on the same kind of input.
  for (const char* mood : {R"("cheerful")", "3", "[]", "{}"}) {
    const Sample read =
        decodeSample(std::string(R"({"id":"a","small":1,"big":2,"at":0,"tone":"calm","tags":[],"mood":)") + mood + "}");
    EXPECT_EQ(read.mood, std::nullopt) << mood;
  }
}

TEST(JsonRecord, ABadFieldFailsTheWholeRecordNamingItsKey) {
  // Kept without the outer braces so that the two helpers below can cut from it or append to it.
  const std::string base = R"("id":"a","small":1,"big":2,"at":0,"tone":"calm","tags":[])";
  // Removes a key together with its value by erasing from the opening quote through the next
  // comma. That works only while no value in `base` contains a comma.
  const auto without = [&](const std::string& key) {
    std::string text = base;
    const auto at = text.find("\"" + key + "\"");
    const auto end = text.find(',', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    // The last key has no comma after it, so erasing to the end leaves the one before:
    // without("tags") ends in `"tone":"calm",` until this drops it.
    if (!text.empty() && text.back() == ',') text.pop_back();
    return "{" + text + "}";
  };
  const auto with = [&](const std::string& extra) { return "{" + base + "," + extra + "}"; };
  struct Case {
    std::string json;
    std::string key;  // named in the error
  };
  // The expected key is given with its quotes, so it matches a whole name only. For nested data it
  // is the closest key: an inner record without a name reports "name", and a bad map value reports
  // "k". An array element of the wrong type has no key of its own and reports the array's.
  const std::vector<Case> cases = {
      {without("id"), "\"id\""},
      {without("tags"), "\"tags\""},
      {without("at"), "\"at\""},
      {R"({"id":null,"small":1,"big":2,"at":0,"tone":"calm","tags":[]})", "\"id\""},
      {with(R"("note":5)"), "\"note\""},
      {with(R"("flag":"yes")"), "\"flag\""},
      {with(R"("marked":1)"), "\"marked\""},
      {with(R"("until":"2026-12-17")"), "\"until\""},
      {with(R"("until":1797473504)"), "\"until\""},
      {with(R"("inners":[{"name":"x"},{"count":1}])"), "\"name\""},
      {with(R"("inners":[{"name":"x"},"y"])"), "\"inners\""},
      {with(R"("inners":{})"), "\"inners\""},
      {with(R"("seen":{"k":"1"})"), "\"k\""},
      {with(R"("seen":[])"), "\"seen\""},
      {R"({"id":"a","small":2147483648,"big":2,"at":0,"tone":"calm","tags":[]})", "\"small\""},
      {R"({"id":"a","small":1.5,"big":2,"at":0,"tone":"calm","tags":[]})", "\"small\""},
      {R"({"id":"a","small":1,"big":-1,"at":0,"tone":"calm","tags":[]})", "\"big\""},
      {R"({"id":"a","small":1,"big":2,"at":"0","tone":"calm","tags":[]})", "\"at\""},
      {R"({"id":"a","small":1,"big":2,"at":0,"tone":"Calm","tags":[]})", "\"tone\""},
      {R"({"id":"a","small":1,"big":2,"at":0,"tone":0,"tags":[]})", "\"tone\""},
      {R"({"id":"a","small":1,"big":2,"at":0,"tone":"calm","tags":[null]})", "\"tags\""},
  };
  for (const auto& c : cases) {
    // Caught by hand because the message has to be inspected, not just the exception type.
    try {
      (void)decodeSample(c.json);
      ADD_FAILURE() << c.json << " decoded";
    } catch (const DecodingError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.key)) << c.json;
    }
  }
  // The top level must be an object. A null document is not taken for a record with every key
  // missing.
  EXPECT_THROW(decodeSample("[]"), DecodingError);
  EXPECT_THROW(decodeSample("null"), DecodingError);
}

struct Tagged {
  std::string id{};
  std::vector<std::string> others{};
};
// The same UUID coding serves a single string and each element of a list.
constexpr auto taggedFields = Json::fields(Json::required("id", &Tagged::id, Json::uuid),
                                           Json::defaulted("others", &Tagged::others, Json::uuid));

TEST(JsonRecord, AUuidReadsInEitherCaseAndIsWrittenAsHeld) {
  const Tagged read = Json::decode(
      Json::parse(R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8","others":["6BA7B810-9dad-11D1-80b4-00C04FD430C8"]})"),
      taggedFields);
  // Reading folds the letters to upper case, so equal UUIDs compare equal as strings. Writing then
  // gives out the held text.
  EXPECT_EQ(read.id, "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
  EXPECT_EQ(read.others, std::vector<std::string>{"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"});
  EXPECT_EQ(Json::write(Json::encode(read, taggedFields)),
            R"({"id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","others":["6BA7B810-9DAD-11D1-80B4-00C04FD430C8"]})");
  // The third text still has 36 characters, so a length check alone would let it through. The
  // fourth has the right length and dashes, but g is no hex digit.
  const std::vector<std::string> notUuids = {
      R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c"})",    // one digit short
      R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430c8 "})",  // a space more
      R"({"id":"6ba7b8109dad-11d1-80b4-00c04fd430c8a"})",   // a dash moved
      R"({"id":"6ba7b810-9dad-11d1-80b4-00c04fd430cg"})",
      R"({"id":""})",
  };
  for (const std::string& json : notUuids) {
    try {
      (void)Json::decode(Json::parse(json), taggedFields);
      ADD_FAILURE() << json << " decoded";
    } catch (const DecodingError& e) {
      // This text is fixed and carries no key, unlike the error for a value of the wrong type
      // below.
      EXPECT_STREQ(e.what(), "Attempted to decode UUID from invalid UUID string.") << json;
    }
  }
  try {
    (void)Json::decode(Json::parse(R"({"id":7})"), taggedFields);
    ADD_FAILURE() << "a number decoded as a UUID";
  } catch (const DecodingError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"id\""));
  }
}

TEST(JsonRecord, AnUnknownRawValueNamesTheTypeAndTheText) {
  try {
    (void)decodeSample(R"({"id":"a","small":1,"big":2,"at":0,"tone":"shouty","tags":[]})");
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Cannot initialize Tone from invalid String value shouty"));
  }
}

// --- Key order fixed by the record, and the caller's date coding ------------------

struct Call {
  std::string bundleID{};
  std::string appName{};
  Date startedAt = 0;
  std::optional<Tone> site{};
  bool byHand = false;
  bool operator==(const Call&) const = default;
  // The date coding is not stored in the table, so both directions take it from the caller and
  // must be given the same one.
  OrderedJsonValue toJson(const Json::Choices& choices) const;
  static Call fromJson(const JsonValue& json, const Json::Choices& choices);
};
// Here the order of entries is the order of keys in the output, so moving a line changes the text.
// `site` uses the strict coding: an unknown tone fails the whole call.
constexpr auto callFields = Json::orderedFields(
    Json::required("bundleID", &Call::bundleID), Json::required("appName", &Call::appName),
    Json::required("startedAt", &Call::startedAt, Json::datesAsChosen), Json::optional("site", &Call::site, tone),
    Json::defaulted("byHand", &Call::byHand));
OrderedJsonValue Call::toJson(const Json::Choices& choices) const { return Json::encode(*this, callFields, choices); }
Call Call::fromJson(const JsonValue& json, const Json::Choices& choices) {
  return Json::decode(json, callFields, choices);
}

// Nests a record that needs the caller's choices next to one that takes none, so the choices have
// to reach `call` as well as `seenAt`.
struct Snapshot {
  Call call{};
  Date seenAt = 0;
  std::optional<Inner> note{};
  bool operator==(const Snapshot&) const = default;
};
constexpr auto snapshotFields = Json::orderedFields(Json::required("call", &Snapshot::call),
                                                   Json::required("seenAt", &Snapshot::seenAt, Json::datesAsChosen),
                                                   Json::optional("note", &Snapshot::note));

TEST(JsonRecordOrder, KeysFollowTheTableThroughTheSameWriter) {
  // Initialized by position, so reordering the members of Call or Snapshot would break or silently
  // change this line.
  const Snapshot snapshot{{"us.zoom.xos", "zoom.us", 1767323045, Tone::loud, true}, 1767323105, Inner{"z/a", 3}};
  const Json::Choices iso{.dates = Json::DateStyle::iso8601};
  const OrderedJsonValue document = Json::encode(snapshot, snapshotFields, iso);
  // "count" comes before "name" in the note because Inner converts to the sorted kind of document,
  // while the levels around it keep table order.
  EXPECT_EQ(Json::write(document),
            R"({"call":{"bundleID":"us.zoom.xos","appName":"zoom.us","startedAt":"2026-01-02T03:04:05Z",)"
            R"("site":"loud","byHand":true},"seenAt":"2026-01-02T03:05:05Z","note":{"count":3,"name":"z\/a"}})");
  EXPECT_EQ(Json::write(document, {.pretty = true, .escapeSlashes = false}),
            "{\n  \"call\" : {\n    \"bundleID\" : \"us.zoom.xos\",\n    \"appName\" : \"zoom.us\",\n"
            "    \"startedAt\" : \"2026-01-02T03:04:05Z\",\n    \"site\" : \"loud\",\n    \"byHand\" : true\n  },\n"
            "  \"seenAt\" : \"2026-01-02T03:05:05Z\",\n"
            "  \"note\" : {\n    \"count\" : 3,\n    \"name\" : \"z/a\"\n  }\n}");
  // A store that sorts every key converts the document.
  EXPECT_EQ(Json::write(JsonValue(document)),
            R"({"call":{"appName":"zoom.us","bundleID":"us.zoom.xos","byHand":true,"site":"loud",)"
            R"("startedAt":"2026-01-02T03:04:05Z"},"note":{"count":3,"name":"z\/a"},"seenAt":"2026-01-02T03:05:05Z"})");
  // Decoding looks keys up by name, so the parsed document need not have them in table order.
  EXPECT_EQ(Json::decode(Json::parse(Json::write(document)), snapshotFields, iso), snapshot);
}

TEST(JsonRecordOrder, DatesFollowTheCallersChoice) {
  // The half second must survive as 1767323045500 milliseconds.
  const Call call{"com.apple.FaceTime", "FaceTime", 1767323045.5};
  const Json::Choices milliseconds{.dates = Json::DateStyle::milliseconds};
  const std::string text = Json::write(call.toJson(milliseconds));
  // Without a site and with byHand false: no "site", "byHand" still written.
  EXPECT_EQ(text, R"({"bundleID":"com.apple.FaceTime","appName":"FaceTime","startedAt":1767323045500,"byHand":false})");
  EXPECT_EQ(Call::fromJson(Json::parse(text), milliseconds), call);
  // Read with the other coding, the same text fails.
  EXPECT_THROW(Call::fromJson(Json::parse(text), {.dates = Json::DateStyle::iso8601}), DecodingError);
  // Missing "site" and "byHand" read as none and false.
  EXPECT_EQ(Call::fromJson(Json::parse(R"({"bundleID":"b","appName":"a","startedAt":0})"), milliseconds),
            (Call{"b", "a", 0}));
  EXPECT_THROW(Call::fromJson(Json::parse(R"({"bundleID":"b","appName":"a","startedAt":0,"site":"x"})"),
                              milliseconds),
               DecodingError);
  // A date coded as the caller chooses, with nothing chosen, is a programming error.
  EXPECT_THROW(call.toJson({}), std::logic_error);
}

// --- Enumerations with payloads ---------------------------------------------------

struct Started {
  std::string project{};
  std::optional<std::string> cwd{};
  bool operator==(const Started&) const = default;
};
struct Failed {
  Tone tone = Tone::calm;
  bool operator==(const Failed&) const = default;
};
// A case without data. It is still written with an empty object as its payload.
struct Stopped {
  bool operator==(const Stopped&) const = default;
};
using Step = std::variant<Started, Failed, Stopped>;
// Each entry ties one alternative of the variant to its key in the JSON, and the fields after the
// name describe the payload.
constexpr auto steps = Json::cases<Step>(
    Json::caseOf<Started>("started", Json::required("project", &Started::project),
                          Json::optional("cwd", &Started::cwd)),
    Json::caseOf<Failed>("failed", Json::required("_0", &Failed::tone, tone)), Json::caseOf<Stopped>("stopped"));

struct Event {
  std::string id{};
  Step step{};
  std::vector<Step> earlier{};
  bool operator==(const Event&) const = default;
};
constexpr auto eventFields = Json::fields(Json::required("id", &Event::id), Json::required("step", &Event::step, steps),
                                          Json::defaulted("earlier", &Event::earlier, steps));

TEST(JsonRecordCases, EachCaseIsOneObjectUnderItsName) {
  struct Case {
    Step step;
    const char* json;
  };
  const std::vector<Case> cases = {
      {Started{"p", std::nullopt}, R"({"started":{"project":"p"}})"},
      {Started{"p", "/w"}, R"({"started":{"cwd":"\/w","project":"p"}})"},
      {Failed{Tone::loud}, R"({"failed":{"_0":"loud"}})"},
      {Stopped{}, R"({"stopped":{}})"},
  };
  for (const auto& c : cases) {
    // Payload keys are sorted, so "cwd" precedes "project" although the table lists them the other
    // way round.
    EXPECT_EQ(Json::write(steps.encode(c.step, {})), c.json);
    EXPECT_EQ(steps.decode(Json::parse(c.json), "step", {}), c.step) << c.json;
  }
  EXPECT_EQ(steps.name(Step{Failed{}}), "failed");

  // The default-built Failed still writes its tone, since that field is required.
  const Event event{"e", Stopped{}, {Started{"p", std::nullopt}, Failed{}}};
  const std::string text = Json::write(Json::encode(event, eventFields));
  EXPECT_EQ(text,
            R"({"earlier":[{"started":{"project":"p"}},{"failed":{"_0":"calm"}}],"id":"e","step":{"stopped":{}}})");
  EXPECT_EQ(Json::decode(Json::parse(text), eventFields), event);
}

TEST(JsonRecordCases, DecodingCountsOnlyCaseNames) {
  struct Case {
    const char* json;
    std::optional<Step> step;  // nothing: fails
    bool invalidCount;         // fails with the key-count text
  };
  // Keys that are no case name do not count, whatever they hold, so the first row has exactly one
  // case. None or two known names give the key-count error. With one known name the count is
  // right, and a null or incomplete payload must fail in its own way.
  const std::vector<Case> cases = {
      {R"({"stopped":{},"note":5,"_0":{}})", Stopped{}, false},
      {R"({"failed":{"_0":"calm","extra":1}})", Failed{Tone::calm}, false},
      {R"({})", std::nullopt, true},
      {R"({"paused":{}})", std::nullopt, true},
      {R"({"stopped":{},"started":{"project":"p"}})", std::nullopt, true},
      {R"({"stopped":null})", std::nullopt, false},
      {R"({"started":{}})", std::nullopt, false},
      {R"({"failed":{"_0":"soft"}})", std::nullopt, false},
      {R"({"failed":{}})", std::nullopt, false},
      {R"("stopped")", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const JsonValue json = Json::parse(c.json);
    if (c.step) {
      EXPECT_EQ(steps.decode(json, "step", {}), *c.step) << c.json;
      continue;
    }
    try {
      (void)steps.decode(json, "step", {});
      ADD_FAILURE() << c.json << " decoded";
    } catch (const DecodingError& e) {
      if (c.invalidCount) {
        EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << c.json;
      } else {
        // Guards against reporting a bad payload as a wrong number of keys.
        EXPECT_STRNE(e.what(), "Invalid number of keys found, expected one.") << c.json;
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
