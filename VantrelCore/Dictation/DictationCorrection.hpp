#pragma once
// Learning a word from a correction the user made by hand: when exactly one
// dictated word was replaced by a word that looks like a name or a term of
// art, that word is proposed for the dictation vocabulary, with the heard
// form when the letters differ. Pure functions; nothing is kept.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Dictation/DictationWords.hpp"

namespace vantrel::DictationCorrection {

// The fewest characters of a word that can be learned.
inline constexpr std::size_t shortestLearned = 4;
// The fewest words a dictated text must have before a correction is looked at.
inline constexpr std::size_t fewestWords = 3;

struct Learned {
  std::string word;                  // as the user wrote it
  std::optional<std::string> heard;  // the dictated word, when its letters differ
  bool operator==(const Learned&) const = default;
};

using IsDictionaryWord = std::function<bool(const std::string&)>;

// The cores of a text's words (split at white space): each from its first to
// its last letter or number, empty for a word with neither.
std::vector<std::string> cores(std::string_view text);
// The run stands in the list as consecutive elements, compared exactly.
bool contains(const std::vector<std::string>& list, const std::vector<std::string>& run);

// The word the user corrected in the field, or none: every window of the
// text after the edit that differs from the dictated text in exactly one word
// and did not stand in the field before must give the same answer.
std::optional<Learned> find(std::string_view typed, std::string_view before, std::string_view after,
                            const DictationWords& words, const IsDictionaryWord& isDictionaryWord);

// Whether the user's word replacing a dictated word is learned: at least four
// characters, only letters, apostrophes and hyphens, not known, not a
// dictionary word, and either the same key or a near respelling of it.
std::optional<Learned> learned(std::string_view old, std::string_view replacement, const DictationWords& words,
                               const IsDictionaryWord& isDictionaryWord);

// The Levenshtein distance of two lists of characters.
std::size_t distance(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace vantrel::DictationCorrection
