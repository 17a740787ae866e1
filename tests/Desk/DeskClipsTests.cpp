// The clips snapshot: newest copies first, secret-looking texts hidden,
// thumbnails asked per row, links and stale thumbnails.
#include <gtest/gtest.h>

#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace clips_tests {

std::string idFor(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

ClipboardItem item(int n, Date copiedAt, ClipboardItem::Payload payload, bool pinned = false) {
  ClipboardItem it;
  it.id = idFor(n);
  it.payload = std::move(payload);
  it.copiedAt = copiedAt;
  it.pinned = pinned;
  it.sourceAppName = "Notes";
  return it;
}

TEST(DeskClips, NewestFirstWithThumbsAskedPerRow) {
  std::vector<ClipboardItem> items;
  for (int n = 0; n < 7; ++n) items.push_back(item(n, 100 + n, ClipboardItem::Text{"copy " + std::to_string(n)}, n == 0));
  items.push_back(item(7, 106, ClipboardItem::Text{"same time as 6"}));
  std::vector<std::string> asked;
  const auto thumb = [&](const ClipboardItem& it) -> std::optional<std::string> {
    asked.push_back(it.id);
    return std::string("ignored.png");
  };
  const DeskClips clips = DeskClips::make(items, true, DeskSurface::darkGlass, DeskClips::limit, thumb);
  std::vector<std::string> ids;
  for (const auto& row : clips.clips) ids.push_back(row.id);
  EXPECT_EQ(ids, (std::vector<std::string>{idFor(6), idFor(7), idFor(5), idFor(4), idFor(3), idFor(2)}));
  EXPECT_EQ(asked, ids);  // text rows too, in row order; the answer is dropped
  EXPECT_EQ(clips.clips[0].thumb, std::nullopt);
  EXPECT_EQ(clips.clips[0].app, "Notes");
  EXPECT_EQ(clips.surface, DeskSurface::darkGlass);

  asked.clear();
  const DeskClips off = DeskClips::make(items, false, DeskSurface::black, 6, thumb);
  EXPECT_TRUE(off.clips.empty());
  EXPECT_FALSE(off.isOn);
  EXPECT_EQ(off.surface, DeskSurface::black);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(DeskClips::make(items, true, std::nullopt, 0, thumb).clips.empty());
  EXPECT_THROW((void)DeskClips::make(items, true, std::nullopt, -1, thumb), std::invalid_argument);
}

TEST(DeskClips, Rows) {
  Localized::clearTable();
  const std::string five = std::string(500, 'a');
  EXPECT_EQ(DeskClips::clip(item(1, 0, ClipboardItem::Text{five}), std::nullopt).text, std::string(200, 'a'));
  EXPECT_EQ(DeskClips::clip(item(1, 0, ClipboardItem::Text{" \n \n"}), std::nullopt).line(), "(whitespace)");

  const std::string secret = std::string("sk_") + "live_" + "4eC39HqLyjWDarjtT1zdp7dc";
  const DeskClips::Clip hidden = DeskClips::clip(item(2, 0, ClipboardItem::Text{"\n\n" + secret + " x\n\n"}), std::nullopt);
  EXPECT_TRUE(hidden.isHidden());
  EXPECT_EQ(hidden.hiddenLength, static_cast<std::int64_t>(secret.size() + 2));
  EXPECT_EQ(hidden.text, std::nullopt);
  EXPECT_EQ(hidden.line(), "Hidden \u00b7 " + std::to_string(secret.size() + 2) + " characters");

  const DeskClips::Clip picture = DeskClips::clip(item(3, 0, ClipboardItem::Image{"x.png", 640, 480}), std::nullopt);
  EXPECT_EQ(picture.kind, DeskClips::Clip::Kind::image);
  EXPECT_EQ(picture.thumb, std::nullopt);
  EXPECT_EQ(picture.line(), "Picture \u00b7 640\u00d7480");
  DeskClips::Clip sizeless = picture;
  sizeless.height.reset();
  EXPECT_EQ(sizeless.line(), "Picture");
  EXPECT_EQ(DeskClips::clip(item(3, 0, ClipboardItem::Image{"x.png", 1, 1}), "t.png").thumb, "t.png");

  const DeskClips::Clip file = DeskClips::clip(item(4, 0, ClipboardItem::File{"/Users/ana/Report.pdf/"}), "t.png");
  EXPECT_EQ(file.kind, DeskClips::Clip::Kind::file);
  EXPECT_EQ(file.text, "Report.pdf");
  EXPECT_EQ(file.thumb, std::nullopt);

  EXPECT_EQ(DeskClipsWords::hidden(1), "Hidden \u00b7 1 character");
  EXPECT_EQ(DeskClipsWords::hidden(0), "Hidden \u00b7 0 characters");
}

// A token anywhere in a long copy hides the row, in plain ASCII prose and in
// prose with other letters and spaces alike; near misses beside each hit.
TEST(DeskClips, TokenDeepInALongCopyHidesTheRow) {
  std::string ascii, other;
  for (int n = 0; n < 2000; ++n) {
    ascii += "The quick brown fox jumps over the lazy dog, then naps. ";
    other += "Der schöne Fuchs springt über den faulen Hund\u2003und schläft. ";
  }
  const std::string key = "sk_live_" + std::string(16, 'a');  // a prefixed key of 24 characters
  const std::string random = "4eC39HqLyjWDarjtT1zdp7dcQ8vBnM2x";  // 32 random-looking characters
  struct Case {
    std::string middle;
    bool hidden;
  };
  const Case cases[] = {
      {" " + key + " ", true},
      {"\v" + key + "\t", true},
      {" key=" + key + ";", true},            // punctuation splits words
      {" \u00A0" + key + "\u3000", true},   // so does white space beyond ASCII
      {" " + random + " ", true},
      {" " + key.substr(0, 19) + " ", false},  // too short for a key
      {" key" + key + " ", false},             // glued to a word: no key's start
      {" " + random.substr(0, 31) + " ", false},
  };
  for (const std::string& prose : {ascii, other}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.middle);
      const std::size_t half = prose.find(' ', prose.size() / 2);
      const std::string copy = prose.substr(0, half) + c.middle + prose.substr(half);
      const DeskClips::Clip row = DeskClips::clip(item(1, 0, ClipboardItem::Text{copy}), std::nullopt);
      EXPECT_EQ(row.isHidden(), c.hidden);
      EXPECT_EQ(row.text.has_value(), !c.hidden);
    }
  }
}

TEST(DeskClips, LinksAndThumbs) {
  const DeskClips::Clip row = DeskClips::clip(item(9, 0, ClipboardItem::Text{"x"}), std::nullopt);
  EXPECT_EQ(row.copyURL(), "vantrel://clip?id=" + idFor(9));
  EXPECT_EQ(DeskClips::clipID(row.copyURL()), idFor(9));
  EXPECT_FALSE(DeskClips::isOpenURL(row.copyURL()));
  EXPECT_EQ(DeskClips::clipID("vantrel://clip?id=6ba7b810-9dad-41d1-80b4-00c04fd430c8&id=x"),
            "6BA7B810-9DAD-41D1-80B4-00C04FD430C8");
  EXPECT_EQ(row.thumbKey(), idFor(9) + ".png");
  for (const char* open : {"vantrel://clip", "vantrel://clip?id=nope", "vantrel://clip?id="}) {
    EXPECT_TRUE(DeskClips::isOpenURL(open)) << open;
    EXPECT_EQ(DeskClips::clipID(open), std::nullopt);
  }
  for (const char* other : {"vantrel://agent?id=6ba7b810-9dad-41d1-80b4-00c04fd430c8", "https://clip"}) {
    EXPECT_FALSE(DeskClips::isOpenURL(other));
    EXPECT_EQ(DeskClips::clipID(other), std::nullopt);
  }

  DeskClips snapshot;
  DeskClips::Clip picture = row;
  picture.thumb = row.thumbKey();
  snapshot.clips = {picture};
  EXPECT_EQ(snapshot.staleThumbs({row.thumbKey(), "a.png", "b.jpg", "C.PNG", "a.png"}),
            (std::vector<std::string>{"a.png", "a.png"}));
}

TEST(DeskClips, Coding) {
  DeskClips snapshot;
  snapshot.clips = {DeskClips::clip(item(3, 1748856600, ClipboardItem::Image{"x.png", 2, 3}), "t.png")};
  const std::string json = DeskShelf::encoder().encode(snapshot);
  EXPECT_EQ(json, "{\"clips\":[{\"app\":\"Notes\",\"copiedAt\":\"2025-06-02T09:30:00Z\",\"height\":3,\"id\":\"" +
                      idFor(3) + "\",\"kind\":\"image\",\"pinned\":false,\"thumb\":\"t.png\",\"width\":2}],\"isOn\":true}");
  EXPECT_EQ(DeskShelf::decoder().decode<DeskClips>(json), snapshot);
  for (const std::string& bad :
       {std::string(R"({"clips":[{"copiedAt":"2025-06-02T09:30:00Z","id":"6ba7b810-9dad-41d1-80b4-00c04fd430c8","kind":"video","pinned":false}],"isOn":true})"),
        std::string(R"({"clips":[{"copiedAt":"2025-06-02T09:30:00Z","id":"nope","kind":"text","pinned":false}],"isOn":true})"),
        std::string(R"({"clips":[]})")}) {
    EXPECT_THROW((void)DeskShelf::decoder().decode<DeskClips>(bad), DecodingError) << bad;
  }
}

}  // namespace clips_tests
}  // namespace vantrel
