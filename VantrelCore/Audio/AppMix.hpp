#pragma once
// The rules of the per-app volume mix: the gain applied for a level and a
// mute switch, whether an app's sound must be tapped at all, which apps get a
// row and in which order, whether a running tap is kept, rebuilt or
// abandoned, which app owns a helper process, which processes belong to the
// system, and whether the mix is drawn as rows or as a console. Pure
// functions; the host app owns the levels, the app lists and every tap.
// Gains and levels are linear amplitude factors from 0 (silent) to 1.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

// One app that takes part in the mix; its bundle id is its identity.
struct AudibleApp {
  std::string bundleID{};
  std::vector<std::int32_t> pids{};  // always ascending
  std::string name{};              // the app's display name

  AudibleApp(std::string bundleID, std::vector<std::int32_t> pids, std::string name);
  const std::string& id() const { return bundleID; }
  bool operator==(const AudibleApp&) const = default;
};

// What to do with a running app-audio tap.
enum class TapAction { keep, rebuild, abandon };

namespace AppMix {

inline constexpr float unity = 1.0f;    // the gain that leaves the sound unchanged
inline constexpr float maxGain = 1.0f;  // the mix only attenuates
// The source count from which the console form is used; none by default
// (always rows).
inline constexpr std::optional<int> formThreshold = std::nullopt;

// One row of the mix; `isIdle` when the app is there only from the idle list.
struct MixSlot {
  AudibleApp app;
  bool isIdle = false;
  const std::string& id() const { return app.bundleID; }
  bool operator==(const MixSlot&) const = default;
};

// How the mix panel is laid out; the raw value is the case name.
enum class Form { rows, console };
inline constexpr std::array<Form, 2> allForms = {Form::rows, Form::console};
std::string_view rawValue(Form form);
std::optional<Form> formFromRawValue(std::string_view raw);

// A gain that is not finite becomes `unity`; otherwise held to 0...maxGain.
float clamp(float gain);
// 0 when muted, else the clamped gain.
float multiplier(float gain, bool isMuted);
// Muted, or the clamped gain more than 0.001 away from unity (32-bit floats).
bool needsTap(float gain, bool isMuted);

struct Rows {
  std::vector<AudibleApp> shown;
  int hidden = 0;
  bool operator==(const Rows&) const = default;
};
// The apps in row order: the playing app first, then by name under the
// locale's collation with case ignored, then by bundle id in plain text
// order; stable for apps equal on all keys. A limit above 0 and below the
// count shows that many and counts the rest as hidden; otherwise all show.
// `locale` is an ICU identifier or language tag (the app's language by default).
Rows rows(const std::vector<AudibleApp>& apps, const std::optional<std::string>& playing, int limit,
          const std::string& locale = Localized::currentLanguage());

struct Slots {
  std::vector<MixSlot> shown;
  int hidden = 0;
  bool operator==(const Slots&) const = default;
};
// `rows` over the live apps followed by the idle apps not live (in the idle
// list's order); a slot is idle exactly when its app came from the idle list.
Slots slots(const std::vector<AudibleApp>& live, const std::vector<AudibleApp>& idle,
            const std::optional<std::string>& playing, int limit,
            const std::string& locale = Localized::currentLanguage());

// Rebuild when the output or the processes changed; keep while callbacks
// advance and there is somewhere to write; abandon otherwise.
TapAction supervise(bool outputChanged, bool processesChanged, bool callbacksAdvancing, bool hasSomewhereToWrite);

// The owners of a helper's bundle id among `among`, nearest (longest) first:
// the entries that the helper starts with followed by a full stop, each once;
// the helper itself leads when listed.
std::vector<std::string> owningBundleIDs(std::string_view forHelper, const std::vector<std::string>& among);
// The first of `owningBundleIDs`, or nothing.
std::optional<std::string> owningBundleID(std::string_view forHelper, const std::vector<std::string>& among);

// The owner of a process among candidates: its own when regular, else the
// first regular ancestor, else the first regular named candidate; failing
// all, its own, then the first ancestor, then the first named one.
template <class Candidate, class IsRegular>
std::optional<Candidate> pickOwner(const std::optional<Candidate>& own, const std::vector<Candidate>& ancestors,
                                   const std::vector<Candidate>& named, IsRegular&& isRegular) {
  if (own && isRegular(*own)) return own;
  for (const auto& candidate : ancestors) {
    if (isRegular(candidate)) return candidate;
  }
  for (const auto& candidate : named) {
    if (isRegular(candidate)) return candidate;
  }
  if (own) return own;
  if (!ancestors.empty()) return ancestors.front();
  if (!named.empty()) return named.front();
  return std::nullopt;
}

// The bundle-id prefixes of system processes (and the app's own), in the
// order they are tested.
inline constexpr std::array<std::string_view, 15> systemPrefixes = {
    "com.apple.controlcenter", "com.apple.corespeechd",  "com.apple.CoreSpeech",  "com.apple.assistantd",
    "com.apple.Siri",          "com.apple.TelephonyUtilities", "com.apple.audio", "com.apple.avconferenced",
    "com.apple.accessibility", "com.apple.universalaccessd",   "com.apple.loginwindow", "com.apple.mediaremote",
    "systemsoundserverd",      "com.vantrel.",                 "com.brumello."};
// The bundle id starts (case-sensitively) with one of `systemPrefixes`.
bool isSystemProcess(std::string_view bundleID);

// Console when a threshold is given and the count reaches it; rows otherwise.
Form form(int sourceCount, std::optional<int> threshold = formThreshold);

}  // namespace AppMix

}  // namespace vantrel
