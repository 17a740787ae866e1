// The on-device model's state: its sentence for a feature and its settings row.
#include <gtest/gtest.h>

#include "VantrelCore/Notes/Records/AppleIntelligenceSetup.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {
namespace {

const ModelAvailability kReady{ModelAvailability::Ready{}};
const ModelAvailability kNeeds{ModelAvailability::NeedsAppleIntelligence{}};
const ModelAvailability kNotEligible{ModelAvailability::DeviceNotEligible{}};
const ModelAvailability kDownloading{ModelAvailability::ModelNotReady{}};
const ModelAvailability kOdd{ModelAvailability::Unknown{"odd"}};

// The feature's name goes into the sentence as given, except where it opens the sentence and gets
// a capital: "call notes" becomes "Call notes" for the downloading and unknown states. A ready
// model has no message, whatever the feature.
TEST(ModelAvailability, MessagesForAFeature) {
  EXPECT_EQ(kReady.message("call notes"), std::nullopt);
  EXPECT_EQ(kReady.message(""), std::nullopt);
  EXPECT_EQ(kNeeds.message("call notes"), "Turn on Apple Intelligence in System Settings to enable call notes.");
  EXPECT_EQ(kNotEligible.message("call notes"),
            "This Mac can't run Apple's on-device model, so call notes is unavailable.");
  EXPECT_EQ(kDownloading.message("call notes"),
            "Apple's on-device model is still downloading. Call notes will start working once it finishes.");
  EXPECT_EQ(kOdd.message("call notes"), "Call notes isn't available on this Mac right now.");
  // With an empty name there is no first letter to raise, and the sentence simply starts with its
  // space.
  EXPECT_EQ(kOdd.message(""), " isn't available on this Mac right now.");
}

TEST(ModelAvailability, StatesCompareWithTheirText) {
  // The text inside Unknown counts for equality but never reaches the message, so two unequal
  // states can read the same.
  EXPECT_NE(kOdd, (ModelAvailability{ModelAvailability::Unknown{"other"}}));
  EXPECT_EQ(kOdd.message("x"), (ModelAvailability{ModelAvailability::Unknown{"other"}}).message("x"));
  EXPECT_TRUE(kReady.isReady());
  EXPECT_FALSE(kDownloading.isReady());
  EXPECT_TRUE(kNeeds.hasNoModel());
  EXPECT_TRUE(kNotEligible.hasNoModel());
  // A model still downloading is on its way, so it is neither ready nor missing. An unknown state
  // does not count as missing either.
  for (const auto& state : {kReady, kDownloading, kOdd}) EXPECT_FALSE(state.hasNoModel());
}

// The braces list the tag, the detail, the button and whether it is on. Only the ready row is on,
// and it puts "On." before the purpose where the next rows put their advice after it.
TEST(AppleIntelligenceSetup, RowPerState) {
  using Button = AppleIntelligenceSetup::Button;
  const std::string purpose = "Writes your call notes and to-dos on this Mac.";
  EXPECT_EQ(AppleIntelligenceSetup::row(kReady),
            (AppleIntelligenceSetup{std::nullopt, "On. " + purpose, std::nullopt, true}));
  EXPECT_EQ(AppleIntelligenceSetup::row(kNeeds),
            (AppleIntelligenceSetup{"switched off",
                                    purpose + " Turn it on in System Settings. If it isn't there, your Mac's language "
                                              "or region doesn't have it yet.",
                                    Button::openSystemSettings, false}));
  const auto notEligible = AppleIntelligenceSetup::row(kNotEligible);
  EXPECT_EQ(notEligible.tag, "not on this Mac");
  // The wording for this state is left open here; the row only has to explain itself with some
  // text.
  EXPECT_FALSE(notEligible.detail.empty());
  EXPECT_EQ(notEligible.button, std::nullopt);
  EXPECT_FALSE(notEligible.isOn);
  EXPECT_EQ(AppleIntelligenceSetup::row(kDownloading),
            (AppleIntelligenceSetup{"downloading",
                                    purpose + " macOS is still downloading it, and call notes work once it finishes.",
                                    std::nullopt, false}));
  EXPECT_EQ(AppleIntelligenceSetup::row(kOdd),
            (AppleIntelligenceSetup{std::nullopt,
                                    purpose + " It's in System Settings, under Apple Intelligence & Siri.",
                                    Button::openSystemSettings, false}));
  EXPECT_EQ(AppleIntelligenceSetup::title(Button::openSystemSettings), "Open System Settings");
  EXPECT_TRUE(AppleIntelligenceSetup::url(Button::openSystemSettings).starts_with("x-apple.systempreferences:"));
}

TEST(AppleIntelligenceSetup, TextsAreTranslatedWholeWithTheirArgument) {
  // The translation table is shared by the whole process. The guard clears it on any way out of
  // the test, so the English texts expected elsewhere still hold.
  struct Guard {
    ~Guard() { Localized::clearTable(); }
  } guard;
  // The keys are the English texts, with %@ standing where the argument goes. A lookup made after
  // the argument was filled in would find nothing.
  Localized::setTable("es", {{"Writes your call notes and to-dos on this Mac.", "Escribe tus notas."},
                             {"On. %@", "Activado. %@"},
                             {"downloading", "descargando"},
                             {"Turn on Apple Intelligence in System Settings to enable %@.",
                              "Activa Apple Intelligence para usar %@."}});
  // Two lookups meet here: the purpose is translated by itself and then put into the translated
  // "On. %@".
  EXPECT_EQ(AppleIntelligenceSetup::row(kReady).detail, "Activado. Escribe tus notas.");
  EXPECT_EQ(AppleIntelligenceSetup::row(kDownloading).tag, "descargando");
  EXPECT_EQ(kNeeds.message("las notas"), "Activa Apple Intelligence para usar las notas.");
}

}  // namespace
}  // namespace vantrel
