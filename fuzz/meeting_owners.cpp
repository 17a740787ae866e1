// An owner field of any bytes: its names are non-empty, hold no comma and no
// horizontal white space at their ends; the lead is one of them and the
// others the rest; ordering by owner keeps every item once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Notes/Records/MeetingOwners.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string field(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> names = MeetingOwners::split(field);
  for (const auto& name : names) {
    check(!name.empty());
    check(name.find(',') == std::string::npos);
    check(Text::trimHorizontalWhitespace(name) == name);
  }
  const auto lead = MeetingOwners::lead(field);
  check(lead.has_value() == !names.empty());
  if (lead) check(std::find(names.begin(), names.end(), *lead) != names.end());
  check(MeetingOwners::others(field).size() <= names.size());

  // The field's pieces as the owners of a list of to-dos.
  std::vector<std::optional<std::string>> owners;
  for (const auto& piece : Text::split(field, "\n")) owners.emplace_back(piece);
  owners.emplace_back(std::nullopt);
  const auto ordered = MeetingOwners::ordered(owners, [](const auto& owner) { return owner; });
  check(ordered.size() == owners.size());
  for (const auto& owner : owners) {
    check(std::count(ordered.begin(), ordered.end(), owner) == std::count(owners.begin(), owners.end(), owner));
  }
  return 0;
}
