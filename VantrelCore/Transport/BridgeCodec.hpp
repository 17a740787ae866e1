#pragma once
// The bridge wire: one compact JSON value per line, each line ended by a
// single line feed. A line may hold at most `maxLineBytes` bytes (its line
// feed not counted), which bounds what one connection can make us buffer.
//
// Any record with `JsonValue toJson() const` and `static T fromJson(const
// JsonValue&)` travels this way; the envelope is the one that does.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Platform/Json.hpp"

namespace vantrel {

namespace BridgeCodec {

inline constexpr std::size_t maxLineBytes = 1'048'576;

// The line codec's own failure. Decoding failures are DecodingError.
struct CodecError : std::runtime_error {
  enum class Case { lineTooLong };
  Case value;
  explicit CodecError(Case c) : std::runtime_error("line longer than 1048576 bytes"), value(c) {}
  static CodecError lineTooLong() { return CodecError(Case::lineTooLong); }
  bool isLineTooLong() const { return value == Case::lineTooLong; }
};

// The value's JSON (slashes escaped, dates in milliseconds as the record
// writes them) followed by one line feed. Throws what the writer throws.
template <class T>
std::string encodeLine(const T& value) {
  std::string line = Json::write(value.toJson());
  line.push_back('\n');
  return line;
}

// Exactly one JSON text. Throws DecodingError.
template <class T>
T decode(std::string_view bytes) {
  return T::fromJson(Json::parse(bytes));
}

// Removes every complete line from the front of `buffer`, skips empty ones
// and decodes the others in order. What follows the last line feed stays for
// the next call. Throws CodecError::lineTooLong for a line (or an unfinished
// rest) over the cap and DecodingError for a line that does not decode; the
// lines taken up to and including the bad one are gone from the buffer then,
// and nothing decoded in that call is returned.
template <class T>
std::vector<T> drainLines(std::string& buffer) {
  std::vector<T> values;
  std::size_t start = 0;
  auto consume = [&](std::size_t upTo) { buffer.erase(0, upTo); };
  for (;;) {
    const std::size_t newline = buffer.find('\n', start);
    if (newline == std::string::npos) break;
    const std::string_view line(buffer.data() + start, newline - start);
    const std::size_t next = newline + 1;
    if (line.empty()) {
      start = next;
      continue;
    }
    if (line.size() > maxLineBytes) {
      consume(next);
      throw CodecError::lineTooLong();
    }
    try {
      values.push_back(decode<T>(line));
    } catch (...) {
      consume(next);
      throw;
    }
    start = next;
  }
  consume(start);
  if (buffer.size() > maxLineBytes) throw CodecError::lineTooLong();
  return values;
}

}  // namespace BridgeCodec

}  // namespace vantrel
