/*
 * Turns a usage snapshot, the chosen level and the remembered warnings into at most one notice and
 * an updated memory. The evaluation first collects remembered windows whose time has passed, then
 * looks for a window at or above the level, and falls back to a pending reset only when it finds
 * none. It works on a copy of the memory, so a warning or reset is settled only once the caller
 * passes the returned memory into the next call. Memory is keyed by the windows' raw names, in its
 * map as in its JSON.
 */
#include "VantrelCore/Integrations/UsageAlert.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "VantrelCore/Platform/JsonRecord.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Numbers.hpp"

namespace vantrel {

namespace UsageAlert {

namespace {

const std::optional<RateLimitWindow>& snapshotWindow(const UsageSnapshot& snapshot, Window window) {
  return window == Window::fiveHour ? snapshot.fiveHour : snapshot.sevenDay;
}

// The percent with its fraction dropped. A figure beyond what an integer holds
// only comes from a malformed report; it is pinned to the integer's range.
long long wholePercent(double used) { return Numbers::saturating<long long>(used); }

}  // namespace

// These strings are the keys of Memory::warnedUntil and end up in its JSON, so changing one would
// orphan entries already saved. Keep windowFromRawValue in step.
std::string_view rawValue(Window window) { return window == Window::fiveHour ? "fiveHour" : "sevenDay"; }

std::optional<Window> windowFromRawValue(std::string_view raw) {
  if (raw == "fiveHour") return Window::fiveHour;
  if (raw == "sevenDay") return Window::sevenDay;
  return std::nullopt;
}

double nominalLength(Window window) { return window == Window::fiveHour ? 5 * 3600.0 : 7 * 86400.0; }

std::string name(Window window) {
  return Localized::text(window == Window::fiveHour ? "5-hour" : "weekly");
}

// --- Notice ------------------------------------------------------------------

Window Notice::window() const {
  // One generic visitor serves because both alternatives have a window member; a further
  // alternative would need one too.
  return std::visit([](const auto& notice) { return notice.window; }, value);
}

std::string Notice::sentence() const {
  if (const auto* near = std::get_if<NearLimit>(&value)) {
    return near->window == Window::fiveHour
               ? Localized::format("Claude's 5-hour limit is %lld%% used", {near->percent})
               : Localized::format("Claude's weekly limit is %lld%% used", {near->percent});
  }
  return window() == Window::fiveHour ? Localized::text("Claude's 5-hour limit has reset")
                                      : Localized::text("Claude's weekly limit has reset");
}

std::optional<std::string> Notice::compactLabel() const {
  if (const auto* near = std::get_if<NearLimit>(&value)) return std::to_string(near->percent) + "%";
  return std::nullopt;
}

// --- Memory ------------------------------------------------------------------

std::optional<Date> Memory::operator[](Window window) const {
  const auto found = warnedUntil.find(std::string(rawValue(window)));
  if (found == warnedUntil.end()) return std::nullopt;
  return found->second;
}

void Memory::set(Window window, std::optional<Date> until) {
  const std::string key(rawValue(window));
  if (until)
    warnedUntil[key] = *until;
  else
    warnedUntil.erase(key);
}

namespace {
constexpr auto memoryFields = Json::fields(Json::required("warnedUntil", &Memory::warnedUntil, Json::milliseconds));
}  // namespace

JsonValue Memory::toJson() const { return Json::encode(*this, memoryFields); }

Memory Memory::fromJson(const JsonValue& value) { return Json::decode(value, memoryFields); }

// --- evaluate ----------------------------------------------------------------

Evaluation evaluate(const std::optional<UsageSnapshot>& snapshot, const Memory& memory, int level,
                    bool announcesReset, Date now) {
  Evaluation out{std::nullopt, memory};
  Memory& kept = out.memory;

  // Warnings whose window has reset: to announce, or to forget.
  std::vector<Window> resets;
  // An entry whose time equals now has passed. Without reset notices it is erased here, before the
  // loop below, so the same call can warn about that window again.
  for (Window window : {Window::fiveHour, Window::sevenDay}) {
    const std::optional<Date> until = kept[window];
    if (!until || *until > now) continue;
    if (announcesReset)
      resets.push_back(window);
    else
      kept.set(window, std::nullopt);
  }

  // Level 0 skips only the warnings; resets collected above are still announced.
  if (level >= 1 && snapshot) {
    for (Window window : {Window::sevenDay, Window::fiveHour}) {
      if (kept[window]) continue;  // warned already, or a reset still to announce
      const std::optional<RateLimitWindow>& figures = snapshotWindow(*snapshot, window);
      if (!figures) continue;
      if (figures->hasRolled(now)) continue;  // the figure belongs to a window that is over
      // The negated comparison also skips a NaN percentage. At level 90, 89.9 stays quiet and 90.0
      // warns.
      if (!(figures->usedPercentage >= static_cast<double>(level))) continue;
      // Without a reported reset time the entry lasts one full window from now: a five-hour
      // warning given at 12:00 lapses at 17:00.
      kept.set(window, figures->resetsAt.value_or(now + nominalLength(window)));
      // Pending resets keep their expired entries and come out on a later call.
      out.notice = Notice::NearLimit{window, wholePercent(figures->usedPercentage)};
      return out;
    }
  }

  // Only the announced window is cleared. When both have reset, the weekly entry stays in memory
  // for a later call.
  if (!resets.empty()) {
    const Window window = resets.front();
    kept.set(window, std::nullopt);
    out.notice = Notice::Reset{window};
  }
  return out;
}

}  // namespace UsageAlert

}  // namespace vantrel
