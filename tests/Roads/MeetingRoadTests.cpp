// The meeting road driven end to end as the host app and the widget drive it,
// each step's output the next one's input: a detected call, its notes flow, a
// record with two voices and an introduction, notes from a scripted on-device
// answer and from a canned online answer, the pages the store writes, the
// Calls tab, the call notes panel, the page read back, the call to-dos
// snapshot, the widget's folder and tick, and the tick applied to the pages
// and taken back. Temporary folders; every time is given.
#include <gtest/gtest.h>

#include <algorithm>

#include "VantrelCore/Calls/Records/CallDetector.hpp"
#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Meetings/Store/CallsCard.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Notes/CallNotesPanel.hpp"
#include "VantrelCore/Notes/CallNotesPlainText.hpp"
#include "VantrelCore/Notes/CallNotesPrompts.hpp"
#include "VantrelCore/Notes/CloudNotes.hpp"
#include "VantrelCore/Notes/CloudNotesWritten.hpp"
#include "VantrelCore/Notes/MeetingLedger.hpp"
#include "VantrelCore/Notes/MeetingNotesFlow.hpp"
#include "VantrelCore/Notes/NotesPage.hpp"
#include "VantrelCore/Notes/Records/MeetingText.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using Flow = MeetingNotesFlow;

// Monday 2026-03-30, 09:00 in Berlin (07:00 UTC, summer time).
constexpr Date kCallStart = 1774854000;
const Calendar kBerlin{.locale = "en_US", .timeZone = "Europe/Berlin", .firstWeekday = 2};
constexpr const char* kZone = "Europe/Berlin";
constexpr Flow::Switches kOn{.enabled = true, .autoStart = false};

MeetingSegment said(MeetingSpeaker speaker, double at, std::string text, std::optional<int> person = std::nullopt) {
  return MeetingSegment(speaker, at, at + 4, std::move(text), person);
}

// The to-do boxes of a page as the reader gives them: text, box, owner.
struct Todo {
  std::string text;
  bool done = false;
  std::optional<std::string> owner;
  bool operator==(const Todo&) const = default;
  friend void PrintTo(const Todo& todo, std::ostream* out) {
    *out << (todo.done ? "[x] " : "[ ] ") << todo.text << " / " << todo.owner.value_or("-");
  }
};
std::vector<Todo> todosOf(std::string_view page) {
  std::vector<Todo> result;
  for (const auto& block : MeetingPage::blocks(page)) {
    if (const auto* item = block.item(); item && item->checked) result.push_back({item->text, *item->checked, item->owner});
  }
  return result;
}

// The notes' to-dos as the writer handed them to the page.
std::vector<Todo> todosOf(const MeetingNotes& notes) {
  std::vector<Todo> result;
  for (const auto& item : notes.todos) result.push_back({MeetingText::clean(item.text), false, item.owner});
  return result;
}

// A notes page of the call, as the page writer lays it out.
std::string page(std::string_view title, std::string_view summary, std::string_view todos, std::string_view writer) {
  return "# Notes: " + std::string(title) + "\n\n2026-03-30 09:00\u201309:00 \u00B7 1 min\n\n## Summary\n\n" +
         std::string(summary) + "\n\n## To-dos\n\n" + std::string(todos) + "\n---\n\n_" + std::string(writer) +
         ". No audio was kept. The summary is written by AI and can be wrong; check the transcript before relying "
         "on it._\n";
}

class MeetingRoad : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  MeetingStore store{temp / "Meetings"};
  fs::path group = temp / "group";
  DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp / "group")};
  Cld2LanguageGuesser guesser;

  // The host app's snapshot of today's to-dos, written where the widget reads it.
  DeskTodos publishTodos(Date now) {
    std::vector<DeskTodos::Call> calls;
    for (const auto& call : store.calls()) {
      calls.push_back({call.folder.filename().string(), call.record, store.notesPage(call.folder)});
    }
    const DeskTodos snapshot = DeskTodos::today(calls, now, kBerlin);
    DeskShelf::save(group / DeskShelf::snapshotName, snapshot);
    return snapshot;
  }

  // The host app takes each tick the widget left and hands it to the store.
  std::vector<bool> applyTicks() {
    std::vector<bool> applied;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(group / DeskShelf::ticksFolder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      const auto tick = DeskShelf::read<DeskTick>(file);
      EXPECT_TRUE(tick) << file;
      if (tick) applied.push_back(store.tick(*tick));
      fs::remove(file);
    }
    return applied;
  }
};

TEST_F(MeetingRoad, FromADetectedCallToATickedToDoAndBack) {
  // --- The call is detected and its notes start --------------------------------------
  CallDetector detector;
  std::optional<OngoingCall> call;
  for (Date at = kCallStart; at < kCallStart + 10 && !call; at += 1) {
    if (const auto change = detector.observe({MicUser{.bundleID = "us.zoom.xos", .name = "zoom.us", .playing = true}}, at)) {
      const auto* started = std::get_if<CallDetector::Started>(&*change);
      ASSERT_NE(started, nullptr);
      call = started->call;
    }
  }
  ASSERT_TRUE(call);
  EXPECT_EQ(call->startedAt, kCallStart);
  Flow flow(Flow::shortestKept);
  using Effects = std::vector<Flow::Effect>;
  EXPECT_EQ(flow.apply(Flow::Event::CallStarted{*call, call->startedAt}, kOn), Effects{});
  EXPECT_EQ(flow.apply(Flow::Event::Accept{call->startedAt}, kOn), (Effects{Flow::Effect::StartNotes{*call, false}}));

  // --- Two voices on the other side; the first introduces herself ---------------------
  MeetingRecord record(MeetingRecord::Fields{.bundleID = call->bundleID, .appName = call->appName,
                                             .startedAt = call->startedAt});
  for (auto segment : {
           said(MeetingSpeaker::me, 0, "Thanks for joining, let's sort out the contract and the badges today."),
           said(MeetingSpeaker::them, 6, "Hi, I'm Ana, I handle the paperwork on our side.", 1),
           said(MeetingSpeaker::them, 12, "And I look after the office supplies for the new starters.", 2),
           said(MeetingSpeaker::me, 18, "Ana, could you send the signed contract to him by Friday?"),
           said(MeetingSpeaker::them, 24, "Sure, I will send him the signed contract by Friday.", 1),
           said(MeetingSpeaker::me, 30, "And the new starters need badges, can you order them?"),
           said(MeetingSpeaker::them, 36, "Yes, I will order new badges this week.", 2),
       }) {
    record.add(segment);
  }
  EXPECT_EQ(flow.apply(Flow::Event::Stop{}, kOn), Effects{Flow::Effect::FinishNotes{}});
  record.endedAt = call->startedAt + 45;
  const fs::path folder = store.makeFolder(record, kZone);
  EXPECT_EQ(folder.filename().string().substr(0, 16), "2026-03-30 09.00");
  store.saveTranscript(record, folder, kZone);

  // The introduction is offered for voice 1 and the person takes it.
  const auto sketches = MeetingNaming::sketches(record);
  ASSERT_EQ(sketches.size(), 2u);
  ASSERT_FALSE(sketches[0].suggestions.empty());
  EXPECT_EQ(sketches[0].suggestions[0].name, "Ana");
  record.name(1, sketches[0].suggestions[0].name, false);
  store.saveNames(record, folder, kZone);

  // --- Notes from a scripted on-device answer -----------------------------------------
  // The prompt tells the model who voice 1 is; the model names her.
  MeetingLedger ledger(record);
  const auto chunks = ledger.transcript().chunks(4000);
  ASSERT_EQ(chunks.size(), 1u);
  const std::string prompt = CallNotesPrompts::facts(chunks[0], 1, 1, "English", ledger.people(), {});
  EXPECT_NE(prompt.find("Person 1 is Ana"), std::string::npos) << prompt;
  EXPECT_EQ(prompt.find("which invited person each one is, is not known"), std::string::npos) << prompt;
  const MeetingDraft draft = CallNotesPlainText::read(
      "TODO: Send Person 2 the signed contract | Ana | Friday [S4][S5]\n"
      "TODO: Order new badges | Person 2 | this week [S6][S7]\n");
  ASSERT_EQ(draft.todos.size(), 2u);
  ledger.add(draft, chunks[0].ids());
  const MeetingNotes onDevice = ledger.notes(std::string("The contract and the badges were sorted out."),
                                             std::nullopt, {}, {});
  ASSERT_EQ(onDevice.todos.size(), 2u);
  // The name resolves to the voice: the notes as written keep its label.
  EXPECT_EQ(onDevice.todos[0].owner, "Person 1");
  EXPECT_EQ(onDevice.todos[1].owner, "Person 2");

  MeetingFiles::PageFacts facts{.writer = MeetingNotesWriter::mac(record.startedAt, false, std::nullopt),
                                .locale = "en_US", .timeZone = kZone};
  const std::string writtenPage = MeetingFiles::notesPage(record, onDevice, facts, guesser);
  EXPECT_EQ(writtenPage, page("call in zoom.us", "The contract and the badges were sorted out.",
                              "- [ ] Send Person 2 the signed contract Friday \u2014 Person 1 \u00B7 0:18\n"
                              "- [ ] Order new badges this week \u2014 Person 2 \u00B7 0:30\n",
                              "Written on your Mac"));
  store.saveNotes(writtenPage, folder);
  EXPECT_EQ(*store.writtenNotes(folder), writtenPage);
  // What the writer wrote, the reader reads back.
  EXPECT_EQ(todosOf(writtenPage), todosOf(onDevice));
  EXPECT_EQ(flow.apply(Flow::Event::Saved{folder.filename().string()}, kOn), Effects{});

  // "Notes.md" carries the name given so far; voice 2 is still unnamed.
  EXPECT_EQ(todosOf(*store.notesPage(folder)),
            (std::vector<Todo>{{"Send Person 2 the signed contract Friday", false, "Ana"},
                               {"Order new badges this week", false, "Person 2"}}));

  // --- Today's to-dos reach the widget before voice 2 is named --------------------------
  const Date evening = kCallStart + 9 * 3600;
  publishTodos(evening);
  const DeskTodos seen = DeskFolder::read(evening, kBerlin, lookup);
  ASSERT_EQ(seen.items.size(), 2u);
  const DeskTodos::Item contract = seen.items[0];
  EXPECT_EQ(contract.folder, folder.filename().string());

  // The person names voice 2 from the notes view.
  record.name(2, "Ben", false);
  store.saveNames(record, folder, kZone);
  const std::string named = *store.notesPage(folder);
  EXPECT_EQ(named, page("call in zoom.us", "The contract and the badges were sorted out.",
                        "- [ ] Send Ben the signed contract Friday \u2014 Ana \u00B7 0:18\n"
                        "- [ ] Order new badges this week \u2014 Ben \u00B7 0:30\n",
                        "Written on your Mac"));
  const std::vector<Todo> shown{{"Send Ben the signed contract Friday", false, "Ana"},
                                {"Order new badges this week", false, "Ben"}};
  EXPECT_EQ(todosOf(named), shown);

  // --- Every surface shows the same to-dos and owners -----------------------------------
  const auto rows = CallsCard::rows(store.calls(), [&](const fs::path& in) { return store.notesPage(in); });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].todos, 2);
  EXPECT_EQ(rows[0].folder, folder.filename().string());
  const auto notice = CallsCard::readyNotice(record, CallNotesPanel::Ready::notes, rows[0].todos, kBerlin);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->body, "9:00\u202FAM\u20139:00\u202FAM \u00B7 1 min \u00B7 2 to-dos");
  const auto panel = CallNotesPanel::todos(std::string_view(named), CallNotesPanel::todosShown);
  EXPECT_EQ(panel.lines, (std::vector<std::string>{"Send Ben the signed contract Friday \u2014 Ana",
                                                   "Order new badges this week \u2014 Ben"}));
  EXPECT_EQ(panel.more, 0);

  // --- The widget ticks the to-do it still shows with the voice's label ---------------
  TickTodoIntent(contract, true).perform(evening + 60, kBerlin, lookup);
  EXPECT_TRUE(DeskFolder::read(evening + 60, kBerlin, lookup).items[0].done);
  // The request as the desk files code it: one compact line, keys sorted.
  std::vector<fs::path> tickFiles;
  for (const auto& entry : fs::directory_iterator(group / DeskShelf::ticksFolder)) tickFiles.push_back(entry.path());
  ASSERT_EQ(tickFiles.size(), 1u);
  const std::string tickName = tickFiles[0].filename().string();
  EXPECT_EQ(tickName.size(), 27u);
  EXPECT_TRUE(tickName.starts_with("1774886460000-") && tickName.ends_with(".json")) << tickName;
  EXPECT_EQ(DeskShelf::readText(tickFiles[0]),
            R"({"at":"2026-03-30T16:01:00Z","done":true,"folder":")" + contract.folder +
                R"(","index":0,"text":"Send Person 2 the signed contract Friday"})");
  EXPECT_EQ(applyTicks(), std::vector<bool>{true});
  const std::string ticked = Text::replaceAll(named, "- [ ] Send Ben", "- [x] Send Ben");
  ASSERT_NE(ticked, named);
  EXPECT_EQ(*store.notesPage(folder), ticked);
  EXPECT_EQ(*store.writtenNotes(folder), Text::replaceAll(writtenPage, "- [ ] Send Person 2", "- [x] Send Person 2"));
  EXPECT_EQ(CallsCard::openTodos(store.notesPage(folder)), 1);
  const DeskTodos after = publishTodos(evening + 120);
  EXPECT_TRUE(after.items[0].done);
  EXPECT_EQ(after.items[0].text, "Send Ben the signed contract Friday");

  // Ticked back from the new snapshot: both pages as they were, byte for byte.
  TickTodoIntent(DeskFolder::read(evening + 180, kBerlin, lookup).items[0], false).perform(evening + 180, kBerlin,
                                                                                          lookup);
  EXPECT_EQ(applyTicks(), std::vector<bool>{true});
  EXPECT_EQ(*store.notesPage(folder), named);
  EXPECT_EQ(*store.writtenNotes(folder), writtenPage);
  EXPECT_FALSE(store.notesWereEdited(folder));

  // --- The canned online answer improves the notes -------------------------------------
  const auto reply = CloudNotes::Reply::read(
      200, R"({"model":"gemini-2.5-pro","notes":{"title":"Contract and badges","summary":"Ana sends the contract; )"
           R"(Ben orders badges.","todos":[{"task":"Send Ben the signed contract","owner":"Ana","due":"Friday",)"
           R"("sources":["S4","S5"]},{"task":"Order new badges","owners":["Ben"],"due":"this week","sources":["S6","S7"]}]}})");
  const auto* answer = std::get_if<CloudNotes::Reply::Notes>(&reply.value);
  ASSERT_NE(answer, nullptr);
  const auto online = CloudNotes::parse(answer->text);
  ASSERT_TRUE(online);
  const CloudNotes::Written improved = CloudNotes::notes(*online, record);
  ASSERT_EQ(improved.notes.todos.size(), 2u);
  // Names given to voices resolve to the voices here too.
  EXPECT_EQ(improved.notes.todos[0].owner, "Person 1");
  EXPECT_EQ(improved.notes.todos[1].owner, "Person 2");
  store.keepEarlierNotes(folder);
  facts.writer = MeetingNotesWriter::online(answer->model, record.startedAt);
  const std::string onlinePage = MeetingFiles::notesPage(record, improved.notes, facts, guesser);
  EXPECT_EQ(onlinePage, page("Contract and badges", "Ana sends the contract; Ben orders badges.",
                             "- [ ] Send Ben the signed contract Friday \u2014 Person 1 \u00B7 0:18\n"
                             "- [ ] Order new badges this week \u2014 Person 2 \u00B7 0:30\n",
                             "Written online by Vantrel, with Google's Gemini"));
  EXPECT_EQ(todosOf(onlinePage), todosOf(improved.notes));
  store.saveNotes(onlinePage, folder);
  EXPECT_EQ(*store.writtenNotes(folder), onlinePage);
  EXPECT_EQ(*store.notesPage(folder), MeetingNaming::apply(onlinePage, record));
  EXPECT_EQ(todosOf(*store.notesPage(folder)), shown);
  EXPECT_EQ(CallNotesPanel::todos(std::string_view(*store.notesPage(folder)), 3).lines, panel.lines);
}

}  // namespace
}  // namespace vantrel
