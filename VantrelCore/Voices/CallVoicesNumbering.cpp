// The numbering pass: voices into Person numbers, stable from pass to pass.
#include <algorithm>
#include <cmath>
#include <limits>

#include "VantrelCore/Voices/CallVoices.hpp"

namespace vantrel::CallVoices {

// Gives the other side's lines in one stretch of a record their Person numbers. A pass first
// collects the usable spans and the lines, and may stop with a reason; otherwise it cuts lines
// where words change voice, folds voices that hardly spoke, lets loudness move lines in a room,
// and only then numbers and writes back. Numbering is the state shared from pass to pass: its
// order decides who gets the lower number, and its people map lets names follow voices. The former
// map has to be copied before it is replaced, because carrying names needs both.
Outcome::Outcome(int heard, int people, int folded, int split, std::optional<std::string> reason,
                 std::vector<double> talk)
    : heard(heard), people(people), folded(folded), split(split), reason(std::move(reason)), talk(std::move(talk)) {}

void Numbering::believe(const std::vector<int>& voices) {
  // Searching `order` afresh for each voice also drops repeats within `voices`: order {2, 0} given
  // {0, 1, 1} becomes {2, 0, 1}. A voice keeps its place even in passes where it gets no number.
  for (const int voice : voices)
    if (std::find(order.begin(), order.end(), voice) == order.end()) order.push_back(voice);
}

// Names are stored by Person number, so each goes from former number to voice and from voice to
// present number. With former numbers {4→1, 7→2} and present {7→1}, the name of Person 2 moves to
// Person 1, and the name of Person 1 is dropped unless voice 4 is the lone voice.
std::vector<MeetingVoiceName> Numbering::carry(const std::vector<MeetingVoiceName>& names,
                                               const std::map<int, int>& numberedAs) const {
  std::map<int, int> voiceOf;  // former Person number → voice
  for (const auto& [voice, number] : numberedAs) voiceOf[number] = voice;
  // Looked up before any name moves, so a name already on Person 0 wins and the lone voice's name
  // is dropped instead of making a second one there.
  const bool otherSideNamed = std::any_of(names.begin(), names.end(),
                                          [](const MeetingVoiceName& n) { return n.voice == MeetingRecord::otherSide; });
  std::vector<MeetingVoiceName> carried;
  for (MeetingVoiceName name : names) {
    const auto former = voiceOf.find(name.voice);
    // A number that no voice of the former pass held, such as one from before the stretch or
    // Person 0, is not this numbering's to change, so its name stays as it is.
    if (former == voiceOf.end()) {
      carried.push_back(std::move(name));
      continue;
    }
    const int voice = former->second;
    if (const auto now = people.find(voice); now != people.end()) {
      name.voice = now->second;
    } else if (lone == voice && !otherSideNamed) {
      name.voice = MeetingRecord::otherSide;
    } else {
      continue;
    }
    carried.push_back(std::move(name));
  }
  return carried;
}

bool isNamedAsOne(const MeetingRecord& record) {
  return !record.isInPerson() && record.lastPerson() == 0 && record.givenName(MeetingRecord::otherSide).has_value();
}

bool canName(int count, const MeetingRecord& of) {
  return count != 0 || (!of.isInPerson() && of.lastPerson() == 0);
}

// Owners {none, 3, 5, none, 4} with small {5} become {3, 3, 3, 3, 4}. If no owner is left after
// the small voices are removed, every entry stays none.
std::vector<std::optional<int>> fold(const std::vector<std::optional<int>>& owners, const std::set<int>& small) {
  // Small voices are cleared from a copy first, so that none of them can be handed on to a
  // neighbouring line.
  std::vector<std::optional<int>> kept = owners;
  for (auto& owner : kept)
    if (owner && small.count(*owner)) owner.reset();
  std::optional<int> firstOwner;
  for (const auto& owner : kept) {
    if (owner) {
      firstOwner = owner;
      break;
    }
  }
  std::vector<std::optional<int>> folded(kept.size());
  // Starting from the first owner is what fills the lines before it; from there on the latest
  // owner is carried forward.
  std::optional<int> last = firstOwner;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i]) last = kept[i];
    folded[i] = last;
  }
  return folded;
}

namespace {

using Timed = CallLanguageFollow::Timed;

// The whole line must lie in the stretch, both ends included. A line that begins before `from` and
// ends after it is not renumbered, but topBefore still counts its number.
bool inside(const MeetingSegment& line, double from, double through) {
  return line.speaker == MeetingSpeaker::them && from <= line.start && line.end <= through;
}

// One pass between its steps: what it was given, the spans it can use, the
// other side's lines it numbers, and the numbers that stood before it.
struct Stretch {
  MeetingRecord& record;
  const Pass& pass;
  Numbering& numbering;
  std::vector<Span> usable{};         // spans that start before the stretch ends, by start
  // These indices fit the record's lines only until splice puts the pieces in, which changes the
  // number of lines.
  std::vector<std::size_t> window{};  // indices of the other side's lines in the stretch
  std::map<int, int> old{};           // voice → Person number of the pass before
  int earlierTop = 0;                 // the highest Person number before the stretch
};

// Empty, reversed and not-a-number spans fail the comparison and drop out. Spans that ended before
// the stretch stay in, so their voices count as heard. The order by start is what the bisection in
// voice() relies on.
std::vector<Span> usableSpans(std::span<const Span> spans, double through) {
  std::vector<Span> usable;
  for (const Span& span : spans)
    if (span.start < span.end && span.start < through) usable.push_back(span);
  std::stable_sort(usable.begin(), usable.end(), [](const Span& a, const Span& b) { return earlier(a.start, b.start); });
  return usable;
}

int voiceCount(const std::vector<Span>& spans) {
  std::set<int> voices;
  for (const Span& span : spans) voices.insert(span.voice);
  return static_cast<int>(voices.size());
}

// The indices come out ascending, which lets splice walk lines and window together with one
// cursor.
std::vector<std::size_t> windowOf(const std::vector<MeetingSegment>& lines, double from, double through) {
  std::vector<std::size_t> window;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (inside(lines[i], from, through)) window.push_back(i);
  return window;
}

// Why the pass numbers nothing before it listens to any voice, if it does not.
std::optional<std::string_view> refusal(const Stretch& s) {
  if (s.window.empty()) return nothingSaid;
  if (!s.record.isInPerson() && s.record.event && s.record.event->oneToOne()) return oneToOneCall;
  // The name counts only before the capture has numbered anyone. clearWindow can itself carry a
  // lone voice's name to Person 0, and without the check on `order` that name would make the next
  // pass refuse even when a second voice speaks.
  if (s.numbering.order.empty() && isNamedAsOne(s.record)) return namedAsOne;
  return std::nullopt;
}

// New numbers continue after this one, so people numbered before the stretch keep theirs; 0 when
// there are none.
int topBefore(const std::vector<MeetingSegment>& lines, double from) {
  int top = 0;
  for (const auto& line : lines)
    if (line.speaker == MeetingSpeaker::them && line.start < from && line.person) top = std::max(top, *line.person);
  return top;
}

// Removes the Person numbers of the stretch when one voice is left (the lone
// voice), and lets the names follow.
void clearWindow(Stretch& s, std::optional<int> lone) {
  const auto& current = s.record.segments();
  const bool numbered =
      std::any_of(s.window.begin(), s.window.end(), [&](std::size_t i) { return current[i].person.has_value(); });
  // With no number on the lines and none from the pass before, there is nothing to undo, so the
  // names, guesses and `lone` stay untouched.
  if (!numbered && s.old.empty()) return;
  std::vector<MeetingSegment> lines = s.record.takeSegments();
  for (const std::size_t i : s.window) lines[i].person.reset();
  s.record.replaceSegments(std::move(lines));
  std::vector<MeetingShadowLine> shadow = s.record.takeShadow();
  for (auto& line : shadow)
    if (inside(line.segment, s.pass.from, s.pass.through)) line.segment.person.reset();
  s.record.replaceShadow(std::move(shadow));
  // `people` and `lone` must be settled before carry reads them; the former numbers survive in the
  // copy `old`.
  s.numbering.people.clear();
  // When people were numbered before the stretch, this voice is not the whole other side. `lone`
  // then stays empty, and carry drops the voice's name instead of putting it on Person 0.
  s.numbering.lone = s.earlierTop == 0 ? lone : std::nullopt;
  s.record.replaceNames(s.numbering.carry(s.record.names(), s.old));
  if (s.record.isInPerson()) guessYou(std::nullopt, s.record);
}

// The timed words near the stretch, by start, with their voices smoothed.
struct NearWords {
  std::vector<Timed> words{};
  std::vector<std::optional<int>> voices{};
  double longest = 0;  // the longest word, in seconds
};

NearWords nearWords(const Stretch& s) {
  double longestSpan = 0;
  for (const Span& span : s.usable) longestSpan = std::max(longestSpan, span.end - span.start);
  NearWords near;
  // Words without both times are skipped, so the later code may read them unchecked. The margin of
  // 1 s lets smooth see the neighbours of words at the edges of the stretch.
  for (const Timed& word : s.pass.words)
    if (word.start && word.end && *word.end >= s.pass.from - 1 && *word.start <= s.pass.through + 1)
      near.words.push_back(word);
  // A time that is not a number has failed the comparisons above, so plain `<` is a valid sort
  // order here.
  std::stable_sort(near.words.begin(), near.words.end(),
                   [](const Timed& a, const Timed& b) { return *a.start < *b.start; });
  near.voices.reserve(near.words.size());
  for (const Timed& word : near.words) {
    // Voices run in step with the sorted words; smooth and cutWindow match the two lists by index.
    near.voices.push_back(voice({*word.start, *word.end}, s.usable, longestSpan));
    near.longest = std::max(near.longest, *word.end - *word.start);
  }
  near.voices = smooth(near.voices, near.words);
  return near;
}

// The window's lines cut where their words change voice: the pieces in order
// with their voices, and how many pieces each window line became.
struct Pieces {
  std::vector<MeetingSegment> lines{};
  std::vector<std::optional<int>> owners{};
  std::vector<std::size_t> perLine{};
  int split = 0;  // window lines cut in two or more
};

Pieces cutWindow(const Stretch& s, const NearWords& near) {
  const auto& lines = s.record.segments();
  Pieces pieces;
  pieces.perLine.reserve(s.window.size());
  std::vector<Timed> lineWords;
  std::vector<std::optional<int>> lineVoices;
  for (const std::size_t index : s.window) {
    const MeetingSegment& line = lines[index];
    const double low = line.start - 0.05;
    const double high = line.end + 0.05;
    // A word whose middle lies in the line begins at most half its length earlier, so starting the
    // search `longest` before `low` misses none. For a line from 10.00 to 12.00 s and a longest
    // word of 0.8 s, the search begins at 9.15 s.
    auto k = static_cast<std::size_t>(
        std::lower_bound(near.words.begin(), near.words.end(), low - near.longest,
                         [](const Timed& word, double time) { return *word.start < time; }) -
        near.words.begin());
    lineWords.clear();
    lineVoices.clear();
    for (; k < near.words.size() && !(*near.words[k].start > high); ++k) {
      const double middle = (*near.words[k].start + *near.words[k].end) / 2;
      // The middle decides which line a word belongs to: for a line starting at 10.00 s, a word
      // from 9.6 to 10.4 s is in and one from 9.5 to 10.3 s is out. Through the 0.05 s margin, a
      // word at a shared edge can count for both lines.
      if (middle >= low && middle <= high) {
        lineWords.push_back(near.words[k]);
        lineVoices.push_back(near.voices[k]);
      }
    }
    std::vector<Piece> cutLine = cut(line, lineWords, lineVoices, s.usable);
    if (cutLine.size() >= 2) ++pieces.split;
    // Pieces of all lines lie in one flat list, so splice needs this count to know where each
    // line's pieces end.
    pieces.perLine.push_back(cutLine.size());
    for (Piece& piece : cutLine) {
      pieces.lines.push_back(std::move(piece.segment));
      pieces.owners.push_back(piece.voice);
    }
  }
  return pieces;
}

// Each voice's talk, and the voices that hardly spoke: under 5 % of all talk
// or 1.5 s, save the one that talked most.
struct Talk {
  std::map<int, double> seconds{};
  std::set<int> small{};
};

Talk talkOf(const Pieces& pieces) {
  Talk talk;
  for (std::size_t j = 0; j < pieces.lines.size(); ++j) {
    if (!pieces.owners[j]) continue;
    const MeetingSegment& line = pieces.lines[j];
    // A line that is not talk adds 0 but still enters its voice in the map, so a voice that only
    // said "yeah yeah" is found small and folded.
    talk.seconds[*pieces.owners[j]] += isTalk(line.text) ? line.end - line.start : 0;
  }
  std::optional<int> top;
  double allTalk = 0;
  for (const auto& [voice, seconds] : talk.seconds) {
    allTalk += seconds;
    if (!top || seconds > talk.seconds[*top]) top = voice;  // by voice: the lower voice wins a tie
  }
  // The share takes over from the fixed 1.5 s above 30 s of talk. Voices with 60, 36 and 4 s give
  // a threshold of 5 s, and the third is folded.
  const double threshold = std::max(0.05 * allTalk, 1.5);
  // Sparing the top voice, however little it said, leaves fold an owner to spread whenever a piece
  // has a voice.
  for (const auto& [voice, seconds] : talk.seconds)
    if (voice != top && seconds < threshold) talk.small.insert(voice);
  return talk;
}

std::vector<double> mostFirst(const std::map<int, double>& talk) {
  std::vector<double> seconds;
  for (const auto& entry : talk) seconds.push_back(entry.second);
  std::stable_sort(seconds.begin(), seconds.end(), [](double a, double b) { return earlier(b, a); });
  return seconds;
}

std::set<int> ownersOf(const std::vector<std::optional<int>>& owners) {
  std::set<int> voices;
  for (const auto& owner : owners)
    if (owner) voices.insert(*owner);
  return voices;
}

// Person numbers after those before the stretch, in the order the capture
// first heard the voices.
std::map<int, int> personNumbers(Stretch& s, const std::vector<std::optional<int>>& owners,
                                 const std::set<int>& remaining) {
  // Voices new to the capture join in the order of their first piece, behind those known from
  // earlier passes.
  std::vector<int> believed;
  for (const auto& owner : owners)
    if (owner && std::find(believed.begin(), believed.end(), *owner) == believed.end()) believed.push_back(*owner);
  s.numbering.believe(believed);
  std::map<int, int> numbers;
  // Voices without lines are passed over and leave no gap: with earlierTop 2, order {5, 1, 8} and
  // remaining {5, 8}, voice 5 gets 3 and voice 8 gets 4. If voice 1 returns later it takes 4 and
  // voice 8 moves to 5, which is why names have to be carried.
  for (const int voice : s.numbering.order) {
    if (!remaining.count(voice)) continue;
    // Counted in a wider type and capped, so a top number near the int limit cannot overflow.
    const long long next = static_cast<long long>(s.earlierTop) + static_cast<long long>(numbers.size()) + 1;
    numbers[voice] = static_cast<int>(std::min<long long>(next, std::numeric_limits<int>::max()));
  }
  return numbers;
}

std::optional<int> numberOf(const std::map<int, int>& numbers, std::optional<int> voice) {
  const auto number = voice ? numbers.find(*voice) : numbers.end();
  return number != numbers.end() ? std::optional<int>(number->second) : std::nullopt;
}

// The window's lines give way to their pieces, in place.
void splice(Stretch& s, Pieces&& pieces) {
  std::vector<MeetingSegment> lines = s.record.takeSegments();
  std::vector<MeetingSegment> segments;
  // Five lines with window {1, 3} cut into 2 and 1 pieces make 5 - 2 + 3 = 6 segments.
  segments.reserve(lines.size() - s.window.size() + pieces.lines.size());
  std::size_t nextWindow = 0;
  std::size_t nextPiece = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (nextWindow < s.window.size() && s.window[nextWindow] == i) {
      for (std::size_t p = 0; p < pieces.perLine[nextWindow]; ++p)
        segments.push_back(std::move(pieces.lines[nextPiece++]));
      ++nextWindow;
    } else {
      segments.push_back(std::move(lines[i]));
    }
  }
  s.record.replaceSegments(std::move(segments));
}

// The shadow lines of the stretch take the number of the voice that fills
// most of them, unless it was folded.
void numberShadow(Stretch& s, const std::map<int, int>& numbers, const std::set<int>& small) {
  std::vector<MeetingShadowLine> shadow = s.record.takeShadow();
  for (auto& line : shadow) {
    if (!inside(line.segment, s.pass.from, s.pass.through)) continue;
    // Shadow lines are judged by spans alone, without words or folding: one filled mostly by a
    // folded voice loses its number and does not take a neighbour's.
    const auto voice = majority({line.segment.start, line.segment.end}, s.usable);
    line.segment.person = voice && !small.count(*voice) ? numberOf(numbers, voice) : std::nullopt;
  }
  s.record.replaceShadow(std::move(shadow));
}

}  // namespace

Outcome number(MeetingRecord& record, const Pass& pass, Numbering& numbering) {
  Stretch s{.record = record, .pass = pass, .numbering = numbering};
  s.usable = usableSpans(pass.spans, pass.through);
  s.window = windowOf(record.segments(), pass.from, pass.through);
  Outcome outcome(voiceCount(s.usable), 0, 0, 0, std::nullopt, {});
  // A refusal comes before anything is written, so numbers and names from earlier passes stand.
  if (const auto reason = refusal(s)) {
    outcome.reason = std::string(*reason);
    return outcome;
  }
  // Copied before clearWindow or the assignment further down changes `people`; carry needs the
  // former numbers to find whose name is whose.
  s.old = numbering.people;
  s.earlierTop = topBefore(record.segments(), pass.from);
  if (outcome.heard < 2) {
    outcome.reason = std::string(oneVoiceHeard);
    clearWindow(s, s.usable.empty() ? std::nullopt : std::optional<int>(s.usable.front().voice));
    return outcome;
  }

  Pieces pieces = cutWindow(s, nearWords(s));
  outcome.split = pieces.split;
  const Talk talk = talkOf(pieces);
  outcome.folded = static_cast<int>(talk.small.size());
  // Talk is measured before folding, so folded voices appear in the report and their seconds are
  // not added to the voice that takes their lines.
  outcome.talk = mostFirst(talk.seconds);
  pieces.owners = fold(pieces.owners, talk.small);
  const std::set<int> remaining = ownersOf(pieces.owners);
  if (remaining.size() <= 1) {
    outcome.reason = std::string(oneVoiceAfterFolding);
    clearWindow(s, remaining.empty() ? std::nullopt : std::optional<int>(*remaining.begin()));
    return outcome;
  }

  const bool inPerson = record.isInPerson();
  std::optional<int> loudestVoice;
  if (inPerson && pass.loudness) {
    std::vector<std::optional<float>> levels;
    levels.reserve(pieces.lines.size());
    for (const auto& line : pieces.lines) levels.push_back(pass.loudness->level(line.start, line.end));
    const auto means = meanLevels(levels, pieces.lines, pieces.owners);
    // The means come from the owners before any move, and loudest uses the same means. The moves
    // must precede personNumbers, since a line given back can make its voice the first heard.
    outcome.moved = moveBack(pieces.owners, pieces.lines, levels, means);
    if (pass.guessesYou) loudestVoice = loudest(means, talk.seconds);
  }

  const std::map<int, int> numbers = personNumbers(s, pieces.owners, remaining);
  for (std::size_t j = 0; j < pieces.lines.size(); ++j) pieces.lines[j].person = numberOf(numbers, pieces.owners[j]);
  outcome.people = static_cast<int>(numbers.size());
  numbering.people = numbers;
  // A lone voice left from an earlier pass would let carry put a vanished voice's name on Person
  // 0.
  numbering.lone.reset();
  splice(s, std::move(pieces));
  numberShadow(s, numbers, talk.small);
  // Runs after `people` holds the new numbers. When the map is unchanged, every name is already in
  // its place.
  if (numbers != s.old) record.replaceNames(numbering.carry(record.names(), s.old));
  if (inPerson) {
    outcome.guessedYou = numberOf(numbers, loudestVoice);
    // Called after the names have moved, as it compares them with the new numbers, and also
    // without a guess, which removes the guess of an earlier pass.
    guessYou(outcome.guessedYou, record);
  }
  return outcome;
}

// The empty numbering has no former numbers, so names stay on the numbers they have, and a call
// named as one is always refused.
Outcome number(MeetingRecord& record, const Pass& pass) {
  Numbering numbering;
  return number(record, pass, numbering);
}

}  // namespace vantrel::CallVoices
