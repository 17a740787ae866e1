/*
 * Picks out the lines of a notes page that report a state rather than content. `split` hands the
 * paragraphs of sections without a heading to `of`, which removes at most one pair of wrapping
 * marks through `plain` and compares the result with fixed texts from `MeetingFiles`. Matches
 * become notices, and the rest keeps its order.
 */
#include "VantrelCore/Notes/CallNotesNotice.hpp"

#include "VantrelCore/Meetings/MeetingFiles.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::string CallNotesNotice::plain(std::string_view line) {
  std::string p = Text::trimSpacesAndTabs(line);
  // Three characters are the least that leave something between the marks.
  if (Text::characterCount(p) >= 3) {
    for (const char wrap : {'_', '*'}) {
      if (p.front() == wrap && p.back() == wrap) return p.substr(1, p.size() - 2);
    }
  }
  return p;
}

std::optional<CallNotesNotice> CallNotesNotice::of(std::string_view line) {
  const std::string p = plain(line);
  if (p == MeetingFiles::offlineLine) return CallNotesNotice{ImprovedOnline{p}};
  if (Text::startsWith(p, MeetingFiles::turnOnAppleIntelligence)) return CallNotesNotice{NoModel{}};
  const std::string start = std::string(MeetingFiles::noNotesYet) + " ";
  if (Text::startsWith(p, start)) {
    std::string rest = p.substr(start.size());
    // The prefix alone isn't enough: the whole line must match, so other text with the same start
    // stays on the page.
    if (p == MeetingFiles::noNotesOfflineLine) return CallNotesNotice{WaitingForNetwork{std::move(rest)}};
    if (p == MeetingFiles::noNotesFailedLine) return CallNotesNotice{WaitingForService{std::move(rest)}};
  }
  return std::nullopt;
}

CallNotesNotice::Split CallNotesNotice::split(const std::vector<MeetingPage::Section>& sections) {
  Split result;
  for (const auto& section : sections) {
    if (section.heading) {
      result.sections.push_back(section);
      continue;
    }
    std::vector<MeetingPage::Placed> kept;
    for (const auto& placed : section.lines) {
      if (const auto* paragraph = placed.block.paragraph()) {
        if (auto notice = of(paragraph->text)) {
          result.notices.push_back(std::move(*notice));
          continue;
        }
      }
      kept.push_back(placed);
    }
    // A section that held only notices disappears instead of staying behind empty.
    if (!kept.empty()) result.sections.emplace_back(std::nullopt, std::move(kept), 0, std::nullopt);
  }
  return result;
}

}  // namespace vantrel
