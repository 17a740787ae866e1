/*
 * Joins a record's spoken text, has the guesser read it and decides on that reading.
 */
#include "VantrelCore/Calls/CallLanguageCheck.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallLanguage {

Check check(const MeetingRecord& record, const LanguageGuesser& guesser) {
  std::vector<std::string> texts;
  for (const auto& segment : record.spokenSegments()) texts.push_back(segment.text);
  Reading read = reading(Text::join(texts, " "), guesser);
  // Decided first, because the return moves `read` away.
  auto decision = decide(record.languages, read);
  return {record.languages, std::move(read), std::move(decision)};
}

}  // namespace vantrel::CallLanguage
