// The locale side of following a language: choosing a listener's module and
// regional form, naming languages, and the listener the display follows.
#include <algorithm>
#include <array>
#include <functional>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::CallLanguageFollow {

namespace {

using Level = std::function<std::optional<std::string>(const std::string& region)>;

// A region's form at each level of closeness: itself, the region that
// directly contains it, its continent.
const std::array<Level, 3>& levels() {
  // The order runs from closest to widest, and `nearest` relies on it by taking the first level
  // that matches.
  static const std::array<Level, 3> all{
      [](const std::string& region) { return std::optional<std::string>(region); },
      [](const std::string& region) { return Locale::containingRegion(region); },
      [](const std::string& region) { return Locale::continent(region); },
  };
  return all;
}

struct Candidate {
  std::string identifier;
  // Nothing when the identifier names no region; such a candidate matches at no level and can only
  // be picked in the final fallback.
  std::optional<std::string> region;
};

// The first candidate in the language's likely region, else the first.
const Candidate& pick(const std::vector<const Candidate*>& among, const std::optional<std::string>& home) {
  // `among` must not be empty, because the last resort is its front. The result refers into the
  // caller's candidates and lives no longer than they do.
  if (home) {
    for (const Candidate* candidate : among) {
      if (candidate->region == home) return *candidate;
    }
  }
  return *among.front();
}

}  // namespace

std::optional<Listener> listener(std::string_view forCode, const std::vector<std::string>& speech,
                                 const std::vector<std::string>& dictation, const std::vector<std::string>& near) {
  // Region never outweighs the module: if speech offers only es-MX and dictation offers es-ES, a
  // person in Spain still gets es-MX on speech.
  if (auto identifier = nearest(forCode, speech, near)) return Listener{std::move(*identifier), Module::speech};
  if (auto identifier = nearest(forCode, dictation, near)) return Listener{std::move(*identifier), Module::dictation};
  return std::nullopt;
}

std::optional<std::string> nearest(std::string_view code, const std::vector<std::string>& in,
                                   const std::vector<std::string>& near) {
  std::vector<std::string> offered;
  for (const auto& identifier : in) {
    if (!identifier.empty() && CallLanguage::code(identifier) == code) offered.push_back(identifier);
  }
  if (offered.empty()) return std::nullopt;
  // Sorting makes the answer independent of the order in which forms are offered, and puts the
  // form `pick` falls back on at the front.
  std::stable_sort(offered.begin(), offered.end(),
                   [](const std::string& a, const std::string& b) { return Text::plainCompare(a, b) < 0; });
  std::vector<Candidate> candidates;
  candidates.reserve(offered.size());
  for (auto& identifier : offered) {
    // The region has to be read before the next line moves the identifier away.
    auto region = Locale::region(identifier);
    candidates.push_back({std::move(identifier), std::move(region)});
  }

  // The person's regions: first those written with this language, then the
  // region of every locale of theirs.
  std::vector<std::string> preferred;
  // For es, locales en-US and es-MX give MX, US, MX. The repeat is harmless, since a region that
  // matched nothing at a level matches nothing the second time.
  for (const auto& identifier : near) {
    if (identifier.empty() || CallLanguage::code(identifier) != code) continue;
    if (auto region = Locale::region(identifier)) preferred.push_back(std::move(*region));
  }
  for (const auto& identifier : near) {
    if (identifier.empty()) continue;
    if (auto region = Locale::region(identifier)) preferred.push_back(std::move(*region));
  }

  std::optional<std::string> home;
  if (const auto likely = Locale::likely(code); likely && !likely->region.empty()) home = likely->region;

  // Levels are the outer loop, so an exact region further down the person's list beats a mere
  // neighbour of the first. With MX before ES, and es-ES offered but not es-MX, es-ES wins before
  // any region near Mexico is considered.
  for (const auto& level : levels()) {
    // Each candidate's region at this level, worked out once for all preferred regions.
    std::vector<std::optional<std::string>> at;
    at.reserve(candidates.size());
    for (const auto& candidate : candidates) {
      at.push_back(candidate.region ? level(*candidate.region) : std::nullopt);
    }
    for (const auto& region : preferred) {
      const auto target = level(region);
      // Two absent values compare equal, so without this skip a candidate lacking a region would
      // match a preferred region that has no form at this level.
      if (!target) continue;
      std::vector<const Candidate*> matches;
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (at[i] == target) matches.push_back(&candidates[i]);
      }
      if (!matches.empty()) return pick(matches, home).identifier;
    }
  }
  // Reached when no level matched or the person's locales name no region. `candidates` holds at
  // least one entry, because an empty offer returned earlier.
  std::vector<const Candidate*> all;
  for (const auto& candidate : candidates) all.push_back(&candidate);
  return pick(all, home).identifier;
}

std::optional<std::string> name(std::string_view identifier) {
  const auto code = CallLanguage::code(identifier);
  if (!code) return std::nullopt;
  return CallLanguage::englishName(*code);
}

std::optional<std::string> shownName(std::string_view identifier) {
  return shownName(identifier, Localized::preferredLocalizations().front());
}

std::optional<std::string> shownName(std::string_view identifier, std::string_view interfaceLanguage) {
  const auto code = CallLanguage::code(identifier);
  if (!code) return std::nullopt;
  const auto shown = CallLanguage::displayName(*code, interfaceLanguage);
  // There is no fallback to the English name; a caller that wants one has to ask `name`.
  if (!shown) return std::nullopt;
  return Text::capitalizedFirst(*shown);
}

std::optional<std::string> language(std::string_view of, const std::set<std::string, std::less<>>& among,
                                    const LanguageGuesser& guesser) {
  // Short texts are turned away before the guesser is asked, so three words give nothing however
  // clear they look.
  if (words(of) < wordsToRead) return std::nullopt;
  // The guesser names both Chinese scripts "zh", so "zh" among the codes
  // admits either script.
  const std::vector<std::string> allowed(among.begin(), among.end());
  const std::string dominant = guesser.dominant(of, allowed);
  if (dominant.empty() || dominant == LanguageGuesser::undetermined) return std::nullopt;
  // Reduced to a bare code so that `shown` can compare it with a listener's own code.
  return CallLanguage::code(dominant);
}

std::string shown(const std::vector<Shown>& listeners, std::string_view showing, const LanguageGuesser& guesser) {
  // The guesser chooses only among the listeners' languages, so a text in a third language cannot
  // name itself here.
  std::set<std::string, std::less<>> codes;
  for (const auto& listener : listeners) codes.insert(listener.code);
  // Only the newest words count: of 50 words the first 30 are skipped. Under four words `language`
  // gives nothing, which equals no code, so a listener that has barely heard anything does not
  // read as its own.
  const auto readsAsOwn = [&](const Shown& listener) {
    const auto all = Text::splitWhitespace(listener.words);
    const std::size_t skip = all.size() > wordsShownRead ? all.size() - wordsShownRead : 0;
    const std::vector<std::string> last(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
    return language(Text::join(last, " "), codes, guesser) == listener.code;
  };
  const auto current = std::find_if(listeners.begin(), listeners.end(),
                                    [&](const Shown& listener) { return listener.identifier == showing; });
  // Asking the displayed listener first keeps the display steady when several read as their own
  // language at once.
  if (current != listeners.end() && readsAsOwn(*current)) return std::string(showing);
  for (auto listener = listeners.begin(); listener != listeners.end(); ++listener) {
    // The displayed listener has already failed the test and is not read twice. If `showing`
    // matches no listener, `current` is the end and none is skipped.
    if (listener != current && readsAsOwn(*listener)) return listener->identifier;
  }
  // With no better listener the identifier comes back unchanged, even when it is not in the list.
  return std::string(showing);
}

}  // namespace vantrel::CallLanguageFollow
