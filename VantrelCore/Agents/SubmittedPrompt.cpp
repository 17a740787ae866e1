/*
 * Sorts a prompt by peeling host blocks off its front and then looking at what they were and what
 * is left. A task notification among them wins, then a slash command, then shell input; failing
 * those, the remaining text is stripped of trailing host blocks and paste tags and counts as typed
 * unless nothing remains. Blocks and elements are string views into the trimmed prompt, so that
 * string has to outlive them. Separate helpers pull the ids from a notification and tell whether a
 * text needs this treatment at all.
 */
#include "VantrelCore/Agents/SubmittedPrompt.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace {

// The tags the agent's host wraps around what it adds to a prompt.
constexpr std::array<std::string_view, 14> hostTags = {
    "task-notification", "system-reminder", "local-command-stdout", "local-command-stderr",
    "local-command-caveat", "command-name", "command-message", "command-args", "bash-input", "bash-stdout",
    "bash-stderr", "user-prompt-submit-hook", "ide_selection", "ide_opened_file"};

bool isHostTag(std::string_view name) {
  for (std::string_view tag : hostTags) {
    if (tag == name) return true;
  }
  return false;
}

std::string tag(std::string_view opening, std::string_view name) {
  std::string out(opening);
  out.append(name);
  out.push_back('>');
  return out;
}
std::string openingTag(std::string_view name) { return tag("<", name); }
std::string closingTag(std::string_view name) { return tag("</", name); }

// The scalar that starts at `i` (U+FFFD for a bad sequence); `i` moves past it.
char32_t nextScalar(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // The high bits of the lead byte give the sequence length: 0xC2 >> 5 is 6, so two bytes. A
  // continuation byte (0x80 to 0xBF) fits no pattern and gets 0, which is handled as a bad
  // sequence.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    // A bad sequence consumes just one byte, so callers always move forward and decoding can pick
    // up again at the next byte.
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. For 0xC2 0xA0 this gives 2, and the loop makes it (2 << 6) | 0x20 = 0xA0, the no-break
  // space.
  char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return c;
}

std::string_view droppingLeadingWhitespace(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    if (!Text::isWhitespace(nextScalar(text, next))) break;
    i = next;
  }
  return text.substr(i);
}

// Walks backwards by stepping over at most three continuation bytes to a possible lead byte, then
// decoding forward from there.
std::string_view droppingTrailingWhitespace(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    std::size_t i = start;
    const char32_t c = nextScalar(text, i);
    // The decoded scalar must end exactly at `end`; otherwise the tail is malformed and is kept
    // rather than cut in the middle.
    if (i != end || !Text::isWhitespace(c)) break;
    end = start;
  }
  return text.substr(0, end);
}

// All three are views into the text given to leadingBlock, valid only while that text lives.
struct Block {
  std::string_view tag;
  std::string_view body;
  std::string_view rest;
};

// A host block at the very start of `text`. An unclosed block runs to the end.
std::optional<Block> leadingBlock(std::string_view text) {
  if (text.empty() || text.front() != '<') return std::nullopt;
  const std::size_t gt = text.find('>');
  if (gt == std::string_view::npos) return std::nullopt;
  // The name is everything up to the first ">", so a tag carrying attributes is not recognised as
  // a host tag.
  const std::string_view tag = text.substr(1, gt - 1);
  if (!isHostTag(tag)) return std::nullopt;
  const std::string_view after = text.substr(gt + 1);
  const std::string close = closingTag(tag);
  // The first closing tag ends the block, even if the body holds another opening tag of the same
  // name.
  const std::size_t end = after.find(close);
  if (end == std::string_view::npos) return Block{tag, after, {}};
  return Block{tag, after.substr(0, end), after.substr(end + close.size())};
}

// The text between the first <name> and the first </name> after it.
std::optional<std::string_view> element(std::string_view body, std::string_view name) {
  const std::string open = openingTag(name);
  const std::size_t start = body.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t from = start + open.size();
  const std::size_t end = body.find(closingTag(name), from);
  // Unlike a host block, an element without its closing tag counts as absent.
  if (end == std::string_view::npos) return std::nullopt;
  return body.substr(from, end - from);
}

// "exit code N" with N a decimal number other than 0.
bool reportsNonZeroExit(std::string_view summary) {
  constexpr std::string_view marker = "exit code ";
  for (std::size_t at = summary.find(marker); at != std::string_view::npos; at = summary.find(marker, at + 1)) {
    std::size_t end = at + marker.size();
    const std::size_t digits = end;
    while (end < summary.size() && Text::isAsciiDigit(summary[end])) ++end;
    // A marker with no digits after it is passed over, but the first one with a number decides:
    // "exit code unknown, exit code 2" gives true, "exit code 0, then exit code 1" gives false. A
    // number too large for 64 bits gives false.
    if (end == digits) continue;
    std::int64_t code = 0;
    const auto [ptr, error] = std::from_chars(summary.data() + digits, summary.data() + end, code);
    (void)ptr;
    return error == std::errc() && code != 0;
  }
  return false;
}

// A failed or stopped status word settles the outcome. With any other status, or none, the summary
// can still turn it into a failure, so "completed" with "exit code 1" is failed.
SubmittedPrompt::TaskOutcome outcomeOf(std::string_view body) {
  using Outcome = SubmittedPrompt::TaskOutcome;
  std::string status;
  if (auto text = element(body, "status")) status = Text::lowercased(Text::trimWhitespaceAndNewlines(*text));
  if (status == "failed" || status == "error" || status == "errored") return Outcome::failed;
  if (status == "killed" || status == "stopped" || status == "cancelled" || status == "canceled" ||
      status == "aborted") {
    return Outcome::stopped;
  }
  if (auto summary = element(body, "summary"); summary && reportsNonZeroExit(*summary)) return Outcome::failed;
  return Outcome::finished;
}

// Host blocks at the end of the text go; a trailing block of another name stays.
std::string_view withoutTrailingBlocks(std::string_view text) {
  while (true) {
    text = droppingTrailingWhitespace(text);
    if (text.empty() || text.back() != '>') return text;
    std::optional<std::string_view> name;
    for (std::string_view tag : hostTags) {
      if (Text::endsWith(text, closingTag(tag))) {
        name = tag;
        break;
      }
    }
    if (!name) return text;
    // The last opening tag is paired with the closing tag at the end, so one block goes per round
    // and text before it survives: "fix it <bash-stdout>a</bash-stdout>" becomes "fix it". Each
    // round shortens the text, so the loop ends.
    const std::size_t open = text.rfind(openingTag(*name));
    if (open == std::string_view::npos) return text;
    text = text.substr(0, open);
  }
}

std::string withoutPasteTags(std::string_view text) {
  if (text.find("pasted_content") == std::string_view::npos) return std::string(text);
  static const Regex tag(R"(</?pasted_content(\s[^>]*+)?>)");
  static const Regex spaces("[ \t]{2,}");
  // Every tag ends in ">": nothing after the last one can match, and leaving
  // it out keeps a run of unclosed tags from being scanned once per tag.
  const std::size_t last = text.rfind('>');
  std::string out;
  try {
    if (last == std::string_view::npos) {
      out = std::string(text);
    } else {
      // Each tag becomes a space so that the words around it do not join; "a <pasted_content>b"
      // gives "a  b", which the next replacement narrows to "a b". Line breaks are left alone.
      out = tag.replacingAll(text.substr(0, last + 1), " ") + std::string(text.substr(last + 1));
    }
    out = spaces.replacingAll(out, " ");
  } catch (const RegexError&) {
    // Too large to search in time: keep the text as it came.
    out = std::string(text);
  }
  return Text::trimWhitespaceAndNewlines(out);
}

}  // namespace

SubmittedPrompt SubmittedPrompt::classify(std::string_view prompt) {
  const std::string trimmed = Text::trimWhitespaceAndNewlines(prompt);
  // The blocks point into `trimmed`, not into `prompt`, so `trimmed` must stay alive and unchanged
  // until the end.
  std::vector<Block> blocks;
  std::string_view remaining = trimmed;
  while (auto block = leadingBlock(remaining)) {
    blocks.push_back(*block);
    remaining = droppingLeadingWhitespace(block->rest);
  }

  for (const Block& block : blocks) {
    if (block.tag == "task-notification") return SubmittedPrompt{TaskNotification{outcomeOf(block.body)}};
  }
  // The trimmed body of the first block with this tag, when not empty.
  const auto firstBody = [&blocks](std::string_view tag) -> std::optional<std::string> {
    for (const Block& block : blocks) {
      if (block.tag != tag) continue;
      std::string body = Text::trimWhitespaceAndNewlines(block.body);
      // The first block with the tag decides: when its body is blank, later ones of the same name
      // are not tried.
      if (body.empty()) return std::nullopt;
      return body;
    }
    return std::nullopt;
  };
  if (auto command = firstBody("command-name")) {
    // A slash is added only when missing, so "compact" with the arguments "now" becomes "/compact
    // now".
    std::string line = Text::startsWith(*command, "/") ? *command : "/" + *command;
    if (auto arguments = firstBody("command-args")) line += " " + *arguments;
    return SubmittedPrompt{Typed{std::move(line)}};
  }
  if (auto input = firstBody("bash-input")) return SubmittedPrompt{Typed{"! " + *input}};

  std::string text = withoutPasteTags(withoutTrailingBlocks(remaining));
  // An empty or blank prompt also ends here, as injected.
  if (text.empty()) return SubmittedPrompt{Injected{}};
  return SubmittedPrompt{Typed{std::move(text)}};
}

// Only the very first block is examined. A notification without ids still gives a result, with
// both fields empty, so callers can tell it from a prompt that is no notification.
std::optional<SubmittedPrompt::NotifiedTask> SubmittedPrompt::notifiedTask(std::string_view prompt) {
  const std::string trimmed = Text::trimWhitespaceAndNewlines(prompt);
  const auto block = leadingBlock(trimmed);
  if (!block || block->tag != "task-notification") return std::nullopt;
  const auto idIn = [&block](std::string_view name) -> std::optional<std::string> {
    auto text = element(block->body, name);
    if (!text) return std::nullopt;
    std::string id = Text::trimWhitespaceAndNewlines(*text);
    if (id.empty()) return std::nullopt;
    return id;
  };
  return NotifiedTask{idIn("task-id"), idIn("tool-use-id")};
}

bool SubmittedPrompt::needsCleaning(std::string_view text) {
  return startsWithHostTag(text) || text.find("<pasted_content") != std::string_view::npos;
}

bool SubmittedPrompt::startsWithHostTag(std::string_view text) {
  // The block's views point into a temporary string, so only its presence is used here and no view
  // is kept.
  return leadingBlock(Text::trimWhitespaceAndNewlines(text)).has_value();
}

std::string SubmittedPrompt::activity(TaskOutcome outcome) {
  switch (outcome) {
    case TaskOutcome::finished: return Localized::text("Background task finished");
    case TaskOutcome::failed: return Localized::text("Background task failed");
    case TaskOutcome::stopped: return Localized::text("Background task stopped");
  }
  return Localized::text("Background task finished");
}

}  // namespace vantrel
