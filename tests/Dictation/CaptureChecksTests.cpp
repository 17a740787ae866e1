// Event-tap health, focus snapshots, microphone choice, the meter and the
// silent-capture diagnosis.
#include <gtest/gtest.h>

#include "VantrelCore/Dictation/CaptureChecks.hpp"

using namespace vantrel;

namespace {

using Snapshot = FocusTarget::Snapshot;

Snapshot element(std::string role, bool enabled = true) {
  Snapshot s;
  s.role = std::move(role);
  s.isEnabled = enabled;
  return s;
}

// `field` reached through `levels` focused groups below a disabled window.
Snapshot nested(Snapshot field, int levels) {
  field.isFocused = true;
  for (int i = 0; i < levels - 1; ++i) {
    Snapshot group = element("AXGroup");
    group.isFocused = true;
    group.children = {element("AXStaticText"), field};
    field = group;
  }
  Snapshot window = element("AXWindow", false);
  window.children = {field};
  return window;
}

}  // namespace

TEST(EventTapCheck, HealthAndFault) {
  const std::uint64_t requested = 0b1111;
  struct Case {
    const char* name;
    std::vector<EventTapFacts> taps;
    EventTapHealth expected;
  };
  const std::vector<Case> cases = {
      {"no taps", {}, {EventTapHealth::Absent{}}},
      {"taps of other events only", {{true, 0b110000}}, {EventTapHealth::Absent{}}},
      {"one live tap among inert ones", {{false, 0b1111}, {true, 0b11111}, {false, 0b1}}, {EventTapHealth::Live{}}},
      {"an enabled half beats a disabled whole", {{false, 0b1111}, {true, 0b0011}},
       {EventTapHealth::Inert{true, 0b1100}}},
      {"two disabled: the one covering more", {{false, 0b0011}, {false, 0b0111}},
       {EventTapHealth::Inert{false, 0b1000}}},
      {"two disabled of equal cover: the first", {{false, 0b0011}, {false, 0b1100}},
       {EventTapHealth::Inert{false, 0b1100}}},
      {"an enabled tap lacking one bit is not live", {{true, 0b0111}}, {EventTapHealth::Inert{true, 0b1000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EventTapHealth health = EventTapCheck::health(c.taps, requested);
    EXPECT_EQ(health, c.expected);
    if (health.isLive()) {
      EXPECT_EQ(EventTapCheck::fault(health, true), std::nullopt);
    } else {
      EXPECT_EQ(EventTapCheck::fault(health, true), HoldKeyFault::grantIsNotWorking);
      EXPECT_EQ(EventTapCheck::fault(health, false), HoldKeyFault::notGranted);
    }
  }
}

TEST(FocusTarget, EditableElements) {
  Snapshot secure = element("AXSecureTextField", false);
  EXPECT_FALSE(FocusTarget::isEditable(secure));
  EXPECT_TRUE(FocusTarget::containsPasswordField(secure, 0));
  secure.isEnabled = true;
  EXPECT_TRUE(FocusTarget::isEditable(secure));

  Snapshot area = element("AXTextArea");
  area.hasSelectedTextRange = true;
  EXPECT_TRUE(FocusTarget::isEditable(area));
  area.declaresEditable = false;
  EXPECT_FALSE(FocusTarget::isEditable(area));

  Snapshot anything = element("AXWebArea");
  anything.valueIsSettable = true;
  EXPECT_TRUE(FocusTarget::isEditable(anything));
  anything.valueIsSettable = false;
  anything.hasSelectedTextRange = true;  // a range alone counts only for the editable roles
  EXPECT_FALSE(FocusTarget::isEditable(anything));
  anything.declaresEditable = true;
  EXPECT_TRUE(FocusTarget::isEditable(anything));
}

TEST(FocusTarget, SearchFollowsFocusedChildrenToTheDepth) {
  Snapshot field = element("AXTextField");
  field.valueIsSettable = true;
  EXPECT_TRUE(FocusTarget::containsEditableTarget(nested(field, 6), FocusTarget::maximumDepth));
  EXPECT_FALSE(FocusTarget::containsEditableTarget(nested(field, 7), FocusTarget::maximumDepth));

  // A disabled password field six levels down is a password field; seven is out of reach.
  const Snapshot secure = element("AXSecureTextField", false);
  EXPECT_TRUE(FocusTarget::containsPasswordField(nested(secure, 6), FocusTarget::maximumDepth));
  EXPECT_FALSE(FocusTarget::containsPasswordField(nested(secure, 7), FocusTarget::maximumDepth));
  EXPECT_FALSE(FocusTarget::containsEditableTarget(nested(secure, 1), FocusTarget::maximumDepth));

  // Unfocused children are never searched.
  Snapshot window = element("AXWindow");
  window.children = {field, element("AXSecureTextField")};
  EXPECT_FALSE(FocusTarget::containsEditableTarget(window, FocusTarget::maximumDepth));
  EXPECT_FALSE(FocusTarget::containsPasswordField(window, FocusTarget::maximumDepth));

  // An element that declares itself not editable is still searched below.
  Snapshot declared = element("AXGroup");
  declared.declaresEditable = false;
  declared.children = {field};
  declared.children[0].isFocused = true;
  EXPECT_TRUE(FocusTarget::containsEditableTarget(declared, 1));
  EXPECT_FALSE(FocusTarget::containsEditableTarget(declared, 0));
}

TEST(AudioInputSelection, Resolve) {
  const std::vector<AudioInputDevice> devices = {{"usb-1", "USB Mic", 1}, {"built-in", "MacBook Mic", 3}};
  using R = AudioInputSelection;
  EXPECT_EQ(R::resolve(" \t\u00A0", devices), R::Resolution{R::SystemDefault{}});
  EXPECT_EQ(R::resolve("  built-in ", devices).device(), devices[1]);
  EXPECT_EQ(R::resolve(" gone ", devices), R::Resolution{R::Unavailable{"gone"}});
  EXPECT_EQ(R::resolve("usb-1", {}), R::Resolution{R::Unavailable{"usb-1"}});
  EXPECT_EQ(R::resolve(" gone ", devices).device(), std::nullopt);
}

TEST(MicLevel, ScaleAndRipple) {
  EXPECT_EQ(MicLevel::scale(0), 0);
  EXPECT_EQ(MicLevel::scale(-0.5f), 0);
  EXPECT_EQ(MicLevel::scale(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(MicLevel::scale(std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(MicLevel::scale(1), 1);
  EXPECT_EQ(MicLevel::scale(2), 1);
  EXPECT_NEAR(MicLevel::scale(0.01f), 10.0 / 38, 1e-6);
  EXPECT_EQ(MicLevel::scale(0.001f), 0);

  EXPECT_EQ(MicLevel::ripple({0.1, 0.2, 0.3}, 2), (std::vector<double>{0.2, 0.3, 0.2}));
  EXPECT_EQ(MicLevel::ripple({0.1, 0.2, 0.3}, 4), (std::vector<double>{0, 0.1, 0.2, 0.3, 0.2, 0.1, 0}));
  EXPECT_EQ(MicLevel::ripple({0.1}, 1), (std::vector<double>{0.1}));
  EXPECT_TRUE(MicLevel::ripple({0.1}, 0).empty());
  EXPECT_TRUE(MicLevel::ripple({0.1}, -3).empty());
}

TEST(CaptureChecks, SettleAndSilence) {
  EXPECT_FALSE(MicrophoneSettle::mayStop(100, false, 100.5));
  EXPECT_TRUE(MicrophoneSettle::mayStop(100, false, 101));
  EXPECT_TRUE(MicrophoneSettle::mayStop(100, true, 100.1));

  EXPECT_EQ(SilentCaptureCheck::diagnose(0.0005f, 0.4), SilentCapture::tooShort);
  EXPECT_EQ(SilentCaptureCheck::diagnose(0.0005f, 1), SilentCapture::inputProducedNothing);
  EXPECT_EQ(SilentCaptureCheck::diagnose(0.001f, 0.4), std::nullopt);
}
