/*
 * Writes a meeting's notes page as Markdown text, from title block to footer. One pass appends to
 * a single page: title, notices, then either the summary or a line saying why there is none, the
 * user's own notes, the note sections and the footer. The language worked out from the notes is
 * passed to each later heading. Because stored pages are read back, helpers keep the separators
 * and line breaks of the page's own format out of the text placed between them.
 */
#include "VantrelCore/Notes/NotesPage.hpp"

#include <vector>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Notes/CloudNotes.hpp"
#include "VantrelCore/Notes/NumberedTranscript.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Notes/Records/OwnKeyNotes.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingFiles {

namespace {

// Taken from MeetingPage rather than spelled out here, so the marks written cannot drift from the
// ones defined there.
constexpr std::string_view kEmDash = MeetingPage::ownerMark;
constexpr std::string_view kEnDash = " \u2013 ";
constexpr std::string_view kDot = MeetingPage::timeMark;

// The page under construction, one line at a time.
class Page {
 public:
  void line(std::string_view text) {
    text_ += text;
    text_ += '\n';
  }
  void empty() { text_ += '\n'; }
  // A notice line and the empty line after it.
  void notice(std::string_view text) {
    // The underscores make the line italic, the form in which MeetingNotesShown recognises the
    // page's own lines and translates them.
    line("_" + std::string(text) + "_");
    empty();
  }
  // Moves the text out, so the page must not be used afterwards.
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// The writer's own separators are " — "; inside a note's text it becomes
// " – ", so the page reader never splits a note at it. Replaced until none is
// left: in " — — " the two share a space, and one pass would leave the second.
std::string dashed(std::string_view text) {
  std::string result(text);
  // " — — " becomes " – — " in the first pass and " – – " in the second; the third changes nothing
  // and ends the loop. It must end, since the replacement holds no em dash.
  for (std::string next; (next = Text::replaceAll(result, kEmDash, kEnDash)) != result;) result = std::move(next);
  return result;
}

// Every run of line breaks (any vertical white space) made one space: a text
// that came from outside stays on its own line.
std::string oneLineOf(std::string_view text) {
  std::string result;
  bool inBreak = false;
  // Goes by scalars, not bytes, because some line breaks, such as U+2028, take several bytes in
  // UTF-8. "a\r\n\nb" becomes "a b".
  for (const char32_t c : Text::toScalars(Text::repaired(text))) {
    if (Text::isNewline(c)) {
      if (!inBreak) result += ' ';
      inBreak = true;
      continue;
    }
    inBreak = false;
    Text::appendScalar(result, c);
  }
  return result;
}

std::string lowercasedFirst(std::string_view text) {
  const std::string first = Text::characterPrefix(text, 1);
  // The rest is cut by the original character's byte length, since the lower-case form may have a
  // different one.
  return Text::lowercased(first) + std::string(text.substr(first.size()));
}

void heading(Page& page, std::string_view english, const std::optional<std::string>& in) {
  page.line("## " + headingWords(english, in));
  page.empty();
}

void section(Page& page, std::string_view english, const std::vector<MeetingNotes::Item>& items, bool box,
             const std::optional<std::string>& in) {
  // An empty list writes no heading either, so callers can pass every section without checking.
  if (items.empty()) return;
  heading(page, english, in);
  for (const auto& item : items) {
    std::string line = box ? "- [ ] " : "- ";
    line += dashed(MeetingText::clean(item.text));
    // The parts follow in a fixed order: text, owner, context in italics, time. Each is left out
    // with its separator when missing.
    if (item.owner) line += std::string(kEmDash) + *item.owner;
    if (item.context) line += std::string(kEmDash) + "_" + dashed(*item.context) + "_";
    if (item.at) line += std::string(kDot) + clock(*item.at);
    page.line(line);
  }
  page.empty();
}

void topicsSection(Page& page, const std::vector<MeetingNotes::Topic>& topics, const std::optional<std::string>& in) {
  if (topics.empty()) return;
  heading(page, topicsHeading, in);
  long long number = 0;
  for (const auto& topic : topics) {
    // Topics are numbered by their place in the list, starting at 1.
    std::string title = "### " + std::to_string(++number) + ". " + dashed(topic.title);
    if (topic.at) title += std::string(kDot) + clock(*topic.at);
    page.line(title);
    page.empty();
    if (!topic.gist.empty()) {
      page.line(dashed(topic.gist));
      page.empty();
    }
    for (const auto& point : topic.points) {
      std::string line = point.decided ? std::string("- ") + MeetingPage::decidedMark : std::string("- ");
      line += MeetingPage::bolded(dashed(point.text));
      if (point.at) line += std::string(kDot) + clock(*point.at);
      page.line(line);
    }
    page.empty();
  }
}

void wordsSection(Page& page, const std::vector<MeetingNotes::Word>& words, const std::optional<std::string>& in) {
  if (words.empty()) return;
  heading(page, wordsHeading, in);
  for (const auto& word : words) {
    std::vector<std::string> heard;
    heard.reserve(word.heard.size());
    // Each heard form gets its own curly quotes before joining, so a comma inside one cannot be
    // taken for the list's.
    for (const auto& form : word.heard) heard.push_back("\u201C" + dashed(form) + "\u201D");
    std::string line = "- **" + dashed(word.best) + "**" + std::string(kEmDash) + MeetingPage::heardAs + " " + Text::join(heard, ", ");
    if (word.at) line += std::string(kDot) + clock(*word.at);
    page.line(line);
  }
  page.empty();
}

// The first case that fits wins. An own-key or online writer is named even on a page without
// notes; only after those does the lack of notes count. Each result ends in ". " because the
// caller appends the footer's closing text directly.
std::string writerSentence(const std::optional<MeetingNotesWriter>& writer, bool hasNotes) {
  if (writer && writer->ownKey) return OwnKeyNotes::footer(writer->model) + ". ";
  if (writer && writer->place == MeetingNotesWriter::Place::online) {
    std::string sentence = onlineFooter;
    // The maker is added only when it is known for the model; otherwise the sentence ends after
    // the general wording.
    if (const auto maker = CloudNotes::maker(writer->model)) sentence += footerMakerJoin + *maker;
    return sentence + ". ";
  }
  if (!hasNotes) return std::string(noNotesFooter) + ". ";
  if (writer && writer->why == MeetingNotesWriter::MacWhy::serviceDown) return std::string(serviceDownFooter) + ". ";
  return std::string(basicModelFooter) + ". ";
}

}  // namespace

std::string notesPage(const MeetingRecord& record, const std::optional<MeetingNotes>& notes, const PageFacts& facts,
                      const LanguageGuesser& guesser) {
  // A copy, so that the notes' title can stand in for the topic without changing the caller's
  // record.
  MeetingRecord named = record;
  if (notes && notes->title()) named.topic = notes->title();
  // Null for missing notes and for empty ones alike: empty notes can still give the page its
  // title, but the body says why nothing is there.
  const MeetingNotes* shown = notes && !notes->isEmpty() ? &*notes : nullptr;
  const auto& writer = facts.writer;

  Page page;
  // Title block.
  std::string title = MeetingFiles::title(named, true);
  // The title follows "Notes: " in the same line, so it starts in lower case unless it is a name.
  if (!titleIsAName(named)) title = lowercasedFirst(title);
  page.line("# Notes: " + title);
  page.empty();
  page.line(header(named, facts.timeZone));
  page.empty();

  // Notices.
  if (const auto waiting = waitingLine(writer, facts.locale, facts.timeZone)) page.notice(*waiting);
  if (facts.writtenFrom) page.notice(oneLineOf(*facts.writtenFrom));
  // An own-key problem is not reported when the own key wrote the notes after all, nor when the
  // problem is being offline and the writer is still waiting to go online.
  if (writer && writer->ownKeyProblem && !writer->ownKey &&
      !(*writer->ownKeyProblem == OwnKeyNotes::Problem::offline && writer->waitsForOnline)) {
    page.notice(OwnKeyNotes::line(*writer->ownKeyProblem));
  }

  // The body's opening.
  std::optional<std::string> language;
  if (!shown) {
    // The reasons run from the meeting to the machine: nothing heard, too few words, no model, and
    // last a failed or missing summary. A silent meeting is therefore never blamed on the model.
    const long long words = NumberedTranscript(named).wordCount();
    if (words == 0) {
      page.line(nothingHeardLine);
    } else if (words < MeetingNotes::minimumWords) {
      page.line(MeetingNotes::tooLittle);
    } else if (const auto lines = noModelLines(facts.noModel, writer)) {
      page.line(lines->headline);
      // Detail and transcript line share one line here, while the last case writes the transcript
      // line on its own; MeetingNotesShown recognises the joined form.
      page.line(lines->detail + " " + transcriptLine);
    } else {
      page.line(facts.unavailableReason ? "No summary this time: " + oneLineOf(*facts.unavailableReason)
                                        : std::string(noSummaryLine));
      page.line(transcriptLine);
    }
    page.empty();
  } else {
    // Set only when there are notes; without them the heading of the user's own notes gets no
    // language.
    language = MeetingFiles::language(*shown, named, guesser);
    if (!shown->summary.empty()) {
      heading(page, summaryHeading, language);
      page.line(shown->summary);
      page.empty();
    }
    // Gaps are told right after the summary, before any section that may lack the missing stretch.
    for (const auto& stretch : shown->unwritten) page.notice(stretch.sentence(clock));
  }

  // The user's own notes.
  if (!named.jots().empty()) {
    heading(page, yourNotesHeading, language);
    for (const auto& jot : named.jots()) page.line("- " + Text::collapsedWhitespace(jot.text) + std::string(kDot) + clock(jot.at));
    page.empty();
  }

  // The note sections.
  if (shown) {
    wordsSection(page, shown->words, language);
    section(page, todosHeading, shown->todos, true, language);
    section(page, decisionsHeading, shown->decisions, false, language);
    topicsSection(page, shown->topics, language);
    section(page, questionsHeading, shown->questions, false, language);
    section(page, keyPointsHeading, shown->keyPoints, false, language);
  }

  // Footer.
  page.line("---");
  page.empty();
  // Empty notes count as none here too, matching the body above.
  page.notice(writerSentence(writer, shown != nullptr) + std::string(footerEnd));
  std::string text = page.take();
  // The footer notice's own empty line is not part of the page: it ends with
  // one line feed after the notice.
  text.pop_back();
  return text;
}

}  // namespace vantrel::MeetingFiles
