#pragma once
// The to-dos of the day's calls for the call to-dos widget. So far the reading
// and ticking of task boxes on a notes page.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct DeskTodos {
  struct Box {
    std::string text;
    bool done = false;
    bool operator==(const Box&) const = default;
  };

  // Every to-do on the page, in page order, as the notes page reader sees it.
  static std::vector<Box> boxes(std::string_view in);

  // The page with box number `index` (counting the lines that hold a box, from
  // 0) set to "[x]" or "[ ]". Nothing when there is no such box, or when
  // `text` is given and differs from that box's to-do.
  static std::optional<std::string> ticking(std::string_view page, long long index,
                                            const std::optional<std::string>& text, bool done);

  // The to-do of every box line, numbered as `ticking` numbers them; nothing
  // for a box line that the page reader does not take as a to-do.
  static std::vector<std::optional<std::string>> boxTexts(std::string_view page);
};

}  // namespace vantrel
