// The notes page as written: whole pages for the main shapes, the fallbacks
// by word count, Spanish headings, notices and footers, and a round trip over
// generated notes through the page reader, hasNotes and the notices.
#include <gtest/gtest.h>

#include <random>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Notes/CallNotesNotice.hpp"
#include "VantrelCore/Notes/NotesPage.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingPage {
// Blocks printed readably in failures.
void PrintTo(const Block& block, std::ostream* out) {
  // A block holds one kind at a time and the other accessors give null, so one branch prints. The
  // test framework finds this function by argument type, which is why it sits in the namespace of
  // Block.
  if (const auto* h = block.heading()) *out << "heading" << h->level << "(" << h->text << ")";
  if (const auto* p = block.paragraph()) *out << "paragraph(" << p->text << ")";
  if (const auto* i = block.item()) {
    *out << "item(" << i->text << (i->checked ? (*i->checked ? " [x]" : " [ ]") : "") << " owner=" << i->owner.value_or("-")
         << " at=" << (i->at ? std::to_string(*i->at) : "-") << ")";
  }
  if (const auto* u = std::get_if<Unwritten>(&block.value)) *out << "unwritten(" << u->from << "-" << u->to << ")";
  if (block.isRule()) *out << "rule";
}
}  // namespace vantrel::MeetingPage

namespace vantrel {
namespace {

using Writer = MeetingNotesWriter;
using Item = MeetingNotes::Item;

// With the default length of 42 minutes this start gives the 09:05 to 09:47 shown in the
// whole-page test.
constexpr Date kStart = 1741079100;  // 2025-03-04T09:05:00Z
// footerSentence cuts this text off by its length, so a change to the page's closing words has to
// be made here as well.
constexpr const char* kFooterEnd =
    "No audio was kept. The summary is written by AI and can be wrong; check the transcript before relying on it.";

// An empty table has no guess to offer, which leaves the headings in English. The object is static
// because the helper returns a reference to it.
const TableLanguageGuesser& englishGuesser() {
  static const TableLanguageGuesser guesser({});
  return guesser;
}

// Blank fields are filled in, but the start is always overwritten, so a test can't choose its own.
// An end that was given is kept.
MeetingRecord call(MeetingRecord::Fields fields) {
  if (fields.bundleID.empty()) fields.bundleID = "us.zoom.xos";
  if (fields.appName.empty()) fields.appName = "zoom.us";
  fields.startedAt = kStart;
  if (!fields.endedAt) fields.endedAt = kStart + 42 * 60;
  return MeetingRecord(std::move(fields));
}

// A record whose transcript holds `words` words.
MeetingRecord saying(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) text += (i ? " word" : "word");
  // Zero words must mean a record without segments, not one segment with empty text.
  if (words == 0) return call({});
  return call({.segments = {MeetingSegment(MeetingSpeaker::them, 1, 9, text)}});
}

// The constructor takes its lists by position: to-dos, decisions, questions, key points, unwritten
// stretches, then the title, topics and words. The first four have the same type, so a swap would
// still compile.
MeetingNotes notes(std::string summary, std::vector<Item> todos = {}) {
  return MeetingNotes(std::move(summary), std::move(todos), {}, {}, {}, {}, std::nullopt, {}, {});
}

std::string page(const MeetingRecord& record, const std::optional<MeetingNotes>& notes,
                 const MeetingFiles::PageFacts& facts = {}) {
  return MeetingFiles::notesPage(record, notes, facts, englishGuesser());
}

// The page's lines between the header and the footer rule.
std::string middle(const std::string& text) {
  // The header ends in its length, so the first " min" with a blank line after it, six characters,
  // marks where the body starts. The rule is searched from the end, which keeps an earlier rule in
  // the body from cutting it short.
  const auto start = text.find(" min\n\n");
  const auto end = text.rfind("---\n");
  return text.substr(start + 6, end - start - 6);
}

std::string footerSentence(const std::string& text) {
  // The marker before the sentence is six characters long, and the 2 taken off at the end are the
  // closing underscore and the line feed.
  const auto start = text.rfind("---\n\n_") + 6;
  return text.substr(start, text.size() - start - std::string(kFooterEnd).size() - 2);
}

TEST(NotesPage, AWholePageWithNotes) {
  // Line breaks and tabs in a jot collapse to single spaces, giving "call Dana back". The blank
  // jot is not dropped: it still gets a line with its time.
  MeetingRecord record = call({.jots = {{65, "  call\n Dana\tback "}, {70, " "}}});
  // The input covers the clean-up rules. Citations such as [S3] go together with the space before
  // them. A spaced em dash becomes an en dash, because the page uses the em dash to set off owners
  // and context. A topic built without a time takes the 130 of its timed point, shown as 2:10.
  MeetingNotes written(
      "We agreed on the plan [S3].",
      {{.text = "Send the deck [S2]", .owner = "Dana", .at = 125, .context = std::nullopt},
       {.text = "Book a room \u2014 big one", .owner = std::nullopt, .at = std::nullopt, .context = std::nullopt}},
      {{.text = "Ship in May", .owner = "You"}}, {{.text = "Who pays?", .at = 3725, .context = "budget \u2014 waits"}},
      {}, {{600, 630}}, "Weekly planning",
      {MeetingNotes::Topic("Launch \u2014 dates", "What ships when",
                           {{.text = "Date: first of May", .decided = true, .at = 130},
                            {.text = "A *b*: starred"},
                            {.text = "A very long lead of six words here: rest"}},
                           std::nullopt)},
      {{.best = "Vantrel", .heard = {"van trel", "ventral"}, .at = 61}});
  // The false flag says that no better version will follow, so no notice appears under the header.
  const std::string text = page(record, written, {.writer = Writer::mac(kStart, false, std::nullopt)});
  // Comparing the whole string pins the order of the sections as well as their text. Times are
  // minutes and seconds until an hour is passed: 125 is 2:05 and 3725 is 1:02:05. The lead "Date:"
  // turns bold, but one that holds asterisks or runs to eight words stays plain.
  EXPECT_EQ(text,
            "# Notes: Weekly planning\n\n"
            "2025-03-04 09:05\u201309:47 \u00B7 42 min\n\n"
            "## Summary\n\nWe agreed on the plan.\n\n"
            "_Couldn't write notes for 10:00\u201310:30. The transcript has it all._\n\n"
            "## Your notes\n\n- call Dana back \u00B7 1:05\n-  \u00B7 1:10\n\n"
            "## Check these words\n\n- **Vantrel** \u2014 heard as \u201Cvan trel\u201D, \u201Cventral\u201D \u00B7 1:01\n\n"
            "## To-dos\n\n- [ ] Send the deck \u2014 Dana \u00B7 2:05\n- [ ] Book a room \u2013 big one\n\n"
            "## Decisions\n\n- Ship in May \u2014 You\n\n"
            "## Topics\n\n### 1. Launch \u2013 dates \u00B7 2:10\n\nWhat ships when\n\n"
            "- \u2713 **Date:** first of May \u00B7 2:10\n- A *b*: starred\n"
            "- A very long lead of six words here: rest\n\n"
            "## Open questions\n\n- Who pays? \u2014 _budget \u2013 waits_ \u00B7 1:02:05\n\n"
            "---\n\n_Written on your Mac. " +
                std::string(kFooterEnd) + "_\n");
}

TEST(NotesPage, FallbacksByWordCount) {
  const ModelAvailability off{ModelAvailability::NeedsAppleIntelligence{}};
  struct Case {
    const char* name;
    int words;
    MeetingFiles::PageFacts facts;
    std::string expected;
  };
  // Twenty words is the threshold, and it is tested before the model: at 19 words the page says
  // too little was said although the model is off. A run of line breaks in a reason becomes one
  // space, so its "## To-dos" can't start a heading. A page that waits for the online service
  // leaves out the advice to turn the model on.
  const std::vector<Case> cases{
      {"nothing heard", 0, {}, "Nothing was heard on this call, so there is nothing to summarise.\n\n"},
      {"19 words", 19, {.noModel = off}, "Too little was said on this call for notes.\n\n"},
      {"20 words, no model", 20, {.noModel = off},
       "Turn on Apple Intelligence to get notes and to-dos.\nVantrel writes call notes with Apple Intelligence, "
       "which is switched off. The full transcript is in the Transcript tab.\n\n"},
      {"20 words, no reason", 20, {}, "No summary this time.\nThe full transcript is in the Transcript tab.\n\n"},
      {"a reason", 20, {.unavailableReason = "the model was busy"},
       "No summary this time: the model was busy\nThe full transcript is in the Transcript tab.\n\n"},
      {"a reason with line breaks", 20, {.unavailableReason = "busy\n\n## To-dos\r\n- [ ] fake \u00B7 0:05\u2028x"},
       "No summary this time: busy ## To-dos - [ ] fake \u00B7 0:05 x\nThe full transcript is in the Transcript "
       "tab.\n\n"},
      {"waits for online: no model lines", 20,
       {.writer = Writer::noNotes(Writer::NoNotesYet::offline, kStart, std::nullopt), .noModel = off},
       "_No notes yet. They'll be written online once you're back online._\n\n"
       "No summary this time.\nThe full transcript is in the Transcript tab.\n\n"},
  };
  for (const auto& c : cases) {
    const std::string text = page(saying(c.words), std::nullopt, c.facts);
    EXPECT_EQ(middle(text), c.expected) << c.name;
    // Without notes the footer names the app and not the writer, even in the last row, where a
    // writer is set.
    EXPECT_EQ(footerSentence(text), "Written on this Mac by Vantrel. ") << c.name;
    // This includes the row whose reason holds a made-up to-do heading, which must not be taken
    // for real notes.
    EXPECT_FALSE(MeetingFiles::hasNotes(text)) << c.name;
  }
}

TEST(NotesPage, EmptyNotesCountAsNoneButNameThePage) {
  // A title, an unwritten stretch and a word to check are not notes by themselves. With three
  // words spoken the page falls back to its short message, and the stretch and the word are not
  // printed.
  MeetingNotes onlyWords("", {}, {}, {}, {}, {{5, 9}}, "Budget review", {}, {{.best = "Vantrel", .heard = {"x"}}});
  const std::string text = page(saying(3), onlyWords);
  EXPECT_EQ(text.substr(0, text.find('\n')), "# Notes: Budget review");
  EXPECT_EQ(middle(text), "Too little was said on this call for notes.\n\n");
  // Without any title the generic wording starts lower-case.
  const std::string generic = page(call({}), std::nullopt);
  EXPECT_EQ(generic.substr(0, generic.find('\n')), "# Notes: call in zoom.us");
  // A calendar title wins over the notes' title.
  const std::string event = page(call({.event = MeetingEvent{"Board", kStart, {}}}), onlyWords);
  EXPECT_EQ(event.substr(0, event.find('\n')), "# Notes: Board");
}

TEST(NotesPage, SpanishNotesGetSpanishHeadingsOnly) {
  const std::string texts = "Acordamos el plan.\nEnviar el presupuesto";
  // The guesser looks the text up in its table, so this key must equal what the page code joins
  // for the guess: the summary, a line feed, then the to-do.
  const TableLanguageGuesser guesser({{texts, {{"es", 0.95}}}});
  const MeetingNotes spanish = notes("Acordamos el plan.", {{.text = "Enviar el presupuesto"}});
  // The jot is there to bring up the user's own section, whose heading has to be translated too.
  const MeetingRecord record = call({.jots = {{5, "nota"}}});
  const std::string text = MeetingFiles::notesPage(record, spanish, {}, guesser);
  EXPECT_NE(text.find("## Resumen\n"), std::string::npos);
  EXPECT_NE(text.find("## Tus notas\n"), std::string::npos);
  EXPECT_NE(text.find("## Tareas\n"), std::string::npos);
  // The title line keeps its English word on a Spanish page.
  EXPECT_NE(text.find("# Notes: "), std::string::npos);
  EXPECT_EQ(footerSentence(text), "Written on your Mac. ");
  // Finding notes has to work from the translated headings as well.
  EXPECT_TRUE(MeetingFiles::hasNotes(text));
  // The engine's languages can outvote the text: English headings.
  const std::string english = MeetingFiles::notesPage(call({.languages = {"en-US"}}), spanish, {}, guesser);
  EXPECT_NE(english.find("## Summary\n"), std::string::npos);
}

TEST(NotesPage, NoticesAndFooters) {
  const MeetingNotes written = notes("We met.");
  // Two reasons for a notice meet in this writer, the wait for the online service and the own-key
  // problem. The waiting line is the one that is printed.
  Writer ownKeyOffline = Writer::noNotes(Writer::NoNotesYet::offline, kStart, std::nullopt);
  ownKeyOffline.ownKeyProblem = OwnKeyNotes::Problem::offline;
  Writer badKey = Writer::mac(kStart, false, std::nullopt);
  badKey.ownKeyProblem = OwnKeyNotes::Problem::badKey;
  // This reason changes the footer sentence and adds no notice, unlike the offline one.
  Writer serviceDown = Writer::mac(kStart, false, Writer::MacWhy::serviceDown);
  struct Case {
    const char* name;
    MeetingFiles::PageFacts facts;
    std::string notices;
    std::string footer;
  };
  const std::string improved = "_" + std::string(MeetingFiles::offlineLine) + "_\n\n";
  // The notice stands above the summary and the footer closes the page, and each depends on the
  // writer in its own way. A model id whose maker is recognised adds that maker to the footer; any
  // other id leaves the plain sentence. Line breaks in writtenFrom become spaces, which keeps the
  // notice to one paragraph.
  const std::vector<Case> cases{
      {"online with a maker", {.writer = Writer::online("google/gemini-3", kStart)}, "",
       "Written online by Vantrel, with Google's Gemini. "},
      {"online, no maker", {.writer = Writer::online("mistral", kStart)}, "", "Written online by Vantrel. "},
      {"own key", {.writer = Writer::byOwnKey("claude-opus-4", kStart)}, "",
       "Written by Claude Opus, with your own Anthropic key. "},
      {"service down", {.writer = serviceDown}, "",
       "The online notes service didn't answer, so these were written on your Mac. "},
      {"offline, to be improved", {.writer = Writer::mac(kStart, true, Writer::MacWhy::offline)}, improved,
       "Written on your Mac. "},
      {"own-key offline while waiting: the waiting line alone", {.writer = ownKeyOffline},
       "_No notes yet. They'll be written online once you're back online._\n\n", "Written on your Mac. "},
      {"own-key problem", {.writer = badKey}, "_" + std::string(OwnKeyNotes::line(OwnKeyNotes::Problem::badKey)) + "_\n\n",
       "Written on your Mac. "},
      {"written from, one line",
       {.writtenFrom = "Written from a Catalan version\nof the call\r\n## Summary"},
       "_Written from a Catalan version of the call ## Summary_\n\n", "Written on your Mac. "},
  };
  for (const auto& c : cases) {
    const std::string text = page(call({}), written, c.facts);
    // The record holds no speech, yet the summary is printed: the word-count fallbacks apply only
    // when there are no notes to show.
    EXPECT_EQ(middle(text), c.notices + "## Summary\n\nWe met.\n\n") << c.name;
    EXPECT_EQ(footerSentence(text), c.footer) << c.name;
    // Together these two checks ask for exactly one line feed at the end of the page.
    EXPECT_EQ(text.back(), '\n') << c.name;
    EXPECT_NE(text.substr(text.size() - 2), "\n\n") << c.name;
  }
}

TEST(NotesPage, DashRuleLeavesNoSeparatorInsideANote) {
  // Two em dashes that share a space: one pass of the rule would leave the
  // second, and the reader would take "b" for the owner.
  const MeetingNotes written = notes("", {{.text = "a \u2014 \u2014 b", .owner = "Dana", .at = 5}});
  const std::string text = page(call({}), written);
  EXPECT_NE(text.find("- [ ] a \u2013 \u2013 b \u2014 Dana \u00B7 0:05\n"), std::string::npos) << text;
  for (const auto& block : MeetingPage::blocks(text)) {
    if (const auto* item = block.item()) {
      EXPECT_EQ(item->owner, "Dana");
    }
  }
}

// --- Round trip -------------------------------------------------------------------------

class Generator {
 public:
  // The seed fixes the random engine, so a failing round can be run again by its number.
  explicit Generator(unsigned seed) : random_(seed) {}

  // The result runs from 0 to below - 1, so below has to be at least 1. That makes it fit to index
  // a list of that size.
  int number(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool chance() { return number(2) == 0; }

  // Starting with "word" means the text is never empty and never opens with a mark the reader
  // would take for a heading or a list. The pieces after it mix in emphasis marks, citations,
  // spaced em dashes and double spaces, some of them glued on without a space.
  std::string text() {
    static const std::vector<std::string> pieces{"plan",  "budget", "_",     "**",   " \u2014 ", "[S3]", "Lead: rest",
                                                 "\u00F1and\u00FA", "x:y", "dates", "  ",   "ok.",     "(S2)", "*"};
    std::string result = "word";
    const int count = 1 + number(5);
    for (int i = 0; i < count; ++i) result += (chance() ? " " : "") + pieces[number(static_cast<int>(pieces.size()))];
    return result;
  }
  std::optional<double> time() {
    if (chance()) return std::nullopt;
    // Half seconds test that the page drops fractions, and the range of two hours brings in clocks
    // with and without an hour.
    return number(7200) + 0.5 * number(2);
  }
  std::optional<std::string> owner() {
    static const std::vector<std::string> names{"Dana", "You", "Person 2", "Ana Mar\u00EDa"};
    if (chance()) return std::nullopt;
    return names[number(static_cast<int>(names.size()))];
  }
  // A list has zero to two items, so empty sections, which must leave no heading, come up often.
  std::vector<Item> items(bool withContext) {
    std::vector<Item> result(number(3));
    for (auto& item : result) {
      item.text = text();
      item.owner = owner();
      item.at = time();
      if (withContext && chance()) item.context = text();
    }
    return result;
  }
  // If its line breaks reached the page, this text would add a to-do heading and a waiting notice
  // of its own. The breaks include ones other than the line feed, such as U+2028 and the vertical
  // tab.
  std::optional<std::string> brokenLine() {
    static const std::vector<std::string> breaks{"\n", "\r\n", "\n\n", "\u2028", "\u0085", "\x0B"};
    if (chance()) return std::nullopt;
    return text() + breaks[number(static_cast<int>(breaks.size()))] + "## To-dos" +
           breaks[number(static_cast<int>(breaks.size()))] + "_" + MeetingFiles::noNotesOfflineLine + "_";
  }

  MeetingNotes notes() {
    std::vector<MeetingNotes::Topic> topics;
    for (int i = number(3); i > 0; --i) {
      std::vector<MeetingNotes::Point> points(number(3));
      for (auto& point : points) point = {.text = text(), .decided = chance(), .at = time()};
      topics.emplace_back(text(), chance() ? text() : "", std::move(points), time());
    }
    std::vector<MeetingNotes::Word> words(number(3));
    for (auto& word : words) word = {.best = text(), .heard = {text()}, .at = time()};
    std::vector<MeetingNotes::Stretch> unwritten;
    // Start and end are drawn separately, so an end may come before its start.
    for (int i = number(3); i > 0; --i) unwritten.emplace_back(number(3000), number(3000));
    // Context is asked for in the questions alone.
    return MeetingNotes(chance() ? text() : "", items(false), items(false), items(true), items(false),
                        std::move(unwritten), chance() ? std::optional(text()) : std::nullopt, std::move(topics),
                        std::move(words));
  }
  // The cases cover no writer at all, the Mac with or without a better version to come, both kinds
  // of waiting, the online service, an own-key problem, and an own key without a model name.
  std::optional<Writer> writer() {
    switch (number(6)) {
      case 0: return std::nullopt;
      case 1: return Writer::mac(kStart, chance(), Writer::MacWhy::offline);
      case 2: return Writer::noNotes(chance() ? Writer::NoNotesYet::offline : Writer::NoNotesYet::failed, kStart,
                                     std::nullopt);
      case 3: return Writer::online("gpt-5", kStart);
      case 4: {
        Writer w = Writer::mac(kStart, chance(), std::nullopt);
        w.ownKeyProblem = OwnKeyNotes::Problem::offline;
        return w;
      }
      default: return Writer::byOwnKey(std::nullopt, kStart);
    }
  }

 private:
  std::mt19937 random_;
};

// Repeats until no spaced em dash is left, because two of them that share a space need two passes.
// Each pass removes at least one, so the loop ends.
std::string dashed(std::string_view text) {
  std::string result(text);
  while (Text::contains(result, " \u2014 ")) result = Text::replaceAll(result, " \u2014 ", " \u2013 ");
  return result;
}
// A clock on the page has whole seconds, so 12.5 is read back as 12.
double whole(double seconds) { return static_cast<double>(static_cast<long long>(seconds)); }

// The expected time is cut to whole seconds here, so callers can pass the times of the notes as
// they are.
MeetingPage::Item itemOf(std::string text, std::optional<bool> checked, std::optional<std::string> owner,
                         std::optional<double> at) {
  return MeetingPage::Item{std::move(text), checked, std::move(owner), at ? std::optional(whole(*at)) : std::nullopt};
}

TEST(NotesPage, RoundTripThroughTheReader) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    Generator generate(seed);
    const bool withNotes = generate.number(4) != 0;
    const std::optional<MeetingNotes> notes = withNotes ? std::optional(generate.notes()) : std::nullopt;
    // Generated notes can still be empty in the sense of isEmpty, for instance with a title alone.
    // The page then counts as one without notes, and the rest of the test goes by this flag.
    const bool shown = notes && !notes->isEmpty();
    std::vector<MeetingJot> jots;
    for (int i = generate.number(3); i > 0; --i) jots.push_back({static_cast<double>(generate.number(600)), generate.text()});
    // The transcript is either missing or exactly twenty words long, the least that counts as
    // enough said. That leaves no round in between.
    const MeetingRecord record = generate.chance() ? call({.jots = jots}) : call({.segments = {MeetingSegment(
        MeetingSpeaker::them, 1, 9, "one two three four five six seven eight nine ten eleven twelve thirteen "
                                    "fourteen fifteen sixteen seventeen eighteen nineteen twenty")}, .jots = jots});
    MeetingFiles::PageFacts facts{.unavailableReason = generate.brokenLine(),
                                  .writtenFrom = generate.brokenLine(),
                                  .writer = generate.writer(),
                                  .noModel = generate.chance() ? std::optional(ModelAvailability{
                                                                     ModelAvailability::NeedsAppleIntelligence{}})
                                                               : std::nullopt};
    const std::string text = MeetingFiles::notesPage(record, notes, facts, englishGuesser());
    // The whole page is printed with any failure below, as a seed says little by itself.
    SCOPED_TRACE(text);

    // What was written, as the reader should give it back.
    std::vector<MeetingPage::Block> expected;
    // These lambdas add to expected in the order of the page, so their calls further down must
    // follow the order of its sections.
    const auto heading = [&](const char* name) { expected.push_back({MeetingPage::Heading{name, 2}}); };
    const auto items = [&](const char* name, const std::vector<Item>& list, bool box) {
      if (list.empty()) return;
      heading(name);
      for (const auto& item : list) {
        std::string line = dashed(MeetingText::clean(item.text));
        // A boxed item's owner reads back as its owner, with a time or without.
        const bool ownerRead = box && item.owner;
        // Without a box the reader has no owner to give back: the owner stays in the text after
        // its em dash.
        if (item.owner && !ownerRead) line += " \u2014 " + *item.owner;
        if (item.context) line += " \u2014 _" + dashed(*item.context) + "_";
        expected.push_back({itemOf(line, box ? std::optional(false) : std::nullopt,
                                   ownerRead ? item.owner : std::nullopt, item.at)});
      }
    };
    // The summary's own text is a paragraph and is checked elsewhere, so just its heading is
    // expected. Unwritten stretches appear even when there is no summary.
    if (shown) {
      if (!notes->summary.empty()) heading(MeetingFiles::summaryHeading);
      for (const auto& stretch : notes->unwritten) {
        expected.push_back({MeetingPage::Unwritten{whole(stretch.start), whole(stretch.end)}});
      }
    }
    // Jots belong to the record, so they are expected whether or not there are notes. Their
    // whitespace collapses, but their em dashes are left alone.
    if (!record.jots().empty()) {
      heading(MeetingFiles::yourNotesHeading);
      for (const auto& jot : record.jots()) expected.push_back({itemOf(Text::collapsedWhitespace(jot.text), {}, {}, jot.at)});
    }
    if (shown) {
      if (!notes->words.empty()) heading(MeetingFiles::wordsHeading);
      for (const auto& word : notes->words) {
        // The generator gives each word one heard form, which is why the first is enough here.
        expected.push_back({itemOf("**" + dashed(word.best) + "** \u2014 heard as \u201C" + dashed(word.heard[0]) +
                                       "\u201D",
                                   {}, {}, word.at)});
      }
      items(MeetingFiles::todosHeading, notes->todos, true);
      items(MeetingFiles::decisionsHeading, notes->decisions, false);
      if (!notes->topics.empty()) heading(MeetingFiles::topicsHeading);
      int n = 0;
      for (const auto& topic : notes->topics) {
        std::string title = std::to_string(++n) + ". " + dashed(topic.title);
        // A topic's time is part of its heading text, since a heading has no field for a time as
        // an item has.
        if (topic.at) title += " \u00B7 " + MeetingFiles::clock(*topic.at);
        expected.push_back({MeetingPage::Heading{title, 3}});
        for (const auto& point : topic.points) {
          // The tick and the bold marks come back as plain text of the item.
          expected.push_back({itemOf((point.decided ? "\u2713 " : "") + MeetingPage::bolded(dashed(point.text)), {},
                                     {}, point.at)});
        }
      }
      items(MeetingFiles::questionsHeading, notes->questions, false);
      items(MeetingFiles::keyPointsHeading, notes->keyPoints, false);
    }
    // The rule before the footer is the last block expected, since the footer itself is a
    // paragraph.
    expected.push_back({MeetingPage::Rule{}});

    std::vector<MeetingPage::Block> read;
    for (const auto& block : MeetingPage::blocks(text)) {
      if (block.paragraph()) continue;  // notices and free text: checked below
      if (const auto* title = block.heading(); title && title->level == 1) continue;
      read.push_back(block);
    }
    EXPECT_EQ(read, expected);
    // hasNotes must agree with the notes that went in, also when a reason or a notice contains "##
    // To-dos".
    EXPECT_EQ(MeetingFiles::hasNotes(text), shown);

    // One-line notices: each written notice is one paragraph of its own.
    const std::vector<MeetingPage::Block> all = MeetingPage::blocks(text);
    // Counting whole paragraphs instead of searching the text means that a notice buried in a
    // longer line doesn't count.
    const auto paragraph = [&](const std::string& line) {
      return std::count(all.begin(), all.end(), MeetingPage::Block{MeetingPage::Paragraph{line}});
    };
    const auto waiting = MeetingFiles::waitingLine(facts.writer);
    if (waiting) {
      // Exactly one, although brokenLine may carry the same words: there they are part of a longer
      // paragraph.
      EXPECT_EQ(paragraph("_" + *waiting + "_"), 1);
    }
    if (facts.writtenFrom) {
      std::string one;
      bool inBreak = false;
      // A run of line breaks gives one space, so "\r\n" adds one and not two. Spaces that were
      // already there stay, which is why the helper that collapses all whitespace would not do
      // here.
      for (const char32_t c : Text::toScalars(*facts.writtenFrom)) {
        if (Text::isNewline(c) && inBreak) continue;
        inBreak = Text::isNewline(c);
        Text::appendScalar(one, inBreak ? U' ' : c);
      }
      EXPECT_EQ(paragraph("_" + one + "_"), 1);
    }

    // The notices of the leading section are exactly the waiting line and, for
    // a page without notes, the no-model lines.
    const std::string header = MeetingFiles::header(record, "UTC");
    // The page takes the path a reader would: it is placed with its header, cut into sections, and
    // then the notices are split off.
    const auto split = CallNotesNotice::split(MeetingPage::sections(MeetingPage::placed(text, header, std::nullopt)).sections);
    std::vector<CallNotesNotice> notices;
    if (waiting) notices.push_back(*CallNotesNotice::of(*waiting));
    const bool saidEnough = !record.isEmpty();
    // Passing the writer matters: while the page waits for the online service there are no such
    // lines, even with the model off. The waiting notice was added first because the order is
    // compared too.
    if (!shown && saidEnough && MeetingFiles::noModelLines(facts.noModel, facts.writer)) {
      notices.push_back({CallNotesNotice::NoModel{}});
    }
    EXPECT_EQ(split.notices, notices);
    // Stops at the first failing seed, so the output holds one page and not hundreds.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace vantrel
