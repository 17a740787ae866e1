/*
 * Maps the model's state to the settings row, testing one state after another and treating
 * whatever is left as unknown. Each call looks its texts up afresh and returns a complete row, so
 * nothing is kept between calls.
 */
#include "VantrelCore/Notes/Records/AppleIntelligenceSetup.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

namespace {

// Looked up separately because it is inserted into the longer texts as an argument, not as part of
// their keys.
std::string purposeShown() { return Localized::text(AppleIntelligenceSetup::purpose); }

}  // namespace

AppleIntelligenceSetup AppleIntelligenceSetup::row(const ModelAvailability& availability) {
  using Model = ModelAvailability;
  // The only row with `isOn` true.
  if (availability.is<Model::Ready>()) return {std::nullopt, Localized::format("On. %@", {purposeShown()}), std::nullopt, true};
  if (availability.is<Model::NeedsAppleIntelligence>()) {
    return {Localized::text("switched off"),
            Localized::format("%@ Turn it on in System Settings. If it isn't there, your Mac's language or region "
                              "doesn't have it yet.",
                              {purposeShown()}),
            Button::openSystemSettings, false};
  }
  // No button here, since no setting makes this Mac able to run the model.
  if (availability.is<Model::DeviceNotEligible>()) {
    return {Localized::text("not on this Mac"),
            Localized::text("This Mac can't run Apple's on-device model, so it can't write notes on this Mac."),
            std::nullopt, false};
  }
  if (availability.is<Model::ModelNotReady>()) {
    return {Localized::text("downloading"),
            Localized::format("%@ macOS is still downloading it, and call notes work once it finishes.",
                              {purposeShown()}),
            std::nullopt, false};
  }
  // Any state not matched above ends here, without a state word but with the button.
  return {std::nullopt,
          Localized::format("%@ It's in System Settings, under Apple Intelligence & Siri.", {purposeShown()}),
          Button::openSystemSettings, false};
}

// The argument is ignored, as the enum has one value; a second button would need its own title and
// address.
std::string AppleIntelligenceSetup::title(Button) { return Localized::text("Open System Settings"); }

std::string_view AppleIntelligenceSetup::url(Button) {
  return "x-apple.systempreferences:com.apple.Siri-Settings.extension";
}

}  // namespace vantrel
