// Any bytes as the kept word answer memory and as a dictation replacement:
// decoding reads a value or throws DecodingError, and a value that reads is
// written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Dictation/DictationWords.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Voices/MeetingWordMemory.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

template <class Value>
void roundTrip(const JsonValue& json) {
  Value value;
  try {
    value = Value::fromJson(json);
  } catch (const DecodingError&) {
    return;
  }
  std::string text;
  try {
    text = Json::write(value.toJson());
  } catch (const DecodingError&) {
    return;  // a text that is not UTF-8 cannot be written
  }
  check(Value::fromJson(Json::parse(text)) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto json = Json::tryParse(bytes);
  if (!json) return 0;
  roundTrip<MeetingWordMemory>(*json);
  roundTrip<DictationWords::Replacement>(*json);
  if (const auto memory = [&]() -> std::optional<MeetingWordMemory> {
        try {
          return MeetingWordMemory::fromJson(*json);
        } catch (const DecodingError&) {
          return std::nullopt;
        }
      }()) {
    for (const auto& answer : memory->answers) {
      (void)memory->answer(answer.listed, answer.heard);
      (void)memory->remembering(answer.listed, answer.heard, answer.written.has_value(), std::nullopt);
    }
  }
  return 0;
}
