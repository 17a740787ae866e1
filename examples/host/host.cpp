// A host app's main roads through the library, each in a temporary folder:
//
//   1. the agent bridge: start it with a policy, send it two hook calls the way
//      the hook program does, read the events it publishes, and answer the
//      request the policy leaves to the person;
//   2. a meeting: turn transcript lines into a meeting record, file the notes
//      a model drafted through the notes ledger, write the notes page through
//      the meetings folder store and list the meeting in the Calls tab;
//   3. the desk: build the call to-dos snapshot from that meeting into the
//      app-group folder, read it back as the widget does and draw the
//      widget's entry to a PNG file.
//
// It prints what each road gives and exits 0 when everything came out as a
// host app expects (1 otherwise), so a build can run it as a test.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "TemporaryFolder.hpp"
#include "VantrelCore/Bridge/BridgeServer.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/DeskTodos.hpp"
#include "VantrelCore/Integrations/AgentRegistry.hpp"
#include "VantrelCore/Integrations/HookContext.hpp"
#include "VantrelCore/Meetings/MeetingRecord.hpp"
#include "VantrelCore/Meetings/Store/CallsCard.hpp"
#include "VantrelCore/Meetings/Store/MeetingStore.hpp"
#include "VantrelCore/Notes/MeetingLedger.hpp"
#include "VantrelCore/Notes/NotesPage.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/LanguageGuess.hpp"
#include "VantrelCore/Transport/HookClient.hpp"
#include "VantrelWidgets/CallTodosWidget.hpp"
#include "VantrelWidgets/DeskFolder.hpp"
#include "VantrelWidgets/Kit/Render.hpp"

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

int failures = 0;

void expect(bool holds, const std::string& what) {
  if (!holds) {
    std::cerr << "vantrel-host: not as expected: " << what << "\n";
    ++failures;
  }
}

// --- 1. The agent bridge -------------------------------------------------------------

// What Claude Code sends its PreToolUse hook for a shell command.
std::string preToolUse(const std::string& session, const std::string& command, const fs::path& project) {
  JsonValue hook = JsonValue::object();
  hook["session_id"] = session;
  hook["hook_event_name"] = "PreToolUse";
  hook["cwd"] = project.string();
  hook["transcript_path"] = (project / "transcript.jsonl").string();
  hook["tool_name"] = "Bash";
  hook["tool_input"] = JsonValue::object();
  hook["tool_input"]["command"] = command;
  hook["tool_use_id"] = "toolu_" + command.substr(0, command.find(' '));
  return Json::write(hook);
}

// One hook call as the hook program makes it: the payload, then the wait for
// the bridge's directive.
std::optional<HookDirective> callHook(const std::string& socket, const std::string& json, const fs::path& project) {
  HookPayload payload;
  payload.source = "claude-code";
  payload.eventName = "PreToolUse";
  payload.wantsDirective = true;
  payload.cwd = project.string();
  payload.projectDir = project.string();
  payload.payload = json;
  payload.receivedAt = currentDate();
  return UnixSocketClient::send(socket, {BridgeEnvelope::hello(), BridgeEnvelope::hookPayload(payload)}, true, 60);
}

std::string actionOf(const std::optional<HookDirective>& directive) {
  return directive ? std::string(HookDirective::rawValue(directive->action)) : "nothing";
}

void printEvent(const AgentEvent& event) {
  std::cout << "  event     " << AgentEvent::caseName(event.kind);
  if (const auto* activity = std::get_if<AgentEvent::Activity>(&event.kind)) {
    std::cout << " \"" << activity->summary << "\"";
  } else if (const auto* requested = std::get_if<AgentEvent::PermissionRequested>(&event.kind)) {
    std::cout << " \"" << requested->request.summary << "\"";
  } else if (const auto* resolved = std::get_if<AgentEvent::PermissionResolved>(&event.kind)) {
    std::cout << " " << PermissionDecisions::rawValue(resolved->decision);
  }
  std::cout << "\n";
}

void bridgeRoad(const fs::path& folder) {
  std::cout << "== The agent bridge\n";
  const fs::path project = folder / "project";
  fs::create_directories(project);
  const fs::path policyFile = folder / "policy.yaml";
  AtomicFile::write(policyFile, "version: 1\nallow:\n  - Bash(git status)\ndeny:\n  - WebFetch\n");
  const std::string socket = (folder / "bridge.sock").string();

  const std::string session = "5f1c2a9e-0b7d-4e4a-9a51-2d0c8e6b7f10";

  // A recorded hook the host reads itself, with no bridge between: the
  // integration of its source turns it into the session's events. The host
  // names the facts it has and leaves the others out.
  const HookContext context{.source = "claude-code", .cwd = project.string(), .receivedAt = currentDate()};
  const std::vector<AgentEvent> recorded =
      AgentRegistry::shared().integration(context.source)->decodeEvents(preToolUse(session, "ls", project), context);
  for (const AgentEvent& event : recorded) printEvent(event);
  expect(!recorded.empty(), "a recorded PreToolUse hook reads as events");

  BridgeServer bridge(AgentRegistry::shared(), socket, PolicyEngine(PolicyStore(policyFile)), BridgeServer::longestHold);
  bridge.start();

  // A request a rule allows is answered at once.
  const auto allowed = callHook(socket, preToolUse(session, "git status", project), project);
  std::cout << "  hook      git status -> " << actionOf(allowed) << "\n";
  expect(allowed && allowed->action == HookDirective::Action::allow, "the policy allows \"git status\"");

  // One no rule names is held until the person answers; the host reads the
  // request from the events and resolves it.
  auto held = std::async(std::launch::async, [&] { return callHook(socket, preToolUse(session, "make", project), project); });
  std::optional<AgentEvent> requested;
  while (auto event = bridge.events()->receive(30)) {
    printEvent(*event);
    if (std::holds_alternative<AgentEvent::PermissionRequested>(event->kind)) {
      requested = event;
      break;
    }
  }
  expect(requested.has_value(), "\"make\" is held for the person");
  if (requested) {
    const auto& request = std::get<AgentEvent::PermissionRequested>(requested->kind).request;
    std::cout << "  person    allows \"" << request.summary << "\" once\n";
    expect(bridge.resolve(requested->sessionID, request.id, PermissionDecision::allowOnce), "the gate is held");
  }
  const auto answered = held.get();
  std::cout << "  hook      make -> " << actionOf(answered) << "\n";
  expect(answered && answered->action == HookDirective::Action::allow, "the person's answer reaches the hook");

  bridge.stop();
  while (auto event = bridge.events()->receive(5)) printEvent(*event);
}

// --- 2. A meeting ---------------------------------------------------------------------

const Calendar kCalendar{.locale = "en_US", .timeZone = "Europe/Madrid"};
constexpr Date kStart = 1748851200;  // 2025-06-02T10:00:00+02:00
constexpr Date kNow = kStart + 3600;

// The transcript as a host's recogniser gives it: who, from, to (seconds into
// the call), what.
MeetingRecord recordOf() {
  const std::vector<MeetingSegment> lines = {
      {MeetingSpeaker::me, 5, 12, "Thanks for joining. Let's settle the launch date today."},
      {MeetingSpeaker::them, 300, 314, "We agreed to launch the beta on Friday the thirteenth."},
      {MeetingSpeaker::me, 900, 912, "Then I will send the release notes to the team by Thursday."},
      {MeetingSpeaker::them, 1490, 1496, "Great, that works for us."},
  };
  return MeetingRecord(MeetingRecord::Fields{.bundleID = "us.zoom.xos",
                                             .appName = "Zoom",
                                             .startedAt = kStart,
                                             .endedAt = kStart + 1500,
                                             .languages = {"en"},
                                             .segments = lines,
                                             .topic = "Beta launch"});
}

fs::path meetingRoad(const MeetingStore& store) {
  std::cout << "== A meeting\n";
  const MeetingRecord record = recordOf();
  const fs::path folder = store.makeFolder(record, kCalendar.timeZone);
  store.saveTranscript(record, folder, kCalendar.timeZone);
  std::cout << "  folder    " << folder.filename().string() << "\n";

  // What a notes model drafted over the numbered transcript ("S2" is the
  // second turn); the ledger keeps only what the lines bear out.
  MeetingLedger ledger(record);
  std::set<int> shown;
  for (const auto& turn : ledger.transcript().turns) shown.insert(turn.id);
  MeetingDraft draft;
  draft.decisions.push_back({.text = "Launch the beta on Friday the thirteenth", .sources = {"S2"}});
  draft.todos.push_back({.task = "Send the release notes to the team", .owner = "me", .due = "by Thursday",
                         .sources = {"S3"}});
  draft.todos.push_back({.task = "Book the launch party venue", .sources = {"S9"}});  // cites no line: dropped
  const MeetingLedger::Tally tally = ledger.add(draft, shown);
  std::cout << "  ledger    " << tally.kept << " kept, " << tally.dropped << " dropped\n";
  expect(tally.kept == 2 && tally.dropped == 1, "the ledger keeps the two grounded entries");

  const MeetingNotes notes = ledger.notes("The beta launches on Friday.", std::nullopt, {}, {});
  const Cld2LanguageGuesser guesser;
  MeetingFiles::PageFacts facts;
  facts.locale = "en_US";
  facts.timeZone = kCalendar.timeZone;
  store.saveNotes(MeetingFiles::notesPage(record, notes, facts, guesser), folder);

  // The Calls tab: rows from the store, grouped by day.
  const auto page = [&](const fs::path& of) { return store.notesPage(of); };
  const std::vector<CallsCard::Row> rows = CallsCard::rows(store.latestCalls(CallsCard::limit), page);
  for (const CallsCard::Day& day : CallsCard::days(rows, kNow, kCalendar)) {
    std::cout << "  Calls tab " << day.heading << "\n";
    for (const CallsCard::Row& row : day.rows) {
      std::cout << "            " << row.title << " · " << CallsCard::span(row.startedAt, row.endedAt, kCalendar)
                << " · " << CallsCard::todos(row.todos).value_or("no to-dos") << "\n";
    }
  }
  expect(rows.size() == 1 && rows.front().todos == 1, "the Calls tab lists the meeting with its one to-do");
  return folder;
}

// --- 3. The desk -----------------------------------------------------------------------

void deskRoad(const MeetingStore& store, const fs::path& appGroup, const fs::path& picture) {
  std::cout << "== The desk\n";
  // The host app's side: today's calls with their notes pages, written where
  // the widgets read them.
  std::vector<DeskTodos::Call> calls;
  for (const MeetingStore::Call& call : store.callsStarted(kNow - 86400, kNow)) {
    calls.push_back({call.folder.filename().string(), call.record, store.notesPage(call.folder)});
  }
  const DeskTodos todos = DeskTodos::today(calls, kNow, kCalendar);
  DeskShelf::save(appGroup / DeskShelf::snapshotName, todos);
  std::cout << "  snapshot  " << todos.items.size() << " to-do(s) of " << todos.calls << " call(s)\n";
  expect(todos.items.size() == 1, "the snapshot holds the meeting's to-do");

  // The widget's side: its timeline from the app-group folder, the first
  // entry drawn at the medium size.
  const std::string group = "group.example.vantrel";
  const DeskFolder::Lookup lookup{group, Kit::AppGroup::fixed(group, appGroup)};
  const Kit::Timeline<DeskEntry> timeline = DeskProvider::timeline(kNow, kCalendar, lookup);
  expect(!timeline.entries.empty() && timeline.entries.front().todos == todos, "the widget reads the snapshot");
  if (timeline.entries.empty()) return;
  const Kit::WidgetContent body =
      CallTodosEntryView{timeline.entries.front(), {.family = Kit::WidgetFamily::systemMedium}}.body(kCalendar);
  const std::string png =
      Kit::render(body.content.padding(16).frame(360, 170).background(body.containerBackground), {}, {.scale = 2})
          .png();
  AtomicFile::write(picture, png);
  std::cout << "  drawn     " << picture.string() << " (" << png.size() << " bytes)\n";
  expect(png.size() > 8 && png.compare(1, 3, "PNG") == 0, "the entry is drawn as a PNG file");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TemporaryFolder folder("vantrel-host");
    bridgeRoad(folder.path / "bridge");
    const MeetingStore store(folder.path / "Meetings");
    meetingRoad(store);
    // The picture stays when a folder is named for it.
    const fs::path picture = argc > 1 ? fs::path(argv[1]) : folder.path / "call-todos.png";
    deskRoad(store, folder.path / "app-group", picture);
  } catch (const std::exception& failure) {
    std::cerr << "vantrel-host: " << failure.what() << "\n";
    return EXIT_FAILURE;
  }
  std::cout << (failures == 0 ? "every road as expected\n" : "some roads went wrong\n");
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
