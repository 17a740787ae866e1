// Any bytes as copied text and as a bundle identifier: the preview is one
// well-formed line of single spaces between runs, at most 2000 characters and
// "…", never empty; the text kind, size label and fingerprint are made without
// failing; a readable app name is well-formed and empty only for an empty
// identifier.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Clipboard/AppDisplayName.hpp"
#include "VantrelCore/Clipboard/ClipboardItem.hpp"
#include "VantrelCore/Clipboard/ClipboardTextKind.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  ClipboardItem item;
  item.payload = ClipboardItem::Text{bytes};
  const std::string preview = item.preview();
  check(!preview.empty() && Text::isValidUtf8(preview));
  check(Text::characterCount(preview) <= ClipboardItem::previewSource + 1);
  check(preview.front() != ' ' && preview.back() != ' ' && preview.find("  ") == std::string::npos);
  for (const std::string& character : Text::characters(preview)) {
    const auto first = Text::firstScalar(character);
    check(!first || *first == U' ' || !(Text::isWhitespace(*first) || Text::isNewline(*first)));
  }
  (void)item.textKind();
  (void)ClipboardTextKinds::of(bytes);
  (void)item.sizeLabel();
  const std::string fingerprint = ClipboardItem::fingerprintForText(bytes);
  check(fingerprint.size() == 66 && fingerprint.rfind("t:", 0) == 0);

  const std::string name = AppDisplayName::readable(bytes);
  check(Text::isValidUtf8(name));
  check(name.empty() == bytes.empty());
  return 0;
}
