// Readiness, the setup steps and the hold notices with their texts.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/DictationNotices.hpp"

using namespace vantrel;

namespace {
using State = DiagnosticsReport::PermissionState;
using R = DictationReadiness;
using N = DictationHoldNotice;
using Mic = MicrophoneAuthorization;
}  // namespace

// Each of the first calls clears one more obstacle and leaves the later ones in place, which fixes
// the order: switched off, not bundled, microphone, speech model. Changing that order would show a
// person a problem they cannot solve yet.
TEST(DictationReadiness, FirstBlockerWins) {
  EXPECT_EQ(R::evaluate(false, false, Mic::denied, false, "es", true, false).blocker, R::Blocker{R::Disabled{}});
  EXPECT_EQ(R::evaluate(true, false, Mic::denied, false, "es", true, false).blocker, R::Blocker{R::NotBundled{}});
  EXPECT_EQ(R::evaluate(true, true, Mic::denied, false, "es", true, false).blocker,
            R::Blocker{R::MicrophoneDenied{}});
  EXPECT_EQ(R::evaluate(true, true, Mic::undetermined, false, "es", true, false).blocker,
            R::Blocker{R::MicrophoneUndetermined{}});
  const R noModel = R::evaluate(true, true, Mic::granted, false, "xx", true, false);
  EXPECT_EQ(noModel.blocker, R::Blocker{R::NoSpeechModel{"xx"}});
  // The last two arguments are carried through even when there is a blocker, so a caller can read
  // them apart from the reason recording is refused.
  EXPECT_TRUE(noModel.canType);
  EXPECT_FALSE(noModel.canWatchHoldKey);
  EXPECT_FALSE(noModel.canRecord());
  // No language name is known for "xx", so the sentence falls back to "your language" and does not
  // show the bare code.
  EXPECT_EQ(noModel.blocker->message(),
            "Dictation isn't available in your language on this Mac yet. Choose another language to dictate in.");
  EXPECT_EQ(R::Blocker{R::NoSpeechModel{"es-MX"}}.message(),
            "Dictation isn't available in Spanish (Mexico) on this Mac yet. Choose another language to dictate in.");
  EXPECT_EQ(R::Blocker{R::MicrophoneDenied{}}.message(),
            "Microphone access was denied \u2014 turn it on in System Settings \u203A Privacy & Security \u203A "
            "Microphone.");
  // Being unable to type does not stop a recording: with the sixth argument false there is still
  // no blocker, and the words can go to the clipboard.
  EXPECT_TRUE(R::evaluate(true, true, Mic::granted, true, "en", false, true).canRecord());
}

TEST(DictationSwitches, Steps) {
  // The states are given in the order of the steps: microphone, input monitoring, accessibility.
  // The current step is the first one not yet done, so the old key approval is noticed here but
  // has to wait behind the microphone.
  const auto first = DictationSwitches::from(State::asksOnFirstUse, State::notWorking, State::allowed);
  EXPECT_EQ(first.microphone(), DictationSwitches::Microphone::notAsked);
  EXPECT_TRUE(first.keyApprovalIsOld());
  EXPECT_EQ(first.current(), DictationSwitches::Step::microphone);
  EXPECT_EQ(first.position(), 1);
  EXPECT_EQ(first.progress(), "1 of 3");
  EXPECT_EQ(first.stepLabel(), "1 of 3 \u00B7 Microphone");
  EXPECT_EQ(first.button(), "Ask macOS");
  // At this stage macOS can still show its own question, so the button asks for that and there is
  // no list to open.
  EXPECT_FALSE(first.opensList());
  EXPECT_EQ(first.instruction("fn"), "macOS asks once if Vantrel may hear you. Say Allow.");

  // For input monitoring, notWorking means an approval that exists but has no effect. Switching it
  // on again would not help, so the instruction is to remove the app and add it back.
  const auto old = DictationSwitches::from(State::allowed, State::notWorking, State::notAllowed);
  EXPECT_EQ(old.current(), DictationSwitches::Step::inputMonitoring);
  EXPECT_EQ(old.progress(), "2 of 3");
  EXPECT_EQ(old.instruction("fn"),
            "Vantrel already looks on, but macOS isn't passing fn along. In the list that opens, remove Vantrel with "
            "\u2013, then add it back with +.");
  EXPECT_EQ(old.button(), "Open the list");
  EXPECT_TRUE(old.opensList());

  // With notAsked there is no old approval, so the same step gets the plain instruction to switch
  // the app on. The key name is put into the sentence as given, symbol included.
  const auto fresh = DictationSwitches::from(State::allowed, State::notAsked, State::notAllowed);
  EXPECT_EQ(fresh.instruction("Right \u2325"),
            "Switch Vantrel on in the list that opens, so it notices you holding Right \u2325. It sees that key, not "
            "what you type.");
  // Here notWorking gets the ordinary sentence about switching on; the advice to remove and add
  // back belongs to input monitoring.
  const auto last = DictationSwitches::from(State::allowed, State::allowed, State::notWorking);
  EXPECT_EQ(last.stepLabel(), "3 of 3 \u00B7 Accessibility");
  EXPECT_EQ(last.instruction("fn"),
            "Last one. Switch Vantrel on in the list that opens, so your words are typed where you're writing.");

  // These two calls differ only in the second argument. With the fourth one true, the approval
  // counts as old when the second is false.
  EXPECT_FALSE(DictationSwitches(DictationSwitches::Microphone::allowed, true, false, true).keyApprovalIsOld());
  EXPECT_TRUE(DictationSwitches(DictationSwitches::Microphone::allowed, false, false, true).keyApprovalIsOld());

  const auto done = DictationSwitches::from(State::allowed, State::allowed, State::allowed);
  EXPECT_TRUE(done.isDone());
  // The position stays at 3 when all is done and does not run on to 4, so use isDone() to tell a
  // finished setup from one at its last step.
  EXPECT_EQ(done.position(), 3);
  EXPECT_EQ(done.progress(), "Ready");
  EXPECT_EQ(done.stepLabel(), std::nullopt);
  EXPECT_EQ(done.button(), std::nullopt);
  EXPECT_FALSE(done.opensList());
  EXPECT_EQ(done.instruction("fn"), "Hold fn and talk. Let go, and your words are typed.");

  // A restricted microphone offers no button and no list, unlike a refused one, which the person
  // can switch on in the list. Both are unfinished, although the other two steps are allowed.
  const auto blocked = DictationSwitches::from(State::restricted, State::allowed, State::allowed);
  EXPECT_EQ(blocked.microphone(), DictationSwitches::Microphone::blocked);
  EXPECT_EQ(blocked.button(), std::nullopt);
  EXPECT_FALSE(blocked.opensList());
  const auto refused = DictationSwitches::from(State::notWorking, State::allowed, State::allowed);
  // The same notWorking state that means an old approval for input monitoring means a refusal for
  // the microphone.
  EXPECT_EQ(refused.microphone(), DictationSwitches::Microphone::refused);
  EXPECT_TRUE(refused.opensList());
  EXPECT_EQ(refused.instruction("fn"), "The microphone is off for Vantrel. Switch Vantrel on in the list that opens.");
}

TEST(DictationHoldNotice, Table) {
  struct Case {
    N notice;
    std::string sentence;
    std::optional<N::Fix> fix;
    N::Tone tone;
    std::string icon;
    // How long the notice stays open; an empty optional means it has no closing time of its own.
    std::optional<double> closes;
  };
  const auto problem = N::Tone::problem;
  const auto note = N::Tone::note;
  // In these rows a notice with a fix stays for 10 and one without for 4, which leaves time to
  // press the button; the secure input notice has no time limit. Tone does not follow from the
  // fix: RememberWord has a fix but is a note, and NotBundled is a problem with nothing to press.
  // SecureInput without an app name has to read as a full sentence too.
  const std::vector<Case> cases = {
      {{N::MicrophoneAllowed{"fn"}}, "Microphone allowed. Hold fn again to dictate.", std::nullopt, note, "mic", 4},
      {{N::NothingCaught{"fn"}}, "Didn't catch anything. Hold fn and try again.", std::nullopt, note, "ear", 4},
      {{N::ReachedLimit{5}}, "Dictation stops at 5 minutes. Everything before that was typed.", std::nullopt, note,
       "timer", 4},
      {{N::SecureInput{"1Password"}},
       "1Password is keeping your typing private, so the notch waits a second before it opens.", std::nullopt, note,
       "lock", std::nullopt},
      {{N::SecureInput{}}, "Another app is keeping your typing private, so the notch waits a second before it opens.",
       std::nullopt, note, "lock", std::nullopt},
      {{N::RememberWord{"Kubernetes"}}, "You changed a word. Spell it \u201CKubernetes\u201D from now on?",
       N::Fix::rememberWord, note, "character.book.closed", 10},
      {{N::RememberedWord{"Kubernetes"}}, "\u201CKubernetes\u201D is in your words now. Dictation will spell it your way.",
       std::nullopt, note, "character.book.closed", 4},
      {{N::MicrophoneDenied{}}, "Vantrel can't use the microphone.", N::Fix::openMicrophoneSettings, problem,
       "mic.slash", 10},
      {{N::NotBundled{}}, "Dictation only works in the installed Vantrel app.", std::nullopt, problem, "shippingbox", 4},
      {{N::MicrophoneFailedToStart{}}, "The microphone couldn't start. Try again in a moment.", N::Fix::chooseInput,
       problem, "mic.badge.xmark", 10},
      {{N::CopiedNowhereToType{}}, "There was nowhere to type, so your words are on the clipboard.", std::nullopt,
       note, "doc.on.clipboard", 4},
      {{N::CopiedCantTypeYet{}}, "Vantrel isn't allowed to type yet, so your words are on the clipboard.",
       N::Fix::letVantrelType, problem, "keyboard", 10},
      {{N::CopiedAfterKeyOrClick{}}, "You pressed a key or clicked while talking, so your words are on the clipboard.",
       std::nullopt, note, "doc.on.clipboard", 4},
      {{N::CopiedNotSeenLanding{}}, "Your words didn't seem to land in a text box, so they're on the clipboard too.",
       std::nullopt, note, "doc.on.clipboard", 4},
      {{N::TidyingFailed{}}, "Tidying up didn't work, so your words were typed as you said them.", std::nullopt, note,
       "wand.and.stars", 4},
      {{N::NoSpeechModel{"de"}},
       "Dictation isn't available in German on this Mac yet. Choose another language to dictate in.",
       N::Fix::chooseLanguage, problem, "globe", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    EXPECT_EQ(c.notice.sentence(), c.sentence);
    EXPECT_EQ(c.notice.fix(), c.fix);
    EXPECT_EQ(c.notice.tone(), c.tone);
    EXPECT_EQ(c.notice.icon(), c.icon);
    EXPECT_EQ(c.notice.closesAfter(), c.closes);
  }
  EXPECT_EQ(N::button(N::Fix::chooseInput), "Choose input\u2026");
  EXPECT_EQ(N::button(N::Fix::chooseLanguage), "Choose language\u2026");
  EXPECT_EQ(N::button(N::Fix::rememberWord), "Remember");
  EXPECT_EQ(N::button(N::Fix::openMicrophoneSettings), "Open System Settings");
  EXPECT_EQ(N::button(N::Fix::letVantrelType), "Let Vantrel type");
  // An empty code and an unknown one give the same fallback, so a sentence built from the name
  // still reads well.
  EXPECT_EQ(N::languageName("", "en"), "your language");
  EXPECT_EQ(N::languageName("qq", "en"), "your language");
}

TEST(DictationHoldNotice, FromBlockersAfterDeliveryAndPrivacy) {
  EXPECT_EQ(N::from({R::NoSpeechModel{"es"}}), N{N::NoSpeechModel{"es"}});
  EXPECT_EQ(N::from({R::MicrophoneDenied{}}), N{N::MicrophoneDenied{}});
  EXPECT_EQ(N::from({R::NotBundled{}}), N{N::NotBundled{}});
  // Two blockers give no notice: dictation that is switched off, and a microphone permission that
  // has not been decided yet.
  EXPECT_EQ(N::from({R::Disabled{}}), std::nullopt);
  EXPECT_EQ(N::from({R::MicrophoneUndetermined{}}), std::nullopt);

  // One notice at most is chosen, by priority. A copy comes first, because the person must know
  // where the words went; it wins here although the limit was reached and tidying failed. The
  // second argument then picks the reason for the copy.
  EXPECT_EQ(N::afterDelivery(true, false, true, 5, true), N{N::CopiedNowhereToType{}});
  EXPECT_EQ(N::afterDelivery(true, true, false, 5, false), N{N::CopiedAfterKeyOrClick{}});
  // Nothing was copied, so reaching the limit comes next and hides the failed tidying. The number
  // of minutes is passed on into the notice.
  EXPECT_EQ(N::afterDelivery(false, true, true, 10, true), N{N::ReachedLimit{10}});
  EXPECT_EQ(N::afterDelivery(false, false, false, 5, true), N{N::TidyingFailed{}});
  // The second argument counts only together with a copy; by itself it gives no notice.
  EXPECT_EQ(N::afterDelivery(false, true, false, 5, false), std::nullopt);

  const DictationPrivacy secret{true};
  // These two notices quote a word the person dictated, so privacy suppresses them. The secure
  // input notice below contains no dictated words and is still shown.
  EXPECT_EQ(N::shown({N::RememberWord{"hunter2"}}, secret), std::nullopt);
  EXPECT_EQ(N::shown({N::RememberedWord{"hunter2"}}, secret), std::nullopt);
  EXPECT_EQ(N::shown({N::RememberWord{"Kubernetes"}}, {}), N{N::RememberWord{"Kubernetes"}});
  EXPECT_EQ(N::shown({N::SecureInput{}}, secret), N{N::SecureInput{}});
}
