/*
 * Turns a view into a Picture: the view is laid out, then Painter walks the placed tree and draws
 * each node onto an image surface sized in pixels. The walk carries the inherited foreground paint
 * downward, and frames stay in the root's points while the context's matrix scales them. Drawing
 * order matters beyond overlap, because glass blurs the pixels already on the target. Shadows draw
 * their child an extra time on a surface of their own. Cairo errors and impossible sizes surface
 * as RenderError.
 */
#include "VantrelWidgets/Kit/Render.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelWidgets/Kit/Blur.hpp"
#include "VantrelWidgets/Kit/CairoSupport.hpp"
#include "VantrelWidgets/Kit/Node.hpp"
#include "VantrelWidgets/Kit/Symbols.hpp"
#include "VantrelWidgets/Kit/TextEngine.hpp"

namespace vantrel::Kit {

namespace {

// The glass stand-in's blur, in points, and the white it lays over the blur.
constexpr double kGlassBlur = 12;
constexpr double kGlassTint = 0.08;

// Frees the surface on every way out, including a throw. release() hands the surface on and leaves
// null behind, so the destructor then does nothing; copying is barred because two owners would
// destroy it twice.
struct SurfaceOwner {
  cairo_surface_t* surface;
  explicit SurfaceOwner(cairo_surface_t* s) : surface(s) {}
  ~SurfaceOwner() {
    if (surface) cairo_surface_destroy(surface);
  }
  cairo_surface_t* release() {
    cairo_surface_t* s = surface;
    surface = nullptr;
    return s;
  }
  SurfaceOwner(const SurfaceOwner&) = delete;
  SurfaceOwner& operator=(const SurfaceOwner&) = delete;
};

// Used in an inner scope, so that the context is gone before its surface is blurred or handed
// over.
struct ContextOwner {
  cairo_t* cr;
  explicit ContextOwner(cairo_surface_t* target) : cr(cairo_create(target)) {}
  ~ContextOwner() { cairo_destroy(cr); }
  ContextOwner(const ContextOwner&) = delete;
  ContextOwner& operator=(const ContextOwner&) = delete;
};

// The pixel count for `points` at `scale`, refusing what no image can hold.
int pixelsFor(double points, double scale, const char* side) {
  // Part pixels round up, so 100.5 gives 101. The small subtraction absorbs floating-point noise:
  // 300.0000000001 stays 300 instead of growing to 301.
  const double pixels = std::ceil(points * scale - 1e-9);
  // Must come before the comparisons below, which are all false for NaN and would let it reach the
  // cast.
  if (!std::isfinite(pixels)) throw RenderError(std::string("the view's ") + side + " is not a finite length");
  if (pixels <= 0) throw RenderError("the view has no area to draw");
  // Cairo checks the exact limit; only keep the conversion to int safe here.
  if (pixels > 4.0 * kMaximumPixelSide) {
    throw RenderError(std::string("the view's ") + side + " of " + std::to_string(pixels) +
                      " pixels is beyond what an image can hold");
  }
  return static_cast<int>(pixels);
}

// A new transparent image surface; throws RenderError with Cairo's words.
cairo_surface_t* newSurface(int width, int height, const std::string& step) {
  // Cairo reports failure through the surface's status and not by a null pointer. The failed
  // surface is destroyed first because checkCairo does not return here.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const cairo_status_t status = cairo_surface_status(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    checkCairo(status, step);
  }
  return surface;
}

cairo_line_cap_t cairoCap(LineCap cap) {
  switch (cap) {
    case LineCap::butt: return CAIRO_LINE_CAP_BUTT;
    case LineCap::round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::square: return CAIRO_LINE_CAP_SQUARE;
  }
  // Reached only by a value outside the enum; a butt cap is also Cairo's own default.
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoJoin(LineJoin join) {
  switch (join) {
    case LineJoin::miter: return CAIRO_LINE_JOIN_MITER;
    case LineJoin::round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::bevel: return CAIRO_LINE_JOIN_BEVEL;
  }
  return CAIRO_LINE_JOIN_MITER;
}

// Sets every stroke property the style carries, so nothing is left over from an earlier stroke on
// the same context. A negative width counts as zero.
void applyStroke(cairo_t* cr, const StrokeStyle& style) {
  cairo_set_line_width(cr, std::max(0.0, style.lineWidth));
  cairo_set_line_cap(cr, cairoCap(style.cap));
  cairo_set_line_join(cr, cairoJoin(style.join));
  cairo_set_miter_limit(cr, style.miterLimit);
}

std::string utf8(char32_t code) {
  std::string out;
  Text::appendScalar(out, code);
  return out;
}

// Borrows both the context and the options, so they must outlive it. The drawing helpers wrap
// their changes in save and restore, so a sibling starts with the same matrix and clip.
class Painter {
 public:
  Painter(cairo_t* cr, const RenderOptions& options) : cr_(cr), options_(options) {}

  // Picks the branch by the node's content; kinds without a branch, such as stacks and padding,
  // only draw their children, since layout has already placed them. The foreground is a fallback:
  // a text, symbol or shape with its own paint ignores it.
  void draw(const Placed& p, const Paint& foreground) {
    const Node& node = *p.node;
    if (const auto* t = std::get_if<TextNode>(&node.content)) {
      // Without a settled fit there are no lines to draw.
      if (!p.text) return;
      cairo_save(cr_);
      cairo_new_path(cr_);
      setPaint(cr_, t->style.color.value_or(foreground), p.frame);
      TextEngine::current().draw(cr_, *p.text, t->style, options_.fonts, p.frame.origin);
      cairo_restore(cr_);
    } else if (const auto* s = std::get_if<SymbolNode>(&node.content)) {
      drawSymbol(*s, p.frame, s->style.color.value_or(foreground));
    } else if (const auto* i = std::get_if<ImageNode>(&node.content)) {
      drawImage(*i, p.frame);
    } else if (const auto* shape = std::get_if<ShapeNode>(&node.content)) {
      drawShape(*shape, p.frame, shape->paint.value_or(foreground));
    } else if (const auto* c = std::get_if<CanvasNode>(&node.content)) {
      drawCanvas(*c, p.frame);
    } else if (std::holds_alternative<GlassNode>(node.content)) {
      drawGlass(p.frame);
    } else if (const auto* layer = std::get_if<LayerNode>(&node.content)) {
      // Both orders below rely on the child at index 0 and the layer at index 1.
      if (p.children.size() != 2) return;
      if (layer->above) {
        draw(p.children[0], foreground);
        draw(p.children[1], foreground);
      } else {
        draw(p.children[1], foreground);
        draw(p.children[0], foreground);
      }
    } else if (const auto* f = std::get_if<ForegroundNode>(&node.content)) {
      // Replaces the inherited paint for the whole subtree, until a deeper foreground node
      // replaces it again.
      for (const Placed& child : p.children) draw(child, f->paint);
    } else if (const auto* clip = std::get_if<ClipNode>(&node.content)) {
      cairo_save(cr_);
      cairo_new_path(cr_);
      appendPath(cr_, clip->shape.path(p.frame));
      // Narrows any clip already in force; the restore after the children brings the wider one
      // back.
      cairo_clip(cr_);
      for (const Placed& child : p.children) draw(child, foreground);
      cairo_restore(cr_);
    } else if (const auto* shadow = std::get_if<ShadowNode>(&node.content)) {
      for (const Placed& child : p.children) {
        // The shadow goes first so that the child covers it.
        drawShadow(*shadow, child, foreground);
        draw(child, foreground);
      }
    } else if (const auto* o = std::get_if<OpacityNode>(&node.content)) {
      // The children are drawn together at full strength and faded once as a whole. Fading them
      // one by one would let overlapping children show through each other.
      cairo_push_group(cr_);
      for (const Placed& child : p.children) draw(child, foreground);
      cairo_pop_group_to_source(cr_);
      cairo_paint_with_alpha(cr_, std::clamp(o->opacity, 0.0, 1.0));
    } else {
      for (const Placed& child : p.children) draw(child, foreground);
    }
  }

 private:
  // Draws a font glyph when the drawing names one and the symbol family is present, and strokes
  // otherwise.
  void drawSymbol(const SymbolNode& s, const Rect& frame, const Paint& paint) {
    const Symbols::Drawing* d = &Symbols::drawing(s.name);
    TextEngine& engine = TextEngine::current();
    cairo_save(cr_);
    cairo_new_path(cr_);
    setPaint(cr_, paint, frame);
    if (d->glyph) {
      if (engine.hasFamily(options_.fonts.symbols)) {
        engine.drawGlyph(cr_, utf8(*d->glyph), options_.fonts.symbols, frame.height(), frame);
        cairo_restore(cr_);
        return;
      }
      // The glyph's font is absent, so the placeholder's strokes stand in for it.
      d = &Symbols::placeholder();
    }
    // Strokes are laid out on a 24 by 24 grid, fitted to the shorter side and centred. A 48 by 30
    // frame at the origin gives a unit of 30 / 24 = 1.25, with the grid's corner at (9, 0).
    const double unit = std::min(frame.width(), frame.height()) / 24;
    const AffineTransform grid = AffineTransform::scale(unit, unit).then(AffineTransform::translation(
        frame.midX() - 12 * unit, frame.midY() - 12 * unit));
    for (const Symbols::Stroke& part : d->strokes) {
      cairo_new_path(cr_);
      appendPath(cr_, part.path.transformed(grid));
      if (part.lineWidth) {
        // Line widths are in grid units too, so they grow with the symbol.
        cairo_set_line_width(cr_, *part.lineWidth * unit);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr_);
      } else {
        cairo_fill(cr_);
      }
    }
    cairo_restore(cr_);
  }

  void drawImage(const ImageNode& i, const Rect& frame) {
    const int pw = i.picture.pixelWidth(), ph = i.picture.pixelHeight();
    if (pw <= 0 || ph <= 0 || frame.isEmpty()) return;
    const double sx = frame.width() / pw, sy = frame.height() / ph;
    // A 200 by 100 picture in a 100 by 100 frame scales by 0.5 to fit, giving 100 by 50, or by 1
    // otherwise, where the clip below trims 50 from each side.
    const double s = i.style.mode == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
    const double w = pw * s, h = ph * s;
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_clip(cr_);
    cairo_translate(cr_, frame.midX() - w / 2, frame.midY() - h / 2);
    cairo_scale(cr_, s, s);
    cairo_set_source_surface(cr_, i.picture.data()->surface, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  void drawShape(const ShapeNode& shape, const Rect& frame, const Paint& paint) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    if (shape.stroke) {
      // A stroke straddles its path. With a line width of 4, insetting the path by 2 puts the
      // stroke's outer edge on the frame.
      const double inset = shape.strokeInside ? shape.stroke->lineWidth / 2 : 0;
      appendPath(cr_, shape.shape.path(frame.insetBy(inset, inset)));
      // The gradient spans the full frame, not the inset one, so a stroke and a fill of the same
      // frame share its colours.
      setPaint(cr_, paint, frame);
      applyStroke(cr_, *shape.stroke);
      cairo_stroke(cr_);
    } else {
      appendPath(cr_, shape.shape.path(frame));
      setPaint(cr_, paint, frame);
      cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr_);
    }
    cairo_restore(cr_);
  }

  void drawCanvas(const CanvasNode& c, const Rect& frame) {
    if (!c.draw) return;
    const Size size = frame.standardized().size;
    // The callback sees only a size and answers in coordinates that start at (0, 0); the
    // translation below moves them to the frame.
    const std::vector<CanvasOp> ops = c.draw(size);
    cairo_save(cr_);
    cairo_translate(cr_, frame.minX(), frame.minY());
    for (const CanvasOp& op : ops) {
      cairo_new_path(cr_);
      appendPath(cr_, op.path);
      // The context is already shifted, so the gradient's frame starts at zero as well.
      setPaint(cr_, op.paint, Rect{{0, 0}, size});
      if (op.stroke) {
        applyStroke(cr_, *op.stroke);
        cairo_stroke(cr_);
      } else {
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
      }
    }
    cairo_restore(cr_);
  }

  // The backdrop already drawn under the frame, blurred, then a light tint.
  void drawGlass(const Rect& frame) {
    // Inside an opacity group this is the group's own surface, so the blur then takes in only what
    // the group has drawn so far.
    cairo_surface_t* target = cairo_get_group_target(cr_);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE && !frame.isEmpty()) {
      cairo_surface_flush(target);
      double ox = 0, oy = 0;
      cairo_surface_get_device_offset(target, &ox, &oy);
      double x0 = frame.minX(), y0 = frame.minY(), x1 = frame.maxX(), y1 = frame.maxY();
      // This gives device coordinates without the surface's device offset; ox and oy are added
      // below to reach positions in the pixel memory.
      cairo_user_to_device(cr_, &x0, &y0);
      cairo_user_to_device(cr_, &x1, &y1);
      // The backdrop around the frame takes part in the blur too, so its
      // edges do not fade toward transparency.
      const double sigma = kGlassBlur * options_.scale / 2;
      // At scale 2 sigma is 12 pixels, so the copy reaches 36 pixels past the frame on each side.
      const double margin = std::ceil(3 * sigma);
      const double limit = 4.0 * kMaximumPixelSide;
      // Converting a double beyond the range of int is undefined, so the value is bounded before
      // the cast.
      auto pixel = [&](double v) { return static_cast<int>(std::clamp(v, -limit, limit)); };
      const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
      // The box is cut to the surface, which keeps the copy loop inside its memory. A frame wholly
      // outside can leave an empty box, which the test below skips.
      const int left = std::clamp(pixel(std::floor(std::min(x0, x1) + ox - margin)), 0, width);
      const int top = std::clamp(pixel(std::floor(std::min(y0, y1) + oy - margin)), 0, height);
      const int right = std::clamp(pixel(std::ceil(std::max(x0, x1) + ox + margin)), 0, width);
      const int bottom = std::clamp(pixel(std::ceil(std::max(y0, y1) + oy + margin)), 0, height);
      if (right > left && bottom > top) {
        // The blur runs on a copy, because the margin around the frame must stay sharp on the
        // target.
        SurfaceOwner copy(newSurface(right - left, bottom - top, "blurring the glass backdrop"));
        const int from = cairo_image_surface_get_stride(target), to = cairo_image_surface_get_stride(copy.surface);
        const unsigned char* source = cairo_image_surface_get_data(target);
        unsigned char* destination = cairo_image_surface_get_data(copy.surface);
        for (int y = top; y < bottom; ++y) {
          // Rows are copied one at a time since the two strides may differ; a pixel takes 4 bytes.
          std::memcpy(destination + static_cast<std::ptrdiff_t>(y - top) * to,
                      source + static_cast<std::ptrdiff_t>(y) * from + static_cast<std::ptrdiff_t>(left) * 4,
                      static_cast<std::size_t>(right - left) * 4);
        }
        blurPixels(destination, right - left, bottom - top, to, sigma);
        // Tells Cairo that the pixels were changed behind its back.
        cairo_surface_mark_dirty(copy.surface);
        cairo_save(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, frame.minX(), frame.minY(), frame.width(), frame.height());
        cairo_clip(cr_);
        // The clip was set in user space and stays put; with the identity matrix, the copy lands
        // pixel for pixel instead of being scaled again.
        cairo_identity_matrix(cr_);
        // Replaces the backdrop rather than blending over it, so where it is translucent the sharp
        // version does not show through.
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        // Turns memory positions back into device ones: with left 10 and ox -30, the copy starts
        // at 40.
        cairo_set_source_surface(cr_, copy.surface, left - ox, top - oy);
        cairo_paint(cr_);
        cairo_restore(cr_);
      }
    }
    // The tint is laid down even when there was no backdrop to blur.
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, frame.minX(), frame.minY(), frame.width(), frame.height());
    cairo_set_source_rgba(cr_, 1, 1, 1, kGlassTint);
    cairo_fill(cr_);
    cairo_restore(cr_);
  }

  // The child's silhouette, blurred, in the shadow's colour and offset.
  void drawShadow(const ShadowNode& shadow, const Placed& child, const Paint& foreground) {
    if (shadow.color.opacity <= 0) return;
    // A radius of 8 gives a sigma of 4 and a margin of 3 * 4 + 2 = 14 points, room for the blur to
    // spread.
    const double sigma = std::max(0.0, shadow.radius) / 2;
    const double margin = 3 * sigma + 2;
    const Rect bounds = child.frame.standardized().insetBy(-margin, -margin);
    const double scale = options_.scale;
    const int width = pixelsFor(bounds.width(), scale, "shadow width");
    const int height = pixelsFor(bounds.height(), scale, "shadow height");
    SurfaceOwner layer(newSurface(width, height, "drawing a shadow"));
    {
      ContextOwner lc(layer.surface);
      cairo_scale(lc.cr, scale, scale);
      // Brings the corner of the widened bounds to the layer's first pixel.
      cairo_translate(lc.cr, -bounds.minX(), -bounds.minY());
      // Draws the whole subtree again. Its colours do not matter, because the layer later serves
      // only as a mask.
      Painter(lc.cr, options_).draw(child, foreground);
      checkCairo(cairo_status(lc.cr), "drawing a shadow");
    }
    cairo_surface_flush(layer.surface);
    // The surface is measured in pixels, hence sigma times scale. Blurring alpha alone is enough,
    // as a mask reads nothing else.
    blurPixels(cairo_image_surface_get_data(layer.surface), width, height,
               cairo_image_surface_get_stride(layer.surface), sigma * scale, BlurChannels::alphaOnly);
    cairo_surface_mark_dirty(layer.surface);
    // Makes the layer measure in points for the mask call. It comes after the drawing, which had
    // already applied the scale itself.
    cairo_surface_set_device_scale(layer.surface, scale, scale);
    cairo_save(cr_);
    cairo_set_source_rgba(cr_, shadow.color.red, shadow.color.green, shadow.color.blue,
                          std::clamp(shadow.color.opacity, 0.0, 1.0));
    // Pours the shadow's colour through the blurred alpha. A child at x 20 with a margin of 14 and
    // a shadow.x of 3 puts the layer at 9.
    cairo_mask_surface(cr_, layer.surface, bounds.minX() + shadow.x, bounds.minY() + shadow.y);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  const RenderOptions& options_;
};

}  // namespace

// Layout gets the same fonts that the drawing uses, so text is painted with the fonts it was
// measured with.
Picture render(const View& view, ProposedSize proposal, const RenderOptions& options) {
  return render(layout(view, proposal, options.fonts), options);
}

Picture render(const Placed& placed, const RenderOptions& options) {
  // Written as a negation so that NaN fails too.
  if (!(options.scale > 0) || !std::isfinite(options.scale)) throw RenderError("the scale must be a positive number");
  const Rect frame = placed.frame.standardized();
  const int width = pixelsFor(frame.width(), options.scale, "width");
  const int height = pixelsFor(frame.height(), options.scale, "height");
  SurfaceOwner surface(newSurface(width, height, "making the canvas"));
  {
    ContextOwner context(surface.surface);
    cairo_scale(context.cr, options.scale, options.scale);
    // Follows the scale, so it shifts in points; a placed node whose frame starts elsewhere still
    // fills the picture from its corner.
    cairo_translate(context.cr, -frame.minX(), -frame.minY());
    // Black is the foreground until a foreground node sets another.
    Painter(context.cr, options).draw(placed, Color::black());
    // A Cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers the whole walk.
    checkCairo(cairo_status(context.cr), "drawing the view");
  }
  // makePicture takes the surface over even when it throws, so the owner must give it up first.
  return makePicture(surface.release(), options.scale);
}

}  // namespace vantrel::Kit
