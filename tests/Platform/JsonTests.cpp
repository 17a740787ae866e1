/*
 * Pins down the JSON layer from four sides: the exact text it writes, what its parser accepts and
 * refuses, how strictly typed values are read from an object, and how an enumeration case is
 * stored under a single key. Most tests run a table of inputs through one function and label a
 * failure with the input. Failures of parsing, reading and writing are expected as DecodingError,
 * and several tests compare its message. Some checks set the results beside those of the
 * underlying JSON library, whose own parser serves as the reference.
 */
#include "VantrelCore/Platform/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace vantrel {
namespace {

using ::testing::HasSubstr;

// --- Writer -------------------------------------------------------------------

struct WriteCase {
  const char* name;
  JsonValue value;
  // Kept per row, so that the same value can be listed with different options, as the slash rows
  // do.
  JsonWriteOptions options;
  std::string expected;
};

// The default options: one line without spaces, and each slash written as \/.
JsonWriteOptions compact() { return {}; }
JsonWriteOptions pretty() { return {.pretty = true}; }
JsonWriteOptions unescaped() { return {.pretty = false, .escapeSlashes = false}; }

// Invalid UTF-8 does not fail the write; U+FFFD takes its place. In these rows each bad byte gets
// its own replacement: the cut-off E2 82 gives two, the encoded surrogate ED A0 80 gives three and
// the overlong C0 AF gives two.
TEST(JsonWrite, ProducesThePlatformTextByteForByte) {
  // Keys sort by byte value: C is 0x43, _ is 0x5F and a is 0x61, hence "C", "_0", "a", "b".
  // Strings with a NUL need an explicit length, or they would end there. The literal after \xFF is
  // split because the b that follows would be read as another hex digit. Byte 0x7f is written raw,
  // and doubles switch from plain digits to an exponent between 1e20 and 1e21.
  const std::vector<WriteCase> cases = {
      {"keys sorted by bytes", JsonValue{{"b", 1}, {"a", 2}, {"C", 3}, {"_0", 4}}, compact(),
       R"({"C":3,"_0":4,"a":2,"b":1})"},
      {"pretty object and array",
       JsonValue{{"list", {1, JsonValue{{"b", nullptr}}}}, {"empty", JsonValue::object()}, {"t", true}}, pretty(),
       "{\n  \"empty\" : {},\n  \"list\" : [\n    1,\n    {\n      \"b\" : null\n    }\n  ],\n  \"t\" : true\n}"},
      {"nested empty containers compact", JsonValue{JsonValue::array(), JsonValue::object()}, compact(), "[[],{}]"},
      {"nested empty containers pretty", JsonValue{JsonValue::array(), JsonValue::object()}, pretty(),
       "[\n  [],\n  {}\n]"},
      {"empty object pretty", JsonValue::object(), pretty(), "{}"},
      {"empty array pretty", JsonValue::array(), pretty(), "[]"},
      {"scalar pretty", JsonValue("x"), pretty(), "\"x\""},
      {"slashes escaped", JsonValue{{"path/key", "/tmp/a b"}}, compact(), R"({"path\/key":"\/tmp\/a b"})"},
      {"slashes unescaped", JsonValue{{"path/key", "/tmp/a b"}}, unescaped(), R"({"path/key":"/tmp/a b"})"},
      {"quote and backslash", JsonValue("say \"hi\" \\ there"), compact(), R"("say \"hi\" \\ there")"},
      {"control characters", JsonValue(std::string("\x01\b\f\n\r\t\x1f\x7f", 8)), compact(),
       "\"\\u0001\\b\\f\\n\\r\\t\\u001f\x7f\""},
      {"nul inside a string", JsonValue(std::string("a\0b", 3)), compact(), R"("a\u0000b")"},
      {"escape in lower-case hex", JsonValue(std::string("\x1b")), compact(), R"("\u001b")"},
      {"emoji and accents raw", JsonValue("caf\u00e9 \U0001F600 \u2028"), compact(),
       "\"caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x80\xA8\""},
      {"invalid UTF-8 replaced", JsonValue(std::string("a\xFF" "b\xE2\x82")), compact(),
       "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate encoded in UTF-8 replaced", JsonValue(std::string("\xED\xA0\x80")), compact(),
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong encoding replaced", JsonValue(std::string("\xC0\xAF")), compact(),
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"double with fraction", JsonValue(1.5), compact(), "1.5"},
      {"integral double", JsonValue(3.0), compact(), "3"},
      {"tenth", JsonValue(0.1), compact(), "0.1"},
      {"1e21", JsonValue(1e21), compact(), "1e+21"},
      {"just below 1e21", JsonValue(1e20), compact(), "100000000000000000000"},
      {"milliseconds with fraction", JsonValue(1700000000000.25), compact(), "1700000000000.25"},
      {"whole milliseconds", JsonValue(1700000000000.0), compact(), "1700000000000"},
      {"negative zero", JsonValue(-0.0), compact(), "-0"},
      {"negative double", JsonValue(-2.75), compact(), "-2.75"},
      {"small double", JsonValue(1e-7), compact(), "1e-07"},
      {"largest uint64", JsonValue(std::numeric_limits<std::uint64_t>::max()), compact(),
       "18446744073709551615"},
      {"smallest int64", JsonValue(std::numeric_limits<std::int64_t>::min()), compact(),
       "-9223372036854775808"},
      {"negative int", JsonValue(-42), compact(), "-42"},
      {"booleans and null", JsonValue{true, false, nullptr}, compact(), "[true,false,null]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Json::write(c.value, c.options), c.expected) << c.name;
  }
}

// JSON has no number for infinity or NaN. The value sits inside an object, so the error must also
// get out of a nested write, and formatDouble has to refuse it when called directly.
TEST(JsonWrite, NonFiniteDoublesThrow) {
  for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(Json::write(JsonValue{{"x", JsonValue(d)}}), DecodingError);
    EXPECT_THROW(Json::formatDouble(d), DecodingError);
  }
}

TEST(JsonWrite, WhatItWritesParsesBackToTheSameDocument) {
  // Built with the library's parser, so the starting document does not depend on the parser being
  // checked. The numbers are the extremes of both 64-bit integer types and of double.
  const JsonValue doc = JsonValue::parse(R"({
    "name": "caf\u00e9 / \"x\" \n",
    "n": [0, -1, 18446744073709551615, -9223372036854775808, 0.1, 2.5e-300, 1.7976931348623157e308],
    "nested": {"a": {"b": [[], {}, [null]]}},
    "ms": 1700000000000.125
  })");
  // Layout and slash escaping may change the text but not the document read from it.
  for (const auto& options : {compact(), pretty(), unescaped()}) {
    EXPECT_EQ(Json::parse(Json::write(doc, options)), doc);
  }
}

TEST(JsonWrite, FormatDoubleRoundTrips) {
  // Awkward values: 5e-324 is the smallest positive double, 1/3 has no finite decimal form, and
  // 9007199254740993 is 2^53 + 1, which the literal itself already rounds to a neighbour.
  for (double d : {0.1, 1.0 / 3.0, 123456.789, 5e-324, 1.7976931348623157e308, 9007199254740993.0, 1e15 + 0.5}) {
    const std::string text = Json::formatDouble(d);
    double back = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    // The whole text must be consumed. Otherwise a correct number followed by stray characters
    // would pass.
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    EXPECT_EQ(back, d) << text;
  }
}

// --- Parsing ------------------------------------------------------------------

TEST(JsonParse, RejectsMalformedTextAndTrailingGarbage) {
  // Comments, trailing commas, single quotes and leading zeros are all refused. So is a raw 0xFF
  // byte in a string: the writer repairs invalid UTF-8, the parser does not.
  for (const char* text : {"", " ", "{} x", "[1]]", "{\"a\":1}}", "nul", "{\"a\":}", "[1,]", "'x'",
                           "{\"a\":1 /* c */}", "\"\xFF\"", "01", "{\"a\" 1}", "[1] // note"}) {
    EXPECT_THROW(Json::parse(text), DecodingError) << text;
    // The non-throwing form must agree with the throwing one on every text.
    EXPECT_FALSE(Json::tryParse(text).has_value()) << text;
  }
  // Whitespace around the document is not trailing garbage.
  EXPECT_EQ(Json::parse(" {\"a\" : [1, 2]} \n")["a"][1], 2);
}

TEST(JsonParse, DeepNestingIsRefusedWithoutCrashing) {
  // Never closed, so it is malformed as well as deep. The point is that it ends in an error and
  // not in an exhausted stack.
  const std::string deep(200000, '[');
  EXPECT_THROW(Json::parse(deep), DecodingError);
  // Balanced and otherwise valid, so its depth is the only reason to refuse it.
  const std::string deepClosed = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_THROW(Json::parse(deepClosed), DecodingError);
  // Brackets inside strings do not count.
  const std::string inString = "\"" + std::string(5000, '[') + "\"";
  EXPECT_EQ(Json::parse(inString).get<std::string>().size(), 5000u);
  // Ordinary depth is fine.
  const std::string fine = std::string(100, '[') + std::string(100, ']');
  EXPECT_NO_THROW(Json::parse(fine));
}

TEST(JsonParse, DuplicateKeysLastWins) { EXPECT_EQ(Json::parse(R"({"a":1,"a":2})")["a"], 2); }

// Uses the library's own parser as the yardstick. The texts include a repeated key whose earlier
// value is a container, so a replaced subtree must leave nothing behind.
TEST(JsonParse, BuildsTheTreeTheLibraryBuilds) {
  for (const char* text :
       {"null", "true", "-0", "18446744073709551615", "-9223372036854775808", "1.5e300", "\"a\\u00e9\\ud83d\\ude00\"",
        "[]", "{}", "[[],{},[[]],{\"a\":{}}]", R"({"b":[1,{"c":[true,null,"x"]},2.5],"a":{"d":{"e":[]}},"":0})",
        R"({"a":[1,2],"a":{"b":1},"c":3,"a":"last"})", R"([{"a":1,"a":[2]},[{"b":{"b":{"b":null}}}]])"}) {
    const JsonValue ours = Json::parse(text);
    const JsonValue library = JsonValue::parse(text);
    EXPECT_EQ(ours, library) << text;
    EXPECT_EQ(Json::write(ours), Json::write(library)) << text;
    // Equality treats 1 and 1.0 as the same number, so the stored type is compared too, though
    // only for the top-level value.
    EXPECT_EQ(ours.type(), library.type()) << text;
  }
}

// Containers count as well as what they hold. In the longest text that makes five arrays, two
// objects and three numbers less the overlap of nesting: counted left to right, the values number
// 9 and the keys add nothing.
TEST(JsonParse, TheValueCapCountsEveryValueButNoKey) {
  struct Case {
    const char* text;
    std::size_t values;
  };
  // With {"a":1,"a":2} the count is 3, the object and both numbers, although only one member
  // remains in the result.
  for (const Case& c : std::vector<Case>{{"null", 1},
                                          {"[]", 1},
                                          {"{}", 1},
                                          {R"({"a":1,"b":"x"})", 3},
                                          {R"([1,[2,[3]],{"k":{"k":[]}}])", 9},
                                          {R"({"a":1,"a":2})", 3}}) {
    // The cap is inclusive: exactly as many values as allowed still pass.
    EXPECT_NO_THROW(Json::parse(c.text, c.values)) << c.text;
    // For "null" this makes the cap 0, which has to act as a real limit and not as "no limit".
    try {
      (void)Json::parse(c.text, c.values - 1);
      ADD_FAILURE() << c.text << " passed a cap one short";
    } catch (const DecodingError& error) {
      EXPECT_EQ(std::string(error.what()), "The data couldn't be read because it holds more than " +
                                               std::to_string(c.values - 1) + " values.")
          << c.text;
    }
  }
  // Malformed text is reported as such, also under a cap it would pass.
  EXPECT_THROW(Json::parse("[1,2", 1000), DecodingError);
  // Needs no failure branch for the case without an exception, since the line above already
  // demands one. This block checks the start of the message only.
  try {
    (void)Json::parse("[1,2", 1000);
  } catch (const DecodingError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("The data couldn't be read because it isn't valid JSON: "))
        << error.what();
  }
}

TEST(JsonParse, DepthUpToTheLimitIsRead) {
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // 512 nested arrays are also 512 values, so the cap given here is just large enough and the
  // depth limit is what gets tested.
  const JsonValue deepest = Json::parse(nested(512), 512);
  const JsonValue* inner = &deepest;
  // Starts at 1 because `deepest` is already the first level: 511 steps lead to the innermost,
  // empty array.
  for (int level = 1; level < 512; ++level) inner = &inner->at(0);
  EXPECT_EQ(*inner, JsonValue::array());
  // One level more, with no value cap passed, so the refusal comes from the depth.
  EXPECT_THROW(Json::parse(nested(513)), DecodingError);
}

// --- Strict readers -----------------------------------------------------------

enum class Reader { int64, int32, uint64, number, string, boolean };

// Records only whether the reader accepts the value. What it returns is checked in
// ValuesComeThroughExactly.
struct FieldCase {
  const char* json;  // the value under "v"
  Reader reader;
  bool accepted;
};

// Turns the table's enumerator into a call. The result is dropped, because here only an exception
// tells acceptance from refusal.
void read(Reader reader, const JsonValue& object) {
  switch (reader) {
    case Reader::int64: (void)Json::int64(object, "v"); break;
    case Reader::int32: (void)Json::int32(object, "v"); break;
    case Reader::uint64: (void)Json::uint64(object, "v"); break;
    case Reader::number: (void)Json::number(object, "v"); break;
    case Reader::string: (void)Json::string(object, "v"); break;
    case Reader::boolean: (void)Json::boolean(object, "v"); break;
  }
}

TEST(JsonRead, FieldTypesAreStrict) {
  // Whole numbers count by value, not by spelling: 2.0 is an integer, 2.5 is not. Limits are
  // tested on both sides, as with 9223372036854775807 and the next number up. Numbers with an
  // exponent need the same range check: 1e19 fits uint64, whose limit is about 1.8e19, and 2e19
  // does not. Booleans never pass as numbers, nor 0 as a boolean.
  const std::vector<FieldCase> cases = {
      {"2", Reader::int64, true},
      {"2.0", Reader::int64, true},
      {"-2", Reader::int64, true},
      {"true", Reader::int64, false},
      {"2.5", Reader::int64, false},
      {"\"2\"", Reader::int64, false},
      {"9223372036854775807", Reader::int64, true},
      {"9223372036854775808", Reader::int64, false},
      {"-9223372036854775808", Reader::int64, true},
      {"9.3e18", Reader::int64, false},
      {"2147483647", Reader::int32, true},
      {"-2147483648", Reader::int32, true},
      {"2147483648", Reader::int32, false},
      {"-2147483649", Reader::int32, false},
      {"2147483648.0", Reader::int32, false},
      {"1e300", Reader::int32, false},
      {"false", Reader::int32, false},
      {"18446744073709551615", Reader::uint64, true},
      {"0", Reader::uint64, true},
      {"1e19", Reader::uint64, true},
      {"2e19", Reader::uint64, false},
      {"-1", Reader::uint64, false},
      {"-1.0", Reader::uint64, false},
      {"0.5", Reader::uint64, false},
      {"1", Reader::number, true},
      {"-0.25", Reader::number, true},
      {"18446744073709551615", Reader::number, true},
      {"true", Reader::number, false},
      {"\"1\"", Reader::number, false},
      {"\"\"", Reader::string, true},
      {"1", Reader::string, false},
      {"[]", Reader::string, false},
      {"true", Reader::boolean, true},
      {"0", Reader::boolean, false},
      {"\"true\"", Reader::boolean, false},
  };
  for (const auto& c : cases) {
    // The extra member with an unrelated type shows that a reader looks only at its own key.
    const JsonValue object = Json::parse(std::string("{\"v\":") + c.json + ",\"unknown\":[1]}");
    if (c.accepted) {
      EXPECT_NO_THROW(read(c.reader, object)) << c.json;
    } else {
      EXPECT_THROW(read(c.reader, object), DecodingError) << c.json;
    }
  }
}

TEST(JsonRead, ValuesComeThroughExactly) {
  const JsonValue object = Json::parse(
      R"({"i":-9223372036854775808,"f":2.0,"u":18446744073709551615,"i32":-7,"d":0.1,"s":"x","b":false})");
  EXPECT_EQ(Json::int64(object, "i"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(Json::int64(object, "f"), 2);
  // Going through double would round this value, so equality shows that the integer is kept as
  // one.
  EXPECT_EQ(Json::uint64(object, "u"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(Json::int32(object, "i32"), -7);
  EXPECT_EQ(Json::number(object, "d"), 0.1);
  EXPECT_EQ(Json::string(object, "s"), "x");
  EXPECT_EQ(Json::boolean(object, "b"), false);
  // Values built in code (signed storage) read the same as parsed ones.
  EXPECT_EQ(Json::uint64(JsonValue{{"u", 5}}, "u"), 5u);
  // A negative number in signed storage must be refused and not wrap round to a huge unsigned one.
  EXPECT_THROW(Json::uint64(JsonValue{{"u", -5}}, "u"), DecodingError);
}

TEST(JsonRead, MissingOrNullIsAbsent) {
  const JsonValue object = Json::parse(R"({"n":null,"other":1})");
  for (const char* key : {"n", "missing"}) {
    // A null member and a missing one give the same answer, so a caller cannot tell them apart
    // through this function.
    EXPECT_EQ(Json::member(object, key), nullptr);
    EXPECT_FALSE(Json::optString(object, key));
    EXPECT_FALSE(Json::optBool(object, key));
    EXPECT_FALSE(Json::optInt64(object, key));
    EXPECT_FALSE(Json::optInt32(object, key));
    EXPECT_FALSE(Json::optUInt64(object, key));
    EXPECT_FALSE(Json::optNumber(object, key));
    // The required reader fails in both situations, where the optional ones above return nothing.
    EXPECT_THROW(Json::string(object, key), DecodingError);
  }
  // Present but wrong: the optional reader still fails.
  EXPECT_THROW(Json::optString(object, "other"), DecodingError);
}

TEST(JsonRead, ErrorsNameTheKey) {
  // 4294967296 is 2^32, whose low 32 bits are all zero. Cutting it down to 32 bits would quietly
  // give 0, so it makes a good probe for the range check.
  const JsonValue object = Json::parse(R"({"count":2.5,"big":4294967296})");
  try {
    (void)Json::int64(object, "count");
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"count\""));
  }
  try {
    (void)Json::int32(object, "big");
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"big\""));
    // A range failure names the wanted type as well as the key.
    EXPECT_THAT(e.what(), HasSubstr("Int32"));
  }
  try {
    (void)Json::string(object, "title");
    FAIL();
  } catch (const DecodingError& e) {
    EXPECT_THAT(e.what(), HasSubstr("\"title\""));
  }
}

TEST(JsonRead, ContainersMustHaveTheirType) {
  // Asking a non-object for a member is an error and is not reported as an absent key.
  EXPECT_THROW(Json::member(JsonValue::array(), "a"), DecodingError);
  EXPECT_THROW(Json::requireObject(JsonValue("x")), DecodingError);
  EXPECT_THROW(Json::requireArray(JsonValue::object()), DecodingError);
  const JsonValue object = Json::parse(R"({"ok":[1,2],"bad":[1,"x"],"notArray":{}})");
  // Converts one element. The array readers call it for each, so its strictness decides what the
  // list accepts.
  const auto element = [](const JsonValue& e) { return Json::asInt64(e, "element"); };
  EXPECT_EQ(Json::array<std::int64_t>(object, "ok", element), (std::vector<std::int64_t>{1, 2}));
  // One bad element fails the whole list; the good ones before it are not returned.
  EXPECT_THROW(Json::array<std::int64_t>(object, "bad", element), DecodingError);
  EXPECT_THROW(Json::array<std::int64_t>(object, "notArray", element), DecodingError);
  EXPECT_FALSE(Json::optArray<std::int64_t>(object, "missing", element));
}

TEST(JsonRead, TextMemberIsLenientAndNeverThrows) {
  const JsonValue object = Json::parse(R"({"name":"x","empty":"","count":1,"none":null,"list":["x"]})");
  // A fatal check, because the next line dereferences the pointer.
  ASSERT_NE(Json::textMember(object, "name"), nullptr);
  EXPECT_EQ(*Json::textMember(object, "name"), "x");
  // The addresses match, so the result points into the document and is only good while `object` is
  // alive and that member unchanged.
  EXPECT_EQ(&*Json::textMember(object, "name"), &object["name"].get_ref<const std::string&>());  // no copy
  ASSERT_NE(Json::textMember(object, "empty"), nullptr);
  EXPECT_EQ(*Json::textMember(object, "empty"), "");
  // A wrong type, null, a list, a missing key and a key differing only in case all give a null
  // pointer, where the strict readers throw for a wrong type.
  for (const std::string_view key : {"count", "none", "list", "missing", "Name"}) {
    EXPECT_EQ(Json::textMember(object, key), nullptr) << key;
  }
  // The second and third values contain the text "name" without being objects, so a match on
  // content would show up here.
  for (const JsonValue& notObject : {JsonValue(), JsonValue("name"), Json::parse(R"(["name"])")}) {
    EXPECT_EQ(Json::textMember(notObject, "name"), nullptr) << notObject;
  }
}

// An empty optional adds no key at all, not even one with null.
TEST(JsonRead, PutOptLeavesAbsentValuesOut) {
  JsonValue object = JsonValue::object();
  Json::putOpt(object, "a", std::optional<int>{});
  Json::putOpt(object, "b", std::optional<std::string>{"x"});
  EXPECT_EQ(Json::write(object), R"({"b":"x"})");
}

// --- Enumeration cases --------------------------------------------------------

TEST(JsonCase, DecodesExactlyOneCaseName) {
  struct Case {
    const char* json;
    std::optional<std::string> name;  // nothing: fails
    bool invalidCount;                // fails with the key-count text
  };
  // Only the listed names count, so further keys beside "running" are ignored. No listed name, or
  // two of them, gives the key-count error. A single listed name whose payload is a number, null
  // or an array fails too, but with another message, as does a document that is not an object.
  const std::vector<Case> cases = {
      {R"({"running":{}})", "running", false},
      {R"({"failed":{"_0":"boom"}})", "failed", false},
      {R"({"running":{},"extra":5,"note":"x"})", "running", false},
      {R"({})", std::nullopt, true},
      {R"({"other":{}})", std::nullopt, true},
      {R"({"running":{},"failed":{}})", std::nullopt, true},
      {R"({"running":5})", std::nullopt, false},
      {R"({"running":null})", std::nullopt, false},
      {R"({"running":[]})", std::nullopt, false},
      {R"("running")", std::nullopt, false},
      {R"([{"running":{}}])", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const JsonValue value = Json::parse(c.json);
    if (c.name) {
      const auto ref = Json::decodeCase(value, {"running", "failed"});
      EXPECT_EQ(ref.name, *c.name) << c.json;
      // Fatal, since the payload is dereferenced on the next line.
      ASSERT_NE(ref.payload, nullptr);
      EXPECT_TRUE(ref.payload->is_object()) << c.json;
      continue;
    }
    try {
      (void)Json::decodeCase(value, std::vector<std::string_view>{"running", "failed"});
      ADD_FAILURE() << c.json << " decoded";
    } catch (const DecodingError& e) {
      if (c.invalidCount) {
        EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << c.json;
      } else {
        // Keeps the two kinds of failure apart: the key-count text must not appear when the count
        // was right or there was no object to count in.
        EXPECT_STRNE(e.what(), "Invalid number of keys found, expected one.") << c.json;
      }
    }
  }
}

// The payload is an ordinary object, so the strict field readers work on it directly.
TEST(JsonCase, PayloadIsReachable) {
  const JsonValue value = Json::parse(R"({"failed":{"_0":"boom"}})");
  const auto ref = Json::decodeCase(value, {"running", "failed"});
  EXPECT_EQ(Json::string(*ref.payload, "_0"), "boom");
}

TEST(JsonCase, CaseObjectWritesTheCaseNameAsItsOneKey) {
  // Without a payload the case gets an empty object and not null, which decodeCase would refuse.
  EXPECT_EQ(Json::write(Json::caseObject("running")), R"({"running":{}})");
  EXPECT_EQ(Json::write(Json::caseObject("failed", JsonValue{{"_0", "x/y"}})), R"({"failed":{"_0":"x\/y"}})");
}

}  // namespace
}  // namespace vantrel
