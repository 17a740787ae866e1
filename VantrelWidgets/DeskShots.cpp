#include "VantrelWidgets/DeskShots.hpp"

namespace vantrel::DeskShots {

// No boards are drawn yet: nothing is written and nothing fails.
Report render(const std::filesystem::path&, Date, const Calendar&) { return {}; }

}  // namespace vantrel::DeskShots
