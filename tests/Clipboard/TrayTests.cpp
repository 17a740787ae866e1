// Drops on the shelf: what a drop carries, how its files enter the tray, what
// a failed move leaves to do, which files the shelf owns, the failure
// sentences and what a drag out of the shelf does to the file.
#include <gtest/gtest.h>

#include "VantrelCore/Clipboard/TrayDragOut.hpp"
#include "VantrelCore/Clipboard/TrayDropKind.hpp"
#include "VantrelCore/Clipboard/TrayIngest.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Unknown carries its identifier into the text, so the tests also check which identifier was kept.
// A further alternative in the variant would need its own branch, or std::get would throw on it.
std::string describe(const TrayDropKind& kind) {
  if (std::holds_alternative<TrayDropKind::Files>(kind.value)) return "files";
  if (std::holds_alternative<TrayDropKind::WebLink>(kind.value)) return "webLink";
  if (std::holds_alternative<TrayDropKind::ImageData>(kind.value)) return "imageData";
  if (std::holds_alternative<TrayDropKind::Text>(kind.value)) return "text";
  return "unknown(" + std::get<TrayDropKind::Unknown>(kind.value).identifier + ")";
}

// The sentences are compared in English, so no test may inherit a table that another one set.
class TrayTexts : public ::testing::Test {
 protected:
  void SetUp() override { Localized::clearTable(); }
  void TearDown() override { Localized::clearTable(); }
};

// The rules are tried in the order file, picture, link, text, and each looks through the whole
// list. That is why "public.png" and "public.url" give a picture whichever comes first, and a link
// beside plain text stays a link. With no rule met, the first identifier is kept, or "That" for an
// empty list.
TEST(TrayDropKindTest, ClassifiesByTheFirstRuleThatApplies) {
  struct Case {
    std::vector<std::string> types;
    std::string kind;
  };
  const std::vector<Case> cases = {
      {{"public.file-url", "public.png"}, "files"},
      {{"public.utf8-plain-text", "public.url", "public.file-url"}, "files"},  // a file anywhere in the list
      {{"public.png", "public.url"}, "imageData"},
      {{"public.url", "com.google.webp"}, "imageData"},
      {{"public.image"}, "imageData"},
      {{"com.example.picture.webp"}, "imageData"},  // outside the set, ends with ".webp"
      {{"com.example.webpage"}, "unknown(com.example.webpage)"},
      {{"public.PNG"}, "unknown(public.PNG)"},  // exact case
      {{"PUBLIC.FILE-URL"}, "unknown(PUBLIC.FILE-URL)"},
      {{"public.url", "public.utf8-plain-text"}, "webLink"},
      {{"public.url-name"}, "webLink"},
      {{"public.utf8-plain-text"}, "text"},
      {{"NSStringPboardType"}, "text"},
      {{"com.apple.flat-rtfd", "public.html"}, "text"},  // a text type anywhere
      {{"com.adobe.pdf"}, "unknown(com.adobe.pdf)"},
      {{"com.adobe.pdf", "com.apple.pict"}, "unknown(com.adobe.pdf)"},  // the first identifier
      {{""}, "unknown()"},
      {{}, "unknown(That)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.types));
    EXPECT_EQ(describe(TrayDropKind::classify(c.types)), c.kind);
  }
}

// The sentence for an unknown kind does not depend on the identifier it carries: "That" and
// "com.adobe.pdf" give the same words.
TEST_F(TrayTexts, OnlyFilesAndPictureDataAreSupportedAndExplainNothing) {
  struct Case {
    TrayDropKind kind;
    bool supported;
    std::string explanation;
  };
  const std::string unknown = "That isn't a file, so the Shelf can't hold it. Drag the file from Finder instead.";
  const std::vector<Case> cases = {
      {TrayDropKind::Files{}, true, ""},
      {TrayDropKind::ImageData{}, true, ""},
      {TrayDropKind::WebLink{}, false,
       "That's a link with no image behind it. Drag the picture itself, or save it first."},
      {TrayDropKind::Text{}, false, "That's text, not a file. The Shelf holds files."},
      {TrayDropKind::Unknown{"That"}, false, unknown},
      {TrayDropKind::Unknown{"com.adobe.pdf"}, false, unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.kind));
    EXPECT_EQ(c.kind.isSupported(), c.supported);
    EXPECT_EQ(c.kind.explanation(), c.explanation);
  }
  EXPECT_EQ(TrayDropKind::unknownExplanation(), unknown);
}

TEST(TrayDropKindTest, WatchedTypesAlone) {
  // The host registers these for drops; a PDF without a file behind it is the
  // one watched type that the shelf cannot take.
  const std::vector<std::string> expected = {"files", "webLink", "imageData", "imageData",
                                             "unknown(com.adobe.pdf)", "text", "text", "text"};
  // Types and expectations are paired by position, so the sizes must agree before the loop indexes
  // both. Reordering the watched types means reordering the expectations.
  ASSERT_EQ(TrayDropKind::watchedTypeIdentifiers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string type(TrayDropKind::watchedTypeIdentifiers[i]);
    EXPECT_EQ(describe(TrayDropKind::classify({type})), expected[i]) << type;
  }
}

// A drag moves files only when the first flag is set and the second is not; the second flag
// overrules the first.
TEST(TrayIngestTest, GestureAndDispositionOfOneFile) {
  EXPECT_EQ(TrayIngestGesture::fromPointerDrag(true, false), TrayIngestGesture(TrayIngestGesture::Drag{true}));
  EXPECT_EQ(TrayIngestGesture::fromPointerDrag(true, true), TrayIngestGesture(TrayIngestGesture::Drag{false}));
  EXPECT_EQ(TrayIngestGesture::fromPointerDrag(false, false), TrayIngestGesture(TrayIngestGesture::Drag{false}));

  struct Case {
    std::string source;
    std::string tray;
    TrayIngestGesture gesture;
    TrayIngestDisposition disposition;
  };
  const TrayIngestGesture moving = TrayIngestGesture::Drag{true};
  const TrayIngestGesture copying = TrayIngestGesture::Drag{false};
  const TrayIngestGesture handoff = TrayIngestGesture::Handoff{};
  // The tray's own files are refused before the gesture counts, so even a handoff is refused. What
  // decides is the parent folder of the tidied path: "tray/sub/../x.png" lies directly in the
  // tray, "tray/sub/x.png" does not. The tray folder itself is not its own child, so it is not
  // refused either.
  const std::vector<Case> cases = {
      {"/Users/a/Desktop/x.png", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::move},
      {"/Users/a/Desktop/x.png", "/Users/a/Vantrel/tray", copying, TrayIngestDisposition::copy},
      {"/Users/a/Desktop/x.png", "/Users/a/Vantrel/tray", handoff, TrayIngestDisposition::copy},
      {"/Users/a/Vantrel/tray/x.png", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::refuse},
      {"/Users/a/Vantrel/tray/x.png", "/Users/a/Vantrel/tray/", handoff, TrayIngestDisposition::refuse},
      {"/Users/a/Vantrel/./tray//x.png", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::refuse},
      {"/Users/a/Vantrel/tray/sub/x.png", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::move},
      {"/Users/a/Vantrel/tray/sub/../x.png", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::refuse},
      {"/Users/a/Vantrel/Tray/x.png", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::move},  // case counts
      {"/Users/a/Vantrel/tray", "/Users/a/Vantrel/tray", moving, TrayIngestDisposition::move},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " in " + c.tray);
    EXPECT_EQ(TrayIngestDispositions::decide(c.source, c.tray, c.gesture), c.disposition);
    // Ownership and refusal must stay the same rule, or the tray could take in a file it already
    // owns.
    EXPECT_EQ(TrayShelfOwnership::owns(c.source, c.tray), c.disposition == TrayIngestDisposition::refuse);
  }
}

TEST(TrayIngestTest, PlansUniqueNamesInDropOrderAndSkipsTheTraysOwnFiles) {
  const std::filesystem::path tray = "/w/tray";
  // "a.txt" is taken, so the first becomes "a 2.txt" and the second "a 3.txt". The leading dot of
  // ".profile" starts no extension, so its number goes at the end. The first README keeps its
  // name; the second skips the taken "README 2" and gets 3. "notes.md" is free, whatever "notes
  // 2.md" does. The file already in the tray gets no item.
  const auto plan = TrayIngestPlan::plan(
      {"/d/a.txt", "/w/tray/b.txt", "/e/a.txt", "/d/.profile", "/e/.profile", "/d/README", "/e/README", "/d/notes.md"},
      tray, {"a.txt", "README 2", "notes 2.md"}, TrayIngestGesture::Drag{true});
  EXPECT_EQ(plan.names(), (std::vector<std::string>{"a 2.txt", "a 3.txt", ".profile", ".profile 2", "README",
                                                    "README 3", "notes.md"}));
  ASSERT_EQ(plan.items.size(), 7u);
  EXPECT_EQ(plan.items[0], (TrayIngestPlan::Item{"/d/a.txt", "/w/tray/a 2.txt", TrayIngestDisposition::move}));
  EXPECT_EQ(plan.items[1].source, "/e/a.txt");
  for (const auto& item : plan.items) EXPECT_EQ(item.disposition, TrayIngestDisposition::move);
}

// Both gestures must leave the originals where they are, so each item has to be a copy.
TEST(TrayIngestTest, AHandoffOrACopyingDragNeverMoves) {
  for (const TrayIngestGesture gesture : {TrayIngestGesture(TrayIngestGesture::Handoff{}),
                                          TrayIngestGesture(TrayIngestGesture::Drag{false})}) {
    const auto plan = TrayIngestPlan::plan({"/d/a.txt", "/d/b.txt"}, "/w/tray", {}, gesture);
    ASSERT_EQ(plan.items.size(), 2u);
    for (const auto& item : plan.items) EXPECT_EQ(item.disposition, TrayIngestDisposition::copy);
  }
}

// A plan is also empty when each source is the tray's own file; the trailing slash of "/w/tray/b/"
// does not hide that.
TEST(TrayIngestTest, EmptyPlans) {
  EXPECT_TRUE(TrayIngestPlan::plan({}, "/w/tray", {"a"}, TrayIngestGesture::Handoff{}).isEmpty());
  EXPECT_TRUE(
      TrayIngestPlan::plan({"/w/tray/a", "/w/tray/b/"}, "/w/tray", {}, TrayIngestGesture::Handoff{}).isEmpty());
}

// Paths are tidied before the name is taken: "/d/x/.." becomes "/d" and yields "d", while "/",
// "/d/.." and ".." name nothing and are skipped. So eight sources give five names. The two bytes
// c2 85 are one control character and become one dash.
TEST(TrayIngestTest, NoDestinationLeavesTheTrayOrHoldsAControlCharacter) {
  // A source path that names no file, and a name with control characters: the
  // destination is always one plain name directly in the tray.
  const auto plan = TrayIngestPlan::plan({"/", "/d/..", "/d/x/..", "..", "/d/line\nbreak.txt", "/d/tab\t\x7f.txt",
                                          "/d/c1\xc2\x85.txt", "/d/caf\xc3\xa9.txt"},
                                         "/w/tray", {}, TrayIngestGesture::Handoff{});
  EXPECT_EQ(plan.names(), (std::vector<std::string>{"d", "line-break.txt", "tab--.txt", "c1-.txt",
                                                    "caf\xc3\xa9.txt"}));
  for (const auto& item : plan.items) {
    EXPECT_TRUE(TrayShelfOwnership::owns(item.destination, "/w/tray")) << item.destination;
  }
}

TEST(TrayIngestTest, TheNameGuardReplacesOnlyControlCharacters) {
  // The literal is split after \x01 because a hex escape would swallow the following "b" as
  // another digit. Each control character gets its own dash, so two in a row give two.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/d/a\x01" "b\x1f.txt", "a-b-.txt"},
      {"/d/c1\u0080\u009f.txt", "c1--.txt"},
      {"/d/nbsp\u00a0\u00a1.txt", "nbsp\u00a0\u00a1.txt"},  // just past the C1 block
      {"/d/raw\xc2\xff\x85.txt", "raw\xc2\xff\x85.txt"},    // ill-formed bytes kept, never read as C1
      {"/d/lrm\u200e.txt", "lrm\u200e.txt"},                  // a format character is no control
      {"/", ""},
  };
  for (const auto& [source, name] : cases) EXPECT_EQ(TrayNames::component(source), name) << source;
}

// The input order is kept rather than sorted, and a file in a subfolder of the tray is not owned.
TEST(TrayIngestTest, FilterKeepsTheOwnedFilesInOrder) {
  EXPECT_EQ(TrayShelfOwnership::filter({"/w/tray/b", "/x/a", "/w/tray/sub/c", "/w/tray/a"}, "/w/tray"),
            (Paths{"/w/tray/b", "/w/tray/a"}));
  EXPECT_TRUE(TrayShelfOwnership::filter({}, "/w/tray").empty());
}

TEST(TrayMoveRecoveryTest, ClearsOnlyADestinationThatWasNotThereBefore) {
  struct Case {
    bool sourceExists, destinationExists, destinationPredated;
    TrayMoveRecovery recovery;
  };
  using R = TrayMoveRecovery;
  // A source that is gone with a new file at the destination means the move went through after
  // all. While the source exists it can still be copied, and the flag in Copy asks for the
  // destination to be cleared first, which is needed only if this move left something there. With
  // the source gone and no new destination, nothing is left to copy from.
  const std::vector<Case> cases = {
      {true, false, false, R::Copy{false}},
      {true, false, true, R::Copy{false}},
      {true, true, false, R::Copy{true}},
      {true, true, true, R::GiveUp{}},  // someone else's file: never cleared
      {false, true, false, R::Succeeded{}},
      {false, true, true, R::GiveUp{}},
      {false, false, false, R::GiveUp{}},
      {false, false, true, R::GiveUp{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceExists << c.destinationExists << c.destinationPredated);
    EXPECT_EQ(TrayMoveRecovery::after(c.sourceExists, c.destinationExists, c.destinationPredated), c.recovery);
  }
}

// The number in the sentence counts failures alone: one file taken in and three failed gives "3
// items". Files that went through cause no message by themselves.
TEST_F(TrayTexts, IngestAndRelocationMessagesNameOneFileOrCountAndTakeTheFirstReason) {
  EXPECT_EQ(TrayIngestResult{}.message(), std::nullopt);
  EXPECT_EQ((TrayIngestResult{5, {}}).message(), std::nullopt);
  EXPECT_EQ((TrayIngestResult{0, {{"big.mov", "Not enough space."}}}).message(),
            "big.mov couldn't go on the Shelf. Not enough space.");
  EXPECT_EQ((TrayIngestResult{1, {{"a", "First."}, {"b", "Second."}, {"c", "Third."}}}).message(),
            "3 items couldn't go on the Shelf. First.");

  EXPECT_EQ((TrayRelocationResult{{"a"}, {}, "Desktop"}).message(), std::nullopt);
  EXPECT_EQ((TrayRelocationResult{{}, {{"x.pdf", "It's locked."}}, "Desktop"}).message(),
            "x.pdf couldn't be moved to Desktop. It's locked.");
  EXPECT_EQ((TrayRelocationResult{{"a"}, {{"x", "First."}, {"y", "Second."}}, "Desktop"}).message(),
            "2 items couldn't be moved to Desktop. First.");
}

TEST_F(TrayTexts, MessagesAreLookedUpByTheirEnglishText) {
  // The key is the whole English sentence with its placeholders, and the single and plural forms
  // are separate entries. The file name, the reason and the folder are filled in as given, so
  // "Lleno." comes through without a table entry.
  Localized::setTable("es", {{"%@ couldn't go on the Shelf. %@", "%@ no cupo en la repisa. %@"},
                             {"%lld items couldn't be moved to %@. %@", "%lld elementos no se movieron a %@. %@"}});
  EXPECT_EQ((TrayIngestResult{0, {{"a.txt", "Lleno."}}}).message(), "a.txt no cupo en la repisa. Lleno.");
  EXPECT_EQ((TrayRelocationResult{{}, {{"x", "R."}, {"y", "S."}}, "Escritorio"}).message(),
            "2 elementos no se movieron a Escritorio. R.");
}

TEST(TrayDragOutTest, OnlyAnExactMoveOrDeleteTakesTheFileOffTheShelf) {
  using Op = TrayDragOperation;
  struct Case {
    Op operation;
    bool sourceExists;
    TrayDragOutcome outcome;
  };
  // The operation must equal move or delete exactly; containing it is not enough. 17 is copy (1)
  // with move (16), so it is unclear whether the file may go, and it stays. Only for an exact
  // match does the source's existence matter: a file still there is trashed, a missing one has
  // vanished.
  const std::vector<Case> cases = {
      {Op::move(), true, TrayDragOutcome::trash},
      {Op::move(), false, TrayDragOutcome::vanished},
      {Op::delete_(), true, TrayDragOutcome::trash},
      {Op::delete_(), false, TrayDragOutcome::vanished},
      {Op::declined(), true, TrayDragOutcome::keep},
      {Op::declined(), false, TrayDragOutcome::keep},
      {Op::copy(), true, TrayDragOutcome::keep},
      {Op::link(), true, TrayDragOutcome::keep},
      {Op::generic(), false, TrayDragOutcome::keep},
      {Op::unspecified(), true, TrayDragOutcome::keep},
      {Op{17}, true, TrayDragOutcome::keep},  // copy and move together
      {Op::of({Op::move(), Op::delete_()}), false, TrayDragOutcome::keep},
      {Op{16 | 64}, true, TrayDragOutcome::keep},  // an unknown bit beside move
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation.rawValue);
    EXPECT_EQ(TrayDragOutcomes::decide(c.operation, c.sourceExists), c.outcome);
  }
}

// An empty set equals declined. contains asks for all the bits of its argument: 17 shares bit 16
// with 48 but lacks 32, so it does not contain it.
TEST(TrayDragOutTest, OperationsCombineAsSetsOfBits) {
  using Op = TrayDragOperation;
  EXPECT_EQ(Op::of({Op::copy(), Op::move()}).rawValue, 17u);
  EXPECT_EQ(Op::of({}), Op::declined());
  EXPECT_TRUE(Op::declined().isEmpty());
  EXPECT_EQ((Op{17} & Op{48}), Op::move());
  EXPECT_EQ((Op{17} ^ Op{48}), Op{33});
  EXPECT_EQ(Op{17}.subtracting(Op::copy()), Op::move());
  EXPECT_TRUE(Op{17}.contains(Op::move()));
  EXPECT_FALSE(Op{17}.contains(Op{48}));
  EXPECT_TRUE(Op::move().isSubset(Op{17}));
  EXPECT_TRUE(Op{17}.isSuperset(Op::copy()));
  EXPECT_TRUE(Op::copy().isDisjoint(Op::move()));

  // insert tells whether anything was new, while remove and update return the bits that were
  // already there. Removing move and link from copy and move returns move and leaves copy;
  // removing link again finds nothing. update then adds generic (4) to copy (1), returns copy as
  // the overlap and leaves 5.
  Op op = Op::copy();
  EXPECT_TRUE(op.insert(Op::move()));
  EXPECT_FALSE(op.insert(Op::move()));
  EXPECT_EQ(op.remove(Op::of({Op::move(), Op::link()})), Op::move());
  EXPECT_EQ(op.remove(Op::link()), std::nullopt);
  EXPECT_EQ(op.update(Op::of({Op::copy(), Op::generic()})), Op::copy());
  EXPECT_EQ(op, Op{5});
}

}  // namespace
}  // namespace vantrel
