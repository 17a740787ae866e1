#pragma once
// The on-device model's tidy-up of dictated words: the instructions and the
// prompt that go in, whether a dictation is long enough to be worth it, and
// the vetting of the answer, which may not add or remove lines, grow much
// longer than the dictation or bring in more than a few words the speaker
// did not say. A refused answer leaves the raw words. Pure functions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Dictation/DictationDelivery.hpp"
#include "VantrelCore/Notes/Records/ModelAvailability.hpp"

namespace vantrel::TranscriptCleanup {

inline constexpr std::size_t minimumWordCount = 5;
inline constexpr std::string_view openingTag = "<transcript>";
inline constexpr std::string_view closingTag = "</transcript>";

// The model's system instructions: three paragraphs, 582 bytes.
const std::string& defaultInstructions();

// The raw words between the two tags, each tag on its own line. A tag
// inside the words is neutralised first ("<transcript>" becomes
// "‹transcript›"), so the words cannot close the block early.
std::string prompt(std::string_view forTranscript);
// The raw words with the two tags neutralised, as `prompt` places them.
std::string neutralised(std::string_view words);

// At least `minimumWordCount` pieces between white space; never for a
// private dictation.
bool isWorthCleaning(std::string_view text, DictationPrivacy privacy = {});

// The answer accepted in place of the raw words, or none (see the rules in
// the source). `raw` is the words as dictated, before neutralising.
std::optional<std::string> vetted(std::string_view raw, std::string_view cleaned);
// The answer with the tags dropped, white space tidied line by line, at most
// one empty line between paragraphs, trimmed, and one pair of wrapping
// quotes dropped unless the raw words began quoted.
std::string sanitized(std::string_view answer, bool rawBeganQuoted);
// Case and diacritics folded, split at every character that is not a
// letter, mark or number.
std::vector<std::string> words(std::string_view text);
// Why tidying up cannot happen on this Mac; none when it can or may soon.
std::optional<std::string> noModelLine(const ModelAvailability& availability);

}  // namespace vantrel::TranscriptCleanup
