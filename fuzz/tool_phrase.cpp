// Any tool name and tool input: the plain wording of the tool use never fails
// at any of the four moments and is well-formed UTF-8 when the name is (the
// input, being JSON, always is).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Agents/ToolPhrase.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The text up to the first NUL is the tool's name, the rest its JSON input
  // (or, when that is not JSON, a text value, which counts as no input).
  const std::size_t split = text.find('\0');
  const std::string_view tool = text.substr(0, split);
  const std::string_view rest = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  const JsonValue input = Json::tryParse(rest).value_or(JsonValue(Text::isValidUtf8(rest) ? std::string(rest) : ""));

  const bool wellFormedName = Text::isValidUtf8(tool);
  for (ToolPhrase::Moment moment : {ToolPhrase::Moment::asking, ToolPhrase::Moment::running,
                                    ToolPhrase::Moment::finished, ToolPhrase::Moment::refused}) {
    const std::string phrase = ToolPhrase::phrase(tool, input, moment);
    if (wellFormedName) check(Text::isValidUtf8(phrase));
  }
  if (wellFormedName) check(Text::isValidUtf8(ToolPhrase::humanizingToolNames(tool)));
  return 0;
}
