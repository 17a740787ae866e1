#pragma once
// Measuring and drawing texts with Pango, the same way for both, so a text
// drawn into its laid-out frame breaks and truncates exactly as it was
// measured. Private to the kit. One engine per thread (Pango's contexts are
// not shared between threads); metrics are unhinted, so a text has the same
// size in points at every scale.
#include <memory>
#include <optional>
#include <string>

#include "VantrelWidgets/Kit/Font.hpp"
#include "VantrelWidgets/Kit/View.hpp"

typedef struct _cairo cairo_t;

namespace vantrel::Kit {

struct TextNode;

// How a text settled into the room it was proposed.
struct TextFit {
  std::string shown;            // the text as drawn (upper-cased if asked)
  Size size;                    // points
  double scale = 1;             // of the font size, below 1 when shrunk to fit
  double wrapWidth = -1;        // the width lines break at; -1: no breaking
  double limitHeight = 0;       // when truncated: the height the lines are cut at
  double firstBaseline = 0;     // from the top
  double lastBaseline = 0;      // from the top
  bool truncated = false;       // an ellipsis stands for cut text
};

class TextEngine {
 public:
  // The engine of the calling thread.
  static TextEngine& current();

  TextFit fit(const TextNode& text, std::optional<double> width, std::optional<double> height, const FontBook& fonts);
  // Draws a fitted text with its top-leading corner at `origin`, in the
  // cairo context's current source.
  void draw(cairo_t* cr, const TextFit& fit, const TextStyle& style, const FontBook& fonts, Point origin);

  // A symbol glyph of the icon font: its box and drawing. `glyph` is UTF-8.
  void drawGlyph(cairo_t* cr, const std::string& glyph, const std::string& family, double emSize, const Rect& box);
  // Whether fontconfig knows the family (exact name, case ignored).
  bool hasFamily(const std::string& family);

  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;
  ~TextEngine();

 private:
  TextEngine();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vantrel::Kit
