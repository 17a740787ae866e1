#pragma once
// Where a finished hold's words land: typed into the focused field or put on
// the clipboard. The route comes from a probe of the focused element before
// delivery; the delivery also needs the permission that typing depends on;
// after typing, the landing verdict compares the field's text before and
// after and says whether the words should be copied as well.
//
// `DictationPrivacy` is the one decision, taken from the focus snapshot and
// the secure-input state, that keeps a dictation into a password field (or
// under secure input) out of every place but the field itself: no history
// entry or recording, no tidy-up, no clipboard, no notice that shows words.
// Each step below that could leak the words takes it.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Dictation/CaptureChecks.hpp"

namespace vantrel {

struct DictationPrivacy {
  bool isPrivate = false;

  bool operator==(const DictationPrivacy&) const = default;

  // Private when secure input is on, or the probe found a password field
  // within `FocusTarget::maximumDepth` focused levels. A probe that cannot
  // tell, or found nothing, is private only under secure input.
  static DictationPrivacy of(const std::optional<FocusTarget::Snapshot>& focused, bool secureInputIsOn);

  // The step may go ahead for this dictation.
  bool keepsHistoryEntry() const { return !isPrivate; }
  bool keepsRecording() const { return !isPrivate; }
  bool tidies() const { return !isPrivate; }
  bool mayCopy() const { return !isPrivate; }
  // A notice may show the dictated words (the offer to remember a word).
  bool mayShowWords() const { return !isPrivate; }
};

enum class DictationRoute { type, copy };

namespace DictationRoutes {

// What the focus probe found before delivery.
struct Focused {
  FocusTarget::Snapshot snapshot;
  bool operator==(const Focused&) const = default;
};
struct NothingFocused {
  bool operator==(const NothingFocused&) const = default;
};
struct Unknown {
  bool operator==(const Unknown&) const = default;
};
struct Probe {
  std::variant<Focused, NothingFocused, Unknown> value;
  bool operator==(const Probe&) const = default;

  // The focused snapshot, when there is one.
  const FocusTarget::Snapshot* snapshot() const;
  // For the host's log: "nothingFocused", "unknown", or
  // "focused(ROLE editable=E settable=S range=R enabled=N)"; never a text.
  std::string shortDescription() const;
};

std::string_view rawValue(DictationRoute route);  // "type", "copy"
std::optional<DictationRoute> fromRawValue(std::string_view raw);

// Nothing focused copies; an unknown probe types; a focused element types
// when it holds an editable target within `FocusTarget::maximumDepth`.
DictationRoute decide(const Probe& probe);
// The privacy decision of this probe.
DictationPrivacy privacy(const Probe& probe, bool secureInputIsOn);

}  // namespace DictationRoutes

enum class DictationDelivery { type, copy };

namespace DictationDeliveries {
std::string_view rawValue(DictationDelivery delivery);  // "type", "copy"
std::optional<DictationDelivery> fromRawValue(std::string_view raw);
// Typing needs the route `type` and the accessibility trust; otherwise the
// words are copied, except for a private dictation, which never falls back
// to the clipboard: none then, and nothing is delivered.
std::optional<DictationDelivery> decide(DictationRoute route, bool isAccessibilityTrusted,
                                        DictationPrivacy privacy = {});
}  // namespace DictationDeliveries

namespace DictationLanding {

// One reading of the focused element's text.
struct Text {
  std::string text;
  bool operator==(const Text&) const = default;
};
struct NothingFocused {
  bool operator==(const NothingFocused&) const = default;
};
struct Unreadable {
  bool operator==(const Unreadable&) const = default;
};
struct Look {
  std::variant<Text, NothingFocused, Unreadable> value;
  bool operator==(const Look&) const = default;
  // "nothingFocused", "unreadable" or "text(N)" with N the UTF-16 length.
  std::string shortDescription() const;
};

enum class Verdict { landed, missed, cannotTell };
std::string_view rawValue(Verdict verdict);  // "landed", "missed", "cannotTell"
std::optional<Verdict> fromRawValue(std::string_view raw);

// By the reading after typing: unreadable cannot tell; nothing focused
// missed; two texts landed when they differ; a text after an unreadable or
// empty focus landed when it holds the tail of the typed words.
Verdict judge(std::string_view typed, const Look& before, const Look& after);
// The last twelve letters and digits of the typed words (lower-cased) occur
// in the text; an empty tail fails.
bool holdsTail(std::string_view text, std::string_view typed);
// Copy the words as well: after a miss, and after cannot-tell unless the
// target was confirmed; never for a private dictation.
bool copiesToo(Verdict verdict, bool targetWasConfirmed, DictationPrivacy privacy = {});

}  // namespace DictationLanding

}  // namespace vantrel
