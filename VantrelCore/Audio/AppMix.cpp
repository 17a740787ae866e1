/*
 * Computes the decisions of the mix from plain values and keeps no state between calls. Gains pass
 * through one clamp, which both the multiplier and the tap test use, so they agree on odd input.
 * The slot list merges two app lists and hands ordering and the limit to the row function, then
 * marks each surviving app as idle or live. Owner lookup works on the dotted structure of bundle
 * ids.
 */
#include "VantrelCore/Audio/AppMix.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "VantrelCore/Platform/Collation.hpp"
#include "VantrelCore/Platform/DottedNames.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

AudibleApp::AudibleApp(std::string bundleID, std::vector<std::int32_t> pids, std::string name)
    : bundleID(std::move(bundleID)), pids(std::move(pids)), name(std::move(name)) {
  // Sorting here lets the defaulted equality treat the same processes given in another order as
  // equal. "this->" is needed because the parameter of the same name has been moved from.
  std::sort(this->pids.begin(), this->pids.end());
}

namespace AppMix {

namespace {

// Indexed by the enum's value, so the order must match the cases of Form.
constexpr std::array<std::string_view, 2> formRawValues = {"rows", "console"};

// A strict weak order: the playing app before every other app (two entries
// with the playing id are equal on that key and fall through), then name,
// then bundle id.
struct RowOrder {
  // References only: the comparator must not outlive the strings it was given. rows() uses it
  // within a single sort.
  const std::optional<std::string>& playing;
  const std::string& locale;

  bool operator()(const AudibleApp& a, const AudibleApp& b) const {
    if (playing) {
      const bool aPlays = a.bundleID == *playing;
      const bool bPlays = b.bundleID == *playing;
      if (aPlays != bPlays) return aPlays;
    }
    const int byName = Collation::compareIgnoringCase(a.name, b.name, locale);
    if (byName != 0) return byName < 0;
    return Text::plainCompare(a.bundleID, b.bundleID) < 0;
  }
};

}  // namespace

std::string_view rawValue(Form form) { return formRawValues[static_cast<std::size_t>(form)]; }

std::optional<Form> formFromRawValue(std::string_view raw) {
  for (const Form form : allForms) {
    if (rawValue(form) == raw) return form;
  }
  return std::nullopt;
}

float clamp(float gain) {
  // Tested first because NaN fails both comparisons below and would otherwise be returned as it
  // is.
  if (!std::isfinite(gain)) return unity;
  if (gain <= 0.0f) return 0.0f;
  if (gain > maxGain) return maxGain;
  return gain;
}

float multiplier(float gain, bool isMuted) { return isMuted ? 0.0f : clamp(gain); }

bool needsTap(float gain, bool isMuted) {
  if (isMuted) return true;
  // The tolerance is applied after clamping: 0.9995 and 1.5 need no tap, 0.99 does.
  return std::fabs(clamp(gain) - unity) > 0.001f;
}

Rows rows(const std::vector<AudibleApp>& apps, const std::optional<std::string>& playing, int limit,
          const std::string& locale) {
  Rows out{apps, 0};
  std::stable_sort(out.shown.begin(), out.shown.end(), RowOrder{playing, locale});
  const auto count = out.shown.size();
  if (limit > 0 && static_cast<std::size_t>(limit) < count) {
    // Five apps with a limit of 3 show three and hide 2. A limit of zero or less hides nothing.
    out.hidden = static_cast<int>(count - static_cast<std::size_t>(limit));
    out.shown.erase(out.shown.begin() + limit, out.shown.end());
  }
  return out;
}

Slots slots(const std::vector<AudibleApp>& live, const std::vector<AudibleApp>& idle,
            const std::optional<std::string>& playing, int limit, const std::string& locale) {
  // The sets hold views into the strings of `live` and `idle`, which stay untouched here. The
  // copies in `all` can therefore be sorted and moved freely.
  std::unordered_set<std::string_view> liveIDs;
  for (const auto& app : live) liveIDs.insert(app.bundleID);
  std::vector<AudibleApp> all = live;
  std::unordered_set<std::string_view> idleIDs;
  for (const auto& app : idle) {
    // An app in both lists counts as live. Live {a, b} and idle {b, c} give a, b, c with only c
    // idle.
    if (liveIDs.contains(app.bundleID)) continue;
    idleIDs.insert(app.bundleID);
    all.push_back(app);
  }
  Rows shown = rows(all, playing, limit, locale);
  Slots out{{}, shown.hidden};
  out.shown.reserve(shown.shown.size());
  for (auto& app : shown.shown) {
    // Read before the move below, which may leave the bundle id empty.
    const bool isIdle = idleIDs.contains(app.bundleID);
    out.shown.push_back({std::move(app), isIdle});
  }
  return out;
}

TapAction supervise(bool outputChanged, bool processesChanged, bool callbacksAdvancing, bool hasSomewhereToWrite) {
  // A change comes before the health checks, so a stalled tap is rebuilt rather than abandoned
  // when the output has just changed.
  if (outputChanged || processesChanged) return TapAction::rebuild;
  if (callbacksAdvancing && hasSomewhereToWrite) return TapAction::keep;
  return TapAction::abandon;
}

// For the helper "com.example.app.helper", the list "com.example", "com.example.app" gives
// "com.example.app" first, then "com.example".
std::vector<std::string> owningBundleIDs(std::string_view forHelper, const std::vector<std::string>& among) {
  std::vector<std::string> owners;
  bool listsHelper = false;
  for (const auto& id : among) {
    if (id == forHelper) {
      // Only noted here and put in front after the sort, so a helper listed twice still appears
      // once.
      listsHelper = true;
      continue;
    }
    if (DottedNames::isOrUnderPrefix(forHelper, id) && std::find(owners.begin(), owners.end(), id) == owners.end()) {
      owners.push_back(id);
    }
  }
  // Nearest owner first: longer ids sit deeper; equal lengths keep list order.
  std::stable_sort(owners.begin(), owners.end(), [](const std::string& a, const std::string& b) {
    return Text::characterCount(a) > Text::characterCount(b);
  });
  if (listsHelper) owners.insert(owners.begin(), std::string(forHelper));
  return owners;
}

std::optional<std::string> owningBundleID(std::string_view forHelper, const std::vector<std::string>& among) {
  auto owners = owningBundleIDs(forHelper, among);
  if (owners.empty()) return std::nullopt;
  return std::move(owners.front());
}

bool isSystemProcess(std::string_view bundleID) {
  return std::any_of(systemPrefixes.begin(), systemPrefixes.end(),
                     [bundleID](std::string_view prefix) { return Text::startsWith(bundleID, prefix); });
}

Form form(int sourceCount, std::optional<int> threshold) {
  // The threshold itself counts: with 8, eight sources give the console and seven give rows.
  return threshold && sourceCount >= *threshold ? Form::console : Form::rows;
}

}  // namespace AppMix

}  // namespace vantrel
