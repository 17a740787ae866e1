/*
 * Reads the rate limits out of the status-line JSON and keeps them in a small cache file. Text
 * input is parsed first and then takes the same path as an already parsed document, stamped with
 * the caller's time. Two JSON shapes are in play: the reported one has snake_case keys and is read
 * by hand, while the cached one goes through the field tables, with camelCase keys and times in
 * milliseconds. Ask needsSaving before save, so that unchanged, recent figures do not cause a
 * rewrite.
 */
#include "VantrelCore/Integrations/UsageSnapshot.hpp"

#include <exception>

#include "VantrelCore/Platform/Files.hpp"
#include "VantrelCore/Platform/JsonFileStore.hpp"
#include "VantrelCore/Platform/JsonRecord.hpp"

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
  // The reported number is taken as it stands, without the milliseconds conversion the cache uses.
  // A missing or non-numeric time only leaves resetsAt empty; the percentage still counts.
  if (resets != window.end() && resets->is_number()) out.resetsAt = resets->get<double>();
  return out;
}

constexpr auto windowFields =
    Json::fields(Json::required("usedPercentage", &RateLimitWindow::usedPercentage),
                 Json::optional("resetsAt", &RateLimitWindow::resetsAt, Json::milliseconds));

// Either window may be absent, but the capture time is required because the age of the figures is
// worked out from it.
constexpr auto snapshotFields = Json::fields(Json::optional("fiveHour", &UsageSnapshot::fiveHour),
                                             Json::optional("sevenDay", &UsageSnapshot::sevenDay),
                                             Json::required("capturedAt", &UsageSnapshot::capturedAt, Json::milliseconds));

}  // namespace

// --- RateLimitWindow ---------------------------------------------------------

bool RateLimitWindow::hasRolled(Date at) const { return resetsAt && *resetsAt <= at; }

JsonValue RateLimitWindow::toJson() const { return Json::encode(*this, windowFields); }

RateLimitWindow RateLimitWindow::fromJson(const JsonValue& value) { return Json::decode(value, windowFields); }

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
  // One usable window is enough; with neither there is no snapshot, so a caller has nothing to put
  // in place of cached figures.
  if (!snapshot.fiveHour && !snapshot.sevenDay) return std::nullopt;
  snapshot.capturedAt = at;
  return snapshot;
}

JsonValue UsageSnapshot::toJson() const { return Json::encode(*this, snapshotFields); }

UsageSnapshot UsageSnapshot::fromJson(const JsonValue& value) { return Json::decode(value, snapshotFields); }

bool UsageSnapshot::needsSaving(const std::optional<UsageSnapshot>& cached, const UsageSnapshot& fresh,
                                double recaptureAfter) {
  // Capture times are left out of this comparison, since they differ on nearly every call and
  // would force a write each time.
  if (!cached || cached->fiveHour != fresh.fiveHour || cached->sevenDay != fresh.sevenDay) return true;
  const double age = fresh.capturedAt - cached->capturedAt;
  // With a limit of 60, an age of 59 is left alone and 60 is saved. A negative age, as after the
  // clock was set back, also saves; otherwise a cached time in the future would block refreshes
  // until the clock caught up.
  return !(age >= 0 && age < recaptureAfter);
}

void UsageSnapshot::save(const std::filesystem::path& to) const { JsonFileStore::save(to, toJson(), fileCap); }

std::optional<UsageSnapshot> UsageSnapshot::load(const std::filesystem::path& from) {
  // A corrupt copy is kept aside for a look later; the next status-line call
  // writes a fresh file.
  return JsonFileStore::load(from, fileCap, fromJson).value;
}

std::filesystem::path UsageSnapshot::defaultCacheURL() { return Folders::stateFolder() / "usage.json"; }

}  // namespace vantrel
