#pragma once
// Following a switch of language during a call. Each side of a call is heard
// by one listener (a recogniser started for one locale). When the lines it
// finishes start to read as another language, the host app starts a second
// listener in that language (the challenger), lets it hear the last stretch
// again, compares what both heard, and on a confirmed switch cuts the
// transcript over at a seam. The library decides each step; the host app runs
// the listeners, owns every value here, passes the time in and strings the
// steps together.
//
// Also: which module and regional locale a listener for a language gets
// (nearest to the person's own regions), the names of a locale's language
// (English for stored files, the interface language on screen), and which of
// two listeners on one side the live display follows.
//
// Times are seconds on the call's own time line, as doubles. Values and pure
// functions only; `Watch` and `Refusals` change through their members and the
// caller serialises those changes. Nothing throws: missing evidence gives
// false, nothing, or the input unchanged.
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"

namespace vantrel::CallLanguageFollow {

// Seconds before a refused language may be tried again.
inline constexpr double retryAfter = 300;
// Seconds of audio before the challenger's start that it hears again.
inline constexpr double replay = 90;
// The host app's wait before the two listeners are compared (its own unit).
inline constexpr int compareAfter = 300;
// Seconds after which the host app gives up a challenger not confirmed.
inline constexpr double giveUpAfter = 180;
// Lines a watch must hold before a shadow listener may say the call went back.
inline constexpr std::size_t shadowCounted = 8;
// Added to a dictation listener's confidence before comparing.
inline constexpr double dictationLift = 0.2;
// Word ratio that counts as the same coverage.
inline constexpr double coverageRight = 0.9;
// Word ratio that counts as clearly more words.
inline constexpr double moreWords = 1.1;
// Lifted confidence that counts as sure.
inline constexpr double sure = 0.9;
// The usual pause (seconds) at which timed words are cut into pieces.
inline constexpr double pieceGap = 0.5;
// Pieces of fewer words than this are joined to a neighbour.
inline constexpr std::size_t shortestPiece = 2;
// The fewest words of a text that `language` reads.
inline constexpr std::size_t wordsToRead = 4;
// How many of a listener's last words `shown` reads.
inline constexpr std::size_t wordsShownRead = 20;

// Which of the host app's two recognisers a listener runs. Stored as
// "speech" and "dictation".
enum class Module { speech, dictation };

std::string_view rawValue(Module module);
// Exactly "speech" or "dictation"; anything else gives nothing.
std::optional<Module> moduleFrom(std::string_view raw);
JsonValue toJson(Module module);
// Throws DecodingError for anything but one of the two texts.
Module moduleFromJson(const JsonValue& json);

// One listener.
struct Listener {
  std::string identifier{};  // the locale identifier its recogniser runs in
  Module module = Module::speech;
  bool operator==(const Listener&) const = default;
  // The language code of `identifier`; nothing for an empty identifier or one
  // without a language.
  std::optional<std::string> code() const;
};

// The recent languages of one listener's finished lines.
struct Watch {
  // Lines kept.
  static constexpr std::size_t window = 12;
  // Lines of one other language that make it a candidate.
  static constexpr std::size_t enough = 3;

  struct Line {
    std::string language{};  // a language code
    double start = 0;        // the line's start
    bool operator==(const Line&) const = default;
  };

  std::string own{};         // the code the listener listens in
  std::vector<Line> lines{};  // oldest first; at most `window`

  bool operator==(const Watch&) const = default;

  // Keeps a line read as `language` (nothing read: no change), dropping the
  // oldest beyond `window`.
  void add(const std::optional<std::string>& language, double at);
  // Kept lines of exactly that language.
  std::size_t count(std::string_view of) const;
  // Drops the lines that start strictly before `before`.
  void forget(double before);
  // The other language of at least `enough` kept lines: the one with most
  // lines, on a tie the one heard last. Nothing when none qualifies.
  std::optional<std::string> other() const;
};

// When each language was last turned down.
struct Refusals {
  std::map<std::string, double, std::less<>> refused{};  // code to time
  bool operator==(const Refusals&) const = default;

  void refuse(std::string_view language, double at);
  // Never refused, or refused at least `retryAfter` seconds before `at`.
  bool allows(std::string_view language, double at) const;
};

// What one listener heard over a stretch.
struct Hearing {
  Module module = Module::speech;
  long long words = 0;
  // Mean confidence of the words that carried one; nothing when none did.
  std::optional<double> confidence{};
  bool operator==(const Hearing&) const = default;
};

// One piece of recognised text as the host app counts it for a comparison.
struct Said {
  double start = 0;
  double end = 0;
  long long words = 0;
  double weighted = 0;  // sum of the confidences of its words that carry one
  long long scored = 0;  // its words that carry a confidence
  bool operator==(const Said&) const = default;
};

// A timed piece of recognised text: a word or a run of words, with the
// spacing the recogniser attached kept in `text`.
struct Timed {
  std::string text{};
  std::optional<double> start{};
  std::optional<double> end{};
  bool operator==(const Timed&) const = default;
};

// A listener's own finished line for `seamFromOwnLines`.
struct OwnLine {
  double start = 0;
  std::optional<std::string> language{};  // nothing when it was not read
  bool operator==(const OwnLine&) const = default;
};

// A stretch of time for `snap`.
struct Span {
  double start = 0;
  double end = 0;
  bool operator==(const Span&) const = default;
};

// A listener offered to `shown`.
struct Shown {
  std::string identifier{};  // its locale identifier
  std::string code{};        // its language code
  std::string words{};       // what it heard recently, as one text
  bool operator==(const Shown&) const = default;
};

// --- A switch -----------------------------------------------------------------

// After a switch, the watch of the earlier language says the call went back:
// it holds at least `shadowCounted` lines, fewer than 2 of them in `winner`.
bool shadowSaysBack(const Watch& watch, std::string_view winner);

// The pieces' words and confidences over `from`...`until`, each piece weighed
// by the share of it inside the stretch (a piece without duration counts
// whole when it starts inside). The word sum is rounded, halves away from
// zero; a sum that is not a number counts 0.
Hearing hearing(const std::vector<Said>& said, Module module, double from, double until);

// A dictation listener's confidence lifted by `dictationLift`.
double lifted(double confidence, Module module);

// Whether the challenger heard the stretch better than the incumbent.
bool confirms(const Hearing& challenger, const Hearing& incumbent);

// Where the transcript switches: the first watch line in `language` at or
// after `replayFrom`, else the earliest line start at or after it.
std::optional<double> seam(const Watch& watch, std::string_view language, const std::vector<double>& lineStarts,
                           double replayFrom);

// The start of the trailing run of own lines read as another known language
// than `winner`, back to `after`; lines not read are passed over.
std::optional<double> seamFromOwnLines(const std::vector<OwnLine>& lines, std::string_view winner, double after);

// A time inside the first half of a span (the last span holding it) moves to
// the span's start; any other time stays.
double snap(double time, const std::vector<Span>& to);

// Only a speech challenger replacing a dictation winner places the seam.
bool challengerPlacesTheSeam(Module challenger, Module winner);

// Timed texts cut into pieces at pauses of at least `gap` seconds, trimmed,
// blank pieces dropped, then pieces of fewer than `shortestPiece` words joined
// to their nearer neighbour.
std::vector<Timed> pieces(const std::vector<Timed>& of, double gap);

// Words of the text by Unicode word boundaries.
std::size_t words(std::string_view in);

// --- Listeners and their locales ---------------------------------------------------

// The speech module when it offers the language at all, else the dictation
// module; within it the nearest regional form.
std::optional<Listener> listener(std::string_view forCode, const std::vector<std::string>& speech,
                                 const std::vector<std::string>& dictation, const std::vector<std::string>& near);

// The offered form of the language nearest to the person's locales (most
// preferred first): same region, then same containing region, then same
// continent; within a level, and when nothing matches, the language's own
// likely region, else the first form in plain text order.
std::optional<std::string> nearest(std::string_view code, const std::vector<std::string>& in,
                                   const std::vector<std::string>& near);

// --- Names and the shown listener ------------------------------------------------

// The English name of the identifier's language ("Spanish" for "es-ES"), the
// form written into stored files.
std::optional<std::string> name(std::string_view identifier);

// The name in the app's interface language (its first preferred
// localisation), first character upper-cased: the form shown on screen.
std::optional<std::string> shownName(std::string_view identifier);
// The same in the interface language `interfaceLanguage` (a language tag).
std::optional<std::string> shownName(std::string_view identifier, std::string_view interfaceLanguage);

// The dominant language of a text of at least `wordsToRead` words, among the
// codes of `among` (any language when empty); nothing when undetermined.
std::optional<std::string> language(std::string_view of, const std::set<std::string, std::less<>>& among,
                                    const LanguageGuesser& guesser);

// The listener whose recent words read as its own language among all the
// listeners' languages: `showing` while it still does, else the first that
// does, else `showing`.
std::string shown(const std::vector<Shown>& listeners, std::string_view showing, const LanguageGuesser& guesser);

}  // namespace vantrel::CallLanguageFollow

template <>
struct std::hash<vantrel::CallLanguageFollow::Listener> {
  std::size_t operator()(const vantrel::CallLanguageFollow::Listener& listener) const noexcept {
    const std::size_t identifier = std::hash<std::string>{}(listener.identifier);
    return identifier ^ (static_cast<std::size_t>(listener.module) + 0x9e3779b97f4a7c15ULL + (identifier << 6) +
                         (identifier >> 2));
  }
};
