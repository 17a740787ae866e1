/*
 * Reads an owner field as a list of names and picks the one its to-do is grouped under. `lead` and
 * `others` both build on `split`, while `keyForm` decides which leads share a group in the
 * header's templates and `rank` puts the groups in order.
 */
#include "VantrelCore/Notes/Records/MeetingOwners.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::vector<std::string> MeetingOwners::split(const std::optional<std::string>& field) {
  std::vector<std::string> names;
  if (!field) return names;
  for (const std::string& piece : Text::split(*field, ",")) {
    std::string name = Text::trimHorizontalWhitespace(piece);
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::optional<std::string> MeetingOwners::lead(const std::optional<std::string>& field) {
  const std::vector<std::string> names = split(field);
  if (names.empty()) return std::nullopt;
  // "You" wins from any position: "Ana, You" is led by "You".
  for (const std::string& name : names)
    if (isYou(name)) return name;
  return names.front();
}

std::vector<std::string> MeetingOwners::others(const std::optional<std::string>& field) {
  const std::optional<std::string> first = lead(field);
  std::vector<std::string> rest;
  if (!first) return rest;
  for (std::string& name : split(field)) {
    // Every copy of the lead goes, not just the first: "Ana, Luis, Ana" leaves "Luis".
    if (!Text::canonicallyEqual(name, *first)) rest.push_back(std::move(name));
  }
  return rest;
}

bool MeetingOwners::isYou(std::string_view name) { return Text::folded(name) == "you"; }

bool MeetingOwners::isEveryone(std::string_view name) { return Text::folded(name) == "everyone"; }

int MeetingOwners::rank(const std::optional<std::string>& owner) {
  if (!owner) return 3;
  if (isYou(*owner)) return 0;
  if (isEveryone(*owner)) return 2;
  return 1;
}

std::string MeetingOwners::keyForm(const std::optional<std::string>& owner) {
  return owner ? Text::nfc(*owner) : std::string();
}

}  // namespace vantrel
