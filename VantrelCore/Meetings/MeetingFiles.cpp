// The names, titles, header and transcript page of a meeting folder, and the
// fixed lines of the notes page.
#include "VantrelCore/Meetings/MeetingFiles.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "VantrelCore/Calls/Records/CallLanguage.hpp"
#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Meetings/MeetingTimeline.hpp"
#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingFiles {

namespace {

constexpr std::size_t kLongestSafe = 60;

}  // namespace

// --- Names and titles ------------------------------------------------------------

std::string safe(std::string_view text) {
  // Control and format characters (line breaks, tabs, NUL, direction
  // overrides) never reach a folder name.
  const auto unsafe = [](char32_t c) {
    return c == U'/' || c == U':' || c == U'\\' || Text::isControl(c) || Text::isFormat(c);
  };
  // Bad characters become spaces rather than vanishing, so the words on either side stay apart.
  std::string result = Text::replacingIf(Text::repaired(text), unsafe, " ");
  result = Text::trimWhitespaceAndNewlines(result);
  // Leading dots would make the folder hidden on Unix systems. For "../a" the slash has become a
  // space, the dots go here, and the last trim leaves "a". Text made only of dots becomes empty,
  // which callers must handle.
  const auto firstKept = result.find_first_not_of('.');
  result = firstKept == std::string::npos ? std::string() : result.substr(firstKept);
  result = Text::characterPrefix(result, kLongestSafe);
  // Trims again because dropping the dots or cutting to length can leave a space at either end.
  return Text::trimHorizontalWhitespace(result);
}

std::string folderName(const MeetingRecord& record, std::string_view timeZone) {
  // The time uses a dot because the stamp doesn't pass through safe, which would replace a colon.
  const std::string stamp = Calendar::stamp(record.startedAt, "yyyy-MM-dd HH.mm", timeZone);
  std::string naming;
  // A title of nothing but white space counts as missing, so the recording's title gets its turn.
  // The call name is tried only when the chosen text is empty after safe, and the stamp alone is
  // the last resort.
  if (record.event) naming = Text::trimWhitespaceAndNewlines(record.event->title);
  if (naming.empty() && record.recording) naming = record.recording->title();
  std::string text = safe(naming);
  if (text.empty()) text = safe(record.callName());
  if (text.empty()) return stamp;
  return stamp + " \u2013 " + text;
}

std::string title(const std::optional<MeetingEvent>& event, std::string_view callName, bool inPerson,
                  const std::optional<std::string>& topic, bool inFile) {
  // The sources go from most to least specific: the event's own name, the topic, the one other
  // participant, and last a phrase for the kind of meeting. An event without a name therefore
  // gives way to a topic but still supplies the partner.
  if (event) {
    if (auto name = event->name()) return std::move(*name);
  }
  if (topic) return *topic;
  const auto text = [inFile](const char* english, std::vector<Localized::Argument> arguments) {
    // File text skips the lookup that Localized::format makes in the current table, so the English
    // pattern is what gets filled in.
    return inFile ? Localized::fill(english, arguments) : Localized::format(english, arguments);
  };
  if (event) {
    if (auto partner = event->oneToOne()) {
      return text(inPerson ? "Meeting with %@" : "Call with %@", {std::move(*partner)});
    }
  }
  if (inPerson) return text("Meeting in person", {});
  return text("Call in %@", {std::string(callName)});
}

std::string title(const MeetingRecord& of, bool inFile) {
  // A given title wins over everything, and a recording's title comes before the topic. The last
  // call is reached only when the event has no name, so the overload goes on to the topic and the
  // generic phrases.
  if (of.givenTitle) return *of.givenTitle;
  if (of.event) {
    if (auto name = of.event->name()) return std::move(*name);
  }
  if (of.recording) return of.recording->title();
  return title(of.event, of.callName(), of.isInPerson(), of.topic, inFile);
}

bool titleIsAName(const MeetingRecord& record) {
  // Lists the same four sources from which title returns a name rather than a generic phrase. A
  // new source there must be added here as well.
  return record.givenTitle.has_value() || (record.event && record.event->name().has_value()) ||
         record.recording.has_value() || record.topic.has_value();
}

long long wholeMinutes(double seconds) {
  // Rounds to the nearest minute with a floor of one: 20 seconds gives 1, 90 seconds gives 2, and
  // an end before the start also gives 1.
  return std::max(Numbers::saturating<long long>(std::round(seconds / 60.0)), 1LL);
}

std::string header(const MeetingRecord& of, std::string_view timeZone) {
  std::string line = Calendar::stamp(of.startedAt, "yyyy-MM-dd HH:mm", timeZone);
  if (!of.endedAt) return line + " \u00B7 in progress";
  // The end shows only the time of day, so a meeting over midnight reads 23:50–00:20. The minutes
  // come from the full times and still say 30.
  line += "\u2013" + Calendar::stamp(*of.endedAt, "HH:mm", timeZone);
  line += " \u00B7 " + std::to_string(wholeMinutes(*of.endedAt - of.startedAt)) + " min";
  return line;
}

std::string transcript(const MeetingRecord& of, std::string_view timeZone) {
  const std::vector<MeetingTimeline::Entry> entries = MeetingTimeline::entries(of, std::nullopt);

  // Speech is collected first because the labels are worked out from all turns together, before
  // any line is written.
  std::vector<MeetingSegment> turns;
  for (const auto& entry : entries) {
    if (const auto* speech = std::get_if<MeetingTimeline::Speech>(&entry.value)) turns.push_back(speech->segment);
  }
  const std::vector<std::string> labels = of.labels(turns);

  std::string page;
  const auto line = [&page](std::string_view text) {
    page += text;
    page += '\n';
  };
  line("# " + title(of, true));
  line("");
  line(header(of, timeZone));
  line("");
  if (turns.empty()) {
    line("_Nothing was heard yet._");
    line("");
  }
  // Counts speech entries only. The labels match because this loop meets the speech entries in the
  // same order as the loop that collected them, so neither may skip or reorder any.
  std::size_t turn = 0;
  for (const auto& entry : entries) {
    std::visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, MeetingTimeline::Speech>) {
            // The two trailing spaces are Markdown's hard line break; they keep the text below on
            // its own line instead of running on after the time.
            line("**" + labels[turn++] + "** \u00B7 " + clock(e.segment.start) + "  ");
            line(e.segment.text);
          } else if constexpr (std::is_same_v<T, MeetingTimeline::Jot>) {
            line("**Your note** \u00B7 " + clock(e.jot.at) + "  ");
            line(e.jot.text);
          } else if constexpr (std::is_same_v<T, MeetingTimeline::Pause>) {
            if (e.pause.end) {
              line("_Paused " + clock(e.pause.start) + "\u2013" + clock(*e.pause.end) + "_");
            } else {
              line("_Paused from " + clock(e.pause.start) + "_");
            }
          } else {
            // A language without a known name is shown by its stored code.
            const std::string name =
                CallLanguageFollow::name(e.listening.language).value_or(e.listening.language);
            line("_" + name + " from " + clock(e.listening.from) + "_");
          }
          line("");
        },
        entry.value);
  }
  // Each entry ends with an empty line; trimming drops the last of these and leaves the page with
  // one final line feed.
  return Text::trimNewlines(page) + "\n";
}

// --- Headings and the notes' language -----------------------------------------------

const std::array<std::pair<std::string_view, std::string_view>, 8>& spanishHeadings() {
  // Read in both directions, by headingWords and canonicalHeading, so each Spanish text must stay
  // unique. A second row with the same text would turn back into the first row's English heading.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTable{{
      {summaryHeading, "Resumen"},
      {yourNotesHeading, "Tus notas"},
      {todosHeading, "Tareas"},
      {decisionsHeading, "Decisiones"},
      {questionsHeading, "Preguntas abiertas"},
      {keyPointsHeading, "Puntos clave"},
      {topicsHeading, "Temas"},
      {wordsHeading, "Revisa estas palabras"},
  }};
  return kTable;
}

std::string headingWords(std::string_view heading, const std::optional<std::string>& in) {
  // A missing language also differs from "es", so it gives the English heading, as any other
  // language does.
  if (in != "es") return std::string(heading);
  for (const auto& [english, spanish] : spanishHeadings()) {
    if (heading == english) return std::string(spanish);
  }
  return std::string(heading);
}

std::string canonicalHeading(std::string_view heading) {
  for (const auto& [english, spanish] : spanishHeadings()) {
    if (heading == spanish) return std::string(english);
  }
  // English headings and headings outside the table come back unchanged, so it does no harm to
  // call this on a heading that is already canonical.
  return std::string(heading);
}

std::optional<std::string> language(const MeetingNotes& of, const MeetingRecord& record,
                                    const LanguageGuesser& guesser) {
  // Only the text of the notes is read, without headings, whose language would otherwise count in
  // the guess.
  std::vector<std::string> texts{of.summary};
  for (const auto* list : {&of.todos, &of.decisions, &of.questions, &of.keyPoints}) {
    for (const auto& item : *list) texts.push_back(item.text);
  }
  for (const auto& topic : of.topics) {
    texts.push_back(topic.title);
    texts.push_back(topic.gist);
    for (const auto& point : topic.points) texts.push_back(point.text);
  }
  const CallLanguage::Reading reading = CallLanguage::reading(Text::join(texts, "\n"), guesser);
  auto decision = CallLanguage::decide(record.languages, reading);
  if (!decision) return std::nullopt;
  return std::move(decision->code);
}

// --- Fixed lines of the notes page ----------------------------------------------------

std::optional<std::string> waitingLine(const std::optional<MeetingNotesWriter>& writer, std::string_view,
                                       std::string_view) {
  if (!writer || !writer->waitsForOnline) return std::nullopt;
  if (writer->noNotesYet == MeetingNotesWriter::NoNotesYet::offline) return std::string(noNotesOfflineLine);
  if (writer->noNotesYet == MeetingNotesWriter::NoNotesYet::failed) return std::string(noNotesFailedLine);
  return std::string(offlineLine);
}

namespace {

struct PageLine {
  std::size_t start = 0;  // byte offset of the line
  std::string_view text;  // without its line feed
  bool ended = false;     // a line feed follows it
};

// The waiting line with the empty line after it, as a byte range. Only the
// notices under the header count: the lines after the title (a level-1
// heading, the page's first line that is not blank) and the header (the next
// one), up to the first heading. There the offline line is looked for first,
// then any "_No notes yet. …_" line; each must be a whole line followed by an
// empty line.
std::optional<std::pair<std::size_t, std::size_t>> waitingLineRange(std::string_view page) {
  std::vector<PageLine> lines;
  // The rest after the last line feed is kept as a line even when empty, so the list is never
  // empty. A page "a\n" gives "a" with ended set and an empty line without it.
  for (std::size_t start = 0;;) {
    const auto end = page.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back({start, page.substr(start), false});
      break;
    }
    lines.push_back({start, page.substr(start, end - start), true});
    start = end + 1;
  }
  const auto blank = [](std::string_view line) { return Text::trimHorizontalWhitespace(line).empty(); };
  std::size_t i = 0;
  while (i < lines.size() && blank(lines[i].text)) ++i;
  if (i == lines.size()) return std::nullopt;
  const auto title = MeetingPage::heading(Text::trimHorizontalWhitespace(lines[i].text));
  if (!title || title->level != 1) return std::nullopt;
  ++i;
  while (i < lines.size() && blank(lines[i].text)) ++i;
  if (i == lines.size() || MeetingPage::heading(Text::trimHorizontalWhitespace(lines[i].text))) return std::nullopt;
  // The line just passed is the header, so the search starts after it. When the page ends there,
  // `first` equals `last` and both loops below do nothing.
  const std::size_t first = i + 1;
  std::size_t last = first;  // one past the notices
  while (last < lines.size() && !MeetingPage::heading(Text::trimHorizontalWhitespace(lines[last].text))) ++last;

  // The line at `at`, with the empty line after it and both line feeds.
  const auto range = [&](std::size_t at) -> std::optional<std::pair<std::size_t, std::size_t>> {
    // The line after must be truly empty, not just blank, and must have its own line feed. A
    // notice at the very end of the page with a single line feed is therefore left alone.
    if (!lines[at].ended || at + 1 >= lines.size() || !lines[at + 1].text.empty() || !lines[at + 1].ended) {
      return std::nullopt;
    }
    // The second value is a length, not an end. A three-byte notice at offset 0 puts the empty
    // line at 4, so the length is 4 + 1 - 0 = 5: the notice and two line feeds.
    return std::make_pair(lines[at].start, lines[at + 1].start + 1 - lines[at].start);
  };
  const std::string offline = std::string("_") + offlineLine + "_";
  for (std::size_t at = first; at < last; ++at) {
    // Compares the untrimmed line, so an indented copy isn't taken for the notice.
    if (lines[at].text != offline) continue;
    if (auto found = range(at)) return found;
  }
  constexpr std::string_view start = "_No notes yet. ";
  for (std::size_t at = first; at < last; ++at) {
    const std::string_view text = lines[at].text;
    if (text.size() <= start.size() || !Text::startsWith(text, start) || text.back() != '_') continue;
    if (auto found = range(at)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::string withWaitingLine(std::string_view page, const std::optional<MeetingNotesWriter>& writer,
                            std::string_view locale, std::string_view timeZone) {
  // Only an existing notice is replaced; a page without one comes back unchanged and never gains
  // one.
  const auto range = waitingLineRange(page);
  if (!range) return std::string(page);
  const auto line = waitingLine(writer, locale, timeZone);
  // The replacement has the same shape as the range it fills, a line and an empty line, so the
  // text around it keeps its spacing. With no line to show, both go.
  const std::string replacement = line ? "_" + *line + "_\n\n" : std::string();
  std::string result(page);
  result.replace(range->first, range->second, replacement);
  return result;
}

// Without a writer waitingLine gives nothing, which turns the replacement into a removal.
std::string withoutWaitingLine(std::string_view page) { return withWaitingLine(page, std::nullopt); }

std::optional<NoModelLines> noModelLines(const std::optional<ModelAvailability>& availability,
                                         const std::optional<MeetingNotesWriter>& writer) {
  if (!availability || !availability->is<ModelAvailability::NeedsAppleIntelligence>()) return std::nullopt;
  // A writer that waits to be online has its own notice from waitingLine, so these lines stay
  // away.
  if (writer && writer->waitsForOnline) return std::nullopt;
  return NoModelLines{turnOnAppleIntelligence, appleIntelligenceOffLine};
}

bool hasNotes(std::string_view page) {
  for (const auto& block : MeetingPage::blocks(page)) {
    const auto* heading = block.heading();
    // Only level-2 headings with exactly one of the listed texts count, so the same words in a
    // paragraph or under another level don't.
    if (!heading || heading->level != 2) continue;
    for (const char* name : notesHeadings) {
      if (heading->text == name) return true;
    }
  }
  return false;
}

std::string earlierNotesName(const std::set<std::string>& existing) {
  return WorkspaceLayout::uniqueName(earlierNotesFirstName, existing);
}

}  // namespace vantrel::MeetingFiles
