// Any bytes arriving on a bridge connection, in any split: drainLines either
// returns envelopes or throws CodecError / DecodingError, never anything else;
// what it returns writes back as lines that decode to the same envelopes; the
// buffer never keeps more than one unfinished line of at most the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Transport/BridgeCodec.hpp"
#include "VantrelCore/Transport/BridgeEnvelope.hpp"

namespace {

using vantrel::BridgeEnvelope;
namespace BridgeCodec = vantrel::BridgeCodec;

void checkRoundTrip(const std::vector<BridgeEnvelope>& envelopes) {
  std::string written;
  for (const auto& envelope : envelopes) {
    try {
      written += BridgeCodec::encodeLine(envelope);
    } catch (const vantrel::DecodingError&) {
      return;  // a value the writer refuses (none expected from decoded input)
    }
  }
  std::vector<BridgeEnvelope> back;
  try {
    back = BridgeCodec::drainLines<BridgeEnvelope>(written);
  } catch (...) {
    std::abort();
  }
  if (back != envelopes || !written.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the bytes are split into two reads.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  std::string buffer;
  std::vector<BridgeEnvelope> all;
  for (const std::string_view part : {bytes.substr(0, split), bytes.substr(split)}) {
    buffer.append(part);
    try {
      auto envelopes = BridgeCodec::drainLines<BridgeEnvelope>(buffer);
      all.insert(all.end(), envelopes.begin(), envelopes.end());
    } catch (const BridgeCodec::CodecError&) {
      return 0;
    } catch (const vantrel::DecodingError&) {
      return 0;
    }
    if (buffer.find('\n') != std::string::npos || buffer.size() > BridgeCodec::maxLineBytes) std::abort();
  }
  checkRoundTrip(all);
  return 0;
}
