#pragma once
// A record's JSON form, described once. A table lists its fields (key, member,
// presence, coder); encoding and decoding both follow from it, with the house
// rules of Json.hpp:
// - strict types: a present value of the wrong type fails, naming its key;
// - a missing key or null reads as absent; a missing required field fails with
//   "No value associated with key …"; unknown keys are ignored;
// - absent optionals are left out when writing (never null);
// - an enumeration with payloads is one case object (Json::cases).
//
//   constexpr auto fields = Json::fields(
//       Json::required("callID", &BackgroundTask::callID),
//       Json::optional("taskID", &BackgroundTask::taskID),
//       Json::required("startedAt", &BackgroundTask::startedAt, Json::milliseconds));
//   JsonValue BackgroundTask::toJson() const { return Json::encode(*this, fields); }
//   BackgroundTask BackgroundTask::fromJson(const JsonValue& v) { return Json::decode(v, fields); }
//
// Keys are written sorted (a JsonValue keeps them in byte order), except for a
// table made with Json::orderedFields: a record whose key order is fixed
// encodes into an OrderedJsonValue, keys in the table's order, written through
// the same Json::write. A store that sorts every key converts it to a JsonValue.
//
// Decoding starts from a default-constructed record, so a member's initialiser
// is its default; constructors are not run (values read are stored as given).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Date.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel::Json {

// --- What the caller chooses for a whole encoding or decoding ---------------

enum class DateStyle { milliseconds, iso8601 };

struct Choices {
  // The date coding of fields coded `datesAsChosen` (records the host keeps);
  // such a field with nothing chosen is a programming error (std::logic_error).
  std::optional<DateStyle> dates{};
};

// --- Coders: how one value is coded ---------------------------------------------
// A coder has `encode(value, choices)` (anything a document accepts) and
// `decode(json, key, choices)` (throws DecodingError naming `key`). A coder
// given to a field codes each element of a list, each value of a map and the
// value inside an optional; a field without one is coded `ByType`.

// By the value's type: text, bool, integers (range-checked), double, a record
// with `toJson()` / `static fromJson(const JsonValue&)` (or the forms taking
// Choices), and lists (std::vector) and text-keyed maps of those. Dates are
// doubles, so a date field always names its date coder.
struct ByType {};

// A Date (seconds since 1970): milliseconds as a floating number, ISO 8601 text
// ("2026-12-17T02:11:44Z"), or whichever the caller chose.
struct DateCoder {
  std::optional<DateStyle> style{};

  JsonValue encode(Date date, const Choices& choices) const {
    return styleFor(choices) == DateStyle::milliseconds ? DateCoding::toMilliseconds(date)
                                                         : DateCoding::toIso8601(date);
  }
  Date decode(const JsonValue& json, std::string_view key, const Choices& choices) const {
    return styleFor(choices) == DateStyle::milliseconds ? DateCoding::fromMilliseconds(json, key)
                                                         : DateCoding::fromIso8601(json, key);
  }

 private:
  DateStyle styleFor(const Choices& choices) const {
    if (style) return *style;
    if (choices.dates) return *choices.dates;
    throw std::logic_error("A date coded as the caller chooses needs Json::Choices::dates.");
  }
};
inline constexpr DateCoder milliseconds{DateStyle::milliseconds};
inline constexpr DateCoder iso8601{DateStyle::iso8601};
inline constexpr DateCoder datesAsChosen{};

// A UUID as text: read in either case and kept as the canonical upper-case
// text; written as the record holds it. Text that is no UUID fails with
// "Attempted to decode UUID from invalid UUID string."
struct UuidCoder {
  JsonValue encode(const std::string& id, const Choices&) const { return id; }
  std::string decode(const JsonValue& json, std::string_view key, const Choices&) const {
    if (std::optional<std::string> id = Uuid::parse(asString(json, key))) return std::move(*id);
    throw DecodingError("Attempted to decode UUID from invalid UUID string.");
  }
};
inline constexpr UuidCoder uuid{};

// An enumeration stored as its raw value text. Text naming no case fails with
// "Cannot initialize <type> from invalid String value <text> …".
template <class E>
struct RawValues {
  std::string_view type;  // as named in the error
  std::string_view (*raw)(E);
  std::optional<E> (*from)(std::string_view);

  std::string encode(E value, const Choices&) const { return std::string(raw(value)); }
  E decode(const JsonValue& json, std::string_view key, const Choices&) const {
    const std::string& text = asStringRef(json, key);
    if (const auto value = from(text)) return *value;
    throw DecodingError("Cannot initialize " + std::string(type) + " from invalid String value " + text +
                        " for key \"" + std::string(key) + "\".");
  }

 private:
  static const std::string& asStringRef(const JsonValue& json, std::string_view key) {
    if (!json.is_string()) (void)asString(json, key);  // throws the type mismatch
    return json.get_ref<const std::string&>();
  }
};
template <class E>
constexpr RawValues<E> rawValues(std::string_view type, std::string_view (*raw)(E),
                                 std::optional<E> (*from)(std::string_view)) {
  return {type, raw, from};
}

// A value's own pair of functions: encode(value) giving a JsonValue, and
// decode(json) or decode(json, key).
template <class Encode, class Decode>
struct With {
  Encode encodeWith;
  Decode decodeWith;

  template <class V>
  JsonValue encode(const V& value, const Choices&) const {
    return encodeWith(value);
  }
  auto decode(const JsonValue& json, std::string_view key, const Choices&) const {
    if constexpr (std::is_invocable_v<Decode, const JsonValue&, std::string_view>) {
      return decodeWith(json, key);
    } else {
      return decodeWith(json);
    }
  }
};
template <class Encode, class Decode>
constexpr With<Encode, Decode> with(Encode encode, Decode decode) {
  return {encode, decode};
}

// A value that does not decode (wrong type, unknown case) reads as absent
// instead of failing the record: for fields widened over time.
template <class C>
struct Lenient {
  C coder;
};
template <class C = ByType>
constexpr Lenient<C> lenient(C coder = {}) {
  return {coder};
}

// --- Fields --------------------------------------------------------------------

enum class Presence {
  required,     // must be present and not null; always written
  optional,     // a std::optional member: missing or null is absent; absent is left out
  defaulted,    // missing or null keeps the member's default; always written
  omitDefault,  // missing or null keeps the default; the default is left out
};

template <class T, class M, class C, Presence P>
struct Field {
  using Record = T;
  static constexpr Presence presence = P;
  std::string_view key;
  M T::*member;
  C coder;
};

namespace detail {
template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;
template <class T>
struct Stored {
  using type = T;
};
template <class T>
struct Stored<std::optional<T>> {
  using type = T;
};
template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = true;
template <class T>
inline constexpr bool isMap = false;
template <class T>
inline constexpr bool isMap<std::map<std::string, T>> = true;
template <class T>
inline constexpr bool isLenient = false;
template <class C>
inline constexpr bool isLenient<Lenient<C>> = true;
template <class>
inline constexpr bool unsupported = false;
}  // namespace detail

template <class T, class M, class C = ByType>
constexpr Field<T, M, C, Presence::required> required(std::string_view key, M T::*member, C coder = {}) {
  static_assert(!detail::isOptional<M>, "an optional member is coded with Json::optional");
  return {key, member, coder};
}
template <class T, class M, class C = ByType>
constexpr Field<T, M, C, Presence::optional> optional(std::string_view key, M T::*member, C coder = {}) {
  static_assert(detail::isOptional<M>, "Json::optional codes a std::optional member");
  return {key, member, coder};
}
template <class T, class M, class C = ByType>
constexpr Field<T, M, C, Presence::defaulted> defaulted(std::string_view key, M T::*member, C coder = {}) {
  static_assert(!detail::isOptional<M>, "an optional member is coded with Json::optional");
  return {key, member, coder};
}
template <class T, class M, class C = ByType>
constexpr Field<T, M, C, Presence::omitDefault> omitDefault(std::string_view key, M T::*member, C coder = {}) {
  static_assert(!detail::isOptional<M>, "an optional member is coded with Json::optional");
  return {key, member, coder};
}

// A record's table. `Document` is what it encodes into: a JsonValue (keys
// sorted) or, for a table whose key order is fixed, an OrderedJsonValue.
template <class T, class Document, class... F>
struct Fields {
  static_assert((std::is_same_v<typename F::Record, T> && ...), "every field is a member of the one record");
  std::tuple<F...> fields;
};

template <class T, class M, class C, Presence P, class... F>
constexpr Fields<T, JsonValue, Field<T, M, C, P>, F...> fields(Field<T, M, C, P> first, F... rest) {
  return {{first, rest...}};
}
// Keys written in this order.
template <class T, class M, class C, Presence P, class... F>
constexpr Fields<T, OrderedJsonValue, Field<T, M, C, P>, F...> orderedFields(Field<T, M, C, P> first,
                                                                              F... rest) {
  return {{first, rest...}};
}

// --- Encoding and decoding -----------------------------------------------------

namespace detail {

template <class T>
const T& blank() {
  static const T value{};
  return value;
}

template <class V, class C>
auto encodeOne(const V& value, const C& coder, const Choices& choices) {
  if constexpr (isLenient<C>) {
    return encodeOne(value, coder.coder, choices);
  } else if constexpr (isList<V>) {
    using Element = decltype(encodeOne(value.front(), coder, choices));
    using Document = std::conditional_t<std::is_same_v<Element, OrderedJsonValue>, OrderedJsonValue, JsonValue>;
    Document out = Document::array();
    for (const auto& element : value) out.push_back(encodeOne(element, coder, choices));
    return out;
  } else if constexpr (isMap<V>) {
    using Element = decltype(encodeOne(value.begin()->second, coder, choices));
    using Document = std::conditional_t<std::is_same_v<Element, OrderedJsonValue>, OrderedJsonValue, JsonValue>;
    Document out = Document::object();
    for (const auto& [key, element] : value) out[key] = encodeOne(element, coder, choices);
    return out;
  } else if constexpr (!std::is_same_v<C, ByType>) {
    return JsonValue(coder.encode(value, choices));
  } else if constexpr (std::is_same_v<V, std::string> || std::is_arithmetic_v<V>) {
    return JsonValue(value);
  } else if constexpr (requires { value.toJson(choices); }) {
    return value.toJson(choices);
  } else if constexpr (requires { value.toJson(); }) {
    return value.toJson();
  } else {
    static_assert(unsupported<V>, "give this field a coder (an enumeration: Json::rawValues)");
  }
}

template <class V, class C>
V decodeOne(const JsonValue& json, std::string_view key, const C& coder, const Choices& choices) {
  if constexpr (isLenient<C>) {
    return decodeOne<V>(json, key, coder.coder, choices);
  } else if constexpr (isList<V>) {
    V out;
    out.reserve(requireArray(json, key).size());
    for (const auto& element : json) out.push_back(decodeOne<typename V::value_type>(element, key, coder, choices));
    return out;
  } else if constexpr (isMap<V>) {
    V out;
    for (const auto& [name, element] : requireObject(json, key).items()) {
      out.emplace(name, decodeOne<typename V::mapped_type>(element, name, coder, choices));
    }
    return out;
  } else if constexpr (!std::is_same_v<C, ByType>) {
    return coder.decode(json, key, choices);
  } else if constexpr (std::is_same_v<V, std::string>) {
    return asString(json, key);
  } else if constexpr (std::is_same_v<V, bool>) {
    return asBool(json, key);
  } else if constexpr (std::is_floating_point_v<V>) {
    return asDouble(json, key);
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V> && sizeof(V) == 8) {
    return asInt64(json, key);
  } else if constexpr (std::is_integral_v<V> && std::is_unsigned_v<V> && sizeof(V) == 8) {
    return asUInt64(json, key);
  } else if constexpr (std::is_same_v<V, std::int32_t>) {
    return asInt32(json, key);
  } else if constexpr (requires { V::fromJson(json, choices); }) {
    return V::fromJson(requireObject(json, key), choices);
  } else if constexpr (requires { V::fromJson(json); }) {
    return V::fromJson(requireObject(json, key));
  } else {
    static_assert(unsupported<V>, "give this field a coder (an enumeration: Json::rawValues)");
  }
}

template <class Document, class T, class M, class C, Presence P>
void put(Document& out, const T& record, const Field<T, M, C, P>& field, const Choices& choices) {
  const M& value = record.*field.member;
  if constexpr (P == Presence::optional) {
    if (value) out[std::string(field.key)] = encodeOne(*value, field.coder, choices);
  } else {
    if constexpr (P == Presence::omitDefault) {
      if (value == blank<T>().*field.member) return;
    }
    out[std::string(field.key)] = encodeOne(value, field.coder, choices);
  }
}

template <class T, class M, class C, Presence P>
void take(T& record, const JsonValue& object, const Field<T, M, C, P>& field, const Choices& choices) {
  const JsonValue* value = P == Presence::required ? &Json::required(object, field.key) : member(object, field.key);
  if (!value) return;
  using V = typename Stored<M>::type;
  if constexpr (isLenient<C>) {
    try {
      record.*field.member = decodeOne<V>(*value, field.key, field.coder, choices);
    } catch (const DecodingError&) {
      // Read as absent: the member keeps its default.
    }
  } else {
    record.*field.member = decodeOne<V>(*value, field.key, field.coder, choices);
  }
}

}  // namespace detail

template <class T, class Document, class... F>
Document encode(const T& record, const Fields<T, Document, F...>& table, const Choices& choices = {}) {
  Document out = Document::object();
  std::apply([&](const auto&... field) { (detail::put(out, record, field, choices), ...); }, table.fields);
  return out;
}

template <class T, class Document, class... F>
T decode(const JsonValue& json, const Fields<T, Document, F...>& table, const Choices& choices = {}) {
  const JsonValue& object = requireObject(json);
  T record{};
  std::apply([&](const auto&... field) { (detail::take(record, object, field, choices), ...); }, table.fields);
  return record;
}

// One value through a coder (a field's coder, a Cases table, …).
template <class V, class C = ByType>
auto encodeValue(const V& value, const C& coder = {}, const Choices& choices = {}) {
  return detail::encodeOne(value, coder, choices);
}
template <class V, class C = ByType>
V decodeValue(const JsonValue& json, std::string_view key, const C& coder = {}, const Choices& choices = {}) {
  return detail::decodeOne<V>(json, key, coder, choices);
}

// --- Enumerations with payloads ------------------------------------------------
// A std::variant of payload records, one case per alternative in the
// variant's order: {"caseName":{…payload fields…}}; an unlabelled payload is
// the field "_0"; a case without payload is {"caseName":{}}. Decoding counts
// only keys that are case names (Json::decodeCase).

template <class T, class... F>
struct Case {
  using Payload = T;
  std::string_view name;
  Fields<T, JsonValue, F...> fields;
};
template <class T, class... F>
constexpr Case<T, F...> caseOf(std::string_view name, F... fields) {
  return {name, {{fields...}}};
}

template <class V, class... C>
struct Cases {
  static_assert(sizeof...(C) == std::variant_size_v<V>, "one case per alternative");

  std::tuple<C...> cases;
  std::array<std::string_view, sizeof...(C)> names;

  constexpr explicit Cases(C... all) : cases(all...), names{all.name...} {
    checkOrder(std::index_sequence_for<C...>{});
  }

  // The case name of the alternative `value` holds.
  std::string_view name(const V& value) const { return names[value.index()]; }

  JsonValue encode(const V& value, const Choices& choices) const {
    JsonValue out;
    encodeAt(value, choices, out, std::index_sequence_for<C...>{});
    return out;
  }

  V decode(const JsonValue& json, std::string_view, const Choices& choices) const {
    const CaseRef found = decodeCase(json, names);
    V out;
    decodeAt(found, choices, out, std::index_sequence_for<C...>{});
    return out;
  }

 private:
  template <std::size_t... I>
  static constexpr void checkOrder(std::index_sequence<I...>) {
    static_assert((std::is_same_v<typename std::tuple_element_t<I, std::tuple<C...>>::Payload,
                                  std::variant_alternative_t<I, V>> && ...),
                  "cases in the variant's order");
  }

  template <std::size_t... I>
  void encodeAt(const V& value, const Choices& choices, JsonValue& out, std::index_sequence<I...>) const {
    ((value.index() == I
          ? (void)(out = caseObject(names[I], Json::encode(std::get<I>(value), std::get<I>(cases).fields, choices)))
          : void()),
     ...);
  }

  template <std::size_t... I>
  void decodeAt(const CaseRef& found, const Choices& choices, V& out, std::index_sequence<I...>) const {
    ((found.name == names[I]
          ? (void)out.template emplace<I>(Json::decode(*found.payload, std::get<I>(cases).fields, choices))
          : void()),
     ...);
  }
};

template <class V, class... C>
constexpr Cases<V, C...> cases(C... all) {
  return Cases<V, C...>(all...);
}

}  // namespace vantrel::Json
