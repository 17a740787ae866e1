#pragma once
// What the kit's drawing files share about Cairo. Private to the kit.
#include <cairo.h>

#include <string>

#include "VantrelCore/Platform/Geometry.hpp"
#include "VantrelWidgets/Kit/Color.hpp"
#include "VantrelWidgets/Kit/Picture.hpp"

namespace vantrel::Kit {

// The pixels behind a Picture: an ARGB32 image surface (premultiplied) that
// nothing draws into once the picture is made.
struct PictureData {
  cairo_surface_t* surface = nullptr;
  double scale = 1;
  PictureData(cairo_surface_t* s, double pixelsPerPoint) : surface(s), scale(pixelsPerPoint) {}
  ~PictureData() { cairo_surface_destroy(surface); }
  PictureData(const PictureData&) = delete;
  PictureData& operator=(const PictureData&) = delete;
};

// Takes ownership of the surface. Throws RenderError when it is in error.
Picture makePicture(cairo_surface_t* surface, double scale);

// Throws RenderError naming the step and Cairo's own words for the status.
void checkCairo(cairo_status_t status, const std::string& step);

// The largest side, in pixels, that an image surface can have.
constexpr int kMaximumPixelSide = 32767;

// Adds the path to the context's current path (quadratics as cubics).
void appendPath(cairo_t* cr, const Path& path);

// Makes the paint the context's source; a gradient spans `frame`.
void setPaint(cairo_t* cr, const Paint& paint, const Rect& frame);

}  // namespace vantrel::Kit
