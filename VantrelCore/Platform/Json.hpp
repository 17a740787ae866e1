#pragma once
// The one JSON codec. Documents are nlohmann::json (objects keep their keys in
// UTF-8 byte order, so every object is written with sorted keys); a record
// whose key order is fixed is built as an OrderedJsonValue (keys in insertion
// order; converting it to a JsonValue sorts them). Reading goes through the
// strict helpers below; writing goes through Json::write, never through
// nlohmann's dump, so that the output has the platform's look. Records describe
// their fields once through JsonRecord.hpp.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantrel {

using JsonValue = nlohmann::json;
using OrderedJsonValue = nlohmann::ordered_json;

// A record that does not decode: bad JSON text, a missing required field, a
// value of the wrong type, a bad case object.
struct DecodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct JsonWriteOptions {
  bool pretty = false;          // two-space indent, "key" : value
  bool escapeSlashes = true;    // "/" written as "\/"
};

namespace Json {

// Parses text; throws DecodingError on malformed text or trailing garbage.
JsonValue parse(std::string_view text);
// The same, for text that may come from a hostile file: a document of more
// than `mostValues` values (each number, text, true, false, null, list and
// object counts one; keys do not) throws DecodingError as soon as the parse
// passes it, so that a file of tiny values never fills memory with a tree
// (a parsed value costs up to about 100 bytes). Time: as `parse`.
JsonValue parse(std::string_view text, std::size_t mostValues);
// Parses text; nothing on any error.
std::optional<JsonValue> tryParse(std::string_view text);

// Writes a document: keys sorted, integers as integers, doubles in shortest
// round-trip form (an integral double without ".0"), non-ASCII as UTF-8.
// Throws DecodingError for a non-finite double.
std::string write(const JsonValue& value, JsonWriteOptions options = {});
// The same look, keys in the order the document holds them.
std::string write(const OrderedJsonValue& value, JsonWriteOptions options = {});

// The platform's text for one double (shared with anything that prints numbers).
std::string formatDouble(double value);

// --- Strict reading of one object's fields --------------------------------
// `object` must be a JSON object (DecodingError otherwise). A missing key or
// null is absent: the opt* readers return nothing, the required ones throw.
// A present value of the wrong type always throws.
const JsonValue& requireObject(const JsonValue& value, std::string_view what = "value");
const JsonValue& requireArray(const JsonValue& value, std::string_view what = "value");
// The member, or nullptr when missing or null.
const JsonValue* member(const JsonValue& object, std::string_view key);
const JsonValue& required(const JsonValue& object, std::string_view key);
// The member's text, for documents read leniently (hook payloads, agents'
// files): nullptr when `object` is not an object or the member is missing or
// not a text. Never throws.
const std::string* textMember(const JsonValue& object, std::string_view key);

std::string asString(const JsonValue& value, std::string_view key = "value");
bool asBool(const JsonValue& value, std::string_view key = "value");
// Integers: a JSON integer, or a float with an exact integral value, within range.
std::int64_t asInt64(const JsonValue& value, std::string_view key = "value");
std::int32_t asInt32(const JsonValue& value, std::string_view key = "value");
std::uint64_t asUInt64(const JsonValue& value, std::string_view key = "value");
double asDouble(const JsonValue& value, std::string_view key = "value");  // any number

std::string string(const JsonValue& object, std::string_view key);
std::optional<std::string> optString(const JsonValue& object, std::string_view key);
bool boolean(const JsonValue& object, std::string_view key);
std::optional<bool> optBool(const JsonValue& object, std::string_view key);
std::int64_t int64(const JsonValue& object, std::string_view key);
std::optional<std::int64_t> optInt64(const JsonValue& object, std::string_view key);
std::int32_t int32(const JsonValue& object, std::string_view key);
std::optional<std::int32_t> optInt32(const JsonValue& object, std::string_view key);
std::uint64_t uint64(const JsonValue& object, std::string_view key);
std::optional<std::uint64_t> optUInt64(const JsonValue& object, std::string_view key);
double number(const JsonValue& object, std::string_view key);
std::optional<double> optNumber(const JsonValue& object, std::string_view key);

// Arrays of records: every element decoded by `element`; one bad element fails the whole.
template <class T, class F>
std::vector<T> array(const JsonValue& object, std::string_view key, F element) {
  const JsonValue& a = requireArray(required(object, key), key);
  std::vector<T> out;
  out.reserve(a.size());
  for (const auto& e : a) out.push_back(element(e));
  return out;
}
template <class T, class F>
std::optional<std::vector<T>> optArray(const JsonValue& object, std::string_view key, F element) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  const JsonValue& a = requireArray(*m, key);
  std::vector<T> out;
  out.reserve(a.size());
  for (const auto& e : a) out.push_back(element(e));
  return out;
}

// Writes `value` under `key` only when present (absent optionals are left out).
template <class T>
void putOpt(JsonValue& object, const std::string& key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

// --- Enumeration cases with payloads --------------------------------------
// {"case":{"label":value}}; a case without payload is {"case":{}}.
JsonValue caseObject(std::string_view caseName, JsonValue payload = JsonValue::object());

struct CaseRef {
  std::string name;
  const JsonValue* payload;  // always an object
};
// Counts only keys that are in `caseNames` (others are ignored). Zero or more
// than one throws DecodingError("Invalid number of keys found, expected one.");
// a payload that is not an object throws too.
CaseRef decodeCase(const JsonValue& value, std::initializer_list<std::string_view> caseNames);
CaseRef decodeCase(const JsonValue& value, std::span<const std::string_view> caseNames);

inline constexpr const char* kInvalidCaseKeys = "Invalid number of keys found, expected one.";

}  // namespace Json
}  // namespace vantrel
