#include "VantrelCore/Integrations/UsageSnapshot.hpp"

#include <exception>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"

namespace vantrel {

namespace {

// One window of the agent's "rate_limits" object; nothing unless it is an
// object with a numeric "used_percentage".
std::optional<RateLimitWindow> readReportedWindow(const JsonValue& limits, const char* key) {
  const auto found = limits.find(key);
  if (found == limits.end() || !found->is_object()) return std::nullopt;
  const JsonValue& window = *found;
  const auto used = window.find("used_percentage");
  if (used == window.end() || !used->is_number()) return std::nullopt;
  RateLimitWindow out;
  out.usedPercentage = used->get<double>();
  const auto resets = window.find("resets_at");
  if (resets != window.end() && resets->is_number()) out.resetsAt = resets->get<double>();
  return out;
}

std::optional<RateLimitWindow> optWindow(const JsonValue& object, std::string_view key) {
  const JsonValue* value = Json::member(object, key);
  if (!value) return std::nullopt;
  return RateLimitWindow::fromJson(*value);
}

}  // namespace

// --- RateLimitWindow ---------------------------------------------------------

bool RateLimitWindow::hasRolled(Date at) const { return resetsAt && *resetsAt <= at; }

JsonValue RateLimitWindow::toJson() const {
  JsonValue out = JsonValue::object();
  out["usedPercentage"] = usedPercentage;
  if (resetsAt) out["resetsAt"] = DateCoding::toMilliseconds(*resetsAt);
  return out;
}

RateLimitWindow RateLimitWindow::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "RateLimitWindow");
  RateLimitWindow out;
  out.usedPercentage = Json::number(object, "usedPercentage");
  out.resetsAt = DateCoding::optMilliseconds(object, "resetsAt");
  return out;
}

// --- UsageSnapshot -----------------------------------------------------------

std::optional<UsageSnapshot> UsageSnapshot::parse(std::string_view statusLineJSON, Date at) {
  const std::optional<JsonValue> document = Json::tryParse(statusLineJSON);
  if (!document) return std::nullopt;
  return parseDocument(*document, at);
}

std::optional<UsageSnapshot> UsageSnapshot::parseDocument(const JsonValue& statusLine, Date at) {
  if (!statusLine.is_object()) return std::nullopt;
  const auto limits = statusLine.find("rate_limits");
  if (limits == statusLine.end() || !limits->is_object()) return std::nullopt;

  UsageSnapshot snapshot;
  snapshot.fiveHour = readReportedWindow(*limits, "five_hour");
  snapshot.sevenDay = readReportedWindow(*limits, "seven_day");
  if (!snapshot.fiveHour && !snapshot.sevenDay) return std::nullopt;
  snapshot.capturedAt = at;
  return snapshot;
}

JsonValue UsageSnapshot::toJson() const {
  JsonValue out = JsonValue::object();
  if (fiveHour) out["fiveHour"] = fiveHour->toJson();
  if (sevenDay) out["sevenDay"] = sevenDay->toJson();
  out["capturedAt"] = DateCoding::toMilliseconds(capturedAt);
  return out;
}

UsageSnapshot UsageSnapshot::fromJson(const JsonValue& value) {
  const JsonValue& object = Json::requireObject(value, "UsageSnapshot");
  UsageSnapshot out;
  out.fiveHour = optWindow(object, "fiveHour");
  out.sevenDay = optWindow(object, "sevenDay");
  out.capturedAt = DateCoding::milliseconds(object, "capturedAt");
  return out;
}

void UsageSnapshot::save(const std::filesystem::path& to) const { JsonFileStore::save(to, toJson()); }

std::optional<UsageSnapshot> UsageSnapshot::load(const std::filesystem::path& from) {
  // A corrupt copy is kept aside for a look later; the next status-line call
  // writes a fresh file.
  return JsonFileStore::load(from, fromJson).value;
}

std::filesystem::path UsageSnapshot::defaultCacheURL() { return Folders::stateFolder() / "usage.json"; }

}  // namespace vantrel
