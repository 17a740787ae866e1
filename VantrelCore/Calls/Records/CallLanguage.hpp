#pragma once
// A call's language, settled from two kinds of evidence: the locales the
// recognisers ran with (the engine) and a reading of the transcript's words by
// a language guesser (the text). Also the languages the person wants calls
// heard in, when a stretch should be heard again in another language, and the
// one-line log text of a decision. Checking a whole meeting record sits above
// the record, in Calls/CallLanguageCheck.hpp.
//
// Pure functions of their arguments and of the platform's locale data; the
// guesser is passed in (the platform's CLD2 one in the app, a table in tests)
// and is only read. Nothing throws: missing evidence gives an absent answer.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/LanguageGuess.hpp"

namespace vantrel::CallLanguage {

// User-defaults key of the call's first language (a locale identifier).
inline constexpr std::string_view primaryKey = "meetings.locale";
// User-defaults key of the call's second language (may be empty).
inline constexpr std::string_view secondaryKey = "meetings.locale.secondary";
// Characters of transcript from which a sure text reading alone decides.
inline constexpr long long enoughText = 200;
// Probability from which the text reading counts as sure.
inline constexpr double sureEnough = 0.8;
// Characters of text from which `hearAgain` may answer.
inline constexpr long long enoughToHearAgain = 40;
// The most hypotheses a reading asks the guesser for.
inline constexpr std::size_t mostHypotheses = 5;

// The languages to listen for.
struct Wanted {
  std::string primary{};    // a locale identifier
  std::string secondary{};  // a locale identifier; empty when there is none
  bool fromDictation = false;  // taken from the dictation languages: no call language is set
  bool operator==(const Wanted&) const = default;
};

// What the guesser read in a text.
struct Reading {
  // Language code to probability; the hypotheses of one language (two
  // scripts of Chinese) summed under one code.
  std::map<std::string, double> hypotheses{};
  long long characters = 0;  // grapheme clusters of the text read

  struct Top {
    std::string code{};
    double probability = 0;
    bool operator==(const Top&) const = default;
  };
  // The most probable code; among equal probabilities the code first in plain
  // text order. Nothing without hypotheses.
  std::optional<Top> top() const;

  bool operator==(const Reading&) const = default;
};

// The language of a call.
struct Decision {
  // Which evidence decided; stored as "text" and "engine".
  enum class Source { text, engine };

  std::string code{};  // "en"
  std::string name{};  // the English name, "English"
  Source source = Source::text;
  bool operator==(const Decision&) const = default;
};

std::string_view rawValue(Decision::Source source);
// Exactly "text" or "engine"; anything else gives nothing.
std::optional<Decision::Source> sourceFrom(std::string_view raw);

// The diagnostic record of one call's language decision.
struct Check {
  std::vector<std::string> engine{};  // the record's recogniser identifiers, as stored
  Reading reading{};
  std::optional<Decision> decision{};
  bool operator==(const Check&) const = default;
};

// The language subtag of a locale identifier read as a language tag ("es" for
// "es-ES" or "es_ES"); nothing for an empty identifier or one without a language.
std::optional<std::string> code(std::string_view identifier);

// The display name of a language code in the English locale; nothing when the
// locale data has none or only gives the code back.
std::optional<std::string> englishName(std::string_view code);

// The display name of a language code in the language `inLanguage` (a code);
// nothing when the locale data has none, only gives the code back, or has no
// data for `inLanguage`.
std::optional<std::string> displayName(std::string_view code, std::string_view inLanguage);

// The call's pair when its first language is set (the second kept as given,
// also empty), else the dictation pair.
Wanted wanted(std::string_view callPrimary, std::string_view callSecondary, std::string_view dictationPrimary,
              std::string_view dictationSecondary);

// The guesser's hypotheses for the whole text (at most `mostHypotheses`),
// undetermined ones and identifiers without a language code left out, summed
// by code.
Reading reading(std::string_view of, const LanguageGuesser& guesser);

// A long, sure text decides; else the engine's languages, the one the text
// supports most strictly ahead of the earlier ones; else, with no engine
// language, a text read at 0.5 or more. A language without an English name is
// never decided.
std::optional<Decision> decide(const std::vector<std::string>& engine, const Reading& reading);

// The language to hear a stretch again in: the reading's top code when the
// stretch holds `enoughToHearAgain` characters, the top is at least 0.5, it is
// not the language it was heard in, and it is `known`.
std::optional<std::string> hearAgain(std::string_view heardIn, const Reading& reading,
                                     const std::set<std::string, std::less<>>& known);

// "language check: engine en-US, text en 0.93 over 1204 chars → English, from
// the text", with a full stop as the decimal mark in every locale.
std::string logLine(const Check& check);

}  // namespace vantrel::CallLanguage
