#pragma once
// The settings row of the on-device model: a state word beside its title, an
// explanation, and the button that opens System Settings where the person can
// act on it. Texts are looked up in the host app's string table, the English
// wording being the key. A plain value.
#include <optional>
#include <string>
#include <string_view>

#include "VantrelCore/Notes/Records/ModelAvailability.hpp"

namespace vantrel {

struct AppleIntelligenceSetup {
  enum class Button {
    openSystemSettings,  // opens the Apple Intelligence & Siri pane
  };

  std::optional<std::string> tag{};  // a short state word beside the title
  std::string detail{};
  std::optional<Button> button{};
  bool isOn = false;  // the model is ready

  bool operator==(const AppleIntelligenceSetup&) const = default;

  // What the model does for the person (English; looked up where it is inserted).
  static constexpr std::string_view purpose = "Writes your call notes and to-dos on this Mac.";

  // The row for the model's state.
  static AppleIntelligenceSetup row(const ModelAvailability& availability);

  // "Open System Settings", localised.
  static std::string title(Button button);
  // The address the host app opens for the button.
  static std::string_view url(Button button);
};

}  // namespace vantrel
