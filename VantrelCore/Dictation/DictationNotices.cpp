/*
 * Turns the state of dictation into what the user is told: what blocks it, which setup step comes
 * next, and which notice follows a hold. DictationReadiness picks one blocker, which can become a
 * hold notice; DictationSwitches walks through the permissions in a fixed order;
 * DictationHoldNotice derives sentence, fix, tone, icon and display time from the alternative it
 * holds. Several of these choices are separate lists over the same alternatives, so a new notice
 * has to be considered in each. A notice should pass through shown with the dictation's privacy
 * before it appears, since some carry dictated words.
 */
#include "VantrelCore/Dictation/DictationNotices.hpp"

#include "VantrelCore/Dictation/AppLanguage.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Overloaded.hpp"

namespace vantrel {

namespace {

std::string currentDisplayLocale() { return Localized::currentLanguage(); }
}  // namespace

// --- Readiness -----------------------------------------------------------------------

std::string DictationReadiness::Blocker::message() const {
  // There is no catch-all handler, so a new kind of blocker does not compile until it has a
  // message here.
  return std::visit(
      Overloaded{
          [](const NoSpeechModel& b) {
            // Shares its wording with the hold notice, so both places say the same about a missing
            // speech model.
            return DictationHoldNotice::noSpeechModelSentence(b.locale, currentDisplayLocale());
          },
          [](const Disabled&) { return Localized::text("Dictation is turned off."); },
          [](const MicrophoneUndetermined&) { return Localized::text("Dictation needs access to your microphone."); },
          [](const MicrophoneDenied&) {
            return Localized::text(
                "Microphone access was denied \u2014 turn it on in System Settings \u203A Privacy & Security \u203A "
                "Microphone.");
          },
          [](const NotBundled&) { return Localized::kept("Dictation only works in the installed Vantrel app."); },
      },
      value);
}

// Reports only the first obstacle, in this order: switched off, not bundled, microphone denied,
// microphone not yet asked, no speech model. Someone who has turned dictation off and also denied
// the microphone is told only that it is off. Missing trust to type or an unwatched hold key does
// not block; both are passed on in the result for the caller to weigh.
DictationReadiness DictationReadiness::evaluate(bool isEnabled, bool isBundled, MicrophoneAuthorization microphone,
                                                bool hasSpeechModel, std::string_view locale, bool isTrustedToType,
                                                bool isWatchingHoldKey) {
  DictationReadiness out{std::nullopt, isTrustedToType, isWatchingHoldKey};
  if (!isEnabled) {
    out.blocker = Blocker{Disabled{}};
  } else if (!isBundled) {
    out.blocker = Blocker{NotBundled{}};
  } else if (microphone == MicrophoneAuthorization::denied) {
    out.blocker = Blocker{MicrophoneDenied{}};
  } else if (microphone == MicrophoneAuthorization::undetermined) {
    out.blocker = Blocker{MicrophoneUndetermined{}};
  } else if (!hasSpeechModel) {
    out.blocker = Blocker{NoSpeechModel{std::string(locale)}};
  }
  return out;
}

// --- Setup steps ---------------------------------------------------------------------

DictationSwitches::DictationSwitches(Microphone microphone, bool keyNoticed, bool canType, bool keyApprovalIsOld)
    : microphone_(microphone), keyNoticed_(keyNoticed), canType_(canType), keyApprovalIsOld_(keyApprovalIsOld && !keyNoticed) {}

// Reduces the diagnostics states to what the setup steps need. For the microphone, `restricted`
// becomes blocked, which the user can't change, while `notWorking` is treated like a refusal and
// `asksOnFirstUse` like not asked. For the other two permissions anything but `allowed` leaves the
// step open.
DictationSwitches DictationSwitches::from(DiagnosticsReport::PermissionState microphone,
                                          DiagnosticsReport::PermissionState inputMonitoring,
                                          DiagnosticsReport::PermissionState accessibility) {
  using State = DiagnosticsReport::PermissionState;
  Microphone mic = Microphone::notAsked;
  switch (microphone) {
    case State::allowed: mic = Microphone::allowed; break;
    case State::notAllowed: mic = Microphone::refused; break;
    case State::notAsked: mic = Microphone::notAsked; break;
    case State::restricted: mic = Microphone::blocked; break;
    case State::asksOnFirstUse: mic = Microphone::notAsked; break;
    case State::notWorking: mic = Microphone::refused; break;
  }
  // Input monitoring is read twice: `allowed` means the key is noticed, and `notWorking` marks an
  // old approval, which calls for a different instruction. The constructor drops the second flag
  // whenever the key is noticed, so the two can't contradict each other.
  return {mic, inputMonitoring == State::allowed, accessibility == State::allowed,
          inputMonitoring == State::notWorking};
}

bool DictationSwitches::isDone(Step step) const {
  switch (step) {
    case Step::microphone: return microphone_ == Microphone::allowed;
    case Step::inputMonitoring: return keyNoticed_;
    case Step::accessibility: return canType_;
  }
  return false;
}

// Returns the first open step in the order of allSteps, even when later ones are done: with
// accessibility allowed but the microphone not, the microphone is still the current step. A
// permission withdrawn later brings its step back, because nothing is remembered beyond the three
// states.
std::optional<DictationSwitches::Step> DictationSwitches::current() const {
  for (const Step step : allSteps) {
    if (!isDone(step)) return step;
  }
  return std::nullopt;
}

int DictationSwitches::position() const {
  const auto step = current();
  // The enumerator's value plus one is the position shown, so the steps must be numbered from 0 in
  // the order they are walked. When all are done the position stays at `count` and does not run
  // past it.
  return step ? static_cast<int>(*step) + 1 : count;
}

std::string DictationSwitches::progress() const {
  if (isDone()) return Localized::text("Ready");
  // The casts match the %lld placeholders, which stand for long long.
  return Localized::format("%lld of %lld", {static_cast<long long>(position()), static_cast<long long>(count)});
}

std::optional<std::string> DictationSwitches::stepLabel() const {
  const auto step = current();
  if (!step) return std::nullopt;
  // With the second step open and a count of 3 this reads "2 of 3 · Input Monitoring".
  return progress() + " \u00B7 " + name(*step);
}

std::string DictationSwitches::name(Step step) {
  switch (step) {
    case Step::microphone: return Localized::text("Microphone");
    case Step::inputMonitoring: return Localized::text("Input Monitoring");
    case Step::accessibility: return Localized::text("Accessibility");
  }
  return {};
}

std::string DictationSwitches::instruction(std::string_view key) const {
  const std::string k(key);
  // The checks follow the order of the steps, so the instruction fits the step that current()
  // names. Every microphone state except `allowed` returns here, and the later checks can take the
  // microphone as given.
  switch (microphone_) {
    case Microphone::blocked:
      return Localized::text(
          "Whoever manages this Mac has turned the microphone off for apps, so only they can turn it on for "
          "Vantrel.");
    case Microphone::refused:
      return Localized::text("The microphone is off for Vantrel. Switch Vantrel on in the list that opens.");
    case Microphone::notAsked: return Localized::text("macOS asks once if Vantrel may hear you. Say Allow.");
    case Microphone::allowed: break;
  }
  // Has to come before the plain check below, which is also true for an old approval and would
  // tell the user to switch on something that already looks on.
  if (!keyNoticed_ && keyApprovalIsOld_) {
    return Localized::format(
        "Vantrel already looks on, but macOS isn't passing %@ along. In the list that opens, remove Vantrel with "
        "\u2013, then add it back with +.",
        {k});
  }
  if (!keyNoticed_) {
    return Localized::format(
        "Switch Vantrel on in the list that opens, so it notices you holding %@. It sees that key, not what you "
        "type.",
        {k});
  }
  if (!canType_) {
    return Localized::text(
        "Last one. Switch Vantrel on in the list that opens, so your words are typed where you're writing.");
  }
  // Reached only when all three steps are done, so it explains how to dictate and no longer what
  // to set up.
  return Localized::format("Hold %@ and talk. Let go, and your words are typed.", {k});
}

std::optional<std::string> DictationSwitches::button() const {
  // A blocked microphone gets no button because the user has nothing to press that would help; the
  // instruction says who can change it.
  if (microphone_ == Microphone::blocked || isDone()) return std::nullopt;
  if (microphone_ == Microphone::notAsked) return Localized::text("Ask macOS");
  return Localized::kept("Open the list");
}

bool DictationSwitches::opensList() const {
  // True for the same states in which button() offers "Open the list": a refused microphone, or an
  // allowed one with a later step open. Change the two together, or the label and what the button
  // does drift apart.
  return microphone_ == Microphone::refused || (microphone_ == Microphone::allowed && !isDone());
}

std::string DictationSwitches::ticksByItself() {
  return Localized::kept("This ticks by itself when the switch is on. Vantrel not in the list? Add it with +.");
}

// --- Hold notices ----------------------------------------------------------------------

std::string DictationHoldNotice::sentence() const {
  using L = std::vector<Localized::Argument>;
  // As with the blocker's message, each alternative needs its own handler, so a new notice can't
  // be added without a sentence.
  return std::visit(
      Overloaded{
          [](const NoSpeechModel& n) { return noSpeechModelSentence(n.locale, currentDisplayLocale()); },
          [](const MicrophoneAllowed& n) {
            return Localized::format("Microphone allowed. Hold %@ again to dictate.", L{n.key});
          },
          [](const NothingCaught& n) {
            return Localized::format("Didn't catch anything. Hold %@ and try again.", L{n.key});
          },
          [](const ReachedLimit& n) {
            return Localized::format("Dictation stops at %lld minutes. Everything before that was typed.",
                                     L{static_cast<long long>(n.minutes)});
          },
          [](const SecureInput& n) {
            // The app keeping input secure is not always known, so there is a wording without a
            // name.
            if (n.holder) {
              return Localized::format(
                  "%@ is keeping your typing private, so the notch waits a second before it opens.", L{*n.holder});
            }
            return Localized::text(
                "Another app is keeping your typing private, so the notch waits a second before it opens.");
          },
          [](const RememberWord& n) {
            return Localized::format("You changed a word. Spell it \u201C%@\u201D from now on?", L{n.word});
          },
          [](const RememberedWord& n) {
            return Localized::format("\u201C%@\u201D is in your words now. Dictation will spell it your way.",
                                     L{n.word});
          },
          [](const MicrophoneDenied&) { return Localized::text("Vantrel can't use the microphone."); },
          [](const NotBundled&) { return Localized::kept("Dictation only works in the installed Vantrel app."); },
          [](const MicrophoneFailedToStart&) {
            return Localized::text("The microphone couldn't start. Try again in a moment.");
          },
          [](const CopiedNowhereToType&) {
            return Localized::text("There was nowhere to type, so your words are on the clipboard.");
          },
          [](const CopiedCantTypeYet&) {
            return Localized::text("Vantrel isn't allowed to type yet, so your words are on the clipboard.");
          },
          [](const CopiedAfterKeyOrClick&) {
            return Localized::text("You pressed a key or clicked while talking, so your words are on the clipboard.");
          },
          [](const CopiedNotSeenLanding&) {
            return Localized::text("Your words didn't seem to land in a text box, so they're on the clipboard too.");
          },
          [](const TidyingFailed&) { return tidyingFailedSentence(); },
      },
      value);
}

// Offers an action only where one press can help. The answer also sets how long the notice stays,
// through closesAfter, so adding a fix here lengthens its display as well.
std::optional<DictationHoldNotice::Fix> DictationHoldNotice::fix() const {
  if (std::holds_alternative<NoSpeechModel>(value)) return Fix::chooseLanguage;
  if (std::holds_alternative<RememberWord>(value)) return Fix::rememberWord;
  if (std::holds_alternative<MicrophoneDenied>(value)) return Fix::openMicrophoneSettings;
  if (std::holds_alternative<MicrophoneFailedToStart>(value)) return Fix::chooseInput;
  if (std::holds_alternative<CopiedCantTypeYet>(value)) return Fix::letVantrelType;
  return std::nullopt;
}

DictationHoldNotice::Tone DictationHoldNotice::tone() const {
  // Not the same list as in fix(): RememberWord has a fix but is only a note, and NotBundled is a
  // problem without a fix.
  const bool problem = std::holds_alternative<NoSpeechModel>(value) || std::holds_alternative<MicrophoneDenied>(value) ||
                       std::holds_alternative<NotBundled>(value) ||
                       std::holds_alternative<MicrophoneFailedToStart>(value) ||
                       std::holds_alternative<CopiedCantTypeYet>(value);
  return problem ? Tone::problem : Tone::note;
}

std::string_view DictationHoldNotice::icon() const {
  // One icon for each alternative, in the order the variant declares them, which is why some names
  // repeat. Reordering the variant means reordering this array.
  static constexpr std::string_view icons[] = {
      "globe",      "mic",          "ear",          "timer",          "lock",           "character.book.closed",
      "character.book.closed",      "mic.slash",    "shippingbox",    "mic.badge.xmark", "doc.on.clipboard",
      "keyboard",   "doc.on.clipboard",             "doc.on.clipboard", "wand.and.stars"};
  // Catches a notice added without an icon, but only by count; two swapped entries still compile
  // and show each other's icon.
  static_assert(std::size(icons) == std::variant_size_v<decltype(value)>);
  return icons[value.index()];
}

std::optional<double> DictationHoldNotice::closesAfter() const {
  // Secure input gives no closing time, so the notice stays until something else takes it away.
  // The others get 4.0, or 10.0 when there is a button to read and press.
  if (std::holds_alternative<SecureInput>(value)) return std::nullopt;
  return fix() ? 10.0 : 4.0;
}

std::string DictationHoldNotice::button(Fix fix) {
  switch (fix) {
    case Fix::openMicrophoneSettings: return Localized::text("Open System Settings");
    case Fix::chooseInput: return Localized::text("Choose input\u2026");
    case Fix::chooseLanguage: return Localized::text("Choose language\u2026");
    case Fix::letVantrelType: return Localized::text("Let Vantrel type");
    case Fix::rememberWord: return Localized::text("Remember");
  }
  return {};
}

// Carries over only the blockers that have a matching hold notice. Disabled and
// MicrophoneUndetermined give none, so the caller has to handle those itself.
std::optional<DictationHoldNotice> DictationHoldNotice::from(const DictationReadiness::Blocker& blocker) {
  if (const auto* b = std::get_if<DictationReadiness::NoSpeechModel>(&blocker.value)) {
    return DictationHoldNotice{NoSpeechModel{b->locale}};
  }
  if (std::holds_alternative<DictationReadiness::MicrophoneDenied>(blocker.value)) {
    return DictationHoldNotice{MicrophoneDenied{}};
  }
  if (std::holds_alternative<DictationReadiness::NotBundled>(blocker.value)) return DictationHoldNotice{NotBundled{}};
  return std::nullopt;
}

std::optional<DictationHoldNotice> DictationHoldNotice::afterDelivery(bool copied, bool afterKeyOrClick,
                                                                      bool reachedLimit, int limitMinutes,
                                                                      bool tidyingFailed) {
  // Copying comes first because the sentences for the limit and for failed tidying both say the
  // words were typed, which would be untrue here. The order also settles overlaps: with the limit
  // reached and tidying failed, only the limit is mentioned, and a copied dictation that reached
  // the limit speaks only of the clipboard.
  if (copied) {
    if (afterKeyOrClick) return DictationHoldNotice{CopiedAfterKeyOrClick{}};
    return DictationHoldNotice{CopiedNowhereToType{}};
  }
  if (reachedLimit) return DictationHoldNotice{ReachedLimit{limitMinutes}};
  if (tidyingFailed) return DictationHoldNotice{TidyingFailed{}};
  return std::nullopt;
}

std::optional<DictationHoldNotice> DictationHoldNotice::shown(const DictationHoldNotice& notice,
                                                              DictationPrivacy privacy) {
  // These two notices quote a word from the dictation, so they are withheld when it is private;
  // the rest pass unchanged. A new notice that carries dictated words must be added to this test,
  // or it would show them after a private dictation.
  const bool holdsWords =
      std::holds_alternative<RememberWord>(notice.value) || std::holds_alternative<RememberedWord>(notice.value);
  if (holdsWords && !privacy.mayShowWords()) return std::nullopt;
  return notice;
}

std::string DictationHoldNotice::languageName(std::string_view code, std::string_view displayLocale) {
  if (!code.empty()) {
    const auto shown = SpokenLanguages::name(code, displayLocale);
    // A name equal to the code means there is no real name to show, so a code such as "xx" does
    // not end up in the sentence. That case, an empty code and a missing or empty name all fall
    // back to "your language".
    if (shown && !shown->empty() && *shown != code) return *shown;
  }
  return Localized::text("your language");
}

// The display locale is passed in and affects only the language's name; the sentence around it
// comes from Localized, so the two should be in the same language. Callers here pass
// currentDisplayLocale() for that.
std::string DictationHoldNotice::noSpeechModelSentence(std::string_view locale, std::string_view displayLocale) {
  return Localized::format("Dictation isn't available in %@ on this Mac yet. Choose another language to dictate in.",
                           {languageName(locale, displayLocale)});
}

std::string DictationHoldNotice::tidyingFailedSentence() {
  return Localized::kept("Tidying up didn't work, so your words were typed as you said them.");
}

}  // namespace vantrel
