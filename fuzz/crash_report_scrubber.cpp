// The crash-report scrubber on any text and on any JSON value: it never
// crashes, and what it returns holds no home folder's user name it knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/CrashReports/CrashReportScrubber.hpp"
#include "VantrelCore/Platform/Json.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const CrashReportScrubber scrubber({"Kim's Studio", "studio-9"}, {"kimberly", "Zoë", "a+b"},
                                            "/srv/people/kimberly");
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string scrubbed = scrubber.scrub(bytes);
  if (scrubbed.find("/Users/kimberly/") != std::string::npos) std::abort();
  if (scrubbed.find("/home/kimberly/") != std::string::npos) std::abort();
  if (const auto json = Json::tryParse(bytes)) {
    (void)scrubber.scrubValue(*json);
    (void)scrubber.scrubDictionary(*json);
    (void)scrubber.scrubContexts(*json);
  }
  return 0;
}
