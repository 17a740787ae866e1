// The language guesser on any bytes: hypotheses are at most three, in order,
// with probabilities in 0...1 and codes that are language subtags or the
// undetermined code; the dominant language is an allowed one or undetermined.
// Any bytes between two Spanish sentences are made readable, so the guesser
// always hears something there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/LanguageGuess.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool plausibleCode(const std::string& code) {
  if (code == LanguageGuesser::undetermined) return true;
  if (code.size() < 2 || code.size() > 3) return false;
  for (char c : code) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

const std::string kSentence =
    "Vamos a hablar del presupuesto de la reuni\u00F3n de ma\u00F1ana y de qui\u00E9n prepara las diapositivas. ";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Cld2LanguageGuesser guesser;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto hypotheses = guesser.hypotheses(bytes, 5);
  check(hypotheses.size() <= 3);
  double previous = 1.0;
  for (const auto& hypothesis : hypotheses) {
    check(plausibleCode(hypothesis.language));
    check(hypothesis.probability > 0 && hypothesis.probability <= previous);
    previous = hypothesis.probability;
  }
  const std::vector<std::string> allowed = {"en", "es", "zh"};
  const std::string dominant = guesser.dominant(bytes, size % 2 == 0 ? allowed : std::vector<std::string>{});
  check(plausibleCode(dominant));
  if (size % 2 == 0 && dominant != LanguageGuesser::undetermined) {
    check(dominant == "en" || dominant == "es" || dominant == "zh");
  }
  check(!guesser.hypotheses(kSentence + kSentence + bytes + " " + kSentence + kSentence, 3).empty());
  return 0;
}
