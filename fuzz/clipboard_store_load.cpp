// Any bytes as "clipboard.json": the store's load never throws, gives a
// history in history order whose picture items all name a store file that
// exists in the picture folder, and that history saves and loads back whole
// (or, written larger than the store's cap, fails to save with EFBIG).
// Search, eviction and duplicate merging then run on it without failing.
#include <stdlib.h>

#include <cerrno>
#include <cstddef>
#include <system_error>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "VantrelCore/Clipboard/ClipboardStore.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// A state folder with two pictures, made once; each input gets a fresh file.
const ClipboardStore& store() {
  static const ClipboardStore kept = [] {
    std::string pattern = (fs::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    const ClipboardStore made(fs::path(pattern) / "clipboard.json");
    fs::create_directories(made.imagesURL);
    for (const char* name : {"1B4E28BA-2FA1-41D2-883F-0016D3CCA427.png", "6ba7b810-9dad-41d1-80b4-00c04fd430c8.gif"}) {
      std::ofstream(made.imagesURL / name, std::ios::binary) << "picture";
    }
    return made;
  }();
  return kept;
}

// What a load set aside or copied aside for an earlier input goes, so that
// every input finds the names free, as a first start does.
void clearAside(const ClipboardStore& files) {
  std::error_code error;
  for (fs::directory_iterator it(files.fileURL.parent_path(), error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().rfind("clipboard.json.", 0) == 0) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
}

std::set<std::string> idsOf(const ClipboardHistory& history) {
  std::set<std::string> ids;
  for (const ClipboardItem& item : history.items()) ids.insert(item.id);
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ClipboardStore& files = store();
  clearAside(files);
  std::ofstream(files.fileURL, std::ios::binary | std::ios::trunc) << bytes;

  ClipboardHistory history = files.load();
  const auto& items = history.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && items[i - 1].pinned == items[i].pinned) check(!(items[i - 1].copiedAt < items[i].copiedAt));
    if (i > 0) check(items[i - 1].pinned || !items[i].pinned);
    if (const auto file = items[i].imageFile()) {
      check(ClipboardStore::isStoreImageName(*file));
      check(fs::exists(files.imagesURL / *file));
      check(files.imageURL(*file).parent_path() == files.imagesURL);
    }
    (void)items[i].preview();
    (void)items[i].sizeLabel();
    (void)items[i].textKind();
  }

  bool saved = true;
  try {
    files.save(history);
  } catch (const DecodingError&) {
    saved = false;  // a time beyond what JSON numbers hold
  } catch (const std::system_error& error) {
    check(error.code().value() == EFBIG);
    saved = false;
  }
  if (saved) {
    const ClipboardHistory again = files.load();
    check(again.items().size() == items.size());
    check(idsOf(again) == idsOf(history));
  }

  (void)history.matching("a");
  (void)history.imageItemsToEvict(files.imageSizes(), 1);
  history.mergeRepeatedText();
  history.trim(1);
  return 0;
}
