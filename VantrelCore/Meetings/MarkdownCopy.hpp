#pragma once
// Notes copied as HTML: headings, paragraphs, flat lists with to-do boxes,
// rules, bold, italics and code spans made from the Markdown of a notes page.
// Every character of the page's text reaches the HTML escaped. Anything else
// passes through as paragraph text.
#include <string>
#include <string_view>

namespace vantrel::MarkdownCopy {

// The body fragment: its block elements joined by "\n".
std::string html(std::string_view markdown);
// A complete HTML document around the fragment.
std::string htmlPage(std::string_view markdown);
// One line's inline forms as HTML.
std::string inlineHtml(std::string_view line);
// Plain text as Markdown that reads back literally.
std::string escaped(std::string_view text);

}  // namespace vantrel::MarkdownCopy
