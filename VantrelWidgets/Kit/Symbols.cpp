/*
 * Finds the drawing for a symbol name in a table built on first use. An entry holds either an
 * icon-font code point or strokes on the 24-unit grid, and a name without an entry shares one
 * placeholder. Table and placeholder are function-local statics, so the references handed out stay
 * valid after the call.
 */
#include "VantrelWidgets/Kit/Symbols.hpp"

#include <map>

namespace vantrel::Kit::Symbols {

namespace {

Drawing glyph(char32_t code) { return Drawing{code, {}}; }

Drawing dots() {
  Drawing d;
  for (double x : {5.0, 12.0, 19.0}) {
    Path p;
    // For x = 5 this is a circle from 3 to 7 across and 10 to 14 down, centred on the grid's
    // middle row, 12.
    p.addEllipse(Rect::make(x - 2, 10, 4, 4));
    d.strokes.push_back({p, std::nullopt});
  }
  return d;
}

Drawing check() {
  Path p;
  p.move({5, 12.5}).line({10, 17.5}).line({19, 7});
  return Drawing{std::nullopt, {{p, 2.6}}};
}

// The symbol names the widget views use, with the icon-font glyph that
// pictures the same thing (or an own path where the font has no close match).
const std::map<std::string, Drawing, std::less<>>& table() {
  static const std::map<std::string, Drawing, std::less<>> symbols = {
      {"terminal.fill", glyph(0xEB8E)},
      {"ellipsis", dots()},
      {"checkmark", check()},
      {"hand.raised.fill", glyph(0xE764)},
      {"questionmark", glyph(0xEB8B)},
      {"arrow.turn.down.left", glyph(0xE31B)},
      {"exclamationmark.triangle.fill", glyph(0xE002)},
      {"doc.on.clipboard.fill", glyph(0xE14F)},
      {"doc", glyph(0xE24D)},
      {"doc.text.fill", glyph(0xE873)},
      {"doc.zipper", glyph(0xEB2C)},
      {"doc.richtext", glyph(0xEF42)},
      {"lock.fill", glyph(0xE897)},
      {"link", glyph(0xE157)},
      {"text.alignleft", glyph(0xE236)},
      {"photo", glyph(0xE410)},
      {"pin.fill", glyph(0xF10D)},
      {"video.fill", glyph(0xE04B)},
      {"tray.full.fill", glyph(0xE1A1)},
      {"folder.fill", glyph(0xE2C7)},
      {"film", glyph(0xE02C)},
      {"waveform", glyph(0xE1B8)},
  };
  return symbols;
}

}  // namespace

const Drawing& placeholder() {
  static const Drawing mark = [] {
    Path p;
    // The outline runs from 4 to 20; half the 1.8 stroke takes it to 3.1 and 20.9, still inside
    // the grid.
    p.addRoundedRect(Rect::make(4, 4, 16, 16), 4, CornerStyle::continuous);
    return Drawing{std::nullopt, {{p, 1.8}}};
  }();
  return mark;
}

const Drawing& drawing(std::string_view name) {
  const auto& symbols = table();
  // The transparent comparator std::less<> lets find take the string_view without building a
  // std::string.
  const auto found = symbols.find(name);
  return found == symbols.end() ? placeholder() : found->second;
}

bool isKnown(std::string_view name) { return table().count(name) > 0; }

}  // namespace vantrel::Kit::Symbols
