#include "VantrelCore/Calls/Records/CalendarRecords.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

bool isFixableInSystemSettings(CalendarAccessOutcome outcome) {
  return outcome == CalendarAccessOutcome::declined || outcome == CalendarAccessOutcome::standingDenial;
}

std::optional<std::vector<std::string>> CalendarSelection::stored() const {
  if (!chosen) return std::nullopt;
  std::vector<std::string> out(chosen->begin(), chosen->end());
  std::sort(out.begin(), out.end(),
            [](const std::string& a, const std::string& b) { return Text::plainCompare(a, b) < 0; });
  return out;
}

CalendarSelection CalendarSelection::fromStored(const std::optional<std::vector<std::string>>& stored) {
  if (!stored) return unchosen();
  return {std::set<std::string>(stored->begin(), stored->end())};
}

bool CalendarSelection::includes(std::string_view calendar) const {
  return !chosen || chosen->contains(std::string(calendar));
}

CalendarSelection CalendarSelection::setting(const std::string& calendar, bool to,
                                             const std::vector<std::string>& amongst) const {
  std::set<std::string> next = chosen ? *chosen : std::set<std::string>(amongst.begin(), amongst.end());
  if (to) {
    next.insert(calendar);
  } else {
    next.erase(calendar);
  }
  return {std::move(next)};
}

std::string CalendarSelection::summary(const std::vector<std::string>& amongst) const {
  const auto all = static_cast<long long>(amongst.size());
  if (!chosen) {
    return Localized::format("Nobody has picked yet, so all %lld are read — including any you add later.", {all});
  }
  const auto read = static_cast<long long>(
      std::count_if(amongst.begin(), amongst.end(), [&](const std::string& id) { return chosen->contains(id); }));
  if (read == 0) return Localized::text("Nothing is ticked, so the calendar shows no events. Tick one to bring it back.");
  return Localized::format(
      "Reading %lld of %lld. Now that you have picked, a calendar added later stays off until you tick it too.",
      {read, all});
}

}  // namespace vantrel
