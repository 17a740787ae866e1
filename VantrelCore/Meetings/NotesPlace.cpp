/*
 * Decides where a meeting's notes get written and words that decision for the user. `of` weighs
 * the online option against the state of the on-device model and yields one of four cases. The two
 * line methods visit that stored case and do not look at the option or the model again, so a
 * change of either needs a new value from `of`.
 */
#include "VantrelCore/Meetings/NotesPlace.hpp"

#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

NotesPlace NotesPlace::of(const Online& online, const ModelAvailability& availability) {
  const bool macCannot = availability.is<ModelAvailability::DeviceNotEligible>();
  // Online writing goes before any state of the Mac's model, but only when it is offered, switched
  // on and not blocked.
  if (online.exists && online.settingOn && !online.blocked) return NotesPlace{WrittenOnline{!macCannot}};
  // Tested before the Mac case: `macCannot` is false here too, so the next line would otherwise
  // pick the Mac.
  if (availability.is<ModelAvailability::NeedsAppleIntelligence>()) return NotesPlace{NeedsAppleIntelligence{}};
  if (!macCannot) return NotesPlace{Mac{}};
  // The hint appears only when the option is offered but off. If it is on and blocked, switching
  // it on is no remedy.
  return NotesPlace{TranscriptOnly{online.exists && !online.settingOn ? Hint::switchOn : Hint::none}};
}

std::string NotesPlace::offerLine() const {
  return std::visit(
      [](const auto& place) -> std::string {
        using T = std::decay_t<decltype(place)>;
        if constexpr (std::is_same_v<T, WrittenOnline>) {
          return Localized::text("Words only, no audio kept. Notes are written online; nothing said is kept there.");
        } else if constexpr (std::is_same_v<T, TranscriptOnly>) {
          if (place.hint == Hint::switchOn) {
            return Localized::text("Words only, no audio kept. Switch on Write notes online in Settings for notes.");
          }
          return Localized::text("Words only, no audio kept. This Mac keeps the transcript.");
        } else if constexpr (std::is_same_v<T, Mac>) {
          return Localized::text("Words only, written on this Mac. No audio is kept.");
        } else {
          // Reached by `NeedsAppleIntelligence`. As a plain `else`, it would also take in a case
          // newly added to the variant.
          return Localized::text("Words only, no audio kept. Turn on Apple Intelligence for notes and to-dos.");
        }
      },
      value);
}

std::string NotesPlace::settingsLine() const {
  return std::visit(
      [](const auto& place) -> std::string {
        using T = std::decay_t<decltype(place)>;
        if constexpr (std::is_same_v<T, WrittenOnline>) {
          return place.macFallback ? Localized::text("Written online, or on your Mac without internet")
                                   : Localized::text("Written online, or once you're back online");
        } else if constexpr (std::is_same_v<T, TranscriptOnly>) {
          if (place.hint == Hint::switchOn) {
            return Localized::text("This Mac keeps the transcript; switch on Write notes online for notes");
          }
          return Localized::text("This Mac keeps the transcript");
        } else if constexpr (std::is_same_v<T, Mac>) {
          return Localized::text("Written on your Mac");
        } else {
          return Localized::text("Turn on Apple Intelligence for notes; until then, the transcript only");
        }
      },
      value);
}

}  // namespace vantrel
