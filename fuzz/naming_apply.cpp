// Any notes page with any chosen names, in a call or a room: `apply` never
// fails, and with no names gives the page back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Calls/Records/OngoingCall.hpp"
#include "VantrelCore/Voices/MeetingNaming.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
  // The first line names the voices ("name|name|..."), the rest is the page.
  const auto feed = input.find('\n');
  const std::string_view names = feed == std::string_view::npos ? input : input.substr(0, feed);
  const std::string_view page = feed == std::string_view::npos ? std::string_view() : input.substr(feed + 1);
  std::vector<MeetingVoiceName> given;
  std::size_t at = 0;
  int voice = data[0] % 4;
  while (at <= names.size() && given.size() < 6) {
    const auto bar = names.find('|', at);
    const std::string_view name = names.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
    given.emplace_back(voice, std::string(name), (data[1] >> given.size()) & 1, false);
    voice = (voice + 1) % 4;
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  static const char* languages[] = {"en-US", "es-ES", "de-DE", "ja-JP"};
  const bool room = data[1] & 0x80;
  const MeetingRecord record({.bundleID = room ? OngoingCall::inPersonBundleID : "us.zoom.xos",
                              .languages = {languages[(data[0] >> 2) % 4]},
                              .event = data[0] & 0x40 ? std::optional<MeetingEvent>(MeetingEvent{"", 0, {std::string(names)}})
                                                      : std::nullopt,
                              .names = given});
  (void)MeetingNaming::apply(page, record);
  if (record.names().empty() && MeetingNaming::apply(page, record) != page) std::abort();
  return 0;
}
