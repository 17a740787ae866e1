// Any bytes as a link opened in the host app: every reader answers without
// failing, a link is never both a route's plain link and one of its item
// links, a name a reader gives passes the name guard where it must; and the
// bytes used as an id, event, folder or file name build links that read back
// to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  (void)DeskShelf::isOpenURL(text);
  check(!(DeskAgents::isOpenURL(text) && DeskAgents::sessionID(text)));
  check(!(DeskClips::isOpenURL(text) && DeskClips::clipID(text)));
  check(!(DeskShelfFiles::isOpenURL(text) && DeskShelfFiles::fileName(text)));
  if (const auto name = DeskShelfFiles::fileName(text)) check(DeskShelfFiles::isPlainName(*name));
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
          (DeskShelfFiles::isPlainName(text) ? std::optional(text) : std::nullopt));
    DeskAgents::Agent row;
    row.id = text;
    if (Text::characterCount(text) <= 200) check(DeskAgents::sessionID(row.openURL()) == text);
  }
  return 0;
}
