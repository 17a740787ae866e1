// A call's language from any bytes through the platform's guesser: a reading
// never claims more than the text, its probabilities stay in 0...1, a decision
// names a language the engine or the text gave, hearing again answers a known
// language, and the language of a short text is one of the allowed codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Cld2LanguageGuesser guesser;
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The first byte cuts an engine identifier off the front of the text.
  const std::size_t cut = data[0] % (bytes.size() + 1) % 12;
  const std::string identifier(bytes.substr(0, cut));
  const std::string text(bytes.substr(cut));

  const auto reading = CallLanguage::reading(text, guesser);
  check(reading.characters >= 0 && static_cast<std::size_t>(reading.characters) <= text.size());
  check(reading.hypotheses.size() <= CallLanguage::mostHypotheses);
  double total = 0;
  for (const auto& [code, probability] : reading.hypotheses) {
    check(!code.empty() && probability > 0 && probability <= 1);
    total += probability;
  }
  check(total <= 1.0 + 1e-9);

  const std::vector<std::string> engine{identifier, "", "en-US"};
  for (const auto& languages : {engine, std::vector<std::string>{}}) {
    if (const auto decision = CallLanguage::decide(languages, reading)) {
      check(!decision->name.empty());
      check(reading.hypotheses.contains(decision->code) || CallLanguage::code(identifier) == decision->code ||
            decision->code == "en");
    }
  }
  const std::set<std::string, std::less<>> known{"en", "es"};
  if (const auto again = CallLanguage::hearAgain(identifier, reading, known)) check(known.contains(*again));
  (void)CallLanguage::logLine({engine, reading, CallLanguage::decide(engine, reading)});

  const std::set<std::string, std::less<>> among{"en", "es", "zh"};
  if (const auto language = CallLanguageFollow::language(text, among, guesser)) check(among.contains(*language));
  (void)CallLanguageFollow::language(text, {}, guesser);
  const std::vector<CallLanguageFollow::Shown> listeners{{"en-US", "en", text}, {identifier, "es", text}};
  const std::string shown = CallLanguageFollow::shown(listeners, identifier, guesser);
  check(shown == identifier || shown == "en-US");
  return 0;
}
