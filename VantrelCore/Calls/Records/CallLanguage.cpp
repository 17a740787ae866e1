/*
 * Settles a call's language from recogniser identifiers and a guesser's reading of the transcript.
 * `reading` folds the guesser's hypotheses into one probability per language code, `decide` weighs
 * that against the engine's identifiers, and `logLine` writes out what a `Check` holds.
 * `hearAgain` puts another question to the same kind of reading: whether a stretch belongs in a
 * different language. No state is kept between calls, so results agree only when the caller passes
 * the same reading along.
 */
#include "VantrelCore/Calls/Records/CallLanguage.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallLanguage {

namespace {

// The probability a reading gives a code; a code it does not hold has none.
double probabilityOf(const Reading& reading, const std::string& code) {
  const auto found = reading.hypotheses.find(code);
  return found == reading.hypotheses.end() ? 0 : found->second;
}

std::optional<Decision> named(const std::string& code, Decision::Source source) {
  auto name = englishName(code);
  if (!name) return std::nullopt;
  return Decision{code, std::move(*name), source};
}

}  // namespace

std::optional<Reading::Top> Reading::top() const {
  std::optional<Top> best;
  for (const auto& [code, probability] : hypotheses) {
    if (!best || probability > best->probability ||
        (probability == best->probability && Text::plainCompare(code, best->code) < 0)) {
      best = Top{code, probability};
    }
  }
  return best;
}

std::string_view rawValue(Decision::Source source) {
  return source == Decision::Source::text ? "text" : "engine";
}

std::optional<Decision::Source> sourceFrom(std::string_view raw) {
  if (raw == "text") return Decision::Source::text;
  if (raw == "engine") return Decision::Source::engine;
  return std::nullopt;
}

std::optional<std::string> code(std::string_view identifier) { return Locale::languageCode(identifier); }

std::optional<std::string> displayName(std::string_view code, std::string_view inLanguage) {
  return Locale::languageName(code, inLanguage);
}

std::optional<std::string> englishName(std::string_view code) { return Locale::englishName(code); }

Wanted wanted(std::string_view callPrimary, std::string_view callSecondary, std::string_view dictationPrimary,
              std::string_view dictationSecondary) {
  // Only the first language is tested, so a second one set alone is dropped: "", "fr", "en", "de"
  // gives en and de from dictation.
  if (callPrimary.empty()) return {std::string(dictationPrimary), std::string(dictationSecondary), true};
  return {std::string(callPrimary), std::string(callSecondary), false};
}

Reading reading(std::string_view of, const LanguageGuesser& guesser) {
  Reading result;
  for (const auto& hypothesis : guesser.hypotheses(of, mostHypotheses)) {
    // The share of a skipped hypothesis is not spread over the others, so the sums may stay below
    // 1.
    if (hypothesis.language == LanguageGuesser::undetermined) continue;
    const auto language = code(hypothesis.language);
    if (!language) continue;
    // A new code starts at 0, so hypotheses of 0.5 and 0.4 that reduce to one code add up to 0.9,
    // enough to be sure in `decide`.
    result.hypotheses[*language] += hypothesis.probability;
  }
  result.characters = static_cast<long long>(Text::characterCount(of));
  return result;
}

std::optional<Decision> decide(const std::vector<std::string>& engine, const Reading& reading) {
  const auto top = reading.top();
  if (top && reading.characters >= enoughText && top->probability >= sureEnough) {
    // A code without an English name does not end the search here; the engine's languages are
    // tried next.
    if (auto decision = named(top->code, Decision::Source::text)) return decision;
  }

  std::vector<std::string> codes;
  for (const auto& identifier : engine) {
    const auto language = code(identifier);  // nothing for an empty identifier
    // Repeats are dropped but the order is kept, because the first code wins when the text favours
    // none.
    if (language && std::find(codes.begin(), codes.end(), *language) == codes.end()) codes.push_back(*language);
  }
  if (!codes.empty()) {
    const std::string* chosen = &codes.front();
    for (const auto& candidate : codes) {
      // With en and es from the engine, a text giving es 0.6 and en 0.3 picks es. The strict
      // comparison leaves the earlier code in place on a tie, also when the reading is empty and
      // both count 0.
      if (probabilityOf(reading, candidate) > probabilityOf(reading, *chosen)) chosen = &candidate;
    }
    // The engine's language stands or falls alone: the text is not asked again.
    return named(*chosen, Decision::Source::engine);
  }

  if (top && top->probability >= 0.5) return named(top->code, Decision::Source::text);
  return std::nullopt;
}

std::optional<std::string> hearAgain(std::string_view heardIn, const Reading& reading,
                                     const std::set<std::string, std::less<>>& known) {
  if (reading.characters < enoughToHearAgain) return std::nullopt;
  const auto top = reading.top();
  // Written as a negation so that a probability that is not a number is turned down too.
  if (!top || !(top->probability >= 0.5)) return std::nullopt;
  // A `heardIn` without a language code gives nothing, which equals no code, so the `known` test
  // then decides.
  if (code(heardIn) == top->code) return std::nullopt;
  if (!known.contains(top->code)) return std::nullopt;
  return top->code;
}

std::string logLine(const Check& check) {
  std::string line = "language check: engine ";
  line += check.engine.empty() ? std::string("none") : Text::join(check.engine, " + ");
  line += ", text ";
  if (const auto top = check.reading.top()) {
    line += top->code + " " + Numbers::fixed(top->probability, 2);
  } else {
    line += "none";
  }
  line += " over " + std::to_string(check.reading.characters) + " chars \u2192 ";
  if (check.decision) {
    line += check.decision->name + ", from the " + std::string(rawValue(check.decision->source));
  } else {
    line += "not named";
  }
  return line;
}

}  // namespace vantrel::CallLanguage
