// The history file and the picture folder on temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Clipboard/ClipboardStore.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/FileHelpers.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::modeOf;
using testing::namesIn;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::writeFile;

constexpr const char* kTextID = "6BA7B810-9DAD-41D1-80B4-00C04FD430C8";
constexpr const char* kPictureID = "1B4E28BA-2FA1-41D2-883F-0016D3CCA427";
constexpr const char* kFileID = "00000000-0000-4000-8000-000000000003";

ClipboardItem text(std::string id, std::string content, Date at) {
  ClipboardItem item;
  item.id = std::move(id);
  item.fingerprint = ClipboardItem::fingerprintForText(content);
  item.payload = ClipboardItem::Text{std::move(content)};
  item.copiedAt = at;
  item.copyCount = 1;
  return item;
}

ClipboardItem picture(std::string id, std::string file, Date at, bool pinned = false) {
  ClipboardItem item;
  item.id = std::move(id);
  item.fingerprint = "i:" + file;
  item.payload = ClipboardItem::Image{std::move(file), 640, 480};
  item.copiedAt = at;
  item.pinned = pinned;
  item.copyCount = 1;
  return item;
}

std::vector<std::string> ids(const ClipboardHistory& history) {
  std::vector<std::string> out;
  for (const ClipboardItem& item : history.items()) out.push_back(item.id);
  return out;
}

// One item of "clipboard.json" as the store writes it, for hand-made files.
std::string storedPicture(const std::string& id, const std::string& file) {
  return Json::write(picture(id, file, 100).toJson());
}

TEST(ClipboardStore, DefaultLocation) {
  TempFolder folder;
  {
    ScopedEnv state("VANTREL_STATE_HOME", folder.file("state"));
    const ClipboardStore store(ClipboardStore::defaultFileURL());
    EXPECT_EQ(store.fileURL, folder / "state" / "clipboard.json");
    EXPECT_EQ(store.imagesURL, folder / "state" / "clipboard-images");
  }
  for (const std::optional<std::string>& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv state("VANTREL_STATE_HOME", unset);
    ScopedEnv data("XDG_DATA_HOME", folder.file("data"));
    const ClipboardStore store(ClipboardStore::defaultFileURL());
    EXPECT_EQ(store.fileURL, folder / "data" / "Vantrel" / "clipboard.json");
    EXPECT_EQ(store.imagesURL, folder / "data" / "Vantrel" / "clipboard-images");
  }
  EXPECT_FALSE(fs::exists(folder / "data"));
  EXPECT_FALSE(fs::exists(folder / "state"));
}

TEST(ClipboardStore, DisplayTexts) {
  TempFolder folder;
  ScopedEnv home("HOME", folder.file("home"));
  const ClipboardStore inHome(folder / "home" / ".local" / "share" / "Vantrel" / "clipboard.json");
  EXPECT_EQ(inHome.displayDirectory(), "~/.local/share/Vantrel");
  EXPECT_EQ(inHome.displayFileName(), "clipboard.json");
  EXPECT_EQ(inHome.displayImagesName(), "clipboard-images");
  const ClipboardStore elsewhere("/srv/state/clipboard.json");
  EXPECT_EQ(elsewhere.displayDirectory(), "/srv/state");
}

TEST(ClipboardStore, WritesTheGoldenFile) {
  TempFolder folder;
  const ClipboardStore store(folder / "new" / "state" / "clipboard.json");
  ClipboardItem note = text(kTextID, "Caf\u00E9 \"a/b\"\n", 1700000000.25);
  note.pinned = true;
  note.copyCount = 3;
  note.sourceBundleID = "com.apple.Safari";
  note.sourceAppName = "Safari";
  ClipboardItem file;
  file.id = kFileID;
  file.payload = ClipboardItem::File{"/Users/me/Report.pdf"};
  file.fingerprint = "f:/Users/me/Report.pdf";
  file.copiedAt = 1700000050;
  file.copyCount = 1;
  store.save(ClipboardHistory({file, note, picture(kPictureID, std::string(kPictureID) + ".png", 1700000100.5)}));

  EXPECT_EQ(readFile(store.fileURL),
            "{\"items\":["
            "{\"copiedAt\":1700000000250,\"copyCount\":3,"
            "\"fingerprint\":\"t:a16a19e7ecbc99610604e68796640c4bef6347301413e7f56ab2fe31d6a78ae9\","
            "\"id\":\"6BA7B810-9DAD-41D1-80B4-00C04FD430C8\",\"payload\":{\"text\":{\"_0\":\"Caf\u00E9 "
            "\\\"a\\/b\\\"\\n\"}},\"pinned\":true,\"sourceAppName\":\"Safari\",\"sourceBundleID\":\"com.apple.Safari\"},"
            "{\"copiedAt\":1700000100500,\"copyCount\":1,\"fingerprint\":\"i:1B4E28BA-2FA1-41D2-883F-0016D3CCA427.png\","
            "\"id\":\"1B4E28BA-2FA1-41D2-883F-0016D3CCA427\",\"payload\":{\"image\":{\"file\":"
            "\"1B4E28BA-2FA1-41D2-883F-0016D3CCA427.png\",\"height\":480,\"width\":640}},\"pinned\":false},"
            "{\"copiedAt\":1700000050000,\"copyCount\":1,\"fingerprint\":\"f:\\/Users\\/me\\/Report.pdf\","
            "\"id\":\"00000000-0000-4000-8000-000000000003\",\"payload\":{\"file\":{\"path\":"
            "\"\\/Users\\/me\\/Report.pdf\"}},\"pinned\":false}"
            "]}");
  EXPECT_EQ(modeOf(store.fileURL), 0600u);
  EXPECT_EQ(modeOf(folder / "new"), 0700u);
  EXPECT_EQ(modeOf(folder / "new" / "state"), 0700u);
  EXPECT_EQ(modeOf(store.imagesURL), 0700u);
}

TEST(ClipboardStore, SavesAndLoadsTheSameHistory) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string png = store.writeImage("png bytes", "png");
  const std::string gif = store.writeImage("gif bytes", "gif");
  ClipboardItem note = text(kTextID, "two\nlines \u2014 and \xF0\x9F\x91\x8D", 1700000000.125);
  note.sourceBundleID = "com.apple.TextEdit";
  const ClipboardHistory history({note, picture(kPictureID, png, 1700000001, true),
                                  picture("2B4E28BA-2FA1-41D2-883F-0016D3CCA427", gif, 1699999999)});
  store.save(history);
  EXPECT_EQ(store.load(), history);

  // Whatever mode the file had, a save leaves it private; existing folders keep theirs.
  ::chmod(store.fileURL.c_str(), 0644);
  ::chmod(store.imagesURL.c_str(), 0755);
  store.save(ClipboardHistory());
  EXPECT_EQ(modeOf(store.fileURL), 0600u);
  EXPECT_EQ(modeOf(store.imagesURL), 0755u);
  EXPECT_EQ(readFile(store.fileURL), "{\"items\":[]}");
  EXPECT_EQ(store.load(), ClipboardHistory());
}

TEST(ClipboardStore, MissingFilesAreEmptyAndSilentUnreadableOnesLoggedAndLeft) {
  TempFolder folder;
  Log::Capture capture;
  EXPECT_EQ(ClipboardStore(folder / "clipboard.json").load(), ClipboardHistory());
  EXPECT_TRUE(capture.entries().empty());
  fs::create_directories(folder / "folder.json");
  EXPECT_EQ(ClipboardStore(folder / "folder.json").load(), ClipboardHistory());
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].category, LogCategory::widgets);
  EXPECT_TRUE(fs::is_directory(folder / "folder.json"));
  EXPECT_FALSE(fs::exists(folder / "clipboard.json.corrupt"));
}

TEST(ClipboardStore, CorruptFileGoesAsideAndItsPicturesStayForTheRun) {
  for (const std::string corrupt : {"{}", "", "not json", "[]", "{\"items\":{}}", "{\"items\":null}",
                                    "{\"items\":[]} trailing", "{\"items\":[\"\xFF\"]}"}) {
    TempFolder folder;
    const ClipboardStore store(folder / "clipboard.json");
    const std::string kept = store.writeImage("picture", "png");
    writeFile(store.fileURL, corrupt);

    Log::Capture capture;
    EXPECT_EQ(store.load(), ClipboardHistory()) << corrupt;
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u) << corrupt;
    EXPECT_EQ(entries[0].category, LogCategory::widgets);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_EQ(entries[0].message.rfind("ignoring corrupt clipboard cache at " + store.fileURL.string() + ": ", 0), 0u)
        << entries[0].message;
    EXPECT_EQ(entries[0].redacted, "ignoring corrupt clipboard cache at <private>: <private>");
    EXPECT_EQ(readFile(folder / "clipboard.json.corrupt"), corrupt);
    EXPECT_FALSE(fs::exists(store.fileURL));

    // The history read empty, so nothing is referenced; the pictures stay.
    EXPECT_EQ(store.pruneOrphanedImages({}), 0) << corrupt;
    store.save(ClipboardHistory({text(kTextID, "after", 1)}));
    EXPECT_EQ(store.load(), ClipboardHistory({text(kTextID, "after", 1)}));
    EXPECT_EQ(store.pruneOrphanedImages({}), 0) << corrupt;
    EXPECT_EQ(namesIn(store.imagesURL), std::vector<std::string>{kept}) << corrupt;
    EXPECT_EQ(readFile(folder / "clipboard.json.corrupt"), corrupt);
  }
}

TEST(ClipboardStore, AHistoryThatCannotBeReadGoesAsideAndItsPicturesStayForTheRun) {
  // Before, it read empty and the next prune deleted every picture it named.
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string kept = store.writeImage("picture", "png");
  const std::string history = R"({"items":[]})";
  writeFile(store.fileURL, history);
  ASSERT_EQ(::chmod(store.fileURL.c_str(), 0), 0);
  const std::string pruned = testing::withoutOverride([&] {
    const bool empty = store.load() == ClipboardHistory();
    return std::to_string(empty) + " " + std::to_string(store.pruneOrphanedImages({}));
  });
  EXPECT_EQ(pruned, "1 0");
  EXPECT_EQ(namesIn(store.imagesURL), std::vector<std::string>{kept});
  EXPECT_EQ(readFile(folder / "clipboard.json.unreadable"), history);
}

TEST(ClipboardStore, OneBadItemCostsOnlyItself) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string good = Json::write(text(kTextID, "good", 20).toJson());
  const std::string older = Json::write(text(kFileID, "older", 10).toJson());
  writeFile(store.fileURL, "{\"items\":[" + older + ",{\"id\":\"" + kPictureID +
                               "\",\"payload\":{\"text\":{\"_0\":\"no count\"}},\"fingerprint\":\"x\","
                               "\"copiedAt\":1,\"pinned\":false}," +
                               "{\"id\":\"x\",\"payload\":{\"text\":{\"_0\":\"bad id\"}},\"fingerprint\":\"x\","
                               "\"copiedAt\":1,\"pinned\":false,\"copyCount\":1},"
                               "{\"payload\":{\"text\":{\"_0\":\"a\"},\"file\":{\"path\":\"b\"}}},7," +
                               good + "]}");
  Log::Capture capture;
  EXPECT_EQ(ids(store.load()), (std::vector<std::string>{kTextID, kFileID}));
  EXPECT_TRUE(capture.entries().empty());
  EXPECT_FALSE(fs::exists(folder / "clipboard.json.corrupt"));
}

TEST(ClipboardStore, PictureItemsWhoseFileIsGoneAreDropped) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string gone = store.writeImage("gone", "png");
  const std::string kept = store.writeImage("kept", "png");
  store.save(ClipboardHistory({text(kTextID, "newest", 30), picture(kPictureID, gone, 20),
                               picture("2B4E28BA-2FA1-41D2-883F-0016D3CCA427", kept, 10)}));
  const std::string written = readFile(store.fileURL);
  store.deleteImage(gone);
  EXPECT_EQ(ids(store.load()), (std::vector<std::string>{kTextID, "2B4E28BA-2FA1-41D2-883F-0016D3CCA427"}));
  EXPECT_EQ(readFile(store.fileURL), written);  // written back only by the next save
}

TEST(ClipboardStore, PictureNamesFromTheFileStayInsideThePictureFolder) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string real = store.writeImage("real picture", "png");
  // Files stand at every place the bad names point to.
  writeFile(folder / "x", "outside");
  writeFile(store.imagesURL / "a" / "b.png", "nested");
  writeFile(store.imagesURL / "x.png", "not a store name");
  const std::string upper = std::string(kPictureID) + ".png";
  writeFile(store.imagesURL / upper, "upper");
  const std::string lower = "2b4e28ba-2fa1-41d2-883f-0016d3cca427.jpeg";
  writeFile(store.imagesURL / lower, "lower");
  const std::vector<std::string> bad = {"../x", "a/b.png", "x.png", "", ".", "..",
                                        std::string(kPictureID) + ".", std::string(kPictureID) + ".p\ng",
                                        std::string(kPictureID) + "/../../x", "/" + real};
  std::string items;
  int n = 10;
  for (const std::string& name : bad) {
    items += storedPicture("00000000-0000-4000-8000-0000000000" + std::to_string(n++), name) + ",";
  }
  items += storedPicture("00000000-0000-4000-8000-000000000001", real) + ",";
  items += storedPicture("00000000-0000-4000-8000-000000000002", upper) + ",";
  items += storedPicture("00000000-0000-4000-8000-000000000003", lower);
  writeFile(store.fileURL, "{\"items\":[" + items + "]}");

  ClipboardHistory history = store.load();
  EXPECT_EQ(ids(history), (std::vector<std::string>{"00000000-0000-4000-8000-000000000001",
                                                    "00000000-0000-4000-8000-000000000002",
                                                    "00000000-0000-4000-8000-000000000003"}));
  // Eviction within the budget gives nothing up; pruning keeps what is named.
  const auto sizes = store.imageSizes();
  EXPECT_EQ(sizes.at(real), 12);
  EXPECT_TRUE(history.imageItemsToEvict(sizes, 12 + 5 + 5).empty());
  for (const std::string& id : history.imageItemsToEvict(sizes, 12)) {
    store.deleteImage(*history.item(id)->imageFile());
    history.remove(id);
  }
  EXPECT_EQ(store.pruneOrphanedImages(history.referencedImageFiles()), 2);  // "x.png" and the folder "a"
  EXPECT_EQ(readFile(store.imageURL(real)), "real picture");
  EXPECT_EQ(readFile(folder / "x"), "outside");
  // Names that are not one plain component never reach the file system.
  store.deleteImage("../x");
  store.deleteImage("a/b.png");
  EXPECT_EQ(readFile(folder / "x"), "outside");
  EXPECT_EQ(readFile(store.imagesURL / "a" / "b.png"), "nested");
}

TEST(ClipboardStore, AStoreNameHoldsNoControlCharacter) {
  const std::string id(kPictureID);
  const std::vector<std::pair<std::string, bool>> cases = {
      {id + ".png", true},
      {id + ".p\u00A0ng", true},     // a no-break space is no control
      {id + ".p\u200Eng", true},     // nor is a format character
      {id + ".p\xFFng", true},       // an ill-formed byte is no control either
      {id + ".p\ng", false},
      {id + ".p\x7Fng", false},
      {id + ".p\u0085ng", false},    // C1: the next line control
      {id + ".png\u009F", false},
      {id + ".\u0080", false},
  };
  for (const auto& [name, accepted] : cases) {
    EXPECT_EQ(ClipboardStore::isStoreImageName(name), accepted) << name;
  }
}

TEST(ClipboardStore, WritingPictures) {
  TempFolder folder;
  const ClipboardStore store(folder / "state" / "clipboard.json");
  const std::string name = store.writeImage(std::string("\x89PNG\0data", 9), "png");
  ASSERT_EQ(name.size(), 40u);
  EXPECT_EQ(name.substr(36), ".png");
  EXPECT_EQ(Uuid::parse(name.substr(0, 36)), name.substr(0, 36));  // upper-case already
  EXPECT_EQ(store.imageURL(name), store.imagesURL / name);
  EXPECT_EQ(readFile(store.imagesURL / name), std::string("\x89PNG\0data", 9));
  EXPECT_EQ(modeOf(store.imagesURL / name), 0600u);
  EXPECT_EQ(modeOf(folder / "state"), 0700u);
  EXPECT_EQ(modeOf(store.imagesURL), 0700u);
  EXPECT_NE(store.writeImage("", "png"), name);

  for (const std::string& extension : std::vector<std::string>{"", "a/b", "x\ny", "../../x", std::string("p\0g", 3)}) {
    EXPECT_THROW(store.writeImage("bytes", extension), std::invalid_argument) << extension;
  }
  EXPECT_EQ(namesIn(store.imagesURL).size(), 2u);
  EXPECT_EQ(namesIn(folder.path()).size(), 1u);
}

TEST(ClipboardStore, PictureSizesAndPruning) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  EXPECT_TRUE(store.imageSizes().empty());
  EXPECT_EQ(store.pruneOrphanedImages({}), 0);

  const std::string a = store.writeImage("12345", "png");
  const std::string b = store.writeImage("", "jpeg");
  writeFile(store.imagesURL / ".hidden", "123");
  fs::create_directories(store.imagesURL / "folder");
  fs::create_symlink(folder / "clipboard.json", store.imagesURL / "link");
  EXPECT_EQ(store.imageSizes(), (std::map<std::string, std::int64_t>{
                                    {a, 5}, {b, 0}, {".hidden", 3}, {"folder", 0}, {"link", 0}}));

  // Only the named ones stay; the count includes every entry outside the set.
  EXPECT_EQ(store.pruneOrphanedImages({a, "not there"}), 4);
  EXPECT_EQ(namesIn(store.imagesURL), std::vector<std::string>{a});
  EXPECT_EQ(store.pruneOrphanedImages({}), 1);
  EXPECT_TRUE(namesIn(store.imagesURL).empty());

  // A folder that is not empty cannot be removed, and still counts.
  writeFile(store.imagesURL / "full" / "x", "x");
  EXPECT_EQ(store.pruneOrphanedImages({}), 1);
  EXPECT_TRUE(fs::exists(store.imagesURL / "full" / "x"));
}

TEST(ClipboardStore, DeletingEveryPicture) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string name = store.writeImage("p", "png");
  store.save(ClipboardHistory({text(kTextID, "t", 2), picture(kPictureID, name, 1)}));
  store.deleteAllImages();
  EXPECT_FALSE(fs::exists(store.imagesURL));
  EXPECT_EQ(ids(store.load()), std::vector<std::string>{kTextID});
  store.deleteAllImages();  // nothing there: ignored
  store.deleteImage(name);
  store.writeImage("again", "png");
  EXPECT_EQ(modeOf(store.imagesURL), 0700u);
}

TEST(ClipboardStore, FailedSavesLeaveTheOldFile) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  store.save(ClipboardHistory({text(kTextID, "kept", 1)}));
  const std::string before = readFile(store.fileURL);

  // The picture folder's place is taken by a file.
  fs::remove_all(store.imagesURL);
  writeFile(store.imagesURL, "in the way");
  EXPECT_THROW(store.save(ClipboardHistory()), std::system_error);
  EXPECT_THROW(store.writeImage("p", "png"), std::system_error);
  EXPECT_EQ(readFile(store.fileURL), before);

  // A time JSON cannot hold fails before anything is touched.
  const ClipboardStore fresh(folder / "fresh" / "clipboard.json");
  EXPECT_THROW(fresh.save(ClipboardHistory({text(kTextID, "t", std::numeric_limits<double>::infinity())})),
               DecodingError);
  EXPECT_FALSE(fs::exists(folder / "fresh"));
}

}  // namespace
}  // namespace vantrel
