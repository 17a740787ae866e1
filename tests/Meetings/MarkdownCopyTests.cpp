// Notes copied as HTML.
#include <gtest/gtest.h>

#include <filesystem>

#include "VantrelCore/Meetings/MarkdownCopy.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "support/FileHelpers.hpp"

using namespace vantrel;

namespace {

std::string fixture(const std::string& name) { return vantrel::testing::readFixture("meetings/" + name); }

// The HTML's text outside its tags.
std::string textOutsideTags(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (const char c : html) {
    if (c == '<') inTag = true;
    else if (c == '>' && inTag) inTag = false;
    else if (!inTag) text.push_back(c);
  }
  return text;
}

}  // namespace

TEST(MarkdownCopy, PageWithEveryBlockMatchesTheGoldenFile) {
  const std::string html = MarkdownCopy::htmlPage(fixture("notes-every-block.md"));
  EXPECT_EQ(html, fixture("notes-every-block.html"));

  // No raw "<", "&" or quote of the page's text reaches the HTML: outside the
  // tags only entities remain.
  const std::string text = textOutsideTags(MarkdownCopy::html(fixture("notes-every-block.md")));
  EXPECT_EQ(text.find('"'), std::string::npos);
  for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
    const std::string_view rest = std::string_view(text).substr(at);
    EXPECT_TRUE(rest.starts_with("&amp;") || rest.starts_with("&lt;") || rest.starts_with("&gt;") ||
                rest.starts_with("&quot;"))
        << rest.substr(0, 10);
  }
}

TEST(MarkdownCopy, Blocks) {
  struct Case {
    std::string markdown;
    std::string html;
  };
  const std::vector<Case> cases{
      {"", ""},
      {"- a\n\n- b", "<ul><li>a</li></ul>\n<ul><li>b</li></ul>"},
      {"- a\ntext", "<ul><li>a</li></ul>\n<p>text</p>"},
      {"text\n- a", "<p>text</p>\n<ul><li>a</li></ul>"},
      {"one\ntwo", "<p>one<br>two</p>"},
      {"\u2022 dot\n1. one\n+ plus", "<p>\u2022 dot<br>1. one<br>+ plus</p>"},
      {"####### seven\n#x", "<p>####### seven<br>#x</p>"},
      {"##  two spaces", "<h2> two spaces</h2>"},
      {"***", "<hr>"},
      {"- [X] done\n- [ ]x", "<ul><li>\u2611 done</li><li>[ ]x</li></ul>"},
      {"  ### indented  ", "<h3>indented</h3>"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkdownCopy::html(c.markdown), c.html) << c.markdown;
  EXPECT_EQ(MarkdownCopy::htmlPage(""),
            "<html><head><meta charset=\"utf-8\"><style>body{font-family:-apple-system,Helvetica,Arial,sans-serif;"
            "font-size:14px}</style></head><body>\n\n</body></html>");
}

TEST(MarkdownCopy, InlineForms) {
  struct Case {
    std::string line;
    std::string html;
  };
  const std::vector<Case> cases{
      {"snake_case_name", "snake_case_name"},
      {"_em_ and __strong__", "<em>em</em> and <strong>strong</strong>"},
      {"a*b*c", "a<em>b</em>c"},
      {"2 * 3", "2 * 3"},
      {"**bold* x", "*<em>bold</em> x"},
      {"`a*b_c`", "<code>a*b_c</code>"},
      {"``", "<code></code>"},
      {"`open", "`open"},
      {"\\*not em\\*", "*not em*"},
      {"\\<", "&lt;"},
      {"end\\", "end\\"},
      {"*a **b* c**", "<em>a <strong>b</em> c</strong>"},
      {"**open", "**open"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;'"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkdownCopy::inlineHtml(c.line), c.html) << c.line;
}

TEST(MarkdownCopy, EscapedTextReadsBackLiterally) {
  EXPECT_EQ(MarkdownCopy::escaped("a*b_c`d\\e"), "a\\*b\\_c\\`d\\\\e");
  EXPECT_EQ(MarkdownCopy::escaped("# h\n- item\n+ plus\n --- \nplain"), "\\# h\n\\- item\n\\+ plus\n \\--- \nplain");
  // The readers trim a line before they look at its start, so an indented
  // marker is escaped too, right before it.
  EXPECT_EQ(MarkdownCopy::escaped("  - item\n\t# h"), "  \\- item\n\t\\# h");
  // They also end a line at a carriage return.
  EXPECT_EQ(MarkdownCopy::escaped("a\r- b"), "a\r\\- b");

  // A sign that joins the character after it (U+0603 prepends) makes one
  // character with a mark: the mark is no mark there, and a backslash put
  // before it would join the sign instead and leave the mark bare.
  EXPECT_EQ(MarkdownCopy::escaped("\u0603_a\u0603_"), "\u0603_a\u0603_");
  EXPECT_EQ(MarkdownCopy::escaped("\u0603 _a_"), "\u0603 \\_a\\_");

  for (const std::string text : {"  - item", "# h", "*x*", "a\r- b", "\t---", "\u0603_a\u0603_", "_\u0603_a_"}) {
    const std::string html = MarkdownCopy::html(MarkdownCopy::escaped(text));
    EXPECT_EQ(html.find("<ul>"), std::string::npos) << text;
    EXPECT_EQ(html.find("<h1>"), std::string::npos) << text;
    EXPECT_EQ(html.find("<em>"), std::string::npos) << text;
    EXPECT_EQ(html.find("<hr>"), std::string::npos) << text;
  }
}
