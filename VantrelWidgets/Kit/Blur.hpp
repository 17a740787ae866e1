#pragma once
// The kit's own blur, for shadows and the glass stand-in: three box passes
// per direction, which together approach a Gaussian of the given standard
// deviation. Private to the kit.

namespace vantrel::Kit {

// Blurs a premultiplied native-endian ARGB32 buffer (Cairo's pixel format) in
// place; beyond the edges counts as transparent. A sigma below a third of a
// pixel (or not a number) leaves the pixels alone.
void blurPixels(unsigned char* data, int width, int height, int stride, double sigma);

}  // namespace vantrel::Kit
