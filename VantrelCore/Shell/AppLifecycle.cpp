/*
 * Turns facts about updates, quitting and launch arguments into small values and the texts that go
 * with them. An updater result passes through UpdateStatus::after, which combines the error code
 * with the previous status, and line then words the outcome. For a quit, reason classifies the
 * request, asks decides from that whether to interrupt, and question supplies the texts. The
 * outage drill reads the launch arguments into an optional failure, where no value means no drill.
 */
#include "VantrelCore/Shell/AppLifecycle.hpp"

#include <algorithm>

#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/SmallCodes.hpp"
#include "VantrelCore/Shell/HelpPages.hpp"

namespace vantrel {

UpdateStatus UpdateStatus::after(std::optional<long long> errorCode, const UpdateStatus& previous) {
  // Tested before the error code, so a later failed check can't hide a download that is waiting to
  // install. Other statuses are replaced: NeedsMoving followed by a result without an error
  // becomes Quiet.
  if (std::holds_alternative<ReadyOnQuit>(previous.value)) return previous;
  if (!errorCode) return Quiet{};
  switch (*errorCode) {
    case 1001:
    case 4007:
    case 4008: return Quiet{};
    case 1003:
    case 1005: return NeedsMoving{};
    default: return LastCheckFailed{};
  }
}

std::optional<std::string> UpdateStatus::line(const UpdateStatus& status, bool canCheck) {
  // When canCheck is false, Quiet and LastCheckFailed both show this text, so an old failure isn't
  // reported while checking. The remaining statuses ignore canCheck.
  const auto checking = [] { return Localized::text("Checking for updates\u2026"); };
  if (std::holds_alternative<Quiet>(status.value)) {
    if (canCheck) return std::nullopt;
    return checking();
  }
  if (std::holds_alternative<LastCheckFailed>(status.value)) {
    if (!canCheck) return checking();
    return Localized::text("The last check didn't get through. Vantrel tries again on its own.");
  }
  if (std::holds_alternative<NeedsMoving>(status.value)) {
    return Localized::text("Move Vantrel to your Applications folder to get updates.");
  }
  if (std::holds_alternative<DidNotStart>(status.value)) {
    return Localized::format("Updates couldn't start in this copy of Vantrel. New versions are at %@.",
                             {HelpLinks::domain()});
  }
  // The branches above have returned for the other four alternatives, so this get can't throw. A
  // new alternative needs its own branch before this line, or it ends in bad_variant_access.
  const auto& ready = std::get<ReadyOnQuit>(status.value);
  if (ready.version.empty()) {
    return Localized::text("A new version of Vantrel is downloaded and installs when you quit Vantrel.");
  }
  return Localized::format("Vantrel %@ is downloaded and installs when you quit Vantrel.", {ready.version});
}

namespace QuitCheck {

const std::set<std::uint32_t>& macEndingCodes() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Each literal must be one that pack accepts, because its result is dereferenced
  // unchecked; "logo" packs to 0x6C6F676F.
  static const std::set<std::uint32_t> codes = [] {
    std::set<std::uint32_t> out;
    for (const auto code : {"logo", "rlgo", "rrst", "rsdn", "rest", "shut"}) out.insert(*FourCC::pack(code));
    return out;
  }();
  return codes;
}

// onPurpose outranks the code. A missing or unlisted code counts as asked, so in doubt a quit
// during note taking leads to the question rather than ending the notes unannounced.
Reason reason(std::optional<std::uint32_t> quitReasonCode, bool onPurpose) {
  if (onPurpose) return Reason::onPurpose;
  if (!quitReasonCode) return Reason::asked;
  return macEndingCodes().contains(*quitReasonCode) ? Reason::macEnding : Reason::asked;
}

bool asks(bool takingNotes, Reason reason) { return takingNotes && reason == Reason::asked; }

Question question(bool inPerson) {
  // The texts fill Question by position: title, message, keep, quit. Swapping the last two would
  // put the quit wording on the choice that cancels.
  return {Localized::text("Vantrel is taking notes"),
          inPerson ? Localized::text("Quitting now stops the notes for this meeting. What's been said so far is kept, "
                                     "and the notes are written from it when Vantrel opens again.")
                   : Localized::text("Quitting now stops the notes for this call. What's been said so far is kept, and "
                                     "the notes are written from it when Vantrel opens again."),
          Localized::text("Keep taking notes"), Localized::text("Quit anyway")};
}

}  // namespace QuitCheck

namespace OutageDrill {

Url deadFeedURL() { return *Url::parse("https://127.0.0.1:9/appcast.xml"); }

namespace {

// A decimal integer with an optional sign and digits only, from 500 to 599.
std::optional<int> serverStatus(std::string_view text) {
  // The whole text must match: "503", "+503" and "0503" all give 503, while "503x", " 503" and an
  // empty text give nullopt.
  std::size_t at = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    at = 1;
  }
  // Catches both an empty text and a lone sign, which would otherwise go on as zero.
  if (at == text.size()) return std::nullopt;
  long long value = 0;
  // The value stops growing once it is above 1000, so a long run of digits can't overflow: "59999"
  // stays at 5999 and fails the range test.
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return std::nullopt;
    // Past 599 nothing can come back into range (leading zeros keep it small).
    if (value <= 1000) value = value * 10 + (c - '0');
  }
  // A minus sign is valid syntax, but "-503" becomes -503 and is out of range.
  if (negative) value = -value;
  if (value < 500 || value > 599) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<Failure> failure(const std::vector<std::string>& in) {
  const auto found = std::find(in.begin(), in.end(), flag);
  if (found == in.end()) return std::nullopt;
  const auto next = found + 1;
  // The flag may be the last argument, and then next must not be read. An argument that is no
  // server status isn't an error: "--outage" followed by "404" still starts the drill, with no
  // reply.
  if (next != in.end()) {
    if (const auto status = serverStatus(*next)) return Failure::ServerError{*status};
  }
  return Failure::NoReply{};
}

bool hidesAppleIntelligence(const std::vector<std::string>& in) {
  return std::find(in.begin(), in.end(), noAppleIntelligenceFlag) != in.end();
}

ModelAvailability availability(const ModelAvailability& availability, bool hidden) {
  if (hidden) return {ModelAvailability::NeedsAppleIntelligence{}};
  return availability;
}

std::string logLine(const Failure& failure) {
  if (const auto* error = std::get_if<Failure::ServerError>(&failure.value)) {
    return "pretend outage on: online services answer " + std::to_string(error->status);
  }
  return "pretend outage on: online services refuse every connection";
}

}  // namespace OutageDrill

}  // namespace vantrel
