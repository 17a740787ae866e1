#pragma once
// Pictures of the widgets, drawn from the command line into a folder.
#include <filesystem>
#include <string>
#include <vector>

#include "VantrelCore/Platform/Calendar.hpp"
#include "VantrelCore/Platform/Date.hpp"

namespace vantrel::DeskShots {

struct Report {
  std::vector<std::filesystem::path> written;  // the pictures written
  std::vector<std::string> failed;             // one line per picture that could not be written
  bool operator==(const Report&) const = default;
};

// Draws the pictures into `folder` as they look at `now` in `calendar`; never
// throws, every failure is one line of the report.
Report render(const std::filesystem::path& folder, Date now, const Calendar& calendar);

}  // namespace vantrel::DeskShots
