// Folder names, titles, header and the transcript page of a meeting folder,
// and the fixed lines of the notes page.
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"
#include "VantrelCore/Platform/Localized.hpp"

using namespace vantrel;

namespace {

constexpr Date kStart = 1741079100;  // 2025-03-04T09:05:00Z

// Fills in only what a test leaves empty, so a case names just the fields it is about. An empty
// app name or a start of 0 cannot be tested through this helper, because both are replaced by the
// defaults.
MeetingRecord call(MeetingRecord::Fields fields) {
  if (fields.bundleID.empty()) fields.bundleID = "us.zoom.xos";
  if (fields.appName.empty()) fields.appName = "zoom.us";
  if (fields.startedAt == 0) fields.startedAt = kStart;
  return MeetingRecord(std::move(fields));
}

// Every line lasts 2 s. The transcript page depends on it: a line at 3 ends at 5, where the next
// one starts, so the two join into one turn.
MeetingSegment me(double start, std::string text) {
  return MeetingSegment(MeetingSpeaker::me, start, start + 2, std::move(text));
}
MeetingSegment them(double start, std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(MeetingSpeaker::them, start, start + 2, std::move(text), person);
}

}  // namespace

TEST(MeetingFiles, SafeNames) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Each unsuitable character becomes a space of its own, so ": " leaves two spaces. Leading dots
  // are dropped once and the rest is trimmed, which is why ". . x" keeps its second dot. The limit
  // is 60 characters, and the trim comes after the cut: 59 letters and a space fill the 60, then
  // the space goes. The explicit length 8 keeps the zero byte, where a plain literal would end.
  const std::vector<Case> cases{
      {"Team: sync/plan", "Team  sync plan"},
      {"...hidden", "hidden"},
      {". . x", ". x"},
      {"  Weekly\nplanning\t", "Weekly planning"},
      {"back\\slash", "back slash"},
      {std::string("nul\0byte", 8), "nul byte"},
      {"\u202Eevil", "evil"},  // a direction override never reaches a name
      {std::string(70, 'a'), std::string(60, 'a')},
      {std::string(59, 'a') + " b" + std::string(8, 'c'), std::string(59, 'a')},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingFiles::safe(c.text), c.expected) << c.text;
}

// The name is the start's stamp in the given zone, a dash and a cleaned-up name. The stamp writes
// the time with a dot, since a colon is one of the characters `safe` replaces.
TEST(MeetingFiles, FolderNames) {
  EXPECT_EQ(MeetingFiles::folderName(call({.event = MeetingEvent{" Weekly planning ", kStart, {}}}), "UTC"),
            "2025-03-04 09.05 \u2013 Weekly planning");
  // The time zone moves the stamp.
  EXPECT_EQ(MeetingFiles::folderName(call({.event = MeetingEvent{"Sync", kStart, {}}}), "Europe/Madrid"),
            "2025-03-04 10.05 \u2013 Sync");
  EXPECT_EQ(MeetingFiles::folderName(call({.appName = "Zoom"}), "UTC"), "2025-03-04 09.05 \u2013 Zoom");
  // The site wins over the app name, which `call` has set to "zoom.us" here.
  EXPECT_EQ(MeetingFiles::folderName(call({.site = MeetingLink::Provider::googleMeet}), "UTC"),
            "2025-03-04 09.05 \u2013 Google Meet");
  // Nothing is left of "..." once it is cleaned, so the dash goes too and the stamp stands alone.
  EXPECT_EQ(MeetingFiles::folderName(call({.appName = "..."}), "UTC"), "2025-03-04 09.05");
  // A recording gives its file name without the extension and with underscores read as spaces.
  EXPECT_EQ(MeetingFiles::folderName(call({.recording = MeetingRecording("Team_sync 2025.m4a", 60)}), "UTC"),
            "2025-03-04 09.05 \u2013 Team sync 2025");
  // A title made only of dots and slashes never starts the name with a dot.
  EXPECT_EQ(MeetingFiles::folderName(call({.appName = "App", .event = MeetingEvent{"../..", kStart, {}}}), "UTC"),
            "2025-03-04 09.05 \u2013 ..");
  // The given title and the topic never name the folder.
  MeetingRecord titled = call({.appName = "Zoom", .topic = "Budget"});
  titled.givenTitle = "Mine";
  EXPECT_EQ(MeetingFiles::folderName(titled, "UTC"), "2025-03-04 09.05 \u2013 Zoom");
}

// The cases fix the order of the sources: given title, event title, recording name, topic, the
// event's one person, and last the app or the meeting in person. A source that wins hides all
// those after it, so moving one changes the titles of existing meetings.
TEST(MeetingFiles, TitleFallbacks) {
  // The title of spaces counts as none, which lets the later sources through; the person's name is
  // trimmed before use.
  const MeetingEvent blankWithDana{"  ", kStart, {" Dana "}};
  struct Case {
    MeetingRecord record;
    std::string expected;
  };
  MeetingRecord given = call({.event = MeetingEvent{"Event", kStart, {}}});
  // Set but empty is not the same as unset: the empty title still wins over the event's "Event".
  given.givenTitle = "";
  const std::vector<Case> cases{
      {call({.bundleID = OngoingCall::inPersonBundleID}), "Meeting in person"},
      {call({.appName = "Slack"}), "Call in Slack"},
      {call({.event = blankWithDana}), "Call with Dana"},
      {call({.bundleID = OngoingCall::inPersonBundleID, .event = blankWithDana}), "Meeting with Dana"},
      {call({.event = blankWithDana, .topic = "Budget review"}), "Budget review"},
      {call({.recording = MeetingRecording("Q3_plan.mp3", 5), .topic = "Budget review"}), "Q3 plan"},
      {call({.event = MeetingEvent{" Planning ", kStart, {}}, .recording = MeetingRecording("x.mp3", 1)}),
       "Planning"},
      {given, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MeetingFiles::title(c.record, true), c.expected);

  // Only a phrase built around a person, such as "Call with Dana", is no name here. A topic is
  // one, and so is a given title, even an empty one.
  EXPECT_FALSE(MeetingFiles::titleIsAName(call({.event = blankWithDana})));
  EXPECT_TRUE(MeetingFiles::titleIsAName(call({.topic = "Budget"})));
  EXPECT_TRUE(MeetingFiles::titleIsAName(given));
}

TEST(MeetingFiles, DisplayTitlesAreLocalisedButFileTitlesStayEnglish) {
  // The table is shared by the whole process, so it must be cleared at the end or later tests
  // would read Spanish. The checks between are EXPECTs, which carry on after a failure; an ASSERT
  // would return before the clearing.
  Localized::setTable("es", {{"Call in %@", "Llamada en %@"}, {"Meeting in person", "Reunión en persona"}});
  const MeetingRecord slack = call({.appName = "Slack"});
  // The last argument chooses the wording: false looks the phrase up in the table, true keeps the
  // English one for files whatever the table holds.
  EXPECT_EQ(MeetingFiles::title(slack, false), "Llamada en Slack");
  EXPECT_EQ(MeetingFiles::title(slack, true), "Call in Slack");
  // The same title from loose values instead of a record. The meeting in person decides the
  // phrase, so "X" does not appear in it.
  EXPECT_EQ(MeetingFiles::title(std::nullopt, "X", true, std::nullopt, false), "Reunión en persona");
  Localized::clearTable();
}

// The end time is cut to its minute while the length is rounded, so the two can differ: 90 s after
// 09:05 is 09:06:30, shown as 09:06, but 1.5 minutes count as 2. The length is at least 1 minute,
// even when the end lies before the start.
TEST(MeetingFiles, Headers) {
  struct Case {
    std::optional<double> length;
    std::string expected;
  };
  const std::vector<Case> cases{
      {20, "2025-03-04 09:05\u201309:05 \u00B7 1 min"},
      {90, "2025-03-04 09:05\u201309:06 \u00B7 2 min"},
      {150, "2025-03-04 09:05\u201309:07 \u00B7 3 min"},
      {42 * 60, "2025-03-04 09:05\u201309:47 \u00B7 42 min"},
      {16 * 3600, "2025-03-04 09:05\u201301:05 \u00B7 960 min"},  // the end's date is never shown
      {-30, "2025-03-04 09:05\u201309:04 \u00B7 1 min"},
      {std::nullopt, "2025-03-04 09:05 \u00B7 in progress"},
  };
  for (const auto& c : cases) {
    MeetingRecord record = call({});
    // The record without a length keeps its end unset, and that is what makes the header say "in
    // progress".
    if (c.length) record.endedAt = kStart + *c.length;
    EXPECT_EQ(MeetingFiles::header(record, "UTC"), c.expected);
  }
}

// Halves round up, so 90 s gives 2 and 150 s gives 3, and the result is never below 1. Converting
// NaN or a too large double to an integer is undefined in C++, so those values need an answer
// before any conversion: NaN gives 1, too large a length gives the largest long long.
TEST(MeetingFiles, WholeMinutesOfAnyLength) {
  const std::vector<std::pair<double, long long>> cases{
      {29, 1},
      {30, 1},
      {89.9, 1},
      {90, 2},
      {150, 3},
      {0, 1},
      {-600, 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
      {-std::numeric_limits<double>::infinity(), 1},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<long long>::max()},
      {1e300, std::numeric_limits<long long>::max()},
  };
  for (const auto& [seconds, minutes] : cases) EXPECT_EQ(MeetingFiles::wholeMinutes(seconds), minutes) << seconds;
}

TEST(MeetingFiles, TranscriptPage) {
  // The fields are of different kinds but the page puts them in one order of time: turns at 3 and
  // 12, a note at 40, a pause at 70, a language at 180, a pause at 400. The language heard from 0
  // gets no line; only the change at 180 does. A pause without an end reads "from".
  MeetingRecord record = call({
      .endedAt = kStart + 42 * 60,
      .languages = {"en-US"},
      .segments = {me(3, "Hello there."), me(5, "Shall we start?"), them(12, "Sure.")},
      .event = MeetingEvent{"", kStart, {"Dana"}},
      .jots = {{40, "Ask about Q3"}},
      .pauses = {MeetingPause(70, 150), MeetingPause(400, std::nullopt)},
      .listenings = {{MeetingSpeaker::them, 0, "en-US"}, {MeetingSpeaker::them, 180, "es-ES"}},
  });
  // The two spaces after each time are a Markdown line break; without them the name and the words
  // would run together in one paragraph. "Dana" labels the other side because the event names that
  // one person.
  const std::string expected =
      "# Call with Dana\n"
      "\n"
      "2025-03-04 09:05\u201309:47 \u00B7 42 min\n"
      "\n"
      "**You** \u00B7 0:03  \n"
      "Hello there. Shall we start?\n"
      "\n"
      "**Dana** \u00B7 0:12  \n"
      "Sure.\n"
      "\n"
      "**Your note** \u00B7 0:40  \n"
      "Ask about Q3\n"
      "\n"
      "_Paused 1:10\u20132:30_\n"
      "\n"
      "_Spanish from 3:00_\n"
      "\n"
      "_Paused from 6:40_\n";
  EXPECT_EQ(MeetingFiles::transcript(record, "UTC"), expected);

  // A chosen name labels the voice; the user's own voice in a room reads "You".
  MeetingRecord room = call({.bundleID = OngoingCall::inPersonBundleID,
                             .segments = {them(1, "Hola", 1), them(20, "Yes", 2)},
                             .names = {MeetingVoiceName(1, "Irene", false, false), MeetingVoiceName(2, "", true, false)}});
  const std::string page = MeetingFiles::transcript(room, "UTC");
  EXPECT_NE(page.find("**Irene** \u00B7 0:01  \nHola\n"), std::string::npos) << page;
  EXPECT_NE(page.find("**You** \u00B7 0:20  \nYes\n"), std::string::npos) << page;
}

TEST(MeetingFiles, TranscriptWithNothingHeard) {
  EXPECT_EQ(MeetingFiles::transcript(call({.appName = "Zoom"}), "UTC"),
            "# Call in Zoom\n\n2025-03-04 09:05 \u00B7 in progress\n\n_Nothing was heard yet._\n");
  // A note alone does not count as something heard: the notice stays and the note follows it.
  const std::string withJot = MeetingFiles::transcript(call({.jots = {{5, "note"}}}), "UTC");
  EXPECT_NE(withJot.find("_Nothing was heard yet._\n\n**Your note** \u00B7 0:05  \nnote\n"), std::string::npos)
      << withJot;
}

// A writer on the Mac has a line only when its flag is true, and the line is the same with or
// without a reason. The two kinds of missing notes have lines of their own.
TEST(MeetingFiles, WaitingLines) {
  using Writer = MeetingNotesWriter;
  EXPECT_EQ(MeetingFiles::waitingLine(std::nullopt), std::nullopt);
  EXPECT_EQ(MeetingFiles::waitingLine(Writer::mac(kStart, false, std::nullopt)), std::nullopt);
  EXPECT_EQ(MeetingFiles::waitingLine(Writer::mac(kStart, true, Writer::MacWhy::offline)),
            MeetingFiles::offlineLine);
  EXPECT_EQ(MeetingFiles::waitingLine(Writer::noNotes(Writer::NoNotesYet::offline, kStart, std::nullopt)),
            MeetingFiles::noNotesOfflineLine);
  EXPECT_EQ(MeetingFiles::waitingLine(Writer::noNotes(Writer::NoNotesYet::failed, kStart, std::nullopt)),
            MeetingFiles::noNotesFailedLine);

  // A title, a header and the empty lines around them: a notice is looked for only below these.
  const std::string top = "# T\n\nheader\n\n";
  const std::string offline = top + "_" + MeetingFiles::offlineLine + "_\n\n## Summary\n";
  // The empty line after the notice goes with it, so the heading moves up without leaving a gap.
  EXPECT_EQ(MeetingFiles::withoutWaitingLine(offline), top + "## Summary\n");
  const std::string waiting = top + "_No notes yet. Back soon._\n\nrest";
  EXPECT_EQ(MeetingFiles::withWaitingLine(waiting, Writer::mac(kStart, true, std::nullopt)),
            top + "_" + MeetingFiles::offlineLine + "_\n\nrest");
  // Without the closing underscore this is no notice, and the page comes back as it was.
  const std::string open = top + "_No notes yet. Back soon.\nrest";
  EXPECT_EQ(MeetingFiles::withoutWaitingLine(open), open);
  // A notice is replaced, never added: a page that has none stays the same.
  EXPECT_EQ(MeetingFiles::withWaitingLine(top + "## Summary\n", Writer::mac(kStart, true, std::nullopt)),
            top + "## Summary\n");
}

TEST(MeetingFiles, CanonicalHeadings) {
  EXPECT_EQ(MeetingFiles::canonicalHeading("Revisa estas palabras"), "Check these words");
  EXPECT_EQ(MeetingFiles::canonicalHeading("Temas"), "Topics");
  EXPECT_EQ(MeetingFiles::canonicalHeading("Summary"), "Summary");
  // The match is exact, capitals included; a heading that is not known comes back unchanged.
  EXPECT_EQ(MeetingFiles::canonicalHeading("temas"), "temas");
}

TEST(MeetingFiles, WaitingLineIsOnlyANoticeUnderTheHeader) {
  using Writer = MeetingNotesWriter;
  const Writer waits = Writer::mac(kStart, true, std::nullopt);
  const std::string top = "# Notes: Sync\n\n2025-03-04 09:05\u201309:47 \u00B7 42 min\n\n";
  const std::string offline = std::string("_") + MeetingFiles::offlineLine + "_\n\n";
  struct Case {
    const char* name;
    std::string page;
  };
  // Pages whose only "waiting line" lies outside the notices: never cut.
  const std::vector<Case> untouched{
      {"a jot", top + "## Your notes\n\n_No notes yet. x_\n\n## To-dos\n\n- [ ] a\n"},
      {"a jot item", top + "## Your notes\n\n- _No notes yet. x_ \u00B7 0:05\n\n---\n\n_Written on your Mac._\n"},
      {"notes text", top + "## Summary\n\n" + offline + "more\n"},
      {"part of a line", top + "See _No notes yet. x_\n\nrest\n"},
      {"no empty line after", top + "_No notes yet. x_\nrest\n"},
      {"no header", "_No notes yet. x_\n\n## Summary\n"},
      {"at the end", top + "_No notes yet. x_\n"},
  };
  // Both functions must leave these pages alone, since they look for the notice in the same place;
  // a match further down would rewrite the user's own notes.
  for (const auto& c : untouched) {
    EXPECT_EQ(MeetingFiles::withoutWaitingLine(c.page), c.page) << c.name;
    EXPECT_EQ(MeetingFiles::withWaitingLine(c.page, waits), c.page) << c.name;
  }

  // The notice under the header is found even with a jot of the same words
  // below it, and only it changes.
  const std::string jots = "## Your notes\n\n- _No notes yet. x_ \u00B7 0:05\n\n";
  const std::string page = top + "_No notes yet. The online notes service didn't answer, so Vantrel will try again "
                                 "later._\n\n" + jots;
  EXPECT_EQ(MeetingFiles::withWaitingLine(page, waits), top + offline + jots);
  EXPECT_EQ(MeetingFiles::withoutWaitingLine(page), top + jots);
  // The offline line is preferred to an earlier "No notes yet." notice.
  const std::string both = top + "_No notes yet. x_\n\n" + offline + "## Summary\n";
  EXPECT_EQ(MeetingFiles::withoutWaitingLine(both), top + "_No notes yet. x_\n\n## Summary\n");
}

TEST(MeetingFiles, HeadingWordsAndTheirCanonicalForms) {
  // Goes through the whole table in both directions. The way back works only while no two English
  // headings share a Spanish one, so a new entry needs a Spanish heading of its own.
  for (const auto& [english, spanish] : MeetingFiles::spanishHeadings()) {
    EXPECT_EQ(MeetingFiles::headingWords(english, "es"), spanish);
    EXPECT_EQ(MeetingFiles::canonicalHeading(MeetingFiles::headingWords(english, "es")), english);
    EXPECT_EQ(MeetingFiles::headingWords(english, "en"), english);
  }
  EXPECT_EQ(MeetingFiles::headingWords("To-dos", "es-MX"), "To-dos");  // a regional code is no Spanish
  EXPECT_EQ(MeetingFiles::headingWords("To-dos", std::nullopt), "To-dos");
  EXPECT_EQ(MeetingFiles::headingWords("Agenda", "es"), "Agenda");
}

TEST(MeetingFiles, NotesLanguageReadsEveryTextOfTheNotes) {
  // The texts of the notes in the order they are read, one to a line: summary, item, then the
  // topic's title, text and point. Another order or separator would make a text that the table has
  // no entry for.
  const std::string spanish = "Resumen de la llamada\nEnviar el presupuesto\nTema\nLo que se dijo\nUn punto";
  const TableLanguageGuesser guesser({{spanish, {{"es", 0.9}}}, {"Summary", {{"en", 0.95}}}});
  MeetingNotes::Topic topic("Tema", "Lo que se dijo", {{.text = "Un punto"}}, std::nullopt);
  const MeetingNotes notes("Resumen de la llamada", {{.text = "Enviar el presupuesto"}}, {}, {}, {}, {}, std::nullopt,
                           {topic}, {});
  // The engine's languages decide among themselves by the reading.
  EXPECT_EQ(MeetingFiles::language(notes, call({.languages = {"en-US", "es-ES"}}), guesser), "es");
  EXPECT_EQ(MeetingFiles::language(notes, call({.languages = {"en-US"}}), guesser), "en");
  EXPECT_EQ(MeetingFiles::language(notes, call({}), guesser), "es");
  const MeetingNotes unread("Nothing known", {}, {}, {}, {}, {}, std::nullopt, {}, {});
  // No languages in the record and no reading of the text leave no answer rather than a default.
  EXPECT_EQ(MeetingFiles::language(unread, call({}), guesser), std::nullopt);
}

TEST(MeetingFiles, NoModelLines) {
  using Writer = MeetingNotesWriter;
  const ModelAvailability off{ModelAvailability::NeedsAppleIntelligence{}};
  const MeetingFiles::NoModelLines lines{MeetingFiles::turnOnAppleIntelligence,
                                         "Vantrel writes call notes with Apple Intelligence, which is switched off."};
  EXPECT_EQ(MeetingFiles::noModelLines(off, std::nullopt), lines);
  // A writer whose flag is false still gets the lines. With the flag true they are left out, and
  // `waitingLine` has its own line for that writer.
  EXPECT_EQ(MeetingFiles::noModelLines(off, Writer::mac(kStart, false, std::nullopt)), lines);
  EXPECT_EQ(MeetingFiles::noModelLines(off, Writer::mac(kStart, true, std::nullopt)), std::nullopt);
  for (const ModelAvailability& other : {ModelAvailability{ModelAvailability::Ready{}},
                                         ModelAvailability{ModelAvailability::DeviceNotEligible{}},
                                         ModelAvailability{ModelAvailability::ModelNotReady{}},
                                         ModelAvailability{ModelAvailability::Unknown{"x"}}}) {
    EXPECT_EQ(MeetingFiles::noModelLines(other, std::nullopt), std::nullopt);
  }
  EXPECT_EQ(MeetingFiles::noModelLines(std::nullopt, std::nullopt), std::nullopt);
}

// A level-2 heading counts if it is one of the notes' own in English or Spanish, even with nothing
// under it. "Your notes" is not among them, so a page with only the user's jots has no notes yet.
TEST(MeetingFiles, HasNotes) {
  const std::string top = "# Notes: x\n\nheader\n\n";
  EXPECT_FALSE(MeetingFiles::hasNotes(top + "## Your notes\n\n- a \u00B7 0:05\n\n---\n\n_Written._\n"));
  EXPECT_TRUE(MeetingFiles::hasNotes(top + "## Tareas\n\n- [ ] a\n"));
  EXPECT_TRUE(MeetingFiles::hasNotes(top + "## Check these words\n"));
  EXPECT_FALSE(MeetingFiles::hasNotes(top + "### Summary\n\n# To-dos\n"));  // only level-2 headings count
  EXPECT_FALSE(MeetingFiles::hasNotes(""));
}

// The first name carries no number and the next one is 2, so with both taken the answer is 3.
TEST(MeetingFiles, EarlierNotesName) {
  EXPECT_EQ(MeetingFiles::earlierNotesName({}), "Notes (earlier version).md");
  EXPECT_EQ(MeetingFiles::earlierNotesName({"Notes (earlier version).md", "Notes (earlier version) 2.md"}),
            "Notes (earlier version) 3.md");
}
