// Any bytes as a dictation history entry (both date codings) and as a saved
// text: decoding reads a record or throws DecodingError; a record that reads
// writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Dictation/DictationHistory.hpp"
#include "VantrelCore/Dictation/SpokenCommands.hpp"

using namespace vantrel;

namespace {
void check(bool holds) {
  if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto json = Json::tryParse(bytes);
  if (!json) return 0;
  for (const auto dates : {Json::DateStyle::iso8601, Json::DateStyle::milliseconds}) {
    const Json::Choices choices{.dates = dates};
    try {
      const DictationEntry entry = DictationEntry::fromJson(*json, choices);
      std::string text;
      try {
        text = Json::write(entry.toJson(choices));
      } catch (const DecodingError&) {
        continue;  // a date the coding cannot write
      }
      check(Json::write(DictationEntry::fromJson(Json::parse(text), choices).toJson(choices)) == text);
    } catch (const DecodingError&) {
    }
  }
  try {
    const SavedText saved = SavedText::fromJson(*json);
    const std::string text = Json::write(saved.toJson());
    check(SavedText::fromJson(Json::parse(text)) == saved);
  } catch (const DecodingError&) {
  }
  return 0;
}
