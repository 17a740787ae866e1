// Any text copied as HTML: outside the tags no "<", ">" or quote of the text
// is left and every "&" starts an entity; text passed through `escaped` comes
// out as plain paragraphs only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Meetings/MarkdownCopy.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The tags that the HTML maker writes, and nothing else, may stand between
// "<" and ">".
void checkEscaped(const std::string& html) {
  static const std::string_view tags[] = {"h1>", "h2>", "h3>", "h4>", "h5>", "h6>", "/h1>", "/h2>", "/h3>",
                                          "/h4>", "/h5>", "/h6>", "p>", "/p>", "br>", "hr>", "ul>", "/ul>",
                                          "li>", "/li>", "em>", "/em>", "strong>", "/strong>", "code>", "/code>"};
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '"' || c == '>') std::abort();
    if (c == '<') {
      const std::string_view rest = std::string_view(html).substr(i + 1);
      bool known = false;
      for (const auto tag : tags) {
        if (rest.substr(0, tag.size()) == tag) {
          i += tag.size();
          known = true;
          break;
        }
      }
      check(known);
    } else if (c == '&') {
      const std::string_view rest = std::string_view(html).substr(i);
      check(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
            rest.starts_with("&quot;"));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkEscaped(MarkdownCopy::html(text));

  const std::string plain = MarkdownCopy::html(MarkdownCopy::escaped(text));
  checkEscaped(plain);
  for (const std::string_view tag : {"<h", "<hr>", "<ul>", "<li>", "<em>", "<strong>", "<code>"}) {
    check(plain.find(tag) == std::string::npos);
  }
  (void)MarkdownCopy::htmlPage(text);
  return 0;
}
