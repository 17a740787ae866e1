// Any bytes as "clipboard.json": the store's load never throws, gives a
// history in history order whose picture items all name a store file that
// exists in the picture folder, and that history saves and loads back whole
// (or, written larger than the store's cap, fails to save with EFBIG).
// Search, eviction and duplicate merging then run on it without failing.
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

#include "FuzzFolder.hpp"
#include "VantrelCore/Clipboard/ClipboardStore.hpp"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// A state folder with two pictures.
ClipboardStore storeIn(const fuzz::TemporaryFolder& folder) {
  const ClipboardStore made(folder / "clipboard.json");
  fs::create_directories(made.imagesURL);
  for (const char* name : {"1B4E28BA-2FA1-41D2-883F-0016D3CCA427.png", "6ba7b810-9dad-41d1-80b4-00c04fd430c8.gif"}) {
    std::ofstream(made.imagesURL / name, std::ios::binary) << "picture";
  }
  return made;
}

std::set<std::string> idsOf(const ClipboardHistory& history) {
  std::set<std::string> ids;
  for (const ClipboardItem& item : history.items()) ids.insert(item.id);
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const fuzz::TemporaryFolder folder("vantrel-fuzz-clipboard");
  const ClipboardStore files = storeIn(folder);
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
