// Link stripping on any runs: texts and other attributes never change, links
// of allowed schemes always stay, and `keep` is asked about every other link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "VantrelCore/Shell/LinkPolicy.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  AttributedText text;
  std::size_t start = 0;
  // With <= an empty input still makes one empty run, and a trailing NUL makes a last empty one.
  // After the final piece start is size + 1, which ends the loop.
  while (start <= bytes.size() && text.runs.size() < 32) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    const std::string piece(bytes.substr(start, end - start));
    // The attribute "n" holds the run's index, so swapped runs are noticed even when their texts
    // are equal.
    text.runs.push_back({piece, Url::parse(piece), {{"n", std::to_string(text.runs.size())}}});
    start = end + 1;
  }
  std::size_t asked = 0;
  // Answers alternate, starting with keep, while the counter records each call.
  const auto out = LinkPolicy::strippingDisallowedLinks(text, [&](const Url&) { return (asked++ % 2) == 0; });
  std::size_t disallowed = 0;
  if (out.runs.size() != text.runs.size()) std::abort();
  for (std::size_t i = 0; i < out.runs.size(); ++i) {
    if (out.runs[i].text != text.runs[i].text || out.runs[i].attributes != text.runs[i].attributes) std::abort();
    if (text.runs[i].link && LinkPolicy::isAllowed(*text.runs[i].link) && out.runs[i].link != text.runs[i].link) {
      std::abort();
    }
    if (text.runs[i].link && !LinkPolicy::isAllowed(*text.runs[i].link)) ++disallowed;
  }
  // Equal counts mean no question was asked for an allowed link, a missing link or twice for one
  // run.
  if (asked != disallowed) std::abort();
  return 0;
}
