/*
 * Converts notes Markdown to HTML, and plain text to Markdown that the same reader takes
 * literally. The block pass in html sorts trimmed lines into headings, rules, list items and
 * paragraph lines, and hands the text of each to an InlineWalk, which escapes it and adds the
 * inline tags. Paragraph and list text is gathered until a line of another kind flushes it, so
 * blocks come out in page order. The escaping in escaped mirrors these readers, so a new mark in
 * either pass needs a matching case there.
 */
#include "VantrelCore/Meetings/MarkdownCopy.hpp"

#include <array>
#include <optional>
#include <vector>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MarkdownCopy {

namespace {

constexpr std::string_view kPageStart =
    "<html><head><meta charset=\"utf-8\"><style>body{font-family:-apple-system,Helvetica,Arial,sans-serif;"
    "font-size:14px}</style></head><body>\n";
constexpr std::string_view kPageEnd = "\n</body></html>";

// Works byte by byte. The four replaced characters are ASCII, and no byte of a longer UTF-8
// sequence equals one of them, so other text passes through whole.
void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
}

bool isLetterOrNumber(const std::string& character) {
  static const Regex letterOrNumber("^[\\p{L}\\p{N}]");
  return letterOrNumber.matches(character);
}

// The inline walk over one line's characters.
class InlineWalk {
 public:
  explicit InlineWalk(std::string_view line) : chars_(Text::characters(line)) {}

  // Moves the finished text out of the object, so a walk is good for one run.
  std::string run() {
    const std::size_t n = chars_.size();
    std::size_t i = 0;
    while (i < n) {
      const std::string& c = chars_[i];
      // An escaped character is written as text and skipped together with its backslash, so it
      // can't open or close anything. A backslash at the very end of the line has nothing to
      // escape and falls through as itself.
      if (c == "\\" && i + 1 < n) {
        appendEscaped(out_, chars_[i + 1]);
        i += 2;
        continue;
      }
      // Inside a code span nothing but HTML escaping applies, not even backslashes. Without a
      // closing backtick the mark is ordinary text.
      if (c == "`" && i + 1 < n) {
        if (const auto close = nextBacktick(i + 1)) {
          out_ += "<code>";
          for (std::size_t k = i + 1; k < *close; ++k) appendEscaped(out_, chars_[k]);
          out_ += "</code>";
          i = *close + 1;
          continue;
        }
      }
      if (c == "*" || c == "_") {
        // The doubled form is tested first, otherwise "**" would be read as two single marks.
        const bool doubled = i + 1 < n && chars_[i + 1] == c;
        const std::size_t length = doubled ? 2 : 1;
        const char* tag = doubled ? "strong" : "em";
        bool& open = markerOpen(c == "*", doubled);
        // Closing comes before the opening tests, so a mark whose kind is already open ends it
        // even in the middle of a word.
        if (open) {
          out_ += std::string("</") + tag + ">";
          open = false;
          i += length;
          continue;
        }
        // Keeps names such as snake_case literal: an underscore after a letter or digit doesn't
        // open emphasis. A star has no such limit.
        const bool insideWord = c == "_" && i > 0 && isLetterOrNumber(chars_[i - 1]);
        if (!insideWord && occursLater(c, length, i + length)) {
          out_ += std::string("<") + tag + ">";
          open = true;
          i += length;
          continue;
        }
      }
      appendEscaped(out_, c);
      ++i;
    }
    return std::move(out_);
  }

 private:
  std::optional<std::size_t> nextBacktick(std::size_t from) const {
    for (std::size_t k = from; k < chars_.size(); ++k) {
      if (chars_[k] == "`") return k;
    }
    return std::nullopt;
  }

  // The marker (`length` copies of `c`) occurs from `start` on, backslash escapes skipped.
  bool occursLater(const std::string& c, std::size_t length, std::size_t start) const {
    // Stops while a whole marker still fits, which keeps the index p + k in range. In "*a\*" the
    // escaped star is stepped over, so the first star finds no partner and stays text.
    std::size_t p = start;
    while (p + length <= chars_.size()) {
      if (chars_[p] == "\\") {
        p += 2;
        continue;
      }
      bool found = true;
      for (std::size_t k = 0; k < length; ++k) found = found && chars_[p + k] == c;
      if (found) return true;
      ++p;
    }
    return false;
  }

  bool& markerOpen(bool star, bool doubled) { return open_[(star ? 0 : 2) + (doubled ? 1 : 0)]; }

  std::vector<std::string> chars_;
  std::string out_;
  std::array<bool, 4> open_{};  // "*", "**", "_", "__"
};

}  // namespace

std::string inlineHtml(std::string_view line) { return InlineWalk(line).run(); }

std::string html(std::string_view markdown) {
  std::vector<std::string> output;
  std::vector<std::string> paragraph;
  std::string list;

  // A paragraph's source lines stay separate lines in the output, and each one is walked on its
  // own, so emphasis can't span two of them.
  const auto flushParagraph = [&] {
    if (paragraph.empty()) return;
    std::string element = "<p>";
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
      if (i > 0) element += "<br>";
      element += inlineHtml(paragraph[i]);
    }
    element += "</p>";
    output.push_back(std::move(element));
    paragraph.clear();
  };
  const auto flushList = [&] {
    if (list.empty()) return;
    output.push_back("<ul>" + list + "</ul>");
    list.clear();
  };

  for (const auto& raw : MeetingPage::lines(markdown)) {
    const std::string line = Text::trimHorizontalWhitespace(raw);
    if (line.empty()) {
      flushParagraph();
      flushList();
      continue;
    }
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#') ++hashes;
    // Seven hashes, or hashes without a space after them as in "#tag", don't make a heading and
    // end up as paragraph text.
    if (hashes >= 1 && hashes <= 6 && MeetingPage::startsWithCharacters(std::string_view(line).substr(hashes), " ")) {
      flushParagraph();
      flushList();
      const std::string level = std::to_string(hashes);
      output.push_back("<h" + level + ">" + inlineHtml(std::string_view(line).substr(hashes + 1)) + "</h" + level +
                       ">");
      continue;
    }
    if (line == "---" || line == "***") {
      flushParagraph();
      flushList();
      output.push_back("<hr>");
      continue;
    }
    if (MeetingPage::startsWithCharacters(line, "- ") || MeetingPage::startsWithCharacters(line, "* ")) {
      // Items flush the paragraph and paragraph lines flush the list, so at most one of the two is
      // pending at any time. That is why the order of the two flushes elsewhere doesn't matter.
      flushParagraph();
      const std::string_view text = std::string_view(line).substr(2);
      std::string content;
      if (MeetingPage::startsWithCharacters(text, "[ ] ")) {
        content = "\u2610 " + inlineHtml(text.substr(4));
      } else if (MeetingPage::startsWithCharacters(text, "[x] ") || MeetingPage::startsWithCharacters(text, "[X] ")) {
        content = "\u2611 " + inlineHtml(text.substr(4));
      } else {
        content = inlineHtml(text);
      }
      list += "<li>" + content + "</li>";
      continue;
    }
    flushList();
    paragraph.push_back(line);
  }
  flushParagraph();
  flushList();
  return Text::join(output, "\n");
}

std::string htmlPage(std::string_view markdown) {
  return std::string(kPageStart) + html(markdown) + std::string(kPageEnd);
}

std::string escaped(std::string_view text) {
  // The inline readers walk user-perceived characters, so a mark is one when
  // it stands alone as a character: "_" is, "\u0603_" (a prepended sign
  // joined to it) is not. A backslash put inside such a character would join
  // the sign and set the "_" free.
  std::string marked;
  marked.reserve(text.size() + 8);
  // Inline marks are escaped first and line starts second; the other way round, the backslash
  // added at a line start would itself be doubled. For example "  - a_b" becomes "  - a\_b" and
  // then "  \- a\_b".
  for (const std::string& character : Text::characters(text)) {
    if (character == "\\" || character == "*" || character == "_" || character == "`") marked.push_back('\\');
    marked += character;
  }
  // Every reader of the page trims a line and splits at every newline
  // character before it looks at the line's start, so the test does too:
  // an indented "- " is as much a list item as one at the margin.
  std::string result;
  result.reserve(marked.size() + 8);
  for (const auto& line : MeetingPage::linesWithEnds(marked)) {
    const std::string start = Text::trimHorizontalWhitespace(line.text);
    // A line starting with "* " needs no test, because the first pass has already put a backslash
    // before its star.
    const bool special = Text::startsWith(start, "#") || Text::startsWith(start, "- ") ||
                         Text::startsWith(start, "+ ") || start == "---";
    if (special) {
      // The mark goes right before the first character the readers see; the
      // indent holds only white space, so that is where the trimmed line starts.
      const std::size_t at = line.text.find(start);
      result += line.text.substr(0, at);
      result += '\\';
      result += line.text.substr(at);
    } else {
      result += line.text;
    }
    result += line.end;
  }
  return result;
}

}  // namespace vantrel::MarkdownCopy
