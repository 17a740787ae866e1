/*
 * Turns a call snapshot into JSON and back, and keeps it in a size-capped file. Saving runs toJson
 * before the store writes, and loading hands fromJson to the store as its decoder, so the date
 * style given to load has to be the one the file was saved with.
 */
#include "VantrelCore/Calls/Records/CallSnapshot.hpp"

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"

namespace vantrel {

namespace {
// Both directions share this table, so renaming a key also makes files saved under the old one
// fail to decode.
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
  JsonFileStore::save(file, toJson({.dates = dates}), fileCap);
}

std::optional<CallSnapshot> CallSnapshot::load(const std::filesystem::path& file, Json::DateStyle dates) {
  return JsonFileStore::load(file, fileCap, [&](const JsonValue& json) { return fromJson(json, {.dates = dates}); })
      .value;
}

}  // namespace vantrel
