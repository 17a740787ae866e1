// Any notes page answered for any word: the page is rewritten without
// failing; an answer that leaves the word changes nothing on a page without
// the word list; the listed items are read from any page; a replacement
// never touches a text that holds none of the forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelCore/Voices/MeetingWordCheck.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto parts = Text::split(bytes, std::string_view("\0", 1));
  const std::string page = parts[0];
  const std::string best = parts.size() > 1 ? parts[1] : "DataHub";
  const std::vector<std::string> heard(parts.begin() + (parts.size() > 2 ? 2 : static_cast<long>(parts.size())),
                                       parts.end());
  const bool use = (data[0] & 1) != 0;
  const std::optional<std::string> listed =
      (data[0] & 2) != 0 ? std::optional<std::string>(heard.empty() ? "" : heard.front()) : std::nullopt;

  const std::string answered = MeetingWordCheck::answer(page, best, heard, use, listed);
  (void)MeetingWordCheck::listed(page);
  if (!use && MeetingWordCheck::listed(page).empty() && !Text::contains(page, "Check these words") &&
      !Text::contains(page, "Revisa estas palabras")) {
    check(answered == page);
  }
  const std::string replaced = MeetingWordCheck::replace(heard, best, page);
  if (heard.empty()) check(replaced == page);
  (void)MeetingWordCheck::belongsInKnownWords(best);
  return 0;
}
