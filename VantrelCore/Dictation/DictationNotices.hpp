#pragma once
// What dictation tells the person: whether a hold may capture at all and
// what blocks it (`DictationReadiness`); the three-step setup of the Mac's
// permissions (`DictationSwitches`); and the short notice the notch shows
// after a hold or when one cannot start (`DictationHoldNotice`). Every text
// is looked up in the localisation table with its English text as the key;
// languages are named in the current interface language.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "VantrelCore/Dictation/DictationDelivery.hpp"
#include "VantrelCore/Shell/Records/DiagnosticsReport.hpp"

namespace vantrel {

enum class MicrophoneAuthorization { undetermined, denied, granted };

struct DictationReadiness {
  struct NoSpeechModel {
    std::string locale;  // the spoken language's code
    bool operator==(const NoSpeechModel&) const = default;
  };
  struct Disabled {
    bool operator==(const Disabled&) const = default;
  };
  struct MicrophoneUndetermined {
    bool operator==(const MicrophoneUndetermined&) const = default;
  };
  struct MicrophoneDenied {
    bool operator==(const MicrophoneDenied&) const = default;
  };
  struct NotBundled {
    bool operator==(const NotBundled&) const = default;
  };
  struct Blocker {
    std::variant<NoSpeechModel, Disabled, MicrophoneUndetermined, MicrophoneDenied, NotBundled> value;
    bool operator==(const Blocker&) const = default;
    std::string message() const;
  };

  std::optional<Blocker> blocker;  // none when a hold may capture
  bool canType = false;            // the words can be typed into other apps
  bool canWatchHoldKey = false;    // the hold key is watched

  bool operator==(const DictationReadiness&) const = default;
  bool canRecord() const { return !blocker.has_value(); }

  // The first that applies: turned off, not the installed app, microphone
  // denied, microphone not asked, no speech model for `locale`.
  static DictationReadiness evaluate(bool isEnabled, bool isBundled, MicrophoneAuthorization microphone,
                                     bool hasSpeechModel, std::string_view locale, bool isTrustedToType,
                                     bool isWatchingHoldKey);
};

class DictationSwitches {
 public:
  enum class Microphone { notAsked, allowed, refused, blocked };
  enum class Step { microphone, inputMonitoring, accessibility };
  static constexpr Step allSteps[] = {Step::microphone, Step::inputMonitoring, Step::accessibility};

  // `keyApprovalIsOld` is kept only while the key is not noticed.
  DictationSwitches(Microphone microphone, bool keyNoticed, bool canType, bool keyApprovalIsOld);
  // From the Microphone, Input Monitoring and Accessibility states.
  static DictationSwitches from(DiagnosticsReport::PermissionState microphone,
                                DiagnosticsReport::PermissionState inputMonitoring,
                                DiagnosticsReport::PermissionState accessibility);

  bool operator==(const DictationSwitches&) const = default;

  Microphone microphone() const { return microphone_; }
  bool keyNoticed() const { return keyNoticed_; }
  bool canType() const { return canType_; }
  bool keyApprovalIsOld() const { return keyApprovalIsOld_; }

  bool isDone(Step step) const;
  bool isDone() const { return !current().has_value(); }
  // The first step not done; none when all are.
  std::optional<Step> current() const;
  static constexpr int count = 3;
  // The current step counted from 1; 3 when all are done.
  int position() const;
  // "Ready", or "2 of 3".
  std::string progress() const;
  // progress + " · " + the current step's name; none when all are done.
  std::optional<std::string> stepLabel() const;
  static std::string name(Step step);
  // What to do now, naming the hold key `key` as shown.
  std::string instruction(std::string_view key) const;
  // "Ask macOS", "Open the list", or none (blocked, or all done).
  std::optional<std::string> button() const;
  bool opensList() const;
  static std::string ticksByItself();

 private:
  Microphone microphone_;
  bool keyNoticed_;
  bool canType_;
  bool keyApprovalIsOld_;
};

struct DictationHoldNotice {
  struct NoSpeechModel {
    std::string locale;
    bool operator==(const NoSpeechModel&) const = default;
  };
  struct MicrophoneAllowed {
    std::string key;  // the hold key as shown
    bool operator==(const MicrophoneAllowed&) const = default;
  };
  struct NothingCaught {
    std::string key;
    bool operator==(const NothingCaught&) const = default;
  };
  struct ReachedLimit {
    int minutes = 0;
    bool operator==(const ReachedLimit&) const = default;
  };
  struct SecureInput {
    std::optional<std::string> holder;  // the app that keeps typing private
    bool operator==(const SecureInput&) const = default;
  };
  struct RememberWord {
    std::string word;
    bool operator==(const RememberWord&) const = default;
  };
  struct RememberedWord {
    std::string word;
    bool operator==(const RememberedWord&) const = default;
  };
  struct MicrophoneDenied {
    bool operator==(const MicrophoneDenied&) const = default;
  };
  struct NotBundled {
    bool operator==(const NotBundled&) const = default;
  };
  struct MicrophoneFailedToStart {
    bool operator==(const MicrophoneFailedToStart&) const = default;
  };
  struct CopiedNowhereToType {
    bool operator==(const CopiedNowhereToType&) const = default;
  };
  struct CopiedCantTypeYet {
    bool operator==(const CopiedCantTypeYet&) const = default;
  };
  struct CopiedAfterKeyOrClick {
    bool operator==(const CopiedAfterKeyOrClick&) const = default;
  };
  struct CopiedNotSeenLanding {
    bool operator==(const CopiedNotSeenLanding&) const = default;
  };
  struct TidyingFailed {
    bool operator==(const TidyingFailed&) const = default;
  };

  enum class Fix { openMicrophoneSettings, chooseInput, chooseLanguage, letVantrelType, rememberWord };
  enum class Tone { problem, note };

  std::variant<NoSpeechModel, MicrophoneAllowed, NothingCaught, ReachedLimit, SecureInput, RememberWord,
               RememberedWord, MicrophoneDenied, NotBundled, MicrophoneFailedToStart, CopiedNowhereToType,
               CopiedCantTypeYet, CopiedAfterKeyOrClick, CopiedNotSeenLanding, TidyingFailed>
      value;

  bool operator==(const DictationHoldNotice&) const = default;

  std::string sentence() const;
  std::optional<Fix> fix() const;
  Tone tone() const;
  // A symbol name of the platform's icon set.
  std::string_view icon() const;
  // 10 s with a fix button, none (until dismissed) for secure input, else 4 s.
  std::optional<double> closesAfter() const;
  static std::string button(Fix fix);

  // The notice of a blocker; none for turned off and not yet asked.
  static std::optional<DictationHoldNotice> from(const DictationReadiness::Blocker& blocker);
  // Copied (after a key or click, else nowhere to type), else the limit,
  // else tidying failed, else none.
  static std::optional<DictationHoldNotice> afterDelivery(bool copied, bool afterKeyOrClick, bool reachedLimit,
                                                          int limitMinutes, bool tidyingFailed);
  // The notice as this dictation may show it: a private dictation shows no
  // notice that holds dictated words (no offer to remember a word).
  static std::optional<DictationHoldNotice> shown(const DictationHoldNotice& notice, DictationPrivacy privacy);

  static std::string noSpeechModelSentence(std::string_view locale, std::string_view displayLocale);
  // The plain form's name in `displayLocale`, or "your language" when it is
  // missing or only repeats the code.
  static std::string languageName(std::string_view code, std::string_view displayLocale);
  static std::string tidyingFailedSentence();
};

}  // namespace vantrel
