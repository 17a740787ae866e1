// The meeting text rules and the title rule over any bytes: nothing throws,
// every text that comes back is well-formed UTF-8, a cleaned line is one
// trimmed line, an open question is a question cut from the line's front,
// and a title is one line of at most 60 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Notes/Records/MeetingNotes.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool hasLineBreak(std::string_view text) {
  for (const char32_t c : Text::toScalars(text))
    if (Text::isNewline(c)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string well = Text::fromScalars(Text::toScalars(text));

  const std::string cleaned = MeetingText::clean(text);
  check(Text::isValidUtf8(cleaned));
  check(!hasLineBreak(cleaned));
  check(Text::trimWhitespaceAndNewlines(cleaned) == cleaned);
  check(MeetingText::line(text).size() <= cleaned.size());

  const bool question = MeetingText::isQuestion(text);
  if (const auto open = MeetingText::openQuestion(text)) {
    check(question);
    check(Text::isValidUtf8(*open));
    check(Text::startsWith(well, *open));
    check(Text::wordCount(*open) >= 3);
    check(MeetingText::saysWhatAbout(*open));
  }
  (void)MeetingText::saysWhatAbout(text);

  if (const auto title = MeetingNotes::cleanedTitle(std::string(text))) {
    check(!title->empty());
    check(Text::isValidUtf8(*title));
    check(!hasLineBreak(*title));
    check(Text::characterCount(*title) <= static_cast<std::size_t>(MeetingNotes::titleLimit));
  }
  return 0;
}
