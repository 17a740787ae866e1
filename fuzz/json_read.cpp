// Any bytes: parse must either give a document or throw DecodingError; the
// strict readers and the case decoder either read or throw DecodingError; what
// parsed writes and parses back to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "VantrelCore/Platform/Json.hpp"

namespace {

using vantrel::DecodingError;
using vantrel::JsonValue;
namespace Json = vantrel::Json;

template <class F>
void tolerate(F f) {
  try {
    f();
  } catch (const DecodingError&) {
  }
}

void readFields(const JsonValue& object) {
  for (const auto& member : object.get_ref<const JsonValue::object_t&>()) {
    const std::string& key = member.first;
    const JsonValue& value = member.second;
    tolerate([&] { (void)Json::asString(value, key); });
    tolerate([&] { (void)Json::asBool(value, key); });
    tolerate([&] { (void)Json::asInt64(value, key); });
    tolerate([&] { (void)Json::asInt32(value, key); });
    tolerate([&] { (void)Json::asUInt64(value, key); });
    tolerate([&] { (void)Json::asDouble(value, key); });
    tolerate([&] { (void)Json::optString(object, key); });
    tolerate([&] { (void)Json::optInt64(object, key); });
    tolerate([&] { (void)Json::optUInt64(object, key); });
    tolerate([&] { (void)Json::optNumber(object, key); });
    tolerate([&] {
      (void)Json::optArray<std::int64_t>(object, key, [](const JsonValue& e) { return Json::asInt64(e); });
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonValue document;
  try {
    document = Json::parse(text);
  } catch (const DecodingError&) {
    return 0;
  }

  if (document.is_object()) {
    readFields(document);
    tolerate([&] { (void)Json::required(document, "a"); });
  }
  tolerate([&] {
    const auto ref = Json::decodeCase(document, {"running", "failed", "a", "b", "_0"});
    if (!ref.payload || !ref.payload->is_object()) std::abort();
  });

  // Parsed documents hold valid UTF-8 and finite numbers: they always write.
  for (const vantrel::JsonWriteOptions options :
       {vantrel::JsonWriteOptions{}, vantrel::JsonWriteOptions{.pretty = true, .escapeSlashes = false}}) {
    const std::string written = Json::write(document, options);
    JsonValue back;
    try {
      back = Json::parse(written);
    } catch (const DecodingError&) {
      std::abort();
    }
    // nlohmann compares numbers by value, so 2.0 written as "2" (read back as
    // an integer) and -0.0 written as "-0" still count as the same document.
    if (!(back == document)) std::abort();
    if (Json::write(Json::parse(Json::write(back, options)), options) != Json::write(back, options)) std::abort();
  }
  return 0;
}
