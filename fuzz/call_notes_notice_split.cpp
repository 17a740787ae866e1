// The notices of any page: split never fails, takes out only lines it turns
// into notices, and keeps every section with a heading as it was, in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "VantrelCore/Meetings/MeetingPage.hpp"
#include "VantrelCore/Notes/CallNotesNotice.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  const auto sections = MeetingPage::sections(MeetingPage::placed(page, "", std::nullopt)).sections;
  const auto split = CallNotesNotice::split(sections);
  std::size_t before = 0;
  std::size_t after = 0;
  std::vector<MeetingPage::Section> headed;
  std::vector<MeetingPage::Section> headedAfter;
  for (const auto& section : sections) {
    before += section.lines.size();
    if (section.heading) headed.push_back(section);
  }
  for (const auto& section : split.sections) {
    after += section.lines.size();
    check(!section.lines.empty() || section.heading.has_value());
    if (section.heading) headedAfter.push_back(section);
  }
  check(after + split.notices.size() == before);
  check(headed == headedAfter);
  return 0;
}
