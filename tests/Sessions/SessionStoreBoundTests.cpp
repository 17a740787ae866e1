// What "sessions.json" keeps of sessions whose requests and texts are long:
// a full state always fits the store, cut copies are marked, and the
// sessions in memory (what the card shows, what an answer settles) stay whole.
#include <gtest/gtest.h>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Sessions/SessionCardText.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "support/FileHelpers.hpp"
#include "support/SessionEvents.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace {

using namespace vantrel::testing;
namespace fs = std::filesystem;

constexpr std::size_t kMiB = 1024 * 1024;

std::string repeatedText(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// "r0", "r1", …: a numbered id, appended to its lead (GCC 12 at -O3 misjudges
// the length of a number's text put after a literal with `+`).
std::string numbered(std::string_view lead, int number) {
  std::string id(lead);
  id += std::to_string(number);
  return id;
}

// A Write as the hook sends it at most: a new text filling the wire line,
// slashes (each stored escaped, two bytes) unless said otherwise.
PermissionRequest bigWrite(const std::string& id, std::size_t bytes = kMiB, char fill = '/') {
  PermissionRequest r = request(id, "Write /w/p/big.txt");
  r.toolName = "Write";
  r.target = "/w/p/big.txt";
  r.diff = std::string(bytes, fill);
  return r;
}

// A session whose every text is past what a stored copy keeps.
AgentSession longSession(const std::string& id, Date lastActivity) {
  const std::string longText(3 * AgentSession::keptTextBytes, '/');
  AgentSession s = storedSession(id, SessionStatus::idle, lastActivity);
  s.projectName = longText;
  s.cwd = longText;
  s.terminal = TerminalInfo{longText, longText, longText, longText};
  s.lastSummary = longText;
  s.title = longText;
  s.lastPrompt = longText;
  s.lastResponse = longText;
  s.transcriptPath = longText;
  s.jumpTarget = JumpTarget{longText, longText, longText, longText, 42};
  s.questionReceipt = QuestionReceipt{longText, longText, QuestionReceipt::Reason::ignored, lastActivity};
  s.backgroundTasks.emplace();
  for (int i = 0; i < 40; ++i) s.backgroundTasks->push_back(BackgroundTask{"call-" + std::to_string(i), "t", 1});
  return s;
}

TEST(SessionStore, HeldBigWritesNoLongerFailTheSave) {
  // 33 held writes passed the cap: every save failed with EFBIG and the old
  // file stayed, out of date.
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  SessionState state;
  state.apply(event("s", 1, 1700000000, started("proj", std::string("/w/p"))));
  for (int i = 0; i < 33; ++i) {
    state.apply(event("s", 2 + i, 1700000001 + i, requested(bigWrite(numbered("r", i), kMiB, 'x'))));
  }
  ASSERT_NO_THROW(registry.save(state));
  EXPECT_LE(fs::file_size(temp / "sessions.json"), SessionRegistry::fileCap);
  const auto loaded = registry.load();
  ASSERT_TRUE(loaded);
  const AgentSession& back = loaded->sessions().at("s");
  EXPECT_EQ(back.cut, true);
  ASSERT_EQ(back.waitingPermissions().size(), 33u);
  EXPECT_EQ(back.waitingPermissions()[32].id, "r32");
}

TEST(SessionStore, FullStateFitsLoadsBackAndSavesTheSameAgain) {
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  SessionState::Sessions sessions;
  // Far more sessions than the file holds with every text at its longest:
  // the oldest are the ones left out.
  for (int i = 0; i < 1000; ++i) {
    const std::string id = "old-" + std::to_string(1000 + i);
    sessions.emplace(id, longSession(id, 1600000000 + i));
  }
  // The newest session holds every gate the bridge can hold at once, each a
  // Write of a 1 MiB text; one is a question request of far too many
  // questions and options.
  AgentSession gates = longSession("gates", 1700000000);
  gates.status = SessionStatus::needsAttention;
  gates.pendingPermission = bigWrite("g0");
  gates.queuedPermissions.emplace();
  for (int i = 1; i < 255; ++i) gates.queuedPermissions->push_back(bigWrite(numbered("g", i)));
  std::vector<QuestionPrompt> questions;
  for (int q = 0; q < 20; ++q) {
    QuestionPrompt p = prompt(std::string(3000, 'q'), std::string(3000, 'h'));
    for (int o = 0; o < 500; ++o) p.options.push_back(QuestionOption{"option " + std::to_string(o), "detail"});
    questions.push_back(std::move(p));
  }
  gates.queuedPermissions->push_back(questionRequest("g255", questions));
  sessions.emplace("gates", std::move(gates));
  const SessionState state(std::move(sessions));

  ASSERT_NO_THROW(registry.save(state));
  // (read in one go: the file is tens of MiB)
  const std::optional<std::string> first = Files::read(temp / "sessions.json", SessionRegistry::fileCap);
  ASSERT_TRUE(first);
  EXPECT_LE(first->size(), SessionRegistry::fileCap);
  EXPECT_GT(first->size(), SessionRegistry::keptBytes / 2);

  // The sessions in memory are not cut: the card and the answers read them.
  const AgentSession& held = state.sessions().at("gates");
  EXPECT_FALSE(held.cut);
  EXPECT_EQ(held.pendingPermission->diff->size(), kMiB);
  EXPECT_EQ(held.queuedPermissions->back().questions().size(), 20u);

  const auto loaded = registry.load();
  ASSERT_TRUE(loaded);
  const SessionState::Sessions& back = loaded->sessions();
  ASSERT_TRUE(back.count("gates"));
  EXPECT_LT(back.size(), 1001u);
  EXPECT_GT(back.size(), 100u);  // many sessions still fit
  // The newest are kept: no kept session is older than one left out.
  for (int i = 0; i < 1000; ++i) {
    const std::string id = "old-" + std::to_string(1000 + i);
    const std::string older = "old-" + std::to_string(1000 + i - 1);
    if (i > 0 && back.count(older)) {
      EXPECT_TRUE(back.count(id)) << id;
    }
  }
  const AgentSession& stored = back.at("gates");
  EXPECT_EQ(stored.cut, true);
  ASSERT_EQ(stored.waitingPermissions().size(), 256u);
  EXPECT_EQ(stored.waitingPermissions()[255].id, "g255");
  const PermissionRequest& asked = stored.queuedPermissions->back();
  EXPECT_EQ(asked.questions().size(), AgentSession::keptQuestions);
  EXPECT_EQ(asked.questions()[0].options.size(), AgentSession::keptOptions);
  EXPECT_EQ(stored.backgroundTasks->size(), AgentSession::keptBackgroundTasks);
  EXPECT_EQ(stored.backgroundTasks->back().callID, "call-39");  // the newest kept
  for (const auto& [id, s] : back) EXPECT_EQ(s.cut, true) << id;

  // What was loaded saves to the same bytes, and loads as the same state.
  const SessionRegistry again(temp / "again" / "sessions.json");
  again.save(*loaded);
  EXPECT_TRUE(Files::read(temp / "again" / "sessions.json", SessionRegistry::fileCap) == first);
  EXPECT_EQ(again.load(), loaded);
}

// Each case: a text as the session's summary; whether the stored copy cuts it.
TEST(SessionStore, LongTextsAreCutAtWholeCharactersAndMarked) {
  const std::size_t most = AgentSession::keptTextBytes;
  struct Case {
    const char* name;
    std::string text;
    bool cut;
  };
  const std::vector<Case> cases = {
      {"plain at the limit", std::string(most, 'a'), false},
      {"plain one past", std::string(most + 1, 'a'), true},
      {"slashes at the limit (escaped)", std::string(most / 2, '/'), false},
      {"slashes one past", std::string(most / 2 + 1, '/'), true},
      {"control characters", std::string(most, '\x01'), true},
      {"three-byte characters", repeatedText("\u20AC", most / 3 + 1), true},
      {"four-byte characters", repeatedText("\U0001F600", most / 4 + 1), true},
      {"mixed", repeatedText("a\u00E9/\"\U0001F600", most), true},
  };
  for (const Case& c : cases) {
    AgentSession s = storedSession("s", SessionStatus::idle, 1);
    s.lastSummary = c.text;
    const AgentSession copy = s.storedCopy();
    const std::size_t stored = Json::write(JsonValue(copy.lastSummary)).size() - 2;
    EXPECT_LE(stored, most) << c.name;
    EXPECT_TRUE(Text::isValidUtf8(copy.lastSummary)) << c.name;
    if (!c.cut) {
      EXPECT_EQ(copy, s) << c.name;
      continue;
    }
    EXPECT_EQ(copy.cut, true) << c.name;
    ASSERT_TRUE(Text::endsWith(copy.lastSummary, "\u2026")) << c.name;
    const std::string kept = copy.lastSummary.substr(0, copy.lastSummary.size() - 3);
    EXPECT_TRUE(Text::startsWith(c.text, kept)) << c.name;
    EXPECT_GT(stored, most - 8) << c.name;  // cut close to the limit, not far below
    EXPECT_EQ(copy.storedCopy(), copy) << c.name;  // a second cut changes nothing
  }
}

TEST(SessionStore, RequestsKeepTheirIdsAndFitTheirShare) {
  AgentSession s = storedSession("s", SessionStatus::needsAttention, 1);
  PermissionRequest many = bigWrite(std::string(300, 'i'), 4 * kMiB, 'x');
  for (std::string* text : {&many.summary}) *text = std::string(kMiB, '\x01');
  many.activity = many.refusal = many.command = many.target = std::string(kMiB, '"');
  s.pendingPermission = many;
  s.queuedPermissions = PermissionQueue{request("small", "Run ls")};
  const AgentSession copy = s.storedCopy();
  EXPECT_EQ(copy.cut, true);
  EXPECT_EQ(copy.pendingPermission->id, many.id);
  EXPECT_LE(Json::write(copy.pendingPermission->toJson()).size(), AgentSession::keptRequestBytes);
  EXPECT_EQ(copy.queuedPermissions->front(), request("small", "Run ls"));  // a short one stays whole
  EXPECT_EQ(copy.storedCopy(), copy);

  // A small session is its own stored copy, with no mark.
  AgentSession plain = storedSession("p", SessionStatus::needsAttention, 1);
  plain.pendingPermission = bigWrite("w", 1000);
  EXPECT_EQ(plain.storedCopy(), plain);
  EXPECT_FALSE(plain.storedCopy().cut);
}

TEST(SessionStore, ACutCopyReadBackShowsWhatWasKeptAndTheHeldGateIsAnsweredWhole) {
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  SessionState state;
  state.apply(event("s", 1, 1700000000, started("proj", std::string("/w/p"))));
  PermissionRequest write = bigWrite("w1", kMiB, 'x');
  write.summary = "Write " + std::string(5000, 'y');
  state.apply(event("s", 2, 1700000001, requested(write)));
  state.apply(event("s", 3, 1700000002, typed(std::string(3000, 'z'))));
  const std::string doing = "Reading " + std::string(5000, 'v');
  state.apply(event("a", 1, 1700000000, activity(doing)));
  registry.save(state);

  // In memory: the card reads the whole request.
  const AgentSession& live = state.sessions().at("s");
  EXPECT_EQ(live.lastSummary, write.summary);
  EXPECT_EQ(live.pendingPermission, write);

  // Read back: the stored copy is cut and says so; what it shows is the kept start.
  const auto loaded = registry.load();
  ASSERT_TRUE(loaded);
  const AgentSession& back = loaded->sessions().at("s");
  EXPECT_EQ(back.cut, true);
  EXPECT_EQ(back.pendingPermission->id, "w1");
  EXPECT_TRUE(Text::endsWith(*back.pendingPermission->diff, "\u2026"));
  EXPECT_TRUE(Text::startsWith(back.lastSummary, "Write yyy"));
  EXPECT_TRUE(Text::endsWith(back.lastSummary, "\u2026"));
  EXPECT_EQ(back.lastPrompt, live.lastPrompt);  // a display line is short already

  // A restored state holds no request at all, cut or not; a card shows the
  // kept start of a cut line, marked.
  const SessionState restored = loaded->preparedForRestore(1700000010, 3600);
  EXPECT_FALSE(restored.sessions().at("s").pendingPermission);
  EXPECT_EQ(SessionCardText::activity(state.sessions().at("a")), doing);
  const auto shown = SessionCardText::activity(restored.sessions().at("a"));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(Text::startsWith(*shown, "Reading vvv"));
  EXPECT_TRUE(Text::endsWith(*shown, "…"));
  EXPECT_LE(shown->size(), AgentSession::keptTextBytes);

  // The gate held in memory is answered on the whole request.
  state.resolveGate("s", "w1", PermissionDecision::allowOnce, 1700000003);
  const AgentSession& answered = state.sessions().at("s");
  EXPECT_FALSE(answered.pendingPermission);
  EXPECT_EQ(answered.lastSummary, write.summary);
}

TEST(SessionStore, OldFilesLoadAndSmallStatesAreStoredAsBefore) {
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  SessionState state;
  state.apply(event("s", 1, 1700000000, started("proj", std::string("/w/p"))));
  state.apply(event("s", 2, 1700000001, requested(request("r1", "Run ls"))));
  registry.save(state);
  const std::string text = readFile(temp / "sessions.json");
  EXPECT_EQ(text.find("\"cut\""), std::string::npos);
  EXPECT_EQ(registry.load(), state);
  // A file written before the mark existed is a file without it.
  EXPECT_EQ(Json::parse(text), state.toJson());
}

// A restored session is the app's own session again: it holds no request,
// and the texts it shows are all it has, so a later save marks it only when
// that save cuts something. A state loaded and saved as it was keeps its mark.
TEST(SessionStore, ARestoredSessionIsMarkedCutOnlyWhenASaveCutsIt) {
  TempFolder temp;
  const SessionRegistry registry(temp / "sessions.json");
  const auto marked = [&] { return readFile(temp / "sessions.json").find("\"cut\"") != std::string::npos; };
  SessionState state;
  state.apply(event("s", 1, 1700000000, started("proj", std::string("/w/p"))));
  state.apply(event("s", 2, 1700000001, activity("Reading " + std::string(5000, 'v'))));
  registry.save(state);
  ASSERT_TRUE(marked());

  // Loaded and saved again without a restore: the same file, mark and all.
  const std::string first = readFile(temp / "sessions.json");
  registry.save(*registry.load());
  EXPECT_EQ(readFile(temp / "sessions.json"), first);

  // The next run restores it and goes on with nothing long: no mark.
  SessionState restored = registry.load()->preparedForRestore(1700000010, 3600);
  EXPECT_FALSE(restored.sessions().at("s").cut);
  restored.apply(event("s", 3, 1700000011, activity("Reading a.txt")));
  registry.save(restored);
  EXPECT_FALSE(marked());
  EXPECT_FALSE(registry.load()->sessions().at("s").cut);

  // A restored session kept as it was read (its line cut before) is not
  // marked either: what it has is kept whole.
  registry.save(state);
  registry.save(registry.load()->preparedForRestore(1700000010, 3600));
  EXPECT_FALSE(marked());

  // A second run: restored from the unmarked file, a long text marks it again.
  SessionState again = registry.load()->preparedForRestore(1700000020, 3600);
  registry.save(again);
  EXPECT_FALSE(marked());
  again.apply(event("s", 4, 1700000021, activity("Writing " + std::string(5000, 'w'))));
  registry.save(again);
  EXPECT_TRUE(marked());
  EXPECT_EQ(registry.load()->sessions().at("s").cut, true);
}

}  // namespace
}  // namespace vantrel
