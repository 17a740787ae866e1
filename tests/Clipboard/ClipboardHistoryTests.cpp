// The history's rules as short scripts with fixed times.
#include <gtest/gtest.h>

#include <limits>

#include "VantrelCore/Clipboard/ClipboardHistory.hpp"
#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {
namespace {

using Added = ClipboardHistory::Insertion::Added;
using Merged = ClipboardHistory::Insertion::Merged;

// Texts that differ only in outer spaces get equal fingerprints here, which the merge tests below
// rely on.
ClipboardItem text(std::string id, std::string content, Date at, bool pinned = false, std::int64_t count = 1) {
  ClipboardItem item;
  item.id = std::move(id);
  // Taken before content is moved into the payload; afterwards it would be computed from a
  // moved-from string.
  item.fingerprint = ClipboardItem::fingerprintForText(content);
  item.payload = ClipboardItem::Text{std::move(content)};
  item.copiedAt = at;
  item.pinned = pinned;
  item.copyCount = count;
  return item;
}

// The fingerprint comes from the file name, so two pictures built with one name count as the same
// copy on insert. It is set before the name is moved away.
ClipboardItem picture(std::string id, std::string file, Date at, bool pinned = false) {
  ClipboardItem item;
  item.id = std::move(id);
  item.fingerprint = "i:" + file;
  item.payload = ClipboardItem::Image{std::move(file), 10, 10};
  item.copiedAt = at;
  item.pinned = pinned;
  item.copyCount = 1;
  return item;
}

ClipboardItem file(std::string id, std::string path, Date at) {
  ClipboardItem item;
  item.id = std::move(id);
  item.fingerprint = "f:" + path;
  item.payload = ClipboardItem::File{std::move(path)};
  item.copiedAt = at;
  item.copyCount = 1;
  return item;
}

std::vector<std::string> ids(const std::vector<ClipboardItem>& items) {
  std::vector<std::string> out;
  for (const ClipboardItem& item : items) out.push_back(item.id);
  return out;
}
std::vector<std::string> ids(const std::vector<const ClipboardItem*>& items) {
  std::vector<std::string> out;
  for (const ClipboardItem* item : items) out.push_back(item->id);
  return out;
}
std::vector<std::string> ids(const ClipboardHistory& history) { return ids(history.items()); }

using Ids = std::vector<std::string>;

TEST(ClipboardHistory, KeepsHistoryOrder) {
  // Pinned first, then newest first; equal times keep their order.
  const ClipboardHistory history({text("a", "a", 10), text("b", "b", 30, true), text("c", "c", 20),
                                  text("d", "d", 20), text("e", "e", 5, true), text("f", "f", 40)});
  // Pinned b (30) and e (5) lead. c and d share the time 20 and stay in the order given, so the
  // sort has to be stable.
  EXPECT_EQ(ids(history), (Ids{"b", "e", "f", "c", "d", "a"}));

  ClipboardHistory changed = history;
  changed.setPinned(true, "a");
  // Pinning places a by its own date among the pinned: 10 falls between 30 and 5. Unpinning b next
  // puts it between f (40) and c (20).
  EXPECT_EQ(ids(changed), (Ids{"b", "a", "e", "f", "c", "d"}));
  changed.setPinned(false, "b");
  EXPECT_EQ(ids(changed), (Ids{"a", "e", "f", "b", "c", "d"}));
  // A promotion may move an item back in time.
  changed.promote("f", 1);
  EXPECT_EQ(ids(changed), (Ids{"a", "e", "b", "c", "d", "f"}));
  // promote sets the given date and also adds one to the count, here from 1 to 2.
  EXPECT_EQ(changed.item("f")->copyCount, 2);
  EXPECT_EQ(changed.item("f")->copiedAt, 1);
  // Removal keeps the order of the rest.
  changed.remove("c");
  EXPECT_EQ(ids(changed), (Ids{"a", "e", "b", "d", "f"}));
  changed.clearUnpinned();
  EXPECT_EQ(ids(changed), (Ids{"a", "e"}));
  changed.clearAll();
  EXPECT_TRUE(changed.items().empty());
}

TEST(ClipboardHistory, UnknownIdsChangeNothing) {
  const ClipboardHistory before({text("a", "a", 10), text("b", "b", 20, true)});
  ClipboardHistory after = before;
  after.promote("zz", 99);
  after.setPinned(true, "zz");
  after.remove("zz");
  EXPECT_EQ(after, before);
  EXPECT_EQ(after.item("zz"), std::nullopt);
}

// The new copy gives its text, date and source, the kept item its id and pin, and the count goes
// from 4 to 5. The id "new" isn't stored, so a caller has to go on with the id in Merged.
TEST(ClipboardHistory, RepeatedTextMergesIntoTheKeptItem) {
  ClipboardHistory history({text("pin", "Hello", 10, true, 4), text("x", "other", 20)});
  ClipboardItem again = text("new", "  Hello\n", 30);
  again.sourceBundleID = "com.acme.notes";
  again.sourceAppName = "Notes";
  EXPECT_EQ(history.insert(again, 1), ClipboardHistory::Insertion(Merged{"pin"}));
  ASSERT_EQ(ids(history), (Ids{"pin", "x"}));  // nothing trimmed, though over capacity 1
  const ClipboardItem& kept = history.items()[0];
  EXPECT_EQ(kept.text(), "  Hello\n");  // the newest exact text
  EXPECT_EQ(kept.sourceAppName, "Notes");
  EXPECT_EQ(kept.sourceBundleID, "com.acme.notes");
  EXPECT_EQ(kept.copiedAt, 30);
  EXPECT_EQ(kept.copyCount, 5);
  EXPECT_TRUE(kept.pinned);
  EXPECT_EQ(kept.fingerprint, ClipboardItem::fingerprintForText("Hello"));

  // A repeat without a source clears the kept one's.
  EXPECT_EQ(history.insert(text("newer", "Hello", 40), 200), ClipboardHistory::Insertion(Merged{"pin"}));
  EXPECT_EQ(history.items()[0].sourceAppName, std::nullopt);
  EXPECT_EQ(history.items()[0].text(), "Hello");
}

TEST(ClipboardHistory, RepeatedPictureKeepsItsPayloadAndSource) {
  ClipboardItem old = picture("p", "A.png", 10);
  old.sourceAppName = "Preview";
  ClipboardHistory history({old, text("t", "t", 20)});
  ClipboardItem again = picture("q", "A.png", 30);
  // The fingerprint was already made from A.png, so this still merges; the differing payload shows
  // that it is ignored.
  again.payload = ClipboardItem::Image{"B.png", 99, 99};
  again.sourceAppName = "Safari";
  EXPECT_EQ(history.insert(again, 200), ClipboardHistory::Insertion(Merged{"p"}));
  // Changing two fields of the old item and comparing the whole proves the rest untouched, the
  // file name and "Preview" included. A repeated text, by contrast, takes the new payload and
  // source.
  ClipboardItem expected = old;
  expected.copiedAt = 30;
  expected.copyCount = 2;
  EXPECT_EQ(ids(history), (Ids{"p", "t"}));
  EXPECT_EQ(history.items()[0], expected);
}

// Capacity counts unpinned items alone. With 2, the copies c, b and a are one too many and the
// oldest, a, goes, while pin stays.
TEST(ClipboardHistory, NewCopiesAreAddedAndTheCapacityApplied) {
  ClipboardHistory history({text("pin", "p", 1, true), text("a", "a", 10), text("b", "b", 20)});
  EXPECT_EQ(history.insert(text("c", "c", 30), 2), ClipboardHistory::Insertion(Added{"c"}));
  EXPECT_EQ(ids(history), (Ids{"pin", "c", "b"}));
  // Older than every kept copy of a full history: added, and trimmed at once.
  EXPECT_EQ(history.insert(text("old", "old", 0), 2), ClipboardHistory::Insertion(Added{"old"}));
  EXPECT_EQ(ids(history), (Ids{"pin", "c", "b"}));
  // A capacity of zero or less keeps no unpinned item. The smallest 64-bit value is the edge case,
  // since negating it overflows.
  for (const std::int64_t capacity : {std::int64_t{0}, std::int64_t{-5}, std::numeric_limits<std::int64_t>::min()}) {
    ClipboardHistory emptied = history;
    // Added reports the insert, not survival: d is trimmed within the same call, so its id may
    // already be gone.
    EXPECT_EQ(emptied.insert(text("d", "d", 40), capacity), ClipboardHistory::Insertion(Added{"d"})) << capacity;
    EXPECT_EQ(ids(emptied), (Ids{"pin"})) << capacity;
  }
}

// With three pinned and five unpinned items, trim(3) keeps 3 + 3 and trim(0) just the pinned ones.
// Trimming cuts from the old end, so u1 (50), u2 (40) and u3 (30) are the last unpinned to go.
TEST(ClipboardHistory, TrimKeepsEveryPinnedItem) {
  ClipboardHistory history({text("p1", "1", 1, true), text("u1", "u1", 50), text("p2", "2", 2, true),
                            text("u2", "u2", 40), text("u3", "u3", 30), text("p3", "3", 3, true),
                            text("u4", "u4", 20), text("u5", "u5", 10)});
  ClipboardHistory three = history;
  three.trim(3);
  EXPECT_EQ(ids(three), (Ids{"p3", "p2", "p1", "u1", "u2", "u3"}));
  history.trim(1);
  EXPECT_EQ(ids(history), (Ids{"p3", "p2", "p1", "u1"}));
  history.trim(0);
  EXPECT_EQ(ids(history), (Ids{"p3", "p2", "p1"}));
}

TEST(ClipboardHistory, MergingRepeatedText) {
  // Old fingerprints that no longer agree with the rule.
  ClipboardItem a = text("a", "a", 10, false, 2);
  // With "old-1" here and "old-2" below, the stored fingerprints differ, so merging has to compute
  // them afresh from the texts.
  a.fingerprint = "old-1";
  ClipboardItem spaced = text("spaced", " a", 20, false, 3);
  spaced.fingerprint = "old-2";
  ClipboardHistory history({a, spaced, picture("p", "P.png", 15), picture("q", "P.png", 5)});
  history.mergeRepeatedText();
  // In history order spaced (20) comes before a (10), so its id and text stay and a's count is
  // added: 3 + 2 = 5. p and q share a fingerprint and both remain.
  ASSERT_EQ(ids(history), (Ids{"spaced", "p", "q"}));  // pictures are never merged
  const ClipboardItem& kept = history.items()[0];
  EXPECT_EQ(kept.copyCount, 5);
  EXPECT_EQ(kept.copiedAt, 20);
  EXPECT_EQ(kept.text(), " a");
  // The stale value is replaced as well, so a later insert of the same text can find this item.
  EXPECT_EQ(kept.fingerprint, ClipboardItem::fingerprintForText("a"));

  // A duplicate pinned anywhere survives pinned; the first in history order
  // keeps its id and text, and takes the later date.
  ClipboardHistory pinned({text("u", "note", 50, false, 1), text("p", "note ", 10, true, 1)});
  pinned.mergeRepeatedText();
  // Pinned p comes first although u is newer, so p gives the id and text, and u gives its date,
  // 50.
  ASSERT_EQ(ids(pinned), (Ids{"p"}));
  EXPECT_TRUE(pinned.items()[0].pinned);
  EXPECT_EQ(pinned.items()[0].copiedAt, 50);
  EXPECT_EQ(pinned.items()[0].text(), "note ");
}

// promote's plus one and the sum made by a merge both stop at the 64-bit maximum; going past it
// would be signed overflow, which is undefined behaviour.
TEST(ClipboardHistory, CountsNeverWrap) {
  const std::int64_t most = std::numeric_limits<std::int64_t>::max();
  ClipboardHistory history({text("a", "a", 10, false, most), text("b", "a ", 5, false, most)});
  history.promote("a", 20);
  EXPECT_EQ(history.items()[0].copyCount, most);
  history.mergeRepeatedText();
  EXPECT_EQ(history.items()[0].copyCount, most);
}

TEST(ClipboardHistory, Matching) {
  ClipboardItem cafe = text("cafe", "Meet at the Caf\u00E9 at noon", 60);
  ClipboardItem fromSafari = text("safari", "some words", 50);
  fromSafari.sourceAppName = "Safari";
  const ClipboardHistory history({cafe, fromSafari, picture("pic1", "A.png", 40), file("doc", "/Users/me/Report.pdf", 30),
                                  picture("pic2", "B.png", 20), text("plain", "cafe\u0301 au lait", 10)});
  struct Case {
    std::string query;
    Ids found;
  };
  // Search ignores case, accents and outer spaces: "cafe" finds both the single-character é and an
  // e with a combining accent. Pictures answer to the word image, files to file and their path. A
  // blank query returns the whole history in order.
  const std::vector<Case> cases = {
      {"", {"cafe", "safari", "pic1", "doc", "pic2", "plain"}},
      {"   \n", {"cafe", "safari", "pic1", "doc", "pic2", "plain"}},
      {"cafe", {"cafe", "plain"}},
      {"  CAF\u00C9 ", {"cafe", "plain"}},
      {"IMAGE", {"pic1", "pic2"}},
      {"report", {"doc"}},
      {"file /users", {"doc"}},
      {"safari", {"safari"}},
      {"words safari", {"safari"}},  // the source app's name follows the text
      {"zebra", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(history.matching(c.query)), c.found) << c.query;
  // The history's own items, not copies.
  EXPECT_EQ(history.matching("report").front(), &history.items()[3]);
}

TEST(ClipboardHistory, MatchingSeesTextAndSourceChanges) {
  ClipboardHistory history;
  ClipboardItem first = text("x", "Quarterly numbers", 10);
  first.sourceAppName = "Numbers";
  history.insert(first, 200);
  EXPECT_EQ(ids(history.matching("numbers")), (Ids{"x"}));
  EXPECT_EQ(ids(history.matching("mail")), Ids{});

  // The same text again, from another app: the search sees the new source.
  ClipboardItem again = text("y", "Quarterly numbers ", 20);
  again.sourceAppName = "Mail";
  EXPECT_EQ(history.insert(again, 200), ClipboardHistory::Insertion(Merged{"x"}));
  // The merge swapped the source from Numbers to Mail, so search text held for the item has to be
  // renewed with it, or "mail" would still find nothing.
  EXPECT_EQ(ids(history.matching("mail")), (Ids{"x"}));

  // Copies of a history and the items it loses keep answering for themselves.
  const ClipboardHistory copy = history;
  history.insert(text("z", "mail merge", 30), 200);
  history.remove("x");
  EXPECT_EQ(ids(history.matching("mail")), (Ids{"z"}));
  // The copy was made before z came in and x went, so it finds x and not z.
  EXPECT_EQ(ids(copy.matching("mail")), (Ids{"x"}));
  // The temporary history lives to the end of the full expression, long enough for ids to read the
  // pointers into it.
  EXPECT_EQ(ids(history.dropping([](const ClipboardItem&) { return false; }).matching("merge")), (Ids{"z"}));
}

// The kinds the history keeps stay with their items through every change that
// moves, merges or removes items, and agree with judging each item afresh.
TEST(ClipboardHistory, MatchingUnderAFilterKeepsEachItemsKind) {
  ClipboardHistory history({text("link", "https://example.com", 50), text("code", "git status", 40),
                            picture("pic", "P.png", 30), text("prose", "Lunch at one?", 20),
                            file("doc", "/home/me/Report.pdf", 10)});
  // Compares the filtered search with judging each found item on its own, for each listed filter
  // and two queries. The lambda captures by reference, so it sees the history as it stands at each
  // step.
  const auto expectFiltersAgree = [&](const std::string& step) {
    for (const ClipboardFilter filter : ClipboardFilters::all) {
      for (const std::string query : {"", "t"}) {
        Ids judged;
        for (const ClipboardItem* item : history.matching(query)) {
          if (ClipboardFilters::matches(filter, *item)) judged.push_back(item->id);
        }
        EXPECT_EQ(ids(history.matching(query, filter)), judged)
            << step << " under " << ClipboardFilters::rawValue(filter) << " for \"" << query << "\"";
      }
    }
  };
  expectFiltersAgree("loaded");
  EXPECT_EQ(ids(history.matching("", ClipboardFilter::links)), (Ids{"link"}));
  // The t in "https" and "Report.pdf" matches too, but those items are a link and a file, so the
  // filter leaves "git status" and "Lunch at one?".
  EXPECT_EQ(ids(history.matching("t", ClipboardFilter::text)), (Ids{"code", "prose"}));

  history.insert(text("new-link", "http://a.example", 60), 200);  // added at the front
  expectFiltersAgree("inserted");
  history.setPinned(true, "prose");  // moved to the front
  expectFiltersAgree("pinned");
  history.insert(text("again", "  https://example.com ", 70), 200);  // merged into "link", moved up
  expectFiltersAgree("merged");
  history.remove("new-link");
  expectFiltersAgree("removed");
  history.mergeRepeatedText();
  // Pinned prose stays outside the count, so trim(2) keeps link and code and drops pic and doc.
  history.trim(2);
  expectFiltersAgree("trimmed");
  EXPECT_EQ(ids(history.matching("", ClipboardFilter::links)), (Ids{"link"}));
  // The kinds must carry over into the new history too. With link dropped, pinned prose comes
  // first although code is newer.
  EXPECT_EQ(ids(history.dropping([](const ClipboardItem& item) { return item.id == "link"; })
                    .matching("", ClipboardFilter::text)),
            (Ids{"prose", "code"}));
}

TEST(ClipboardHistory, DroppingLeavesTheReceiver) {
  const ClipboardHistory history({text("a", "a", 10), picture("p", "P.png", 20), text("b", "b", 30)});
  // True from the predicate means the item is left out of the new history.
  const ClipboardHistory dropped = history.dropping([](const ClipboardItem& item) { return item.isImage(); });
  EXPECT_EQ(ids(dropped), (Ids{"b", "a"}));
  EXPECT_EQ(ids(history), (Ids{"b", "p", "a"}));
}

// A history may hold two items with one id, so removal can't stop at the first match.
TEST(ClipboardHistory, RemoveTakesEveryItemWithTheId) {
  ClipboardHistory history({text("a", "one", 10), text("a", "two", 20), text("b", "three", 30)});
  history.remove("a");
  EXPECT_EQ(ids(history), (Ids{"b"}));
}

// Unpinned pictures go from oldest to newest until the total fits the budget: 300 against 150
// drops old (200 left), then mid (100 left), and stops there.
TEST(ClipboardHistory, PicturesToEvict) {
  struct Case {
    std::string name;
    std::vector<ClipboardItem> items;
    std::map<std::string, std::int64_t> sizes;
    std::int64_t budget;
    Ids evicted;
  };
  const std::map<std::string, std::int64_t> hundreds = {{"new.png", 100}, {"mid.png", 100}, {"old.png", 100}};
  const std::vector<ClipboardItem> three = {picture("new", "new.png", 30), picture("mid", "mid.png", 20),
                                            picture("old", "old.png", 10), text("t", "t", 5)};
  // Pinned pictures count toward the total but aren't evicted, so with old pinned both others go,
  // and a history of pinned ones stays over budget. A picture without a known size counts 0:
  // dropping old and mid takes nothing off the 400, so new goes as well. Twice the 64-bit maximum
  // must not wrap to a negative total, which would seem to fit.
  const std::vector<Case> cases = {
      {"over budget", three, hundreds, 150, {"old", "mid"}},
      {"exactly at budget", three, hundreds, 300, {}},
      {"oldest pinned",
       {picture("new", "new.png", 30), picture("mid", "mid.png", 20), picture("old", "old.png", 10, true)},
       hundreds,
       150,
       {"mid", "new"}},
      {"pinned alone over budget",
       {picture("new", "new.png", 30, true), picture("old", "old.png", 10, true)},
       hundreds,
       50,
       {}},
      {"unknown sizes count nothing", three, {{"new.png", 400}}, 150, {"old", "mid", "new"}},
      {"huge sizes do not overflow",
       {picture("new", "new.png", 30), picture("old", "old.png", 10)},
       {{"new.png", std::numeric_limits<std::int64_t>::max()}, {"old.png", std::numeric_limits<std::int64_t>::max()}},
       std::numeric_limits<std::int64_t>::max(),
       {"old"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipboardHistory(c.items).imageItemsToEvict(c.sizes, c.budget), c.evicted) << c.name;
  }
  // Names come from the picture items; the text item adds none.
  EXPECT_EQ(ClipboardHistory(three).referencedImageFiles(), (std::set<std::string>{"new.png", "mid.png", "old.png"}));
}

TEST(ClipboardHistory, JsonReadsIntoHistoryOrderAndSkipsDamagedItems) {
  const ClipboardHistory history({text("00000000-0000-4000-8000-000000000001", "old", 10),
                                  text("00000000-0000-4000-8000-000000000002", "new", 20)});
  JsonValue json = history.toJson();
  ASSERT_EQ(json["items"].size(), 2u);
  // The list was written newest first, so the swap puts old in front, and reading has to sort
  // again for the comparison below to hold.
  std::swap(json["items"][0], json["items"][1]);
  // A damaged entry costs that entry alone: an object without its fields and a bare number are
  // skipped, and the two good items still load.
  json["items"].push_back(Json::parse("{\"id\":\"broken\"}"));
  json["items"].push_back(42);
  json["ignored"] = true;
  EXPECT_EQ(ClipboardHistory::fromJson(json), history);

  // A missing or wrongly typed items list fails the whole document, so such a file isn't taken for
  // an empty history.
  for (const std::string bad : {"{}", "[]", "{\"items\":{}}", "{\"items\":null}"}) {
    EXPECT_THROW(ClipboardHistory::fromJson(Json::parse(bad)), DecodingError) << bad;
  }
}

}  // namespace
}  // namespace vantrel
