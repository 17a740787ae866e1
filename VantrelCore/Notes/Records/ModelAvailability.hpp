#pragma once
// The state of the Mac's on-device model for writing notes.
#include <string>
#include <variant>

namespace vantrel {

struct ModelAvailability {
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
};

}  // namespace vantrel
