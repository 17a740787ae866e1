/*
 * Shrinks a log by ranking its lines and dropping the lowest ranks until the rest fits a byte
 * budget. The file step checks the size, reads the text, passes it through the text step and
 * writes back only a changed result. Ranks come from fixed phrases in the lines, so rewording
 * those log messages elsewhere changes what is kept.
 */
#include "VantrelCore/Meetings/MeetingLogTrim.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel::MeetingLogTrim {

namespace {

// The values are sort keys: lower ranks are dropped first.
enum Rank { checkUp = 0, ordinary = 1, opening = 2 };

// The text after the first two consecutive spaces, if any.
std::optional<std::string_view> message(std::string_view line) {
  // "09:05  echo: delay 12" gives "echo: delay 12". With three spaces the message starts with a
  // space and matches no phrase, so the line ranks as ordinary.
  const auto at = line.find("  ");
  if (at == std::string_view::npos) return std::nullopt;
  return line.substr(at + 2);
}

bool opensSomething(std::string_view line) {
  const auto text = message(line);
  return text && (Text::startsWith(*text, "call started: ") || Text::startsWith(*text, "notes: new "));
}

Rank ownRank(std::string_view line) {
  const auto text = message(line);
  if (text && (Text::startsWith(*text, "echo: delay ") || Text::startsWith(*text, "echo: no delay found") ||
               Text::startsWith(*text, "sides: "))) {
    return checkUp;
  }
  return ordinary;
}

}  // namespace

std::string trimmed(std::string_view text, std::size_t keep) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    // Without a last line feed, find gives npos; the minimum turns that into the text's end.
    const auto end = std::min(text.find('\n', start), text.size());
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // The old note goes before counting, so repeated trims don't stack notes.
  if (!lines.empty() && lines.front() == cutNote) lines.erase(lines.begin());

  std::size_t total = 0;
  for (const auto line : lines) total += line.size() + 1;
  if (total <= keep) return std::string(text);
  total += cutNote.size() + 1;

  std::vector<Rank> ranks(lines.size());
  std::size_t protectedUntil = 0;  // lines before this index are protected
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // An opening line at index 10 protects indexes 10 to 69, check-ups among them; a later opening
    // extends the range.
    if (opensSomething(lines[i])) protectedUntil = std::max(protectedUntil, i + openingLines);
    ranks[i] = i < protectedUntil ? opening : ownRank(lines[i]);
  }

  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0);
  // Stability keeps file order within a rank, so the oldest lines go first.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
  std::vector<bool> dropped(lines.size(), false);
  for (const std::size_t i : order) {
    if (total <= keep) break;
    dropped[i] = true;
    total -= lines[i].size() + 1;
  }

  std::string result(cutNote);
  result += '\n';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (dropped[i]) continue;
    result += lines[i];
    result += '\n';
  }
  return result;
}

void trimIfNeeded(const std::filesystem::path& at, std::size_t cap, std::size_t keep) {
  try {
    const std::optional<std::size_t> size = Files::outsideSize(at);
    // With 65536 and 49152, a trimmed log can grow by 16384 bytes before the next rewrite.
    if (!size || *size <= cap) return;
    const auto bytes = Files::readOutside(at, std::numeric_limits<std::size_t>::max());
    if (!bytes) return;
    std::string repaired;
    const std::string result = trimmed(Text::wellFormed(*bytes, repaired), keep);
    if (result == *bytes) return;
    // Through a symbolic link the log itself is rewritten and the link stays.
    AtomicFile::Options options;
    options.followLinks = true;
    options.keepMode = true;
    AtomicFile::write(at, result, options);
  } catch (const std::exception&) {
    // The log stays as it was; a later call tries again.
  }
}

}  // namespace vantrel::MeetingLogTrim
