/*
 * Turns the English sentences stored in meeting notes into the interface language when they are
 * shown. `line` takes off surrounding underscores and hands the text to `shown`, which tries the
 * known sentences, the footers and the language notice in turn. Sentences with a variable part are
 * cut apart, and the part is put back through a translation key that has "%@" in its place.
 * Inside, an empty optional means the text was not recognised; the public functions that take
 * stored text then give it back unchanged.
 */
#include "VantrelCore/Notes/MeetingNotesShown.hpp"

#include <array>
#include <vector>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Notes/MeetingNotesSource.hpp"
#include "VantrelCore/Notes/Records/OwnKeyNotes.hpp"
#include "VantrelCore/Platform/Locale.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingNotesShown {

namespace {

constexpr std::string_view kFooterEnd = MeetingFiles::footerEnd;
constexpr std::string_view kOwnKeyStart = OwnKeyNotes::footerStart;
const std::string kOwnKeyEnd = std::string(OwnKeyNotes::footerEnd) + ".";
const std::string kOnlineStart = std::string(MeetingFiles::onlineFooter) + MeetingFiles::footerMakerJoin;
constexpr std::string_view kFromStart = MeetingNotesSource::lineStart;
constexpr std::string_view kFromMarker = MeetingNotesSource::lineMarker;
constexpr std::string_view kFromEnd = MeetingNotesSource::lineEnd;

// Matched whole and exactly by `fixed`. Each entry is also its own translation key, so a sentence
// reworded where it is written no longer matches notes stored with the old wording.
constexpr std::array<const char*, 10> kFixedLines{
    MeetingFiles::transcriptLine,
    MeetingNotes::tooLittle,
    MeetingFiles::nothingHeardLine,
    "Nothing was heard yet.",
    MeetingFiles::noSummaryLine,
    MeetingFiles::turnOnAppleIntelligence,
    MeetingFiles::appleIntelligenceOffLine,
    MeetingFiles::offlineLine,
    MeetingFiles::noNotesOfflineLine,
    MeetingFiles::noNotesFailedLine,
};

constexpr std::array<OwnKeyNotes::Problem, 8> kProblems{
    OwnKeyNotes::Problem::badKey,      OwnKeyNotes::Problem::noCredit,  OwnKeyNotes::Problem::notAllowed,
    OwnKeyNotes::Problem::tooLong,     OwnKeyNotes::Problem::busy,      OwnKeyNotes::Problem::unavailable,
    OwnKeyNotes::Problem::offline,     OwnKeyNotes::Problem::nothingHeldUp,
};

std::optional<std::string> fixed(std::string_view s) {
  for (const char* english : kFixedLines) {
    if (s == english) return Localized::text(english);
  }
  return std::nullopt;
}

std::optional<std::string> ownKeyProblem(std::string_view s) {
  for (const auto problem : kProblems) {
    if (s == OwnKeyNotes::line(problem)) return Localized::text(OwnKeyNotes::line(problem));
  }
  return std::nullopt;
}

std::optional<std::string> ownKeyFooter(std::string_view t) {
  // Keeps start and end from overlapping in a short text, which would make the length below wrap
  // around, as sizes are unsigned. A text of exactly this size passes with an empty model name.
  if (t.size() < kOwnKeyStart.size() + kOwnKeyEnd.size()) return std::nullopt;
  if (!Text::startsWith(t, kOwnKeyStart) || !Text::endsWith(t, kOwnKeyEnd)) return std::nullopt;
  const std::string model(t.substr(kOwnKeyStart.size(), t.size() - kOwnKeyStart.size() - kOwnKeyEnd.size()));
  return Localized::format(std::string(kOwnKeyStart) + "%@" + kOwnKeyEnd, {model});
}

std::optional<std::string> writtenBy(std::string_view t) {
  for (const char* footer : {MeetingFiles::onlineFooter, MeetingFiles::basicModelFooter,
                             MeetingFiles::serviceDownFooter, MeetingFiles::noNotesFooter}) {
    const std::string plain = std::string(footer) + ".";
    if (t == plain) return Localized::text(plain);
  }
  if (auto footer = ownKeyFooter(t)) return footer;
  // The strict comparison leaves room for the closing full stop, so the length below cannot go
  // under zero. The maker may be empty.
  if (t.size() > kOnlineStart.size() && Text::startsWith(t, kOnlineStart) && Text::endsWith(t, ".")) {
    const std::string maker(t.substr(kOnlineStart.size(), t.size() - kOnlineStart.size() - 1));
    return Localized::format(kOnlineStart + "%@.", {maker});
  }
  return std::nullopt;
}

// The shown name of a language given by its English name.
std::optional<std::string> language(std::string_view englishName) {
  const auto& codes = Locale::isoLanguageCodes();
  const std::string* found = nullptr;
  for (const auto& code : codes) {
    if (Locale::englishName(code) == englishName) {
      found = &code;
      break;
    }
  }
  // An unknown name makes writtenFrom give up on the whole sentence, so it never comes out half
  // translated.
  if (!found) return std::nullopt;
  const std::vector<std::string> preferred = Localized::preferredLocalizations();
  const std::string interface = preferred.empty() ? std::string("en") : preferred.front();
  // In an English interface the stored name is already the right one. With no preferred
  // localization, English is assumed.
  if (Locale::languageCode(interface) == "en") return std::string(englishName);
  return Locale::languageName(*found, interface);
}

std::optional<std::string> writtenFrom(std::string_view s) {
  if (!Text::startsWith(s, kFromStart) || !Text::endsWith(s, kFromEnd)) return std::nullopt;
  const auto marker = s.find(kFromMarker, kFromStart.size());
  // The marker has to end before the closing part begins; otherwise the length of `unread` would
  // wrap around.
  if (marker == std::string_view::npos || marker + kFromMarker.size() > s.size() - kFromEnd.size()) {
    return std::nullopt;
  }
  std::string_view version = s.substr(kFromStart.size(), marker - kFromStart.size());
  // Both "a Spanish" and "an Italian" must come down to the bare name, because `language` compares
  // whole names.
  if (Text::startsWith(version, "a ")) version.remove_prefix(2);
  if (Text::startsWith(version, "an ")) version.remove_prefix(3);
  const std::string_view unread =
      s.substr(marker + kFromMarker.size(), s.size() - kFromEnd.size() - marker - kFromMarker.size());

  const auto versionName = language(version);
  if (!versionName) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& name : Text::split(unread, " or ")) {
    auto shownName = language(name);
    if (!shownName) return std::nullopt;
    names.push_back(std::move(*shownName));
  }
  if (names.empty()) return std::nullopt;
  std::string list = names.back();
  if (names.size() > 1) {
    // The last name is taken off and the rest joined with commas: French, German and Italian fill
    // the key with "French, German" and "Italian", which reads "French, German or Italian" in
    // English.
    const std::string last = names.back();
    names.pop_back();
    list = Localized::format("%@ or %@", {Text::join(names, ", "), last});
  }
  // The key always carries "a"; the article is the translation's.
  return Localized::format(std::string(kFromStart) + "a %@" + std::string(kFromMarker) + "%@" + std::string(kFromEnd),
                           {*versionName, list});
}

}  // namespace

std::string heading(std::string_view stored) {
  for (const auto& [english, spanish] : MeetingFiles::spanishHeadings()) {
    if (stored == english) return Localized::text(english);
  }
  return std::string(stored);
}

std::string unwritten(const MeetingNotes::Stretch& stretch, const std::function<std::string(double)>& clock) {
  // The key is the stored sentence with each clock text as "%@".
  static const std::string key = MeetingNotes::Stretch(0, 0).sentence([](double) { return std::string("%@"); });
  // The arguments fill the key in order, so this relies on the sentence naming the start before
  // the end.
  return Localized::format(key, {clock(stretch.start), clock(stretch.end)});
}

std::optional<std::string> shown(std::string_view s) {
  if (auto text = fixed(s)) return text;
  if (auto text = ownKeyProblem(s)) return text;
  if (Text::endsWith(s, kFooterEnd)) {
    const std::string before = Text::trimSpacesAndTabs(s.substr(0, s.size() - kFooterEnd.size()));
    const auto sentence = writtenBy(before);
    // The text has the closing part of a footer, so an unknown first sentence ends the search here
    // and nothing further is tried.
    if (!sentence) return std::nullopt;
    return *sentence + " " + Localized::text(kFooterEnd);
  }
  const std::string pointer = std::string(" ") + MeetingFiles::transcriptLine;
  // Two sentences stored as one line: a fixed one followed by the pointer to the transcript. Each
  // is translated by its own key; if the first is not known, the text goes on to writtenFrom.
  if (Text::endsWith(s, pointer)) {
    if (const auto first = fixed(s.substr(0, s.size() - pointer.size()))) {
      return *first + " " + Localized::text(MeetingFiles::transcriptLine);
    }
  }
  return writtenFrom(s);
}

std::string line(std::string_view stored) {
  // More than two characters means there is something between the underscores. A lone "_" both
  // starts and ends with one, and would make the length below wrap around.
  if (Text::characterCount(stored) > 2 && Text::startsWith(stored, "_") && Text::endsWith(stored, "_")) {
    if (const auto text = shown(stored.substr(1, stored.size() - 2))) return "_" + *text + "_";
    return std::string(stored);
  }
  return shown(stored).value_or(std::string(stored));
}

std::string afterNoNotesYet(std::string_view rest) {
  // The rest is translated together with its lead, because the stored sentence, and so its key,
  // holds both. The translated lead is then cut off again.
  const std::string t = line(std::string(MeetingFiles::noNotesYet) + " " + std::string(rest));
  const std::string p = Localized::text(MeetingFiles::noNotesYet) + " ";
  // If the translation does not open with the translated lead, there is no known place to cut, and
  // the rest is returned as it was stored.
  if (Text::startsWith(t, p)) return t.substr(p.size());
  return std::string(rest);
}

}  // namespace vantrel::MeetingNotesShown
