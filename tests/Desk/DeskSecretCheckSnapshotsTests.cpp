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
#include "support/CredentialPrompts.hpp"
#include "support/SessionEvents.hpp"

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

}  // namespace secret_snapshot_tests
}  // namespace vantrel
