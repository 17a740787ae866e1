// Any name bytes and any override table: the figure and the palette never
// crash, a face is never a triangle, every number of a figure is finite, and
// the colours are "#" and six lower-case hex digits. The same input gives the
// same result twice.
//
// Input: a first byte n; then n entries of one key byte (an index into the
// trait keys, or past them a key of its own) and eight bytes of a double;
// the rest is the name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "VantrelCore/Blobatar/Blobatar.hpp"
#include "VantrelCore/Blobatar/BlobatarColours.hpp"

namespace {

using namespace vantrel::Blobatar;

constexpr const char* keys[] = {
    "shape",     "body.r",      "body.x",     "body.y",       "body.ratio", "body.n",    "body.pts",  "body.r0",
    "body.r7",   "body.rot",    "capsule.squat", "poly.round", "nub.n",     "nub.a0",    "nub.r1",    "cloud.n",
    "cloud.r5",  "droplet.tip", "sun.n",      "sun.dist",     "sun.r",      "sun.rot",   "eye.rx",    "eye.ratio",
    "eye.scale", "eye.stretch", "eye.gap",    "gaze.x",       "gaze.y",     "eye.dy",    "eye.lean",  "eye.lean2",
    "eye.n",     "hue",         "tone"};
constexpr std::size_t keyCount = sizeof keys / sizeof keys[0];

bool finite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

bool finite(const Mark& mark) {
  if (const auto* c = std::get_if<Mark::Circle>(&mark.value)) return finite({c->cx, c->cy, c->r});
  for (const Segment& segment : std::get<Mark::Path>(mark.value).segments) {
    const bool ok = std::visit(
        [](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, Segment::Move> || std::is_same_v<S, Segment::Line>) return finite({s.x, s.y});
          else if constexpr (std::is_same_v<S, Segment::Horizontal>) return finite({s.x});
          else if constexpr (std::is_same_v<S, Segment::Vertical>) return finite({s.y});
          else if constexpr (std::is_same_v<S, Segment::Quad>) return finite({s.cx, s.cy, s.x, s.y});
          else if constexpr (std::is_same_v<S, Segment::Cubic>) return finite({s.c1x, s.c1y, s.c2x, s.c2y, s.x, s.y});
          else return true;
        },
        segment.value);
    if (!ok) return false;
  }
  return true;
}

bool wellFormed(const std::string& colour) {
  if (colour.size() != 7 || colour[0] != '#') return false;
  return colour.find_first_not_of("0123456789abcdef", 1) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  Overrides table;
  if (size > 0) {
    const std::size_t entries = data[at++] % 8;
    for (std::size_t i = 0; i < entries && at + 9 <= size; ++i) {
      const std::uint8_t key = data[at++];
      double value;
      std::memcpy(&value, data + at, sizeof value);
      at += sizeof value;
      table[key < keyCount ? keys[key] : "key" + std::to_string(key)] = value;
    }
  }
  const std::string_view name(reinterpret_cast<const char*>(data + at), size - at);

  const Figure drawn = figure(name, table);
  const Figure shown = face(name, table);
  if (shown.shape == Shape::triangle) std::abort();
  if (drawn.eyes.size() != 2 || shown.eyes.size() != 2 || drawn.body.empty()) std::abort();
  for (const Figure* f : {&drawn, &shown}) {
    for (const Mark& mark : f->body) {
      if (!finite(mark)) std::abort();
    }
    for (const Mark& mark : f->eyes) {
      if (!finite(mark)) std::abort();
    }
  }
  if (figure(name, table) != drawn) std::abort();

  const Palette colours = palette(name);
  if (!wellFormed(colours.head) || !wellFormed(colours.eye)) std::abort();
  const auto hue = table.find("hue");
  const auto tone = table.find("tone");
  const Palette pinned = palette(hue == table.end() ? 0.0 : hue->second, tone == table.end() ? 0.0 : tone->second);
  if (!wellFormed(pinned.head) || !wellFormed(pinned.eye)) std::abort();
  std::uint32_t rgb = 0;
  for (std::size_t i = 0; i < name.size() && i < 4; ++i) rgb = (rgb << 8) | static_cast<unsigned char>(name[i]);
  if (!wellFormed(eyeColour(rgb))) std::abort();
  return 0;
}
