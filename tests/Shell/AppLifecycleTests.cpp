/*
 * Checks decisions the app makes around updates, quitting and a pretend outage. Codes, flags and
 * command-line arguments go in, and a status, a reason or a sentence comes out. The functions are
 * called directly on values, so most of the tests are tables or short runs of calls with nothing
 * to set up first.
 */
#include <gtest/gtest.h>

#include "VantrelCore/Platform/SmallCodes.hpp"
#include "VantrelCore/Shell/AppLifecycle.hpp"

namespace vantrel {
namespace {

TEST(UpdateStatusTest, AfterAnAttempt) {
  const UpdateStatus ready = UpdateStatus::ReadyOnQuit{"1.4.0"};
  // A version that is already downloaded must survive a later attempt, whether that attempt ended
  // with a code or without one. Otherwise the line about installing on quit would vanish while the
  // download still waits.
  EXPECT_EQ(UpdateStatus::after(2001, ready), ready);
  EXPECT_EQ(UpdateStatus::after(std::nullopt, ready), ready);
  struct Case {
    std::optional<long long> code;
    UpdateStatus status;
  };
  // Each row starts from LastCheckFailed, so the Quiet rows also show that an earlier failure is
  // cleared. The codes 1001, 4007 and 4008 count like no code at all.
  const std::vector<Case> cases = {
      {std::nullopt, UpdateStatus::Quiet{}}, {1001, UpdateStatus::Quiet{}},       {4007, UpdateStatus::Quiet{}},
      {4008, UpdateStatus::Quiet{}},         {1003, UpdateStatus::NeedsMoving{}}, {1005, UpdateStatus::NeedsMoving{}},
      {1002, UpdateStatus::LastCheckFailed{}}, {-1, UpdateStatus::LastCheckFailed{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateStatus::after(c.code, UpdateStatus::LastCheckFailed{}), c.status) << c.code.value_or(0);
  }
}

// With false as the second argument, Quiet and LastCheckFailed both give the checking line, while
// NeedsMoving and ReadyOnQuit keep their own sentence.
TEST(UpdateStatusTest, Lines) {
  const std::string checking = "Checking for updates\u2026";
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::Quiet{}, true), std::nullopt);
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::Quiet{}, false), checking);
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::LastCheckFailed{}, false), checking);
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::LastCheckFailed{}, true),
            "The last check didn't get through. Vantrel tries again on its own.");
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::NeedsMoving{}, false),
            "Move Vantrel to your Applications folder to get updates.");
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::DidNotStart{}, true),
            "Updates couldn't start in this copy of Vantrel. New versions are at vantrel.app.");
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::ReadyOnQuit{"1.4.0"}, false),
            "Vantrel 1.4.0 is downloaded and installs when you quit Vantrel.");
  // An empty version falls back to "A new version of Vantrel", so the sentence has no gap where
  // the number would be.
  EXPECT_EQ(UpdateStatus::line(UpdateStatus::ReadyOnQuit{""}, true),
            "A new version of Vantrel is downloaded and installs when you quit Vantrel.");
}

TEST(QuitCheckTest, AsksOnlyWhenThePersonQuitsDuringNotes) {
  using R = QuitCheck::Reason;
  // The result of pack is dereferenced without a check, so pass only text that it can pack, such
  // as these four-letter codes.
  const auto code = [](std::string_view text) { return *FourCC::pack(text); };
  EXPECT_EQ(QuitCheck::reason(code("rest"), false), R::macEnding);
  EXPECT_EQ(QuitCheck::reason(code("shut"), false), R::macEnding);
  EXPECT_EQ(QuitCheck::reason(code("tser"), false), R::asked);  // the same letters backwards
  EXPECT_EQ(QuitCheck::reason(code("quit"), false), R::asked);
  EXPECT_EQ(QuitCheck::reason(std::nullopt, false), R::asked);
  // The flag outranks the code: "rest" alone means macEnding, but with true it becomes onPurpose.
  EXPECT_EQ(QuitCheck::reason(code("rest"), true), R::onPurpose);
  EXPECT_EQ(QuitCheck::macEndingCodes().size(), 6u);
  // The question needs both conditions, notes being taken and a quit the person asked for. Asking
  // in the macEnding case would hold up a restart or shutdown.
  EXPECT_TRUE(QuitCheck::asks(true, R::asked));
  EXPECT_FALSE(QuitCheck::asks(true, R::macEnding));
  EXPECT_FALSE(QuitCheck::asks(true, R::onPurpose));
  EXPECT_FALSE(QuitCheck::asks(false, R::asked));
  const auto call = QuitCheck::question(false);
  EXPECT_EQ(call.title, "Vantrel is taking notes");
  EXPECT_TRUE(call.message.starts_with("Quitting now stops the notes for this call."));
  EXPECT_TRUE(QuitCheck::question(true).message.starts_with("Quitting now stops the notes for this meeting."));
  EXPECT_EQ(call.keep, "Keep taking notes");
  EXPECT_EQ(call.quit, "Quit anyway");
}

TEST(OutageDrillTest, FlagsAndTheirValues) {
  using F = OutageDrill::Failure;
  struct Case {
    std::vector<std::string> arguments;
    std::optional<F> failure;
  };
  // The flag alone turns the outage on. Its value only picks the kind: a number from 500 to 599
  // gives ServerError, and anything else, even a missing value, gives NoReply. A leading plus or
  // zero is accepted, so "0599" is 599. The first flag decides, so "x" followed by a second flag
  // with 503 is still NoReply. The very long number doesn't fit in 64 bits and must not wrap round
  // to a valid code.
  const std::vector<Case> cases = {
      {{"app"}, std::nullopt},
      {{"app", "--outage", "503"}, F::ServerError{503}},
      {{"app", "--outage", "+503"}, F::ServerError{503}},
      {{"app", "--outage", "0599"}, F::ServerError{599}},
      {{"app", "--outage", "600"}, F::NoReply{}},
      {{"app", "--outage", "499"}, F::NoReply{}},
      {{"app", "--outage", "-503"}, F::NoReply{}},
      {{"app", "--outage", "50x"}, F::NoReply{}},
      {{"app", "--outage", "+"}, F::NoReply{}},
      {{"app", "--outage", ""}, F::NoReply{}},
      {{"app", "--outage"}, F::NoReply{}},
      {{"app", "--outage", "x", "--outage", "503"}, F::NoReply{}},
      {{"app", "--outage", "99999999999999999999503"}, F::NoReply{}},
      {{"app", "--OUTAGE", "503"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(OutageDrill::failure(c.arguments), c.failure);
  EXPECT_EQ(OutageDrill::logLine(F::ServerError{503}), "pretend outage on: online services answer 503");
  EXPECT_EQ(OutageDrill::logLine(F::NoReply{}), "pretend outage on: online services refuse every connection");
  // The host is the loopback address, so a request for this feed does not leave the Mac.
  EXPECT_EQ(OutageDrill::deadFeedURL().text(), "https://127.0.0.1:9/appcast.xml");
}

TEST(OutageDrillTest, HiddenAppleIntelligence) {
  const ModelAvailability ready{ModelAvailability::Ready{}};
  const ModelAvailability needs{ModelAvailability::NeedsAppleIntelligence{}};
  // The flag must match as a whole argument, so the form with "=1" does not count.
  EXPECT_TRUE(OutageDrill::hidesAppleIntelligence({"a", "--no-apple-intelligence"}));
  EXPECT_FALSE(OutageDrill::hidesAppleIntelligence({"a", "--no-apple-intelligence=1"}));
  // Hiding turns Ready into NeedsAppleIntelligence. Without it the availability passes through
  // unchanged, including the text inside Unknown.
  EXPECT_EQ(OutageDrill::availability(ready, true), needs);
  EXPECT_EQ(OutageDrill::availability(ModelAvailability{ModelAvailability::Unknown{"x"}}, false),
            ModelAvailability{ModelAvailability::Unknown{"x"}});
}

}  // namespace
}  // namespace vantrel
