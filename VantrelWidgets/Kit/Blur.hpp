#pragma once
// The kit's own blur, for shadows and the glass stand-in: three box passes
// per direction, which together approach a Gaussian of the given standard
// deviation. Private to the kit.

namespace vantrel::Kit {

// A shadow needs only the coverage; the glass blurs the colours too.
enum class BlurChannels { all, alphaOnly };

// Blurs a premultiplied native-endian ARGB32 buffer (Cairo's pixel format) in
// place; beyond the edges counts as transparent. A sigma below a third of a
// pixel (or not a number) leaves the pixels alone. With `alphaOnly` the
// colour bytes are left as they were (the buffer then serves as a mask).
void blurPixels(unsigned char* data, int width, int height, int stride, double sigma,
                BlurChannels channels = BlurChannels::all);

}  // namespace vantrel::Kit
