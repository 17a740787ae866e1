/*
 * Measures and draws text by building the same Pango layout twice. fit lays the text out, cuts or
 * shrinks it to the proposed room, and records the outcome in a TextFit; draw rebuilds the layout
 * from that record, so it needs the style and fonts that fit was given. Both go through
 * buildLayout and limitLines on the thread's one Pango context, which keeps their line breaks
 * equal. Lengths are points outside and Pango units, 1024 to a point, inside.
 */
#include "VantrelWidgets/Kit/TextEngine.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "VantrelCore/Platform/Text.hpp"
#include "VantrelWidgets/Kit/Node.hpp"

namespace vantrel::Kit {

namespace {

// Pango lengths are ints: NaN and lengths far beyond any widget become a
// billion units, negative ones 0, before the conversion.
int units(double points) {
  const double value = points * PANGO_SCALE;
  // Written as a negated less-than because a comparison with NaN is false, so NaN takes this
  // branch too instead of reaching lround. An ordinary 12.5 points becomes 12,800 units.
  if (!(value < 1e9)) return 1'000'000'000;
  return static_cast<int>(std::lround(std::max(0.0, value)));
}

double points(int units) { return static_cast<double>(units) / PANGO_SCALE; }

PangoWeight pangoWeight(FontWeight weight) {
  switch (weight) {
    case FontWeight::ultraLight: return PANGO_WEIGHT_ULTRALIGHT;
    case FontWeight::thin: return PANGO_WEIGHT_THIN;
    case FontWeight::light: return PANGO_WEIGHT_LIGHT;
    case FontWeight::regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::bold: return PANGO_WEIGHT_BOLD;
    case FontWeight::heavy: return PANGO_WEIGHT_ULTRABOLD;
    case FontWeight::black: return PANGO_WEIGHT_HEAVY;
  }
  return PANGO_WEIGHT_NORMAL;
}

PangoEllipsizeMode ellipsizeMode(TruncationMode mode) {
  switch (mode) {
    case TruncationMode::head: return PANGO_ELLIPSIZE_START;
    case TruncationMode::middle: return PANGO_ELLIPSIZE_MIDDLE;
    case TruncationMode::tail: return PANGO_ELLIPSIZE_END;
  }
  return PANGO_ELLIPSIZE_END;
}

// Holds the one reference that pango_layout_new returns and releases it on each way out of a
// scope. Copying is deleted because two owners would unref the same layout twice.
struct LayoutOwner {
  PangoLayout* layout;
  explicit LayoutOwner(PangoLayout* l) : layout(l) {}
  ~LayoutOwner() { g_object_unref(layout); }
  LayoutOwner(const LayoutOwner&) = delete;
  LayoutOwner& operator=(const LayoutOwner&) = delete;
};

// A layout of the text at a font scale, breaking at `wrapWidth` (negative:
// only at line breaks), with no truncation yet.
PangoLayout* buildLayout(PangoContext* context, const std::string& shown, const TextStyle& style,
                         const FontBook& fonts, double scale, double wrapWidth) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
  PangoFontDescription* description = pango_font_description_new();
  const std::string& family = style.font.design == FontDesign::monospaced ? fonts.monospaced : fonts.sans;
  pango_font_description_set_family(description, family.c_str());
  pango_font_description_set_weight(description, pangoWeight(style.font.weight));
  // An absolute size is not put through the context's resolution, so a 13-point font at scale 1 is
  // 13 × 1024 = 13,312 units whatever the DPI.
  pango_font_description_set_absolute_size(description, std::max(0.0, style.font.size * scale) * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  PangoAttrList* attributes = nullptr;
  // Tracking shrinks with the font: 0.5 points at scale 0.8 is 0.4 points, or 410 units. A zero or
  // non-finite value adds no attribute.
  if (style.tracking != 0 && std::isfinite(style.tracking)) {
    // Far beyond any text's own width either way; keeps the conversion exact.
    const double tracking = std::clamp(style.tracking * scale, -1000.0, 1000.0);
    attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(std::lround(tracking * PANGO_SCALE))));
  }
  // Pango attribute indices count bytes, so this offset is a byte offset into the shown text. One
  // at or past the end leaves the text in its base family.
  if (style.monospacedFrom && *style.monospacedFrom < shown.size()) {
    if (!attributes) attributes = pango_attr_list_new();
    PangoAttribute* monospaced = pango_attr_family_new(fonts.monospaced.c_str());
    monospaced->start_index = static_cast<guint>(*style.monospacedFrom);
    monospaced->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
    // The list takes over the attribute, so it is not freed here. The layout takes its own
    // reference to the list, which is why the list is released after being set.
    pango_attr_list_insert(attributes, monospaced);
  }
  if (attributes) {
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_width(layout, wrapWidth < 0 ? -1 : units(wrapWidth));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
  return layout;
}

// Cuts the layout to its first `lines` lines with an ellipsis on the last.
void limitLines(PangoLayout* layout, const TextStyle& style, double height) {
  // Pango heeds the height only while ellipsizing is on, so the two are set together.
  pango_layout_set_height(layout, units(height));
  pango_layout_set_ellipsize(layout, ellipsizeMode(style.truncation));
}

// The bottom of every line, from the top of the layout, in points.
std::vector<double> lineBottoms(PangoLayout* layout) {
  std::vector<double> bottoms;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    bottoms.push_back(points(logical.y + logical.height));
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return bottoms;
}

double lastBaseline(PangoLayout* layout) {
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  // The iterator starts on the first line, so its baseline is read before advancing; a single-line
  // text never enters the loop.
  int baseline = pango_layout_iter_get_baseline(iter);
  while (pango_layout_iter_next_line(iter)) baseline = pango_layout_iter_get_baseline(iter);
  pango_layout_iter_free(iter);
  return points(baseline);
}

}  // namespace

// The Pango objects of one engine, and so of one thread. The same context serves every fit and
// draw, so its font options have to be complete before the first layout is made.
struct TextEngine::State {
  PangoFontMap* fontMap = nullptr;
  // One context for measuring and drawing, never told the drawing's
  // transformation: a scaled transformation would round line heights to
  // device pixels and break lines differently from the measurement.
  PangoContext* context = nullptr;
  std::optional<std::set<std::string>> families;  // lower-cased

  State() {
    fontMap = pango_cairo_font_map_new();
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics: a text measures the same in points at every scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_font_options(context, options);
    // Pango rounds glyph positions to whole device units by default. This context has no
    // transformation, so that would snap glyphs to whole points and spoil widths at small sizes.
    pango_context_set_round_glyph_positions(context, FALSE);
    cairo_font_options_destroy(options);
  }
  ~State() {
    g_object_unref(context);
    g_object_unref(fontMap);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // The text fitted at one font scale.
  TextFit fitAt(const std::string& shown, const TextStyle& style, const FontBook& fonts, double scale,
                double wrapWidth, std::optional<double> height) {
    // The text is first laid out whole, since the line bottoms are needed to decide how many lines
    // may stay. Only if some must go is the same layout cut and measured again.
    LayoutOwner owner(buildLayout(context, shown, style, fonts, scale, wrapWidth));
    PangoLayout* layout = owner.layout;
    TextFit fit;
    fit.shown = shown;
    fit.scale = scale;
    fit.wrapWidth = wrapWidth;
    const std::vector<double> bottoms = lineBottoms(layout);
    std::size_t allowed = bottoms.size();
    // A limit of zero or less counts as one line.
    if (style.lineLimit) allowed = std::min(allowed, static_cast<std::size_t>(std::max(1, *style.lineLimit)));
    if (height && std::isfinite(*height)) {
      // Counts the lines that end within the height, with 0.01 points of slack for rounding.
      // Bottoms of 16, 32 and 48 in a height of 40 give two. At least one line is kept even when
      // it is taller than the room, and the smaller of this count and the line limit wins.
      std::size_t fitting = 0;
      while (fitting < bottoms.size() && bottoms[fitting] <= *height + 0.01) ++fitting;
      allowed = std::min(allowed, std::max<std::size_t>(1, fitting));
    }
    if (allowed < bottoms.size()) {
      // The slack keeps the last allowed line from being lost to rounding: a bottom of 32 points
      // is 32,768 units, and the limit becomes 32,778. draw needs this same height to cut at the
      // same line.
      fit.limitHeight = bottoms[allowed - 1] + 0.01;
      limitLines(layout, style, fit.limitHeight);
      fit.truncated = true;
    }
    PangoRectangle logical;
    // Read after any cut, so the size and both baselines describe the lines that remain.
    pango_layout_get_extents(layout, nullptr, &logical);
    fit.size = {points(logical.width), points(logical.height)};
    fit.firstBaseline = points(pango_layout_get_baseline(layout));
    fit.lastBaseline = lastBaseline(layout);
    return fit;
  }
};

TextEngine& TextEngine::current() {
  // Built on a thread's first call and destroyed when that thread ends, so the reference must not
  // be kept for use on another thread.
  thread_local TextEngine engine;
  return engine;
}

TextEngine::TextEngine() : state_(std::make_unique<State>()) {}

// Defined here, where State is complete, because unique_ptr cannot delete an incomplete type.
TextEngine::~TextEngine() = default;

// Tries full size first, then the smallest permitted scale, and searches between them only when
// the first is cut and the second is not. Each trial is a fresh layout, because a new font size
// can move the line breaks.
TextFit TextEngine::fit(const TextNode& text, std::optional<double> width, std::optional<double> height,
                        const FontBook& fonts) {
  const std::string shown = text.style.uppercase ? Text::uppercased(text.content) : text.content;
  // A missing, infinite or NaN width turns into -1, which breaks only at the text's own line
  // breaks; a negative width becomes 0.
  const double wrapWidth = width && std::isfinite(*width) ? std::max(0.0, *width) : -1;
  TextFit full = state_->fitAt(shown, text.style, fonts, 1, wrapWidth, height);
  const double floor = std::clamp(text.style.minimumScaleFactor, 0.01, 1.0);
  if (!full.truncated || floor >= 1) return full;
  TextFit smallest = state_->fitAt(shown, text.style, fonts, floor, wrapWidth, height);
  // Even the smallest scale loses text, so the result is both shrunk and truncated.
  if (smallest.truncated) return smallest;
  // The largest scale at which nothing is cut, to a hundredth of the size.
  double low = floor, high = 1;
  TextFit best = smallest;
  // Throughout, low is a scale that fits, best is its layout result, and high is one that was cut.
  // From a floor of 0.5 the gap halves seven times, to about 0.0039, before the loop ends.
  while (high - low > 0.005) {
    const double middle = (low + high) / 2;
    TextFit trial = state_->fitAt(shown, text.style, fonts, middle, wrapWidth, height);
    if (trial.truncated) {
      high = middle;
    } else {
      low = middle;
      best = std::move(trial);
    }
  }
  return best;
}

void TextEngine::draw(cairo_t* cr, const TextFit& fit, const TextStyle& style, const FontBook& fonts, Point origin) {
  // Built on the engine's own context, not one made from cr, so a scale set on cr enlarges the
  // finished layout without changing its breaks.
  LayoutOwner owner(buildLayout(state_->context, fit.shown, style, fonts, fit.scale, fit.wrapWidth));
  if (fit.truncated) limitLines(owner.layout, style, fit.limitHeight);
  cairo_move_to(cr, origin.x, origin.y);
  pango_cairo_show_layout(cr, owner.layout);
}

void TextEngine::drawGlyph(cairo_t* cr, const std::string& glyph, const std::string& family, double emSize,
                           const Rect& box) {
  LayoutOwner owner(pango_layout_new(state_->context));
  pango_layout_set_text(owner.layout, glyph.data(), static_cast<int>(glyph.size()));
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, family.c_str());
  pango_font_description_set_absolute_size(description, std::max(0.0, emSize) * PANGO_SCALE);
  pango_layout_set_font_description(owner.layout, description);
  pango_font_description_free(description);
  PangoRectangle ink, logical;
  pango_layout_get_extents(owner.layout, &ink, &logical);
  // Centre the drawn part of the glyph, not its advance box.
  const double x = box.midX() - points(ink.x) - points(ink.width) / 2;
  const double y = box.midY() - points(ink.y) - points(ink.height) / 2;
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, owner.layout);
}

bool TextEngine::hasFamily(const std::string& family) {
  // Families are listed on the first call and kept for the engine's life, so a font installed
  // later is not noticed.
  if (!state_->families) {
    std::set<std::string> names;
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(state_->fontMap, &families, &count);
    for (int i = 0; i < count; ++i) names.insert(Text::lowercased(pango_font_family_get_name(families[i])));
    // Only the array belongs to the caller; the families in it belong to the font map and must not
    // be unreferenced.
    g_free(families);
    state_->families = std::move(names);
  }
  return state_->families->count(Text::lowercased(family)) > 0;
}

}  // namespace vantrel::Kit
