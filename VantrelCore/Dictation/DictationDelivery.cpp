/*
 * Decides where dictated words go and, after typing, whether they arrived. A Probe gives the
 * route; the route, the accessibility trust and the privacy decision then give typing, copying or
 * nothing. Afterwards two Looks at the focused text give a Verdict, which copiesToo turns into a
 * yes or no for the clipboard. The functions keep no state between calls, so the caller has to
 * take the first Look before typing and hand it to judge together with the later one.
 */
#include "VantrelCore/Dictation/DictationDelivery.hpp"

#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

DictationPrivacy DictationPrivacy::of(const std::optional<FocusTarget::Snapshot>& focused, bool secureInputIsOn) {
  if (secureInputIsOn) return {true};
  // The optional is tested first, so a missing snapshot is not dereferenced and counts as not
  // private.
  return {focused && FocusTarget::containsPasswordField(*focused, FocusTarget::maximumDepth)};
}

namespace DictationRoutes {

const FocusTarget::Snapshot* Probe::snapshot() const {
  if (const auto* f = std::get_if<Focused>(&value)) return &f->snapshot;
  return nullptr;
}

std::string Probe::shortDescription() const {
  if (std::holds_alternative<NothingFocused>(value)) return "nothingFocused";
  if (std::holds_alternative<Unknown>(value)) return "unknown";
  // Of the three alternatives only Focused is left here, so snapshot() is not null. An element
  // with role AXTextField and no editable declaration reads "focused(AXTextField editable=–
  // settable=true range=true enabled=true)"; the dash keeps "not declared" apart from "false".
  const FocusTarget::Snapshot& s = *snapshot();
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  std::string out = "focused(";
  out += s.role.empty() ? "?" : s.role;
  out += " editable=";
  out += s.declaresEditable ? flag(*s.declaresEditable) : "\u2013";
  out += " settable=";
  out += flag(s.valueIsSettable);
  out += " range=";
  out += flag(s.hasSelectedTextRange);
  out += " enabled=";
  out += flag(s.isEnabled);
  out += ")";
  return out;
}

std::string_view rawValue(DictationRoute route) { return route == DictationRoute::type ? "type" : "copy"; }

std::optional<DictationRoute> fromRawValue(std::string_view raw) {
  if (raw == "type") return DictationRoute::type;
  if (raw == "copy") return DictationRoute::copy;
  return std::nullopt;
}

DictationRoute decide(const Probe& probe) {
  if (std::holds_alternative<NothingFocused>(probe.value)) return DictationRoute::copy;
  // Unknown has to return before the last line, which dereferences snapshot(), and that is null
  // for Unknown as well as for NothingFocused.
  if (std::holds_alternative<Unknown>(probe.value)) return DictationRoute::type;
  return FocusTarget::containsEditableTarget(*probe.snapshot(), FocusTarget::maximumDepth) ? DictationRoute::type
                                                                                           : DictationRoute::copy;
}

DictationPrivacy privacy(const Probe& probe, bool secureInputIsOn) {
  const FocusTarget::Snapshot* s = probe.snapshot();
  return DictationPrivacy::of(s ? std::optional<FocusTarget::Snapshot>(*s) : std::nullopt, secureInputIsOn);
}

}  // namespace DictationRoutes

namespace DictationDeliveries {

std::string_view rawValue(DictationDelivery delivery) {
  return delivery == DictationDelivery::type ? "type" : "copy";
}

std::optional<DictationDelivery> fromRawValue(std::string_view raw) {
  if (raw == "type") return DictationDelivery::type;
  if (raw == "copy") return DictationDelivery::copy;
  return std::nullopt;
}

std::optional<DictationDelivery> decide(DictationRoute route, bool isAccessibilityTrusted, DictationPrivacy privacy) {
  // Typing is settled before privacy is looked at, because a private dictation may still go into
  // its own field. With route `type` but no trust, an ordinary dictation falls through to copy and
  // a private one to nullopt.
  if (route == DictationRoute::type && isAccessibilityTrusted) return DictationDelivery::type;
  if (!privacy.mayCopy()) return std::nullopt;
  return DictationDelivery::copy;
}

}  // namespace DictationDeliveries

namespace DictationLanding {

std::string Look::shortDescription() const {
  if (std::holds_alternative<NothingFocused>(value)) return "nothingFocused";
  if (std::holds_alternative<Unreadable>(value)) return "unreadable";
  return "text(" + std::to_string(vantrel::Text::utf16Length(std::get<Text>(value).text)) + ")";
}

std::string_view rawValue(Verdict verdict) {
  switch (verdict) {
    case Verdict::landed: return "landed";
    case Verdict::missed: return "missed";
    case Verdict::cannotTell: return "cannotTell";
  }
  return "cannotTell";
}

std::optional<Verdict> fromRawValue(std::string_view raw) {
  // Goes through rawValue so that the spellings live in one place; a new verdict has to be added
  // to this list too, or its name will not be read back.
  for (const Verdict v : {Verdict::landed, Verdict::missed, Verdict::cannotTell}) {
    if (rawValue(v) == raw) return v;
  }
  return std::nullopt;
}

namespace {
// Lower-cased, then only the alphanumeric scalars (letters, marks, digits).
std::u32string lettersOf(std::string_view text) {
  std::u32string out;
  for (const char32_t c : vantrel::Text::toScalars(vantrel::Text::lowercased(text))) {
    if (vantrel::Text::isGeneralLetter(c) || vantrel::Text::isMark(c) || vantrel::Text::isGeneralNumber(c)) {
      out.push_back(c);
    }
  }
  return out;
}
}  // namespace

// Both sides are reduced the same way, so case, spaces and punctuation changed by the field don't
// matter. "Send it to Maria tomorrow" reduces to "sendittomariatomorrow" and the search is for
// "ariatomorrow"; words shorter than twelve characters are searched for whole.
bool holdsTail(std::string_view text, std::string_view typed) {
  const std::u32string letters = lettersOf(typed);
  // An empty tail would be found in every text, so words made only of punctuation would count as
  // landed.
  if (letters.empty()) return false;
  // The last 12 characters of the reduction: scalars of letters with their
  // marks kept whole.
  const std::string reduced = vantrel::Text::fromScalars(letters);
  const std::u32string tail = vantrel::Text::toScalars(vantrel::Text::characterSuffix(reduced, 12));
  return lettersOf(text).find(tail) != std::u32string::npos;
}

Verdict judge(std::string_view typed, const Look& before, const Look& after) {
  if (std::holds_alternative<Unreadable>(after.value)) return Verdict::cannotTell;
  if (std::holds_alternative<NothingFocused>(after.value)) return Verdict::missed;
  const std::string& afterText = std::get<Text>(after.value).text;
  // With a text on both sides any difference counts, whatever was typed: "Hi" then "Hi there" is
  // landed, "Hi" twice is missed. The typed words matter only when there was no earlier text to
  // compare with.
  if (const auto* beforeText = std::get_if<Text>(&before.value)) {
    return beforeText->text == afterText ? Verdict::missed : Verdict::landed;
  }
  return holdsTail(afterText, typed) ? Verdict::landed : Verdict::cannotTell;
}

bool copiesToo(Verdict verdict, bool targetWasConfirmed, DictationPrivacy privacy) {
  // Comes before the verdict, so that even a clear miss leaves private words off the clipboard.
  if (!privacy.mayCopy()) return false;
  switch (verdict) {
    case Verdict::landed: return false;
    case Verdict::missed: return true;
    case Verdict::cannotTell: return !targetWasConfirmed;
  }
  return true;
}

}  // namespace DictationLanding

}  // namespace vantrel
