// An engine built from any word lists respells any text without failing: an
// empty engine and a text in which nothing is respelled give the text back
// byte for byte, a respelled text has single spaces between its words, and
// the comparison rules hold on every list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingKnownWords.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = bytes.find('\0');
  const std::string_view lists = bytes.substr(0, cut);
  const std::string text(cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1));

  // Lines of the list part: "=" makes a replacement, "@" a name, others typed words.
  std::vector<std::string> typed;
  std::vector<std::string> names;
  std::vector<MeetingKnownWords::Replacement> replacements;
  for (const auto& line : Text::split(lists, "\n")) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) {
      replacements.push_back({line.substr(0, equals), line.substr(equals + 1)});
    } else if (!line.empty() && line[0] == '@') {
      names.push_back(line.substr(1));
    } else {
      typed.push_back(line);
    }
  }
  const MeetingKnownWords words(typed, names, replacements);
  const bool spareAll = (data[0] & 1) != 0;
  const auto sparing = [spareAll](const std::string&) { return spareAll; };
  const std::string respelled = words.respelled(text, sparing);
  if (respelled != text) {
    check(respelled.find("  ") == std::string::npos || Text::contains(text, "  "));
  }
  check(MeetingKnownWords().respelled(text) == text);

  const auto tidy = MeetingKnownWords::tidied(typed);
  check(MeetingKnownWords::tidied(tidy) == tidy);
  check(MeetingKnownWords::adding(text, tidy).size() <= static_cast<std::size_t>(MeetingKnownWords::mostTyped) ||
        tidy.size() > static_cast<std::size_t>(MeetingKnownWords::mostTyped));
  for (const auto& word : tidy) check(!MeetingKnownWords::key(word).empty());
  (void)MeetingKnownWords::removing(text, typed);
  (void)MeetingKnownWords::pieces(text);
  return 0;
}
