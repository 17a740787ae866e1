/*
 * Carries changed voice names into a notes page by rendering the notes as first written twice,
 * with the old record and with the new one. A page equal to the old rendering is replaced by the
 * new one outright. On any other page, a line that still equals an old rendered line takes its new
 * counterpart; the rest get whole-word swaps of the changed labels, then the naming pass for the
 * new record.
 */
#include "VantrelCore/Meetings/Store/MeetingPageRenames.hpp"

#include <memory>
#include <unordered_map>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Platform/Regex.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"

namespace vantrel::MeetingPageEdit {

namespace {

// A letter or digit on either side blocks the match: "Ann" is found in "Ann's" but not in "Anna".
// Escaping keeps a dot or bracket in a name literal.
std::string wholeWord(std::string_view literal) {
  return "(?<![\\p{L}\\p{N}])(?:" + Regex::escapedPattern(literal) + ")(?![\\p{L}\\p{N}])";
}

}  // namespace

bool hasEdits(std::string_view page, const std::optional<std::string>& written, const MeetingRecord& record) {
  if (!written) return false;
  return page != MeetingNaming::apply(*written, record);
}

std::vector<std::pair<std::string, std::string>> swaps(const MeetingRecord& from, const MeetingRecord& to) {
  std::vector<std::pair<std::string, std::string>> result;
  for (const auto& entry : from.names()) {
    if (entry.isYou || entry.name.empty()) continue;
    std::string label;
    // A voice with no name in `to` falls back to a generic label, so removing a name also yields a
    // swap.
    if (const auto now = to.givenName(entry.voice)) {
      label = now->isYou ? std::string("You") : now->name;
    } else if (entry.voice != MeetingRecord::otherSide) {
      label = MeetingRecord::personLabel(entry.voice);
    } else {
      label = from.bundleID == OngoingCall::inPersonBundleID ? "Someone" : "Them";
    }
    if (entry.name != label) result.emplace_back(entry.name, std::move(label));
  }
  return result;
}

std::string renamed(std::string_view page, std::string_view written, const MeetingRecord& from,
                    const MeetingRecord& to) {
  const std::string earlierView = MeetingNaming::apply(written, from);
  const std::string newView = MeetingNaming::apply(written, to);
  if (page == earlierView) return newView;

  std::unordered_map<std::string, std::string> map;
  const std::vector<std::string> earlierLines = MeetingPage::lines(earlierView);
  const std::vector<std::string> newLines = MeetingPage::lines(newView);
  // Lines pair by index, which only holds when the counts agree; otherwise the map stays empty and
  // every line goes through the patterns. For a repeated line the first pairing stays.
  if (earlierLines.size() == newLines.size()) {
    for (std::size_t i = 0; i < earlierLines.size(); ++i) map.try_emplace(earlierLines[i], newLines[i]);
  }

  std::vector<std::pair<std::unique_ptr<Regex>, std::string>> patterns;
  for (const auto& [earlier, label] : swaps(from, to)) {
    try {
      patterns.emplace_back(std::make_unique<Regex>(wholeWord(earlier)), Regex::escapedTemplate(label));
    } catch (const RegexError&) {
      // A label that cannot be matched keeps its lines as they are.
    }
  }

  std::vector<MeetingPage::Line> all = MeetingPage::linesWithEnds(page);
  for (auto& line : all) {
    if (const auto mapped = map.find(line.text); mapped != map.end()) {
      line.text = mapped->second;
      continue;
    }
    std::string text = line.text;
    for (const auto& [regex, label] : patterns) {
      try {
        text = regex->replacingAll(text, label);
      } catch (const RegexError&) {
      }
    }
    line.text = MeetingNaming::apply(text, to);
  }
  std::string joined;
  for (const auto& line : all) joined += line.text + line.end;
  return joined;
}

}  // namespace vantrel::MeetingPageEdit
