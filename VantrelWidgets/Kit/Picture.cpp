/*
 * Holds finished drawings as shared pixels and supplies the Cairo helpers the kit draws with.
 * makePicture wraps a drawn surface into a Picture, whose accessors then read sizes and pixels
 * straight from that surface. appendPath and setPaint turn the kit's paths and paints into calls
 * on a Cairo context, and checkCairo turns a failed status into a RenderError.
 */
#include "VantrelWidgets/Kit/Picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VantrelWidgets/Kit/CairoSupport.hpp"

namespace vantrel::Kit {

namespace {

// Cairo hands over the encoded PNG in chunks; closure is the string that png() passes in, so the
// chunks join up in order.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Takes over the caller's reference: a surface in an error state is destroyed here before
// checkCairo throws, so the caller must have let go of it already.
Picture makePicture(cairo_surface_t* surface, double scale) {
  const cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    checkCairo(status, "making a picture");
  }
  // Finishes pending drawing, because pixel() later reads the surface's memory directly.
  cairo_surface_flush(surface);
  return Picture(std::make_shared<const PictureData>(surface, scale));
}

void checkCairo(cairo_status_t status, const std::string& step) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  throw RenderError("drawing failed while " + step + ": " + cairo_status_to_string(status));
}

void appendPath(cairo_t* cr, const Path& path) {
  Point current{0, 0}, start{0, 0};
  for (const Path::Element& element : path.elements()) {
    if (const auto* m = std::get_if<Path::Move>(&element)) {
      cairo_move_to(cr, m->to.x, m->to.y);
      current = start = m->to;
    } else if (const auto* l = std::get_if<Path::Line>(&element)) {
      cairo_line_to(cr, l->to.x, l->to.y);
      current = l->to;
    } else if (const auto* q = std::get_if<Path::Quad>(&element)) {
      // Cairo curves are cubic, so each control point is set two thirds of the way from an end to
      // the quad's control. From 0 to 6 with control 3, they fall at 2 and 4.
      const Point c1{current.x + 2.0 / 3.0 * (q->control.x - current.x), current.y + 2.0 / 3.0 * (q->control.y - current.y)};
      const Point c2{q->to.x + 2.0 / 3.0 * (q->control.x - q->to.x), q->to.y + 2.0 / 3.0 * (q->control.y - q->to.y)};
      cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, q->to.x, q->to.y);
      current = q->to;
    } else if (const auto* c = std::get_if<Path::Cubic>(&element)) {
      cairo_curve_to(cr, c->control1.x, c->control1.y, c->control2.x, c->control2.y, c->to.x, c->to.y);
      current = c->to;
    } else {
      cairo_close_path(cr);
      // Closing goes back to where the subpath began; a quad that follows without a move needs
      // that point for its first control.
      current = start;
    }
  }
}

// Gradient ends are fractions of the frame: with a frame from x 10 to 110, a start.x of 0.25 lands
// at 35.
void setPaint(cairo_t* cr, const Paint& paint, const Rect& frame) {
  if (const auto* color = std::get_if<Color>(&paint)) {
    cairo_set_source_rgba(cr, color->red, color->green, color->blue, std::clamp(color->opacity, 0.0, 1.0));
    return;
  }
  const auto& gradient = std::get<LinearGradient>(paint);
  const Rect r = frame.standardized();
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(r.minX() + gradient.start.x * r.width(), r.minY() + gradient.start.y * r.height(),
                                  r.minX() + gradient.end.x * r.width(), r.minY() + gradient.end.y * r.height());
  for (const GradientStop& stop : gradient.stops) {
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), stop.color.red, stop.color.green,
                                      stop.color.blue, std::clamp(stop.color.opacity, 0.0, 1.0));
  }
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  // The context holds its own reference to the pattern, so this one can go.
  cairo_pattern_destroy(pattern);
}

Picture::Picture(std::shared_ptr<const PictureData> data) : data_(std::move(data)) {}

int Picture::pixelWidth() const { return cairo_image_surface_get_width(data_->surface); }

int Picture::pixelHeight() const { return cairo_image_surface_get_height(data_->surface); }

double Picture::scale() const { return data_->scale; }

Size Picture::size() const { return {pixelWidth() / data_->scale, pixelHeight() / data_->scale}; }

Picture::Pixel Picture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return {};
  const unsigned char* row = cairo_image_surface_get_data(data_->surface) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(data_->surface);
  std::uint32_t argb;
  // A pixel is one 32-bit word in native byte order, so the shifts below find the channels on any
  // machine.
  std::memcpy(&argb, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof argb);
  const std::uint32_t alpha = argb >> 24;
  // A clear pixel has no colour to recover, and dividing by its alpha would fail.
  if (alpha == 0) return {};
  // Undo the premultiplication, rounding to nearest.
  auto straight = [alpha](std::uint32_t channel) {
    // With alpha 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128. The cap keeps a channel
    // larger than its alpha within a byte.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
  };
  return {straight((argb >> 16) & 0xFF), straight((argb >> 8) & 0xFF), straight(argb & 0xFF),
          static_cast<std::uint8_t>(alpha)};
}

std::string Picture::png() const {
  std::string bytes;
  checkCairo(cairo_surface_write_to_png_stream(data_->surface, appendBytes, &bytes), "encoding a PNG");
  return bytes;
}

}  // namespace vantrel::Kit
