#include "VantrelCore/Voices/MeetingKnownWords.hpp"

#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingKnownWords {

std::string key(std::string_view text) {
  static const Regex other("[^\\p{L}\\p{M}\\p{N}]+");
  return other.replacingAll(Text::folded(text), "");
}

}  // namespace vantrel::MeetingKnownWords
