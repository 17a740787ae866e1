#include "VantrelCore/Calls/Records/CallSnapshot.hpp"

#include "VantrelCore/Platform/Files.hpp"

namespace vantrel {

namespace {
constexpr auto kFields = Json::orderedFields(Json::required("call", &CallSnapshot::call),
                                             Json::required("seenAt", &CallSnapshot::seenAt, Json::datesAsChosen));
}  // namespace

OrderedJsonValue CallSnapshot::toJson(const Json::Choices& choices) const {
  return Json::encode(*this, kFields, choices);
}

CallSnapshot CallSnapshot::fromJson(const JsonValue& json, const Json::Choices& choices) {
  return Json::decode(json, kFields, choices);
}

void CallSnapshot::save(const std::filesystem::path& file, Json::DateStyle dates) const {
  AtomicFile::write(file, Json::write(toJson({.dates = dates})), 0600);
}

std::optional<CallSnapshot> CallSnapshot::load(const std::filesystem::path& file, Json::DateStyle dates) {
  std::optional<std::string> bytes;
  try {
    bytes = Files::read(file);
  } catch (const std::exception&) {
    return std::nullopt;  // unreadable: as if missing
  }
  if (!bytes) return std::nullopt;
  try {
    return fromJson(Json::parse(*bytes), {.dates = dates});
  } catch (const DecodingError&) {
    Files::moveAsideCorrupt(file);
    return std::nullopt;
  }
}

}  // namespace vantrel
