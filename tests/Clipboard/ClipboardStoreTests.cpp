// The history file and the picture folder on temporary folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "VantrelCore/Clipboard/ClipboardStore.hpp"
#include "VantrelCore/Platform/Crypto.hpp"
#include "VantrelCore/Platform/Json.hpp"
#include "VantrelCore/Platform/Log.hpp"
#include "support/DescriptorsTaken.hpp"
#include "support/FileHelpers.hpp"
#include "support/InChild.hpp"
#include "support/TempFolder.hpp"
#include "support/WithoutOverride.hpp"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::DescriptorsTaken;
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
  // The others load; the file as it was is kept aside, told in the log.
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string good = Json::write(text(kTextID, "good", 20).toJson());
  const std::string older = Json::write(text(kFileID, "older", 10).toJson());
  const std::string stored = "{\"items\":[" + older + ",{\"id\":\"" + kPictureID +
                             "\",\"payload\":{\"text\":{\"_0\":\"no count\"}},\"fingerprint\":\"x\","
                             "\"copiedAt\":1,\"pinned\":false}," +
                             "{\"id\":\"x\",\"payload\":{\"text\":{\"_0\":\"bad id\"}},\"fingerprint\":\"x\","
                             "\"copiedAt\":1,\"pinned\":false,\"copyCount\":1},"
                             "{\"payload\":{\"text\":{\"_0\":\"a\"},\"file\":{\"path\":\"b\"}}},7," +
                             good + "]}";
  writeFile(store.fileURL, stored);
  Log::Capture capture;
  EXPECT_EQ(ids(store.load()), (std::vector<std::string>{kTextID, kFileID}));
  EXPECT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(readFile(folder / "clipboard.json.corrupt"), stored);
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

// --- What a history set aside still names, and items that do not decode ----
//
// A run is a child process, so that what a run remembers dies with it and the
// next start (the test itself, or another child) knows only the folder.

// The file names in the picture folder, joined by spaces.
std::string picturesIn(const ClipboardStore& store) {
  std::string names;
  for (const std::string& name : namesIn(store.imagesURL)) names += (names.empty() ? "" : " ") + name;
  return names;
}

// A picture item as the store writes it but for one required key left out.
std::string pictureWithout(const std::string& key, const std::string& id, const std::string& file) {
  JsonValue item = picture(id, file, 100).toJson();
  item.erase(key);
  return Json::write(item);
}

std::string ranInChild(const std::function<std::string()>& run) {
  const std::optional<testing::ChildAnswer> answer = testing::inChild(run);
  return answer ? answer->text : "(no answer)";
}

TEST(ClipboardStoreAcrossRuns, APictureAHistorySetAsideNamesOutlivesEveryLaterStart) {
  // Before, only the run whose load set the history aside spared its
  // pictures; the prune of the next start removed them, so a history put
  // back by hand came back without them.
  struct Case {
    std::string name;
    std::function<void(const ClipboardStore&, const std::string& saved, const std::string& picture)> damage;
    std::string aside;         // where the history goes
    bool unreadable = false;   // the load runs as a process that may not read it
  };
  const std::vector<Case> cases = {
      {"cut short", [](const ClipboardStore& store, const std::string& saved,
                       const std::string&) { writeFile(store.fileURL, saved.substr(0, saved.size() - 9)); },
       "clipboard.json.corrupt"},
      {"a bad byte", [](const ClipboardStore& store, const std::string& saved,
                        const std::string&) { writeFile(store.fileURL, saved.substr(0, 12) + "\xFF" + saved.substr(13)); },
       "clipboard.json.corrupt"},
      {"aside name taken",
       [](const ClipboardStore& store, const std::string& saved, const std::string&) {
         fs::create_directories(store.fileURL.parent_path() / "clipboard.json.corrupt");
         writeFile(store.fileURL, saved + "x");
       },
       "clipboard.json.corrupt-2"},
      {"mode 000", [](const ClipboardStore& store, const std::string&,
                      const std::string&) { ::chmod(store.fileURL.c_str(), 0); },
       "clipboard.json.unreadable", true},
      {"the picture item does not decode",
       [](const ClipboardStore& store, const std::string&, const std::string& picture) {
         writeFile(store.fileURL, "{\"items\":[" + Json::write(text(kTextID, "kept", 20).toJson()) + "," +
                                      pictureWithout("pinned", kPictureID, picture) + "]}");
       },
       "clipboard.json.corrupt"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    TempFolder folder;
    const ClipboardStore first(folder / "clipboard.json");
    const std::string named = first.writeImage("named", "png");
    const std::string stray = first.writeImage("named by no history", "png");
    first.save(ClipboardHistory({text(kTextID, "kept", 20), picture(kPictureID, named, 10)}));
    const std::string saved = readFile(first.fileURL);

    // The run that finds the history damaged.
    const std::string run = ranInChild([&] {
      one.damage(first, saved, named);
      const auto loadAndPrune = [&] {
        const ClipboardHistory loaded = first.load();
        return std::to_string(first.pruneOrphanedImages(loaded.referencedImageFiles()));
      };
      const std::string pruned = one.unreadable ? testing::withoutOverride(loadAndPrune) : loadAndPrune();
      return pruned + (fs::exists(folder / one.aside) ? " aside" : " nothing aside");
    });
    EXPECT_TRUE(run == "0 aside" || run == "1 aside") << run;
    EXPECT_NE(picturesIn(first).find(named), std::string::npos) << run;

    // Every later start, with a store of its own: the history it loads names
    // no picture, the one set aside does.
    for (int start = 2; start <= 3; ++start) {
      SCOPED_TRACE(start);
      const ClipboardStore later(folder / "clipboard.json");
      const ClipboardHistory history = later.load();
      EXPECT_EQ(history.referencedImageFiles(), std::set<std::string>{});
      later.pruneOrphanedImages(history.referencedImageFiles());
      EXPECT_EQ(picturesIn(later), named);
      later.save(ClipboardHistory({text(kFileID, "copied since", 30 + start)}));
    }

    // Near miss: once the person removes the history set aside, its picture
    // goes with the next prune.
    ASSERT_TRUE(fs::remove(folder / one.aside));
    const ClipboardStore last(folder / "clipboard.json");
    EXPECT_EQ(last.pruneOrphanedImages(last.load().referencedImageFiles()), 1);
    EXPECT_EQ(picturesIn(last), "");
  }
}

TEST(ClipboardStoreAcrossRuns, WhatASetAsideHistoryNamesIsReadWhereverItStands) {
  // A picture is kept when its name stands anywhere in a history set aside
  // (also one that is no JSON any more); when a history set aside cannot be
  // read at all, every picture is kept, and the log says why.
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string inCutHistory = store.writeImage("a", "png");
  const std::string inUnreadable = store.writeImage("b", "png");
  const std::string inOtherStores = store.writeImage("c", "gif");
  const std::string inCurrent = store.writeImage("d", "png");
  store.save(ClipboardHistory({picture(kPictureID, inCurrent, 1)}));
  const std::string cut = "{\"items\":[" + storedPicture(kFileID, inCutHistory);
  writeFile(folder / "clipboard.json.corrupt-3", cut.substr(0, cut.find(inCutHistory) + inCutHistory.size()));
  writeFile(folder / "clipboard.json.unreadable-2", "{\"items\":[" + storedPicture(kFileID, inUnreadable) + "]}");
  ASSERT_EQ(::chmod((folder / "clipboard.json.unreadable-2").c_str(), 0), 0);
  // Near misses: not a history of this store, or no history at all.
  writeFile(folder / "clipboard.jsonx.corrupt", storedPicture(kFileID, inOtherStores));
  writeFile(folder / "other.json.corrupt", storedPicture(kFileID, inOtherStores));
  writeFile(folder / "clipboard.json.corrupted", storedPicture(kFileID, inOtherStores));
  fs::create_directories(folder / "clipboard.json.corrupt");
  fs::create_symlink(folder / "nowhere", folder / "clipboard.json.corrupt-2");

  const std::set<std::string> keeping = store.load().referencedImageFiles();
  Log::Capture capture;
  const std::string unread = testing::withoutOverride([&] {
    const std::int64_t pruned = store.pruneOrphanedImages(keeping);
    return std::to_string(pruned) + " " + std::to_string(namesIn(store.imagesURL).size());
  });
  EXPECT_EQ(unread, "0 4");
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].category, LogCategory::widgets);
  EXPECT_NE(capture.entries()[0].message.find("clipboard.json.unreadable-2"), std::string::npos)
      << capture.entries()[0].message;

  // Once it reads, only the picture that no history names goes.
  ASSERT_EQ(::chmod((folder / "clipboard.json.unreadable-2").c_str(), 0600), 0);
  EXPECT_EQ(store.pruneOrphanedImages(keeping), 1);
  std::vector<std::string> left{inCutHistory, inUnreadable, inCurrent};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(namesIn(store.imagesURL), left);
}

TEST(ClipboardStoreAcrossRuns, AnItemThatDoesNotDecodeIsKeptInACopyThatEveryLaterSaveLeaves) {
  // Before, such an item was dropped in silence and the next save lost it.
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string first = "{\"items\":[" + Json::write(text(kTextID, "good", 20).toJson()) + "," +
                            pictureWithout("copyCount", kPictureID, store.writeImage("p", "png")) + "]}";
  writeFile(store.fileURL, first);
  ASSERT_EQ(::chmod(store.fileURL.c_str(), 0644), 0);

  const std::string run = ranInChild([&] {
    Log::Capture capture;
    const ClipboardHistory loaded = store.load();
    const auto entries = capture.entries();
    std::string told = entries.size() == 1 ? entries[0].message : std::to_string(entries.size()) + " lines";
    store.save(ClipboardHistory({text(kFileID, "copied since", 30)}));
    return std::to_string(loaded.items().size()) + "|" + told;
  });
  EXPECT_EQ(run.substr(0, 2), "1|") << run;
  EXPECT_NE(run.find(store.fileURL.string() + ".corrupt"), std::string::npos) << run;
  EXPECT_NE(run.find("copyCount"), std::string::npos) << run;
  EXPECT_EQ(readFile(folder / "clipboard.json.corrupt"), first);
  EXPECT_EQ(modeOf(folder / "clipboard.json.corrupt"), 0600u);

  // The next start reads what the last save wrote, and sets nothing aside.
  {
    Log::Capture capture;
    EXPECT_EQ(ids(ClipboardStore(store.fileURL).load()), std::vector<std::string>{kFileID});
    EXPECT_TRUE(capture.entries().empty());
  }

  // A second episode: its copy takes the next free name, the first stays;
  // the file then holds the items that decode, so the loads after it read
  // them with no further copy.
  const std::string second = "{\"items\":[" + Json::write(text(kTextID, "again", 20).toJson()) + ",7]}";
  writeFile(store.fileURL, second);
  EXPECT_EQ(ids(store.load()), std::vector<std::string>{kTextID});
  EXPECT_EQ(readFile(folder / "clipboard.json.corrupt-2"), second);
  EXPECT_EQ(readFile(folder / "clipboard.json.corrupt"), first);
  Log::Capture capture;
  EXPECT_EQ(ids(ClipboardStore(store.fileURL).load()), std::vector<std::string>{kTextID});
  EXPECT_TRUE(capture.entries().empty());
  EXPECT_FALSE(fs::exists(folder / "clipboard.json.corrupt-3"));

  // Near miss: a key of no use is no fault.
  const std::string extra = "{\"items\":[" + Json::write(text(kFileID, "x", 5).toJson()).insert(1, "\"more\":1,") + "]}";
  writeFile(store.fileURL, extra);
  EXPECT_EQ(ids(store.load()), std::vector<std::string>{kFileID});
  EXPECT_TRUE(capture.entries().empty());
  EXPECT_EQ(readFile(store.fileURL), extra);
}

TEST(ClipboardStoreAcrossRuns, AnItemThatDoesNotDecodeWithNoFreeCopyNameKeepsTheFileFromEverySave) {
  TempFolder folder;
  const ClipboardStore store(folder / "clipboard.json");
  const std::string picture = store.writeImage("p", "png");
  const std::string stored = "{\"items\":[" + Json::write(text(kTextID, "good", 20).toJson()) + "," +
                             pictureWithout("pinned", kPictureID, picture) + "]}";
  writeFile(store.fileURL, stored);
  fs::create_directories(folder / "clipboard.json.corrupt");
  for (int number = 2; number <= 99; ++number) {
    fs::create_directories(folder / ("clipboard.json.corrupt-" + std::to_string(number)));
  }

  const std::string run = ranInChild([&] {
    Log::Capture capture;
    const ClipboardHistory loaded = store.load();
    std::string saved = "saved";
    try {
      store.save(ClipboardHistory({text(kFileID, "copied since", 30)}));
    } catch (const std::system_error& error) {
      saved = "not saved";
    }
    const std::int64_t pruned = store.pruneOrphanedImages(loaded.referencedImageFiles());
    return std::to_string(loaded.items().size()) + " " + std::to_string(!capture.entries().empty()) + " " + saved +
           " " + std::to_string(pruned) + " " + readFile(store.fileURL);
  });
  EXPECT_EQ(run, "1 1 not saved 0 " + stored);
  EXPECT_EQ(picturesIn(store), picture);

  // Once a name is free, the next start keeps a copy there and saves again.
  fs::remove(folder / "clipboard.json.corrupt-7");
  const ClipboardStore next(store.fileURL);
  EXPECT_EQ(ids(next.load()), std::vector<std::string>{kTextID});
  next.save(ClipboardHistory({text(kFileID, "copied since", 30)}));
  EXPECT_EQ(readFile(folder / "clipboard.json.corrupt-7"), stored);
  EXPECT_EQ(next.pruneOrphanedImages(next.load().referencedImageFiles()), 0);
  EXPECT_EQ(picturesIn(next), picture);
}

TEST(ClipboardStoreAcrossRuns, AnItemThatDoesNotDecodeOutlastsAProcessOutOfDescriptors) {
  // A load that can read the file but, short of descriptors, may not write
  // its copy (the copy holds three at once: the file, the new file and its
  // lock): the file stays and each save meanwhile fails, or the copy is
  // there; once descriptors are back the next save keeps the copy first.
  // Two descriptors at least stay free: the undefined-behaviour checker
  // opens a pipe for some of its checks.
  bool copyFailed = false;
  for (int left = 2; left <= 4; ++left) {
    SCOPED_TRACE(left);
    TempFolder folder;
    const ClipboardStore store(folder / "clipboard.json");
    const std::string picture = store.writeImage("p", "png");
    const std::string stored = "{\"items\":[" + Json::write(text(kTextID, "good", 20).toJson()) + "," +
                               pictureWithout("pinned", kPictureID, picture) + "]}";
    writeFile(store.fileURL, stored);

    const std::string run = ranInChild([&] {
      Log::Capture capture;  // the log reaches no socket
      std::string seen;
      {
        const DescriptorsTaken taken(left);
        seen = std::to_string(store.load().items().size());
        try {
          store.save(ClipboardHistory({text(kFileID, "copied since", 30)}));
          seen += " saved";
        } catch (const std::system_error& error) {
          seen += error.code() == std::errc::too_many_files_open ? " EMFILE" : std::string(" ") + error.what();
        }
        seen += " " + std::to_string(store.pruneOrphanedImages({}));
      }
      seen += readFile(store.fileURL) == stored ? " kept" : " written";
      store.save(ClipboardHistory({text(kFileID, "copied since", 30)}));
      return seen;
    });
    EXPECT_TRUE(run == "1 EMFILE 0 kept" || run == "1 saved 0 written") << run;
    copyFailed = copyFailed || run == "1 EMFILE 0 kept";
    EXPECT_EQ(readFile(folder / "clipboard.json.corrupt"), stored);
    EXPECT_EQ(ids(store.load()), std::vector<std::string>{kFileID});
    EXPECT_EQ(picturesIn(store), picture);
  }
  EXPECT_TRUE(copyFailed) << "no count of descriptors left the copy failing: the test misses its road";
}

}  // namespace
}  // namespace vantrel
