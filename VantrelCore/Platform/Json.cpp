/*
 * Parses JSON text into a tree, writes trees back as text and reads typed values out of them
 * strictly. Parsing first scans the raw text for excessive nesting, then feeds the parser's events
 * to a builder that counts values and assembles the tree. Writing walks a tree recursively and
 * appends to a single string. The typed readers come in layers: a member lookup treats null as
 * absent, a conversion checks type and range, and the named readers combine the two. Failures
 * found here are reported as `DecodingError`.
 */
#include "VantrelCore/Platform/Json.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace vantrel::Json {

namespace {

// Deeper documents are refused before nlohmann sees them: the writer and the
// strict readers recurse, and no record of ours comes close to this.
constexpr std::size_t kMaxDepth = 512;

// An upper bound of the nesting depth. Exact for well-formed text (strings are
// skipped with their escapes); for malformed text nlohmann rejects it anyway.
bool nestedTooDeeply(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // A backslash covers exactly the next character, so in "a\"[" the escaped quote does not end
      // the string and the bracket is not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // Depth 512 passes and the 513th open bracket is refused at once, without scanning the
        // rest.
        if (++depth > kMaxDepth) return true;
        break;
      case ']':
      case '}':
        // The depth is unsigned, so a stray closing bracket must not take it below zero, where it
        // would wrap to a huge number.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

// For error messages only: the key goes in as it is, without JSON escaping.
std::string quoted(std::string_view key) {
  std::string out;
  out.reserve(key.size() + 2);
  out += '"';
  out += key;
  out += '"';
  return out;
}

const char* typeName(JsonValue::value_t type) {
  switch (type) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::object: return "an object";
    case JsonValue::value_t::array: return "an array";
    case JsonValue::value_t::string: return "a string";
    case JsonValue::value_t::boolean: return "a boolean";
    case JsonValue::value_t::number_integer:
    case JsonValue::value_t::number_unsigned: return "an integer";
    case JsonValue::value_t::number_float: return "a floating-point number";
    case JsonValue::value_t::binary: return "binary data";
    case JsonValue::value_t::discarded: return "a discarded value";
  }
  return "an unknown value";
}

const char* typeName(const JsonValue& value) { return typeName(value.type()); }

// Marked as not returning, so callers such as `asInt64` can end a branch with it and need no
// return value there.
[[noreturn]] void typeMismatch(std::string_view key, const char* expected, const JsonValue& found) {
  throw DecodingError("Type mismatch for key " + quoted(key) + ": expected " + expected + ", found " +
                      typeName(found) + ".");
}

[[noreturn]] void outOfRange(std::string_view key, const char* type) {
  throw DecodingError("Value for key " + quoted(key) + " does not fit " + type + ".");
}

// --- Writer -----------------------------------------------------------------

void appendDouble(std::string& out, double d) {
  // JSON has no notation for infinity or NaN, so the write fails as a whole instead of producing
  // text that no strict parser accepts.
  if (!std::isfinite(d)) {
    throw DecodingError("Cannot write a non-finite number as JSON.");
  }
  // Large enough for both forms, so the result's error code needs no check: an integral value
  // below 1e21 takes at most 21 digits and a sign, and the shortest form is shorter than the
  // buffer too.
  char buffer[64];
  std::to_chars_result r;
  // Integral values below 1e21 print as plain integers (no ".0", no
  // exponent), like the platform's serialiser; the rest in the shortest
  // form that reads back as the same double.
  if (std::fabs(d) < 1e21 && std::trunc(d) == d) {
    // So 3.0 is written as 3 and reads back as an integer, which `asDouble` accepts. The value
    // 1e21 itself takes the other branch and becomes 1e+21.
    r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, d);
  }
  out.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
}

// Writes either kind of document; objects in the order they hold their keys.
template <class Document>
class Writer {
 public:
  // Keeps references only, so the output string and the options must outlive the writer.
  Writer(std::string& out, const JsonWriteOptions& options) : out_(out), options_(options) {}

  // Calls itself through `array` and `object`. The depth serves only the indentation; no limit is
  // enforced here, so a tree built in code can recurse deeper than a parsed one.
  void value(const Document& v, std::size_t depth) {
    switch (v.type()) {
      case JsonValue::value_t::null:
        out_.append("null", 4);
        return;
      case JsonValue::value_t::boolean:
        if (v.template get_ref<const typename Document::boolean_t&>()) {
          out_.append("true", 4);
        } else {
          out_.append("false", 5);
        }
        return;
      case JsonValue::value_t::number_integer:
        integer(v.template get_ref<const typename Document::number_integer_t&>());
        return;
      case JsonValue::value_t::number_unsigned:
        integer(v.template get_ref<const typename Document::number_unsigned_t&>());
        return;
      case JsonValue::value_t::number_float:
        appendDouble(out_, v.template get_ref<const typename Document::number_float_t&>());
        return;
      case JsonValue::value_t::string:
        string(v.template get_ref<const typename Document::string_t&>());
        return;
      case JsonValue::value_t::array:
        array(v, depth);
        return;
      case JsonValue::value_t::object:
        object(v, depth);
        return;
      // These two kinds have no JSON form and leave the switch for the throw below. Text already
      // appended stays in the output string, which `write` discards as the exception passes.
      case JsonValue::value_t::binary:
      case JsonValue::value_t::discarded:
        break;
    }
    throw DecodingError(std::string("Cannot write ") + typeName(v.type()) + " as JSON.");
  }

 private:
  template <class Int>
  void integer(Int i) {
    // The longest 64-bit values, such as -9223372036854775808, take 20 characters, so the
    // conversion always fits.
    char buffer[24];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, i);
    out_.append(buffer, static_cast<std::size_t>(r.ptr - buffer));
  }

  void newline(std::size_t depth) {
    out_.push_back('\n');
    out_.append(depth * 2, ' ');
  }

  void array(const Document& v, std::size_t depth) {
    const auto& elements = v.template get_ref<const typename Document::array_t&>();
    // Empty lists stay on one line even in pretty output; `object` does the same.
    if (elements.empty()) {
      out_.append("[]", 2);
      return;
    }
    out_.push_back('[');
    bool first = true;
    for (const auto& e : elements) {
      if (!first) out_.push_back(',');
      first = false;
      if (options_.pretty) newline(depth + 1);
      value(e, depth + 1);
    }
    // Back to the list's own depth, so the closing bracket lines up with the line that opened it.
    if (options_.pretty) newline(depth);
    out_.push_back(']');
  }

  void object(const Document& v, std::size_t depth) {
    // nlohmann's object map orders keys by their bytes: sorted output for
    // free; an ordered document keeps its insertion order.
    const auto& members = v.template get_ref<const typename Document::object_t&>();
    if (members.empty()) {
      out_.append("{}", 2);
      return;
    }
    out_.push_back('{');
    bool first = true;
    for (const auto& [key, member] : members) {
      if (!first) out_.push_back(',');
      first = false;
      if (options_.pretty) newline(depth + 1);
      string(key);
      if (options_.pretty) {
        // Pretty output has a space on both sides of the colon, as in "a" : 1. Code that compares
        // written text depends on this exact form.
        out_.append(" : ", 3);
      } else {
        out_.push_back(':');
      }
      value(member, depth + 1);
    }
    if (options_.pretty) newline(depth);
    out_.push_back('}');
  }

  // Length of a well-formed UTF-8 sequence starting at s[i], or 0.
  static std::size_t utf8Length(std::string_view s, std::size_t i) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and fail the
    // range tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    const std::size_t left = s.size() - i;
    const auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    // Lead bytes C0 and C1 are left out because they could only begin overlong forms. Like stray
    // continuation bytes, they fall through to the final 0.
    if (c >= 0xC2 && c <= 0xDF) {
      return (left >= 2 && cont(i + 1)) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
      // The remaining length is tested first, so a sequence cut off at the end of the text is
      // never read past its end.
      if (left < 3 || !cont(i + 1) || !cont(i + 2)) return 0;
      const unsigned char c1 = byte(i + 1);
      if (c == 0xE0 && c1 < 0xA0) return 0;   // overlong
      if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (left < 4 || !cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
      const unsigned char c1 = byte(i + 1);
      if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
      if (c == 0xF4 && c1 >= 0x90) return 0;  // beyond U+10FFFF
      return 4;
    }
    return 0;
  }

  // Copies unchanged stretches in one piece instead of byte by byte. For a"b the quote at index 1
  // flushes a, appends the escape and sets runStart to 2; the last flush then adds b.
  void string(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out_.push_back('"');
    std::size_t runStart = 0;
    std::size_t i = 0;
    const auto flush = [&] {
      if (i > runStart) out_.append(s.data() + runStart, i - runStart);
    };
    while (i < s.size()) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      // Plain ASCII only extends the current run. The slash is held back because the options
      // decide its form; DEL (0x7F) passes unescaped, which JSON allows.
      if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && c != '/') {
        ++i;
        continue;
      }
      if (c >= 0x80) {
        const std::size_t n = utf8Length(s, i);
        if (n != 0) {
          i += n;
          continue;
        }
        // Only one byte is given up, then decoding starts afresh at the next. The bytes E2 82 41
        // thus become two replacement characters followed by A.
        flush();
        out_.append("\xEF\xBF\xBD", 3);  // U+FFFD for a byte that is not UTF-8
        ++i;
        runStart = i;
        continue;
      }
      flush();
      switch (c) {
        case '"': out_.append("\\\"", 2); break;
        case '\\': out_.append("\\\\", 2); break;
        case '/':
          if (options_.escapeSlashes) {
            out_.append("\\/", 2);
          } else {
            out_.push_back('/');
          }
          break;
        case '\b': out_.append("\\b", 2); break;
        case '\f': out_.append("\\f", 2); break;
        case '\n': out_.append("\\n", 2); break;
        case '\r': out_.append("\\r", 2); break;
        case '\t': out_.append("\\t", 2); break;
        default: {
          const char escape[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0F]};
          out_.append(escape, 6);
          break;
        }
      }
      // The escaped character has been written in its new form, so the next run must start after
      // it or it would appear twice.
      ++i;
      runStart = i;
    }
    flush();
    out_.push_back('"');
  }

  std::string& out_;
  const JsonWriteOptions& options_;
};

}  // namespace

// --- Parsing ----------------------------------------------------------------


namespace {

// Builds the tree from the library's public SAX events, counting every value
// before it takes it, so that a parse stops as soon as a document passes its
// most. Values go where the library's own builder puts them: the first is the
// document, later ones into the innermost open list or under the last key (a
// key met twice keeps its last value). (The parser's callback form cannot
// serve: it walks the whole enclosing list after every object, which costs a
// list of n objects n squared steps.)
class CountingTreeBuilder {
 public:
  CountingTreeBuilder(JsonValue& result, std::size_t mostValues) : result_(result), most_(mostValues) {}

  bool null() { return take(nullptr); }
  bool boolean(bool value) { return take(value); }
  bool number_integer(JsonValue::number_integer_t value) { return take(value); }
  bool number_unsigned(JsonValue::number_unsigned_t value) { return take(value); }
  bool number_float(JsonValue::number_float_t value, const JsonValue::string_t& /*text*/) { return take(value); }
  bool string(JsonValue::string_t& value) { return take(std::move(value)); }
  bool binary(JsonValue::binary_t& value) { return take(JsonValue::binary(std::move(value))); }
  bool start_object(std::size_t /*elements*/) { return open(JsonValue::value_t::object); }
  bool key(JsonValue::string_t& value) {
    // Creates the member as null, or finds it again for a repeated key, and remembers where the
    // next value goes. An inner object overwrites the slot, but the outer one gets a new key event
    // before its next value. Keys themselves are not counted.
    slot_ = &open_.back()->operator[](value);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t /*elements*/) { return open(JsonValue::value_t::array); }
  bool end_array() { return close(); }
  // As the library's builder with exceptions on: the parser's own error.
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error) {
    // Thrown as its own exception type; `parse` catches it and turns it into a `DecodingError`.
    throw error;
  }

 private:
  // Counts the value and puts it in place; its address, for a list or an
  // object that stays open (a value is never moved while one inside it is
  // open: only the innermost open value grows).
  template <class Value>
  JsonValue* place(Value&& value) {
    // Lists and objects count as values too: with a limit of 2, [1] passes as the list and its
    // number, while [1,2] stops at the third.
    if (++values_ > most_) {
      throw DecodingError("The data couldn't be read because it holds more than " + std::to_string(most_) +
                          " values.");
    }
    // Nothing is open only when the top-level value arrives, since the parser reports any text
    // after it as an error.
    if (open_.empty()) {
      result_ = JsonValue(std::forward<Value>(value));
      return &result_;
    }
    JsonValue& container = *open_.back();
    if (container.is_array()) {
      container.get_ref<JsonValue::array_t&>().emplace_back(std::forward<Value>(value));
      return &container.get_ref<JsonValue::array_t&>().back();
    }
    *slot_ = JsonValue(std::forward<Value>(value));
    return slot_;
  }

  template <class Value>
  bool take(Value&& value) {
    // Returning true tells the parser to go on; the builder stops a parse by throwing, not by
    // returning false.
    place(std::forward<Value>(value));
    return true;
  }

  bool open(JsonValue::value_t type) {
    // Constructing a value from a type gives an empty list or object. Its address goes on the
    // stack, so the values that follow land inside it until the matching `close`.
    open_.push_back(place(type));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  JsonValue& result_;
  std::size_t most_;
  std::size_t values_ = 0;
  std::vector<JsonValue*> open_;  // the lists and objects not yet closed, outermost first
  JsonValue* slot_ = nullptr;     // the value under the innermost object's last key
};

}  // namespace

JsonValue parse(std::string_view text, std::size_t mostValues) {
  // Must run before the parser, as the tree it would build is later walked recursively.
  if (nestedTooDeeply(text)) {
    throw DecodingError("The data couldn't be read because it is nested too deeply.");
  }
  JsonValue result;
  CountingTreeBuilder builder(result, mostValues);
  try {
    // Strict mode rejects anything but whitespace after the document. The boolean result is not
    // needed, because the builder reports errors by throwing.
    JsonValue::sax_parse(text.begin(), text.end(), &builder, JsonValue::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/false);
  } catch (const JsonValue::exception& e) {
    throw DecodingError(std::string("The data couldn't be read because it isn't valid JSON: ") + e.what());
  }
  return result;
}

JsonValue parse(std::string_view text) { return parse(text, std::numeric_limits<std::size_t>::max()); }

// A document consisting of null yields a filled optional that holds a null value; only a refused
// text yields an empty one.
std::optional<JsonValue> tryParse(std::string_view text) {
  try {
    return parse(text);
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

// --- Writing ----------------------------------------------------------------

std::string write(const JsonValue& value, JsonWriteOptions options) {
  std::string out;
  out.reserve(256);
  Writer<JsonValue>(out, options).value(value, 0);
  return out;
}

std::string write(const OrderedJsonValue& value, JsonWriteOptions options) {
  std::string out;
  out.reserve(256);
  Writer<OrderedJsonValue>(out, options).value(value, 0);
  return out;
}

// Shares the writer's number formatting, so the text matches what `write` gives for the same
// value, including the throw on infinity and NaN.
std::string formatDouble(double value) {
  std::string out;
  appendDouble(out, value);
  return out;
}

// --- Strict reading ---------------------------------------------------------

const JsonValue& requireObject(const JsonValue& value, std::string_view what) {
  if (!value.is_object()) typeMismatch(what, "an object", value);
  return value;
}

const JsonValue& requireArray(const JsonValue& value, std::string_view what) {
  if (!value.is_array()) typeMismatch(what, "an array", value);
  return value;
}

const JsonValue* member(const JsonValue& object, std::string_view key) {
  // A value that is not an object throws here, whereas a key that is missing or null gives
  // nullptr. The returned pointer leads into the object, which must stay alive and unmodified
  // while it is used.
  const auto& members = requireObject(object).get_ref<const JsonValue::object_t&>();
  auto it = members.find(key);
  if (it == members.end() || it->second.is_null()) return nullptr;
  return &it->second;
}

// The lenient counterpart of `member`: a value that is not an object, a missing key and a member
// that is not a string all give nullptr instead of an error.
const std::string* textMember(const JsonValue& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto& members = object.get_ref<const JsonValue::object_t&>();
  auto it = members.find(key);
  if (it == members.end() || !it->second.is_string()) return nullptr;
  return &it->second.get_ref<const std::string&>();
}

const JsonValue& required(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  // Since `member` hides nulls, a key present with the value null is reported as missing too.
  if (!m) throw DecodingError("No value associated with key " + quoted(key) + ".");
  return *m;
}

std::string asString(const JsonValue& value, std::string_view key) {
  if (!value.is_string()) typeMismatch(key, "a string", value);
  return value.get_ref<const JsonValue::string_t&>();
}

bool asBool(const JsonValue& value, std::string_view key) {
  // No conversion from other types: 0, 1 and the string "true" are all refused.
  if (!value.is_boolean()) typeMismatch(key, "a boolean", value);
  return value.get_ref<const JsonValue::boolean_t&>();
}

std::int64_t asInt64(const JsonValue& value, std::string_view key) {
  switch (value.type()) {
    case JsonValue::value_t::number_integer:
      return value.get_ref<const JsonValue::number_integer_t&>();
    // The parser stores non-negative integers as unsigned, so this is the usual path for them, and
    // the upper bound must be tested before the cast.
    case JsonValue::value_t::number_unsigned: {
      const auto u = value.get_ref<const JsonValue::number_unsigned_t&>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) outOfRange(key, "Int64");
      return static_cast<std::int64_t>(u);
    }
    case JsonValue::value_t::number_float: {
      const double d = value.get_ref<const JsonValue::number_float_t&>();
      // A number written as 3.0 or 1e3 is accepted as an integer because its value is whole; 1.5
      // is a type mismatch.
      if (!std::isfinite(d) || std::trunc(d) != d) typeMismatch(key, "an integer", value);
      // [-2^63, 2^63): both bounds are exact doubles.
      if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) outOfRange(key, "Int64");
      return static_cast<std::int64_t>(d);
    }
    default:
      typeMismatch(key, "an integer", value);
  }
}

std::int32_t asInt32(const JsonValue& value, std::string_view key) {
  std::int64_t i;
  try {
    i = asInt64(value, key);
  } catch (const DecodingError&) {
    // `asInt64` would name Int64 in its message, so a failure on any number is reported again for
    // Int32. This covers 10000000000000000000, which is too big even for Int64, and also 1.5.
    // Values that are not numbers keep the original error.
    if (value.is_number()) outOfRange(key, "Int32");
    throw;
  }
  // Catches numbers that fit 64 bits but not 32, such as 3000000000; the cast below would silently
  // change them.
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
    outOfRange(key, "Int32");
  }
  return static_cast<std::int32_t>(i);
}

std::uint64_t asUInt64(const JsonValue& value, std::string_view key) {
  switch (value.type()) {
    case JsonValue::value_t::number_unsigned:
      return value.get_ref<const JsonValue::number_unsigned_t&>();
    case JsonValue::value_t::number_integer: {
      // Signed storage does not imply a negative value, since a tree built in code may hold a
      // plain 5 this way. Only values below zero are refused.
      const auto i = value.get_ref<const JsonValue::number_integer_t&>();
      if (i < 0) outOfRange(key, "UInt64");
      return static_cast<std::uint64_t>(i);
    }
    case JsonValue::value_t::number_float: {
      const double d = value.get_ref<const JsonValue::number_float_t&>();
      if (!std::isfinite(d) || std::trunc(d) != d) typeMismatch(key, "an integer", value);
      // The upper bound is 2^64 and is itself excluded, being one more than the largest value.
      // Negative zero passes the first test and becomes 0.
      if (d < 0.0 || d >= 18446744073709551616.0) outOfRange(key, "UInt64");
      return static_cast<std::uint64_t>(d);
    }
    default:
      typeMismatch(key, "an integer", value);
  }
}

double asDouble(const JsonValue& value, std::string_view key) {
  if (!value.is_number()) typeMismatch(key, "a number", value);
  // Accepts integers as well as floats. Beyond 2^53 an integer may be rounded to the nearest
  // double.
  return value.get<double>();
}

std::string string(const JsonValue& object, std::string_view key) { return asString(required(object, key), key); }
// The optional readers, here and below, give nothing for a missing or null member only. A member
// of the wrong type or out of range still throws, so bad data is not mistaken for absent data.
std::optional<std::string> optString(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  return asString(*m, key);
}

bool boolean(const JsonValue& object, std::string_view key) { return asBool(required(object, key), key); }
std::optional<bool> optBool(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  return asBool(*m, key);
}

std::int64_t int64(const JsonValue& object, std::string_view key) { return asInt64(required(object, key), key); }
std::optional<std::int64_t> optInt64(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  return asInt64(*m, key);
}

std::int32_t int32(const JsonValue& object, std::string_view key) { return asInt32(required(object, key), key); }
std::optional<std::int32_t> optInt32(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  return asInt32(*m, key);
}

std::uint64_t uint64(const JsonValue& object, std::string_view key) {
  return asUInt64(required(object, key), key);
}
std::optional<std::uint64_t> optUInt64(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  return asUInt64(*m, key);
}

double number(const JsonValue& object, std::string_view key) { return asDouble(required(object, key), key); }
std::optional<double> optNumber(const JsonValue& object, std::string_view key) {
  const JsonValue* m = member(object, key);
  if (!m) return std::nullopt;
  return asDouble(*m, key);
}

// --- Enumeration cases ------------------------------------------------------

JsonValue caseObject(std::string_view caseName, JsonValue payload) {
  // Gives an object with the case name as its single key, the shape `decodeCase` reads back when
  // the payload is itself an object.
  JsonValue out = JsonValue::object();
  out[std::string(caseName)] = std::move(payload);
  return out;
}

namespace {

template <class Names>
CaseRef decodeCaseIn(const JsonValue& value, const Names& caseNames) {
  if (!value.is_object()) typeMismatch("case", "an object", value);
  const auto& members = value.get_ref<const JsonValue::object_t&>();
  const JsonValue* payload = nullptr;
  std::string_view name;
  std::size_t found = 0;
  // Looks up each known name instead of walking the object, so keys outside the list are ignored
  // and do not count as a second case.
  for (std::string_view candidate : caseNames) {
    auto it = members.find(candidate);
    // A name listed twice must not count twice, or a valid object would be refused for holding two
    // cases.
    if (it == members.end() || (found > 0 && candidate == name)) continue;
    ++found;
    name = candidate;
    payload = &it->second;
  }
  // With names a and b, {"a":{},"b":{}} gives 2 and {} gives 0; both are refused, because exactly
  // one case must be present.
  if (found != 1) throw DecodingError(kInvalidCaseKeys);
  if (!payload->is_object()) typeMismatch(name, "an object", *payload);
  // The name is copied, but the payload pointer leads into `value`, which must outlive it.
  return CaseRef{std::string(name), payload};
}

}  // namespace

CaseRef decodeCase(const JsonValue& value, std::initializer_list<std::string_view> caseNames) {
  return decodeCaseIn(value, caseNames);
}

CaseRef decodeCase(const JsonValue& value, std::span<const std::string_view> caseNames) {
  return decodeCaseIn(value, caseNames);
}

}  // namespace vantrel::Json
