#pragma once
// The state of the Mac's on-device model (Apple Intelligence) as the host app
// reads it from the platform, and the sentence shown where a feature that
// needs the model cannot run. Texts are looked up in the host app's string
// table with the English wording as key.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel {

struct ModelAvailability {
  // A state none of the other cases covers; `text` is the platform's
  // description, compared but never shown.
  struct Unknown {
    std::string text;
    bool operator==(const Unknown&) const = default;
  };
  struct Ready {
    bool operator==(const Ready&) const = default;
  };
  // Apple Intelligence is switched off.
  struct NeedsAppleIntelligence {
    bool operator==(const NeedsAppleIntelligence&) const = default;
  };
  // This Mac cannot run the model.
  struct DeviceNotEligible {
    bool operator==(const DeviceNotEligible&) const = default;
  };
  // The model is still downloading.
  struct ModelNotReady {
    bool operator==(const ModelNotReady&) const = default;
  };

  std::variant<Unknown, Ready, NeedsAppleIntelligence, DeviceNotEligible, ModelNotReady> value;

  bool operator==(const ModelAvailability&) const = default;

  template <class Case>
  bool is() const {
    return std::holds_alternative<Case>(value);
  }

  // The model can be used.
  bool isReady() const { return is<Ready>(); }
  // There is no model to wait for: Apple Intelligence is off, or this Mac cannot run it.
  bool hasNoModel() const { return is<NeedsAppleIntelligence>() || is<DeviceNotEligible>(); }

  // Why `feature` (as it reads inside a sentence, "call notes") cannot run;
  // nothing when the model is ready. Where the feature begins a sentence its
  // first character is upper-cased.
  std::optional<std::string> message(std::string_view feature) const;
};

}  // namespace vantrel
