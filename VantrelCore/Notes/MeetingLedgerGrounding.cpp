// The ledger's static tests against the transcript: due dates, names,
// repeated questions, fuller wordings, first sentences, time order and the
// topics that stand in for key points.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "VantrelCore/Notes/MeetingLedger.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// One number character anywhere is enough, so "15th" and "3pm" both count.
bool hasNumber(std::string_view word) {
  for (const auto& character : Text::characters(word)) {
    if (Text::isNumber(std::string_view(character))) return true;
  }
  return false;
}

// Due dates and transcript lines are folded and split by the same rule, so their words can be
// compared directly.
std::vector<std::string> foldedWords(std::string_view text) { return MeetingPeople::words(Text::folded(text)); }

std::unordered_set<std::string> allStems(std::string_view text) { return MeetingText::stems(text, {}); }

}  // namespace

// These are compared with folded words, so a new entry must be in folded form, as "proximo" is.
// Words of one or two characters need no entry, because `isSaid` drops them first.
const std::unordered_set<std::string>& MeetingLedger::dueFillers() {
  static const std::unordered_set<std::string> words{"the",   "end",  "before", "until",   "next",    "this", "and",
                                                     "for",   "para", "antes",  "del",     "los",     "las",  "que",
                                                     "hasta", "proximo", "proxima", "este", "esta"};
  return words;
}

// Matched against the whole folded due text rather than word by word, which is why an entry may
// hold spaces or a slash.
const std::unordered_set<std::string>& MeetingLedger::nobodyDue() {
  static const std::unordered_set<std::string> words{"none",    "not said",  "not stated", "unspecified", "unknown",
                                                     "n/a",     "no date",   "sin fecha",  "ninguna",     "no dicho"};
  return words;
}

// Also in folded form. A word listed here only lets a due date be considered; `isSaid` still wants
// it in the lines, so ambiguous entries such as "may" or "any" prove nothing alone.
const std::unordered_set<std::string>& MeetingLedger::timeWords() {
  static const std::unordered_set<std::string> words{
      "today", "tonight", "tomorrow", "morning", "afternoon", "evening", "night", "noon", "midday", "day", "days",
      "week", "weeks", "weekend", "month", "months", "year", "quarter", "hour", "hours", "minutes", "asap", "soon",
      "later", "eod", "eow", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "january",
      "february", "march", "april", "may", "june", "july", "august", "september", "october", "november", "december",
      "hoy", "manana", "tarde", "noche", "mediodia", "dia", "dias", "semana", "semanas", "finde", "mes", "meses",
      "ano", "trimestre", "hora", "horas", "minutos", "pronto", "luego", "lunes", "martes", "miercoles", "jueves",
      "viernes", "sabado", "domingo", "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
      "septiembre", "setiembre", "octubre", "noviembre", "diciembre", "avui", "dema", "tarda", "nit", "setmana",
      "setmanes", "any", "dilluns", "dimarts", "dimecres", "dijous", "divendres", "dissabte", "diumenge", "gener",
      "febrer", "marc", "maig", "juny", "juliol", "agost", "setembre", "novembre", "desembre", "aujourd'hui",
      "demain", "soir", "matin", "semaine", "mois", "annee", "jour", "jours", "heure", "lundi", "mardi", "mercredi",
      "jeudi", "vendredi", "samedi", "dimanche", "janvier", "fevrier", "mars", "avril", "mai", "juin", "juillet",
      "aout", "septembre", "octobre", "decembre", "heute", "morgen", "abend", "woche", "wochen", "monat", "jahr",
      "tag", "tage", "stunde", "montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag", "sonntag",
      "januar", "februar", "marz", "juni", "juli", "oktober", "dezember", "oggi", "domani", "sera", "settimana",
      "mese", "anno", "giorno", "lunedi", "martedi", "mercoledi", "giovedi", "venerdi", "sabato", "domenica",
      "gennaio", "febbraio", "aprile", "maggio", "giugno", "luglio", "settembre", "ottobre", "dicembre", "hoje",
      "amanha", "semana", "segunda", "terca", "quarta", "quinta", "sexta", "janeiro", "fevereiro", "marco", "maio",
      "junho", "julho", "setembro", "outubro", "dezembro"};
  return words;
}

// For "before Friday 15", "before" is dropped as a filler, while "friday" and "15" must both occur
// in the lines. Their order does not matter, and they may come from different turns.
bool MeetingLedger::isSaid(std::string_view due, const Turns& in) {
  const std::string folded = Text::folded(due);
  std::vector<std::string> remaining;
  for (auto& word : MeetingPeople::words(folded)) {
    // Drops short words such as "by" or "el", but keeps a short number such as "5", which carries
    // the date.
    if (Text::characterCount(word) <= 2 && !hasNumber(word)) continue;
    if (dueFillers().contains(word)) continue;
    remaining.push_back(std::move(word));
  }
  // A due date made only of fillers, such as "before the end", leaves nothing to look for in the
  // lines.
  if (remaining.empty()) return false;
  if (nobodyDue().contains(folded)) return false;
  if (folded.find('?') != std::string::npos) return false;
  // Without this test any phrase copied from the lines would pass as a due date, even one that
  // names no time.
  if (std::none_of(remaining.begin(), remaining.end(),
                   [](const std::string& w) { return hasNumber(w) || timeWords().contains(w); }))
    return false;
  std::unordered_set<std::string> said;
  for (const auto& turn : in) {
    for (auto& word : foldedWords(turn.text)) said.insert(std::move(word));
  }
  return std::all_of(remaining.begin(), remaining.end(), [&](const std::string& w) { return said.contains(w); });
}

// In "Then Maria called" the name counts. In "Maria called" or "Done. Maria called" it does not,
// since any word would be capitalised there.
bool MeetingLedger::isNameSaid(std::string_view word, const Turns& in) {
  const std::string first = Text::characterPrefix(word, 1);
  if (first.empty() || !Text::isLetter(std::string_view(first)) || !Text::isUpperCase(first)) return false;
  for (const auto& turn : in) {
    const auto pieces = Text::splitWhitespace(turn.text);
    // Starts at 1 because a line's first word proves nothing, and because each piece is judged by
    // the one before it.
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      // Punctuation is trimmed but case is kept, so "Maria," matches "Maria" and "maria" does not.
      if (Text::trimIf(pieces[i], Text::isPunctuation) != word) continue;
      const std::string& before = pieces[i - 1];
      const std::string last = Text::characterSuffix(before, 1);
      // An occurrence after a sentence end or a colon is skipped, not taken as a refusal; a later
      // one can still prove the name.
      if (last == "." || last == "!" || last == "?" || last == "\u2026" || last == ":") continue;
      return true;
    }
  }
  return false;
}

bool MeetingLedger::asksAgain(const Item& a, const Item& b) {
  bool shared = false;
  for (const int source : a.sources) {
    if (std::find(b.sources.begin(), b.sources.end(), source) != b.sources.end()) shared = true;
  }
  if (!shared) return false;
  // Appended piece by piece: GCC 12 takes " " + a temporary for an overflow.
  std::string first = " ";
  first += MeetingText::key(a.text);
  first += ' ';
  std::string second = " ";
  second += MeetingText::key(b.text);
  second += ' ';
  // An empty key leaves just the two spaces. Without this test two questions with empty keys would
  // count as the same.
  if (first.size() <= 2 || second.size() <= 2) return false;
  return first.find(second) != std::string::npos || second.find(first) != std::string::npos;
}

bool MeetingLedger::saysMore(std::string_view text, std::string_view than) {
  return Features::of(text).saysMore(Features::of(than));
}

std::string MeetingLedger::sentences(std::string_view text, int limit) {
  const std::string cleaned = MeetingText::clean(text);
  std::vector<std::string> taken;
  for (const auto& sentence : Text::sentences(cleaned)) {
    if (static_cast<int>(taken.size()) >= limit) break;
    taken.push_back(Text::trimHorizontalWhitespace(sentence));
  }
  // Falls back to the whole cleaned text when no sentence was taken, which is also what a limit of
  // zero or less gives.
  if (taken.empty()) return cleaned;
  return Text::join(taken, " ");
}

// Returns positions instead of entries, so that `checksOf` can pass on the filing position of each
// one.
std::vector<std::size_t> MeetingLedger::timeOrder(const std::vector<Item>& entries) {
  // No `at` counts as 0; a time that is not a number sorts last, so the
  // comparator stays a strict weak order.
  const auto timeOf = [&](std::size_t i) {
    const double at = entries[i].at.value_or(0);
    return std::isnan(at) ? HUGE_VAL : at;
  };
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double ta = timeOf(a);
    const double tb = timeOf(b);
    if (ta != tb) return ta < tb;
    // std::sort is not stable, so equal times are settled by position to keep filing order.
    return a < b;
  });
  return order;
}

std::vector<MeetingLedger::Item> MeetingLedger::byTime(const std::vector<Item>& entries) {
  std::vector<Item> result;
  result.reserve(entries.size());
  for (const std::size_t i : timeOrder(entries)) result.push_back(entries[i]);
  return result;
}

std::vector<MeetingLedger::Item> MeetingLedger::standIns(const std::vector<Item>& entries,
                                                         const std::vector<Item>& besides, int limit) {
  if (limit <= 0) return {};
  // The stems of `besides` are worked out once, before the loop that compares every entry with
  // each of them.
  std::vector<std::unordered_set<std::string>> besideStems;
  besideStems.reserve(besides.size());
  for (const auto& other : besides) besideStems.push_back(allStems(other.text));

  std::vector<Item> candidates;
  for (const auto& entry : entries) {
    if (Text::endsWith(entry.text, "?")) continue;
    const auto stems = allStems(entry.text);
    if (std::any_of(besideStems.begin(), besideStems.end(),
                    [&](const auto& other) { return repeatsStems(stems, other); }))
      continue;
    candidates.push_back(entry);
  }
  if (candidates.empty()) candidates = entries;
  candidates = byTime(candidates);

  const auto count = static_cast<long long>(candidates.size());
  const std::optional<double> first = candidates.empty() ? std::optional<double>() : candidates.front().at;
  const std::optional<double> last = candidates.empty() ? std::optional<double>() : candidates.back().at;
  // Spreading needs more candidates than places and a real time span. Equal first and last times
  // would make `width` zero, and a missing time at either end gives no span at all.
  if (limit < count && first && last && *first < *last) {
    // Cuts the span into `limit` equal slots. With limit 5 and times from 0 to 100 the width is
    // 20, so time 45 gives 2.25 and slot 2, while time 100 gives 5 and is clamped to slot 4.
    const double width = (*last - *first) / limit;
    std::vector<std::optional<std::size_t>> chosen(static_cast<std::size_t>(limit));
    std::vector<std::size_t> words(static_cast<std::size_t>(limit), 0);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // An entry without a time stays in slot 0, in line with `timeOrder`, which counts it as 0.
      int slot = 0;
      if (candidates[i].at) {
        // Clamped in double before the cut: a time that is not a number gives slot 0.
        const double place = std::clamp((*candidates[i].at - *first) / width, 0.0, static_cast<double>(limit - 1));
        slot = Numbers::saturating<int>(place);
      }
      const std::size_t meaningful = MeetingText::meaningfulWords(candidates[i].text).size();
      auto& taken = chosen[static_cast<std::size_t>(slot)];
      // Each slot keeps the entry with the most meaningful words. The strict comparison leaves a
      // tie with the earlier entry.
      if (!taken || meaningful > words[static_cast<std::size_t>(slot)]) {
        taken = i;
        words[static_cast<std::size_t>(slot)] = meaningful;
      }
    }
    std::vector<Item> result;
    // Slots run in time order, so the result does too. A slot nobody fell into is skipped, which
    // can leave fewer than `limit` entries.
    for (const auto& taken : chosen) {
      if (taken) result.push_back(candidates[*taken]);
    }
    return result;
  }
  if (count > limit) candidates.resize(static_cast<std::size_t>(limit));
  return candidates;
}

}  // namespace vantrel
