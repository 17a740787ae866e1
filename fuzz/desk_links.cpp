// Any bytes as a link opened in the host app: every reader answers without
// failing, a link is never both a route's plain link and one of its item
// links, a name a reader gives is safe to join to its folder; and the bytes
// used as an id, event, folder or file name build links that read back to
// them exactly when the reader's rule accepts them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Desk/DeskAgents.hpp"
#include "VantrelCore/Desk/DeskClips.hpp"
#include "VantrelCore/Desk/DeskNextCall.hpp"
#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {
void check(bool holds) {
  if (!holds) std::abort();
}

// What a shelf row's file name promises the host, which joins it to the
// shelf's folder: one path component (not empty, not "." or "..", no "/")
// with no NUL or other control character. A leading full stop and ":" are
// allowed, as the shelf holds such files (".env", "Q3: plan.txt").
bool isShelfFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return false;
  for (const char32_t scalar : Text::toScalars(name)) {
    if (Text::isControl(scalar)) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  (void)DeskShelf::isOpenURL(text);
  check(!(DeskAgents::isOpenURL(text) && DeskAgents::sessionID(text)));
  check(!(DeskClips::isOpenURL(text) && DeskClips::clipID(text)));
  check(!(DeskShelfFiles::isOpenURL(text) && DeskShelfFiles::fileName(text)));
  if (const auto name = DeskShelfFiles::fileName(text)) check(isShelfFileName(*name));
  // A thumbnail name is also a name a row may open.
  check(!DeskShelfFiles::isPlainName(text) || isShelfFileName(text));
  if (const auto folder = DeskNextCall::callFolder(text)) check(DeskShelf::isPlainComponent(*folder));
  (void)DeskNextCall::eventID(text);

  if (!text.empty()) {
    DeskNextCall::Event event{text, "t", 0, 1, std::string("Join")};
    check(DeskNextCall::eventID(*event.joinURL()) == text);
    const DeskNextCall::Notes notes{"c", text, 0};
    check(DeskNextCall::callFolder(*notes.openURL()) == (DeskShelf::isPlainComponent(text) ? std::optional(text)
                                                                                           : std::nullopt));
    DeskShelfFiles::File file{text, 0, 0, false, std::nullopt, false};
    check(DeskShelfFiles::fileName(*file.openURL()) ==
          (isShelfFileName(text) ? std::optional(text) : std::nullopt));
    DeskAgents::Agent row;
    row.id = text;
    if (Text::characterCount(text) <= 200) check(DeskAgents::sessionID(row.openURL()) == text);
  }
  return 0;
}
