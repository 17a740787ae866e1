// Timed words from any bytes (made well-formed UTF-8), times that are not numbers, infinite or
// reversed included: cutting them into pieces never fails, keeps every word in
// order, leaves no blank piece, and snapping a time to spans gives the time or
// a span's start.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "VantrelCore/Calls/Records/CallLanguageFollow.hpp"
#include "VantrelCore/Platform/Text.hpp"

using namespace vantrel;
using CallLanguageFollow::Timed;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// Reads the input from the front: a byte picks a kind of time, some kinds
// take the next eight bytes as a double.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
  std::optional<double> time() {
    switch (byte() % 8) {
      case 0: return std::nullopt;
      case 1: return std::numeric_limits<double>::quiet_NaN();
      case 2: return std::numeric_limits<double>::infinity();
      case 3: return -std::numeric_limits<double>::infinity();
      case 4: {
        std::uint64_t bits = 0;  // the next eight bytes, the first lowest, as a double's bits
        for (std::size_t i = 0; i < sizeof bits; ++i) bits |= std::uint64_t{byte()} << (8 * i);
        return std::bit_cast<double>(bits);
      }
      default: return static_cast<double>(byte()) / 8.0;
    }
  }
  std::string text() {
    const std::size_t length = byte() % 8;
    std::string out;
    for (std::size_t i = 0; i < length && !done(); ++i) out.push_back(static_cast<char>(byte()));
    // Well-formed, so that bytes of two words never make one character.
    return Text::fromScalars(Text::toScalars(out));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader reader(data, size);
  const double gap = reader.time().value_or(CallLanguageFollow::pieceGap);
  std::vector<Timed> words;
  std::vector<CallLanguageFollow::Span> spans;
  std::string all;
  while (!reader.done() && words.size() < 512) {
    Timed word{reader.text(), reader.time(), reader.time()};
    all += word.text;
    words.push_back(word);
    spans.push_back({word.start.value_or(0), word.end.value_or(0)});
  }

  const auto pieces = CallLanguageFollow::pieces(words, gap);
  std::string joined;
  for (const auto& piece : pieces) {
    check(!piece.text.empty());
    check(Text::trimWhitespaceAndNewlines(piece.text) == piece.text);
    joined += piece.text;
  }
  // Only white space is added or taken away.
  const auto squeeze = [](const std::string& text) {
    std::string out;
    for (const auto& part : Text::splitWhitespace(text)) out += part;
    return out;
  };
  check(squeeze(joined) == squeeze(all));

  const double time = reader.time().value_or(0);
  const double snapped = CallLanguageFollow::snap(time, spans);
  if (std::isnan(time)) {
    check(std::isnan(snapped));
  } else {
    bool fromSpan = snapped == time;
    for (const auto& span : spans) fromSpan = fromSpan || snapped == span.start;
    check(fromSpan);
  }
  return 0;
}
