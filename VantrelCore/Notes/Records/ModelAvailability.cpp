#include "VantrelCore/Notes/Records/ModelAvailability.hpp"

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

std::optional<std::string> ModelAvailability::message(std::string_view feature) const {
  const std::string inside(feature);
  const std::string opening = Text::capitalizedFirst(feature);
  struct Visitor {
    const std::string& inside;
    const std::string& opening;
    std::optional<std::string> operator()(const Ready&) const { return std::nullopt; }
    std::optional<std::string> operator()(const NeedsAppleIntelligence&) const {
      return Localized::format("Turn on Apple Intelligence in System Settings to enable %@.", {inside});
    }
    std::optional<std::string> operator()(const DeviceNotEligible&) const {
      return Localized::format("This Mac can't run Apple's on-device model, so %@ is unavailable.", {inside});
    }
    std::optional<std::string> operator()(const ModelNotReady&) const {
      return Localized::format(
          "Apple's on-device model is still downloading. %@ will start working once it finishes.", {opening});
    }
    std::optional<std::string> operator()(const Unknown&) const {
      return Localized::format("%@ isn't available on this Mac right now.", {opening});
    }
  };
  return std::visit(Visitor{inside, opening}, value);
}

}  // namespace vantrel
