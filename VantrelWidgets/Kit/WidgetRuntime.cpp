/*
 * Answers small questions for running a widget: whether a timeline is due for reloading, whether a
 * family is offered, and which folder belongs to an app group.
 */
#include "VantrelWidgets/Kit/WidgetRuntime.hpp"

#include <algorithm>

namespace vantrel::Kit {

namespace Reload {

bool isDue(const ReloadPolicy& policy, Date now) {
  // For ReloadNever get_if gives null, so the answer falls through to false.
  if (const auto* after = std::get_if<ReloadAfter>(&policy)) return now >= after->date;
  return false;
}

}  // namespace Reload

bool WidgetConfiguration::supports(WidgetFamily family) const {
  return std::find(families.begin(), families.end(), family) != families.end();
}

namespace AppGroup {

AppGroupResolver fixed(std::string group, std::filesystem::path folder) {
  return [group = std::move(group), folder = std::move(folder)](std::string_view asked)
             -> std::optional<std::filesystem::path> {
    // An empty configured group matches nothing, not even an empty request.
    if (group.empty() || asked != group) return std::nullopt;
    return folder;
  };
}

AppGroupResolver none() {
  return [](std::string_view) -> std::optional<std::filesystem::path> { return std::nullopt; };
}

}  // namespace AppGroup

}  // namespace vantrel::Kit
