// Credentials inside links, followed from a copy and from a first prompt to
// the JSON the widgets read: the clips snapshot keeps only the length, the
// agents snapshot shows the place instead of the title. An ordinary link
// goes through whole beside each. Tokens are built at run time.
#include <gtest/gtest.h>

#include <string>

#include "VantrelCore/Clipboard/ClipboardHistory.hpp"
#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Desk/Records/DeskSecretCheck.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Sessions/SessionRegistry.hpp"
#include "support/CredentialPrompts.hpp"
#include "support/FileHelpers.hpp"
#include "support/SessionEvents.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace secret_snapshot_tests {

constexpr Date kNow = 1748856600;

const std::string kToken = std::string("gh") + "p_" + "R4tY8wZ1nC6dF5gH0jSaB3xK9mQ2pL7vQ8vB";
const std::string kRemote = "https://" + kToken + "@github.com/acme/shop.git";
const std::string kDatabase = std::string("postgres://app:") + "S3cr3t!Pass" + "@db.internal:5432/shop";
const std::string kPullRequest = "https://github.com/acme/shop/pull/12";

TEST(DeskSecretCheckSnapshots, ACopiedRemoteWithATokenIsNotWrittenToTheClips) {
  ASSERT_EQ(kToken.size(), 40u);
  ClipboardHistory history;
  const std::vector<std::string> copies = {kPullRequest, kDatabase, "git remote add origin " + kRemote};
  for (std::size_t n = 0; n < copies.size(); ++n) {
    ClipboardItem item;
    item.id = "00000000-0000-4000-8000-00000000000" + std::to_string(n);
    item.payload = ClipboardItem::Text{copies[n]};
    item.fingerprint = ClipboardItem::fingerprintForText(copies[n]);
    item.copiedAt = kNow + static_cast<Date>(n);
    item.sourceAppName = "Terminal";
    history.insert(item, ClipboardHistory::defaultCapacity);
  }
  const DeskClips clips = DeskClips::make(history.items(), true, std::nullopt, DeskClips::limit, nullptr);
  ASSERT_EQ(clips.clips.size(), 3u);
  EXPECT_EQ(clips.clips[0].hiddenLength, static_cast<std::int64_t>(copies[2].size()));
  EXPECT_EQ(clips.clips[1].hiddenLength, static_cast<std::int64_t>(copies[1].size()));
  EXPECT_EQ(clips.clips[2].text, kPullRequest);
  const std::string json = DeskShelf::encoder().encode(clips);
  EXPECT_EQ(json.find(kToken), std::string::npos) << json;
  EXPECT_EQ(json.find("S3cr3t"), std::string::npos) << json;
  EXPECT_NE(json.find(R"(acme\/shop\/pull\/12)"), std::string::npos) << json;  // the coder escapes "/"
}

TEST(DeskSecretCheckSnapshots, AFirstPromptWithATokenInALinkDoesNotBecomeTheTitle) {
  SessionState state;
  const auto startWith = [&](const std::string& id, const std::string& prompt) {
    state.apply(testing::event(id, 1, kNow - 20, testing::started("shop", "/Users/ana/shop")));
    state.apply(testing::event(id, 2, kNow - 10, testing::typed(prompt)));
    // Until its first turn ends a session's card shows its place.
    state.apply(testing::event(id, 3, kNow - 5, testing::turnEnded("Done.")));
  };
  startWith("remote", kRemote);
  startWith("database", "connect to " + kDatabase + " and list the tables");
  startWith("review", "review " + kPullRequest);
  const DeskAgents agents = DeskAgents::make(state, true, std::nullopt, kNow, DeskAgents::limit);
  ASSERT_EQ(agents.agents.size(), 3u);
  for (const DeskAgents::Agent& row : agents.agents) {
    SCOPED_TRACE(row.id);
    if (row.id == "review") {
      EXPECT_EQ(row.title, "review " + kPullRequest);
    } else {
      EXPECT_EQ(row.title, "shop");
      EXPECT_EQ(row.place, std::nullopt);
    }
  }
  const std::string json = DeskShelf::encoder().encode(agents);
  EXPECT_EQ(json.find(kToken.substr(0, 20)), std::string::npos) << json;
  EXPECT_EQ(json.find("S3cr3t"), std::string::npos) << json;
}

// Whatever the 60-character title cut keeps of a link in a first prompt,
// whether it cuts before the "@" or inside the credential, no 8 characters
// in a row of the credential reach a row or the JSON the widget reads: the
// prompt is judged whole. The same prompt with the credential taken out of
// the link keeps its title. Every lead length from 0 to 80 characters.
TEST(DeskSecretCheckSnapshots, NoPieceOfACredentialReachesATitleWhereverTheCutFalls) {
  for (const testing::CredentialLink& link : testing::credentialLinks()) {
    ASSERT_GE(link.credential.size(), 20u);
    for (std::size_t n = 0; n <= 80; ++n) {
      SCOPED_TRACE(link.kind + ", lead of " + std::to_string(n));
      const std::string lead = testing::leadOf(n);
      const std::string tail(testing::kPromptTail);
      const DeskAgents hidden = DeskAgents::make(testing::sessionAfter(lead + link.link + tail, kNow), true,
                                                 std::nullopt, kNow, DeskAgents::limit);
      ASSERT_EQ(hidden.agents.size(), 1u);
      const DeskAgents::Agent& row = hidden.agents.front();
      EXPECT_EQ(row.title, "shop");
      EXPECT_EQ(row.place, std::nullopt);
      EXPECT_FALSE(testing::holdsPieceOf(row.title, link.credential)) << row.title;
      const std::string json = DeskShelf::encoder().encode(hidden);
      EXPECT_FALSE(testing::holdsPieceOf(json, link.credential)) << json;

      const DeskAgents shown = DeskAgents::make(testing::sessionAfter(lead + link.clean + tail, kNow), true,
                                                std::nullopt, kNow, DeskAgents::limit);
      ASSERT_EQ(shown.agents.size(), 1u);
      EXPECT_NE(shown.agents.front().title, "shop");
      EXPECT_EQ(shown.agents.front().place, "shop");
    }
  }
}

// The verdict on the prompt goes with the title it gave: a later prompt
// keeps both, and a title the agent or the person sets is judged alone.
TEST(DeskSecretCheckSnapshots, ATitleFromASecretPromptStaysHiddenUntilAnotherTitleReplacesIt) {
  SessionState state;
  state.apply(testing::event("s", 1, kNow - 40, testing::started("shop", "/Users/ana/shop")));
  state.apply(testing::event("s", 2, kNow - 30, testing::typed("please git clone " + kRemote + " and build it")));
  state.apply(testing::event("s", 3, kNow - 25, testing::turnEnded("Done.")));
  state.apply(testing::event("s", 4, kNow - 20, testing::typed("now run the tests and fix what fails")));
  state.apply(testing::event("s", 5, kNow - 15, testing::turnEnded("Done.")));
  const auto titleNow = [&] {
    const SessionState loaded = SessionState::fromJson(state.toJson());
    return DeskAgents::make(loaded, true, std::nullopt, kNow, DeskAgents::limit).agents.at(0).title;
  };
  EXPECT_EQ(titleNow(), "shop");
  state.retitle("s", "Clone and build the shop", kNow - 10);
  EXPECT_EQ(titleNow(), "Clone and build the shop");
  state.apply(testing::event("s", 6, kNow - 5, AgentEvent::TitleChanged{"Build " + kRemote}));
  EXPECT_EQ(titleNow(), "shop");
}

// A title the person or the agent sets is judged whole, as a first prompt
// is: a line break inside a link's password marks the link as one only
// whole, and the row shows the title's first line.
TEST(DeskSecretCheckSnapshots, ASetTitleWithAPasswordALineBreakSplitsStaysHidden) {
  const std::string split = "https://bob:correcthorse\nbattery@git.example.com";
  ASSERT_TRUE(DeskSecretCheck::looksSecret(split));
  for (const bool byThePerson : {true, false}) {
    SCOPED_TRACE(byThePerson ? "retitled by the person" : "titled by the agent");
    SessionState state = testing::sessionAfter("fix the login bug", kNow);
    if (byThePerson) state.retitle("s", split, kNow - 4);
    else state.apply(testing::event("s", 4, kNow - 4, AgentEvent::TitleChanged{split}));
    const DeskAgents desk = DeskAgents::make(state, true, std::nullopt, kNow, DeskAgents::limit);
    ASSERT_EQ(desk.agents.size(), 1u);
    EXPECT_EQ(desk.agents[0].title, "shop");
    const std::string json = DeskShelf::encoder().encode(desk);
    EXPECT_EQ(json.find("correcthorse"), std::string::npos) << json;
  }
}

// Every break the row cuts a set title at (the desk shows its first line):
// one inside a link's password leaves the password's first part on the
// desk unless the title is judged with the link joined across it. A link
// parser keeps a vertical tab, a form feed or a Unicode line break inside
// the password (escaped), as it drops a tab, a line feed or a return.
TEST(DeskSecretCheckSnapshots, ASetTitleSplitByAnyLineBreakTheRowCutsAtKeepsItsPasswordOffTheDesk) {
  for (const std::string& lineBreak : {std::string("\r\n"), std::string("\r"), std::string("\v"), std::string("\f"),
                                       std::string("\u0085"), std::string("\u2028"), std::string("\u2029")}) {
    SCOPED_TRACE(Json::write(JsonValue(lineBreak)));
    const std::string split = "https://bob:correcthorse" + lineBreak + "battery@git.example.com";
    SessionState state = testing::sessionAfter("fix the login bug", kNow);
    state.retitle("s", split, kNow - 4);
    const DeskAgents desk = DeskAgents::make(state, true, std::nullopt, kNow, DeskAgents::limit);
    ASSERT_EQ(desk.agents.size(), 1u);
    EXPECT_EQ(desk.agents[0].title, "shop");
    const std::string json = DeskShelf::encoder().encode(desk);
    EXPECT_EQ(json.find("correcthorse"), std::string::npos) << json;
  }
}

// "sessions.json" as a version that kept no verdict with a title wrote it:
// the same sessions without "titleFromSecret".
std::string withoutVerdicts(const SessionState& state) {
  JsonValue json = state.toJson();
  for (auto& entry : json["sessions"].items()) entry.value().erase("titleFromSecret");
  return Json::write(json, {.pretty = true});
}

// What the widget is given after the app loads `file` at its start and
// restores the sessions in it, and the JSON it writes for the widget.
struct Restored {
  DeskAgents desk;
  std::string json;
};
Restored restoredFrom(const SessionState& loaded) {
  const SessionState restored = loaded.preparedForRestore(kNow, 3600);
  Restored out{DeskAgents::make(restored, true, std::nullopt, kNow, DeskAgents::limit), ""};
  out.json = DeskShelf::encoder().encode(out.desk);
  return out;
}
Restored restoredFrom(const std::filesystem::path& file) {
  const std::optional<SessionState> loaded = SessionRegistry(file).load();
  EXPECT_TRUE(loaded);
  return restoredFrom(loaded ? *loaded : SessionState());
}
// The same from the file's text, read as the store reads it, without the file.
Restored restoredFromText(const std::string& text) { return restoredFrom(SessionState::fromJson(Json::parse(text))); }

// A file written before the verdict was kept, as that version wrote it: a
// title cut from a first prompt whose link held a token, most of the token
// in it and nothing to say the prompt looked secret.
TEST(DeskSecretCheckSnapshots, ATitleStoredBeforeItsVerdictShowsThePlace) {
  ASSERT_EQ(kToken.size(), 40u);
  testing::TempFolder temp;
  const std::string title = "please clone https://" + kToken.substr(0, 34) + "\u2026";
  testing::writeFile(temp / "sessions.json", R"({
  "sessions" : {
    "s" : {
      "agent" : "claude-code",
      "cwd" : "\/Users\/ana\/shop",
      "id" : "s",
      "lastActivity" : )" + std::to_string(static_cast<long long>(kNow - 5) * 1000) + R"(,
      "lastPrompt" : "please clone )" + kRemote + R"( and build it",
      "lastResponse" : "Done.",
      "lastSequence" : 3,
      "lastSummary" : "Done.",
      "projectName" : "shop",
      "startedAt" : )" + std::to_string(static_cast<long long>(kNow - 20) * 1000) + R"(,
      "status" : "idle",
      "title" : ")" + title + R"(",
      "turns" : 1
    }
  }
})");
  const Restored restored = restoredFrom(temp / "sessions.json");
  ASSERT_EQ(restored.desk.agents.size(), 1u);
  EXPECT_EQ(restored.desk.agents[0].title, "shop");
  EXPECT_FALSE(testing::holdsPieceOf(restored.json, kToken)) << restored.json;
}

// Every credential kind at every place the title's cut can fall, in a file
// written before the verdict was kept: no 8 characters of the credential
// reach the JSON the widget reads. Beside each, what such a file still shows:
// a title the agent or the person set, judged alone. A file written now keeps the
// verdict both ways, so a plain cut title shows after a restart (leads of
// 0, 40 and 80).
TEST(DeskSecretCheckSnapshots, OldFilesShowNoPieceOfACredentialAndNewFilesKeepTheirTitles) {
  testing::TempFolder temp;
  const auto file = temp / "sessions.json";
  const std::string tail(testing::kPromptTail);
  for (const testing::CredentialLink& link : testing::credentialLinks()) {
    for (std::size_t n = 0; n <= 80; ++n) {
      SCOPED_TRACE(link.kind + ", lead of " + std::to_string(n));
      const std::string lead = testing::leadOf(n);
      const std::string oldText = withoutVerdicts(testing::sessionAfter(lead + link.link + tail, kNow));
      const Restored old = restoredFromText(oldText);
      ASSERT_EQ(old.desk.agents.size(), 1u);
      EXPECT_EQ(old.desk.agents[0].title, "shop");
      EXPECT_FALSE(testing::holdsPieceOf(old.json, link.credential)) << old.json;

      if (n % 40 != 0) continue;
      testing::writeFile(file, oldText);
      EXPECT_EQ(restoredFrom(file).json, old.json);
      // Written now: the secret one stays hidden, the plain one, cut, shows.
      SessionRegistry(file).save(testing::sessionAfter(lead + link.link + tail, kNow));
      EXPECT_EQ(restoredFrom(file).desk.agents.at(0).title, "shop");
      const SessionState plain = testing::sessionAfter(lead + link.clean + tail, kNow);
      const std::string plainTitle = *plain.sessions().at("s").title;
      SessionRegistry(file).save(plain);
      EXPECT_EQ(restoredFrom(file).desk.agents.at(0).title, plainTitle);
      // A second run: what the first wrote back after its restore reads the same.
      SessionRegistry(file).save(SessionRegistry(file).load()->preparedForRestore(kNow, 3600));
      EXPECT_EQ(restoredFrom(file).desk.agents.at(0).title, plainTitle);
    }
  }

  // Old files: a title the agent or the person set is judged alone; a
  // prompt's title, whose verdict is not known, is not shown.
  struct Row {
    const char* name;
    std::string prompt;
    std::optional<std::string> setTitle;  // a title the agent set afterwards
    std::string shown;
  };
  const std::vector<Row> rows = {
      // A prompt's title without its verdict cannot be judged again: even
      // whole, it is the prompt with its white space collapsed, and a line
      // break inside a link's password marks it as one only as typed.
      {"a whole plain prompt", "fix the login bug", std::nullopt, "shop"},
      {"a whole prompt with a password a line break splits", "https://bob:correcthorse\nbattery@git.example.com",
       std::nullopt, "shop"},
      {"a cut plain prompt", testing::leadOf(80) + "and tell me what fails", std::nullopt, "shop"},
      {"a whole prompt with a token", "clone " + kRemote, std::nullopt, "shop"},
      {"a set title", "please clone " + kRemote + " and build it", "Build the shop", "Build the shop"},
      {"a set title with a token", "fix the login bug", "Build " + kRemote, "shop"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SessionState state = testing::sessionAfter(row.prompt, kNow);
    if (row.setTitle) state.apply(testing::event("s", 4, kNow - 4, AgentEvent::TitleChanged{*row.setTitle}));
    testing::writeFile(file, withoutVerdicts(state));
    const Restored old = restoredFrom(file);
    ASSERT_EQ(old.desk.agents.size(), 1u);
    EXPECT_EQ(old.desk.agents[0].title, row.shown);
    EXPECT_FALSE(testing::holdsPieceOf(old.json, kToken)) << old.json;
  }
}

}  // namespace secret_snapshot_tests
}  // namespace vantrel
