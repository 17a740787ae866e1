// A first prompt with a credential in a link, followed the whole road to the
// agents widget: the app builds the snapshot from its sessions and saves it
// into the app-group folder, the widget reads it and lays out its medium and
// large views. At no lead length does a text they show hold 8 characters in a
// row of the credential; the prompt without the credential shows its title.
#include <gtest/gtest.h>

#include <string>

#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Desk/DeskShelf.hpp"
#include "VantrelCore/Platform/Text.hpp"
#include "VantrelWidgets/AgentsViews.hpp"
#include "VantrelWidgets/AgentsWidget.hpp"
#include "VantrelWidgets/Kit/Layout.hpp"
#include "support/CredentialPrompts.hpp"
#include "support/TempFolder.hpp"

namespace vantrel {
namespace agents_secret_title_tests {

const Calendar kUtc{.locale = "en_US", .timeZone = "UTC"};
constexpr Date kNow = 1748849400;  // 2025-06-02T07:30:00Z
const DeskLook kLook = DeskLook::make(DeskSurface::black, false, false);

// Every text the view shows, one a line.
std::string shownTexts(const DeskAgents& desk, AgentsView::Size size, Kit::ProposedSize room) {
  const Kit::Placed placed = Kit::layout(AgentsView{desk, size, kLook, true}.body(kUtc), room);
  std::string out;
  for (const Kit::Placed* text : placed.all(Kit::NodeKind::text)) out += *text->shownText() + "\n";
  return out;
}

TEST(AgentsSecretTitle, NoViewShowsAPieceOfACredentialFromAFirstPrompt) {
  testing::TempFolder temp;
  const DeskFolder::Lookup lookup{"group.vantrel", Kit::AppGroup::fixed("group.vantrel", temp.path())};
  const auto file = temp.path() / std::string(DeskAgents::snapshotName);
  const auto shown = [&](const std::string& prompt) {
    const SessionState sessions = testing::sessionAfter(prompt, kNow);
    DeskShelf::save(file, DeskAgents::make(sessions, true, std::nullopt, kNow, DeskAgents::limit));
    const DeskAgents read = AgentsProvider::read(lookup);
    EXPECT_EQ(read.agents.size(), 1u);
    return shownTexts(read, AgentsView::Size::medium, {328, 138}) +
           shownTexts(read, AgentsView::Size::large, {324, 344});
  };
  const std::string tail(testing::kPromptTail);
  for (const testing::CredentialLink& link : testing::credentialLinks()) {
    for (std::size_t n = 0; n <= 80; ++n) {
      SCOPED_TRACE(link.kind + ", lead of " + std::to_string(n));
      const std::string texts = shown(testing::leadOf(n) + link.link + tail);
      EXPECT_FALSE(testing::holdsPieceOf(texts, link.credential)) << texts;
      EXPECT_NE(texts.find("shop"), std::string::npos) << texts;
      if (n % 10 != 0) continue;
      const std::string clean = testing::leadOf(n) + link.clean + tail;
      const std::string cleanTexts = shown(clean);
      EXPECT_NE(cleanTexts.find(Text::trimWhitespace(clean).substr(0, 6)), std::string::npos) << cleanTexts;
    }
  }
}

}  // namespace agents_secret_title_tests
}  // namespace vantrel
