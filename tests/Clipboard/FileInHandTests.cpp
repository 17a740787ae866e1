// Noticing a file dragged anywhere on the screen, as short event scripts
// against a fake drag pasteboard and a clock the script sets.
#include <gtest/gtest.h>

#include "VantrelCore/Clipboard/FileInHand.hpp"

namespace vantrel {
namespace {

// The drag pasteboard, counting how often it is read.
struct FakeDragPasteboard {
  long long changeCount = 40;
  std::vector<std::string> types = {"public.file-url"};
  int countReads = 0;
  int typeReads = 0;

  // A new drag puts new contents on the pasteboard.
  void newDrag(std::vector<std::string> newTypes) {
    ++changeCount;
    types = std::move(newTypes);
  }
};

class FileInHandScript : public ::testing::Test {
 protected:
  FakeDragPasteboard board;
  FileInHand hand;

  bool press() { return hand.pressed(board.changeCount); }
  bool drag(Date now) {
    return hand.dragged(
        now, [this] { ++board.countReads; return board.changeCount; },
        [this] { ++board.typeReads; return board.types; });
  }
};

TEST_F(FileInHandScript, ADragOfFilesIsNoticedOnceTheCountMoves) {
  EXPECT_FALSE(press());
  EXPECT_FALSE(drag(0));  // the same drag's contents: keeps looking
  EXPECT_EQ(board.countReads, 1);
  EXPECT_EQ(board.typeReads, 0);
  EXPECT_FALSE(drag(0.05));  // within 0.1 s of the last look: not read
  EXPECT_EQ(board.countReads, 1);
  board.newDrag({"public.file-url", "public.png"});
  EXPECT_FALSE(drag(0.09));
  EXPECT_EQ(board.countReads, 1);
  EXPECT_TRUE(drag(0.1));  // a look is due again
  EXPECT_EQ(board.countReads, 2);
  EXPECT_EQ(board.typeReads, 1);
  EXPECT_TRUE(hand.isHeld);
  EXPECT_EQ(hand.carrying, true);
  EXPECT_FALSE(drag(0.3));  // held already: nothing read, nothing new
  EXPECT_EQ(board.countReads, 2);
  EXPECT_EQ(hand.lastMove, 0.3);
  EXPECT_EQ(hand.lastLook, 0.1);
  EXPECT_TRUE(hand.released());
  EXPECT_EQ(hand, (FileInHand{false, std::nullopt, std::nullopt, 0.1, 0.3}));
  EXPECT_FALSE(hand.released());
}

TEST_F(FileInHandScript, PictureDataCountsAndTextNeverDoes) {
  press();
  board.newDrag({"public.png", "public.url"});
  EXPECT_TRUE(drag(5));

  press();
  board.newDrag({"public.utf8-plain-text"});
  EXPECT_FALSE(drag(10));
  EXPECT_EQ(hand.carrying, false);
  const int reads = board.countReads;
  board.newDrag({"public.file-url"});  // even if the pasteboard changes again
  for (const Date now : {10.2, 10.4, 13.0}) EXPECT_FALSE(drag(now));
  EXPECT_EQ(board.countReads, reads);  // not looked at again until the next press
  EXPECT_FALSE(hand.isHeld);

  press();  // the next press watches afresh
  board.newDrag({"public.file-url"});
  EXPECT_TRUE(drag(14));
}

TEST_F(FileInHandScript, NothingIsReadWithoutAChangeCountAtThePress) {
  EXPECT_FALSE(hand.pressed(std::nullopt));
  board.newDrag({"public.file-url"});
  EXPECT_FALSE(drag(1));
  EXPECT_FALSE(drag(2));
  EXPECT_EQ(board.countReads, 0);
  EXPECT_EQ(hand.lastMove, 2);  // the move is still noted
  // Without any press at all.
  FileInHand fresh;
  EXPECT_FALSE(fresh.dragged(1, [] { return 99LL; }, [] { return std::vector<std::string>{"public.file-url"}; }));
}

TEST_F(FileInHandScript, SilenceLetsGoOnlyWithTheButtonUp) {
  press();
  board.newDrag({"public.file-url"});
  ASSERT_TRUE(drag(50));
  EXPECT_FALSE(hand.tick(51.9, false));
  EXPECT_FALSE(hand.tick(60, true));  // the button is down: never let go
  EXPECT_TRUE(hand.isHeld);
  EXPECT_TRUE(hand.tick(52, false));  // 2 s of silence
  EXPECT_FALSE(hand.isHeld);
  EXPECT_FALSE(hand.tick(53, false));  // nothing held
  // The same drag moves again: held again without a look.
  const int reads = board.countReads;
  EXPECT_TRUE(drag(53.5));
  EXPECT_EQ(board.countReads, reads);
  EXPECT_TRUE(hand.isHeld);
  EXPECT_FALSE(drag(53.6));
  EXPECT_TRUE(hand.released());
}

TEST_F(FileInHandScript, StampsLaterThanNowDoNotCount) {
  // A clock set back: a look stamped in the future does not hold the next
  // look back, and a move stamped in the future is no movement.
  press();
  EXPECT_FALSE(drag(1000));
  board.newDrag({"public.file-url"});
  EXPECT_TRUE(drag(10));
  EXPECT_TRUE(hand.isHeld);
  hand.lastMove = 20;
  EXPECT_TRUE(hand.tick(10, false));
}

TEST_F(FileInHandScript, APressReturnsWhetherFilesWereHeldAndStartsAfresh) {
  press();
  board.newDrag({"public.file-url"});
  ASSERT_TRUE(drag(1));
  EXPECT_TRUE(press());
  EXPECT_EQ(hand, (FileInHand{false, board.changeCount, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(FileInHandTest, TheOpenPanelTurnsToTheShelfOnlyForAPlainHeldFile) {
  for (int bits = 0; bits < 16; ++bits) {
    const bool held = bits & 1, draggingOut = bits & 2, taken = bits & 4, arranging = bits & 8;
    EXPECT_EQ(FileInHand::turnsOpenPanelToShelf(held, draggingOut, taken, arranging), bits == 1) << bits;
  }
}

}  // namespace
}  // namespace vantrel
