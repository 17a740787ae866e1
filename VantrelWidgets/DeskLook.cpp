#include "VantrelWidgets/DeskLook.hpp"

namespace vantrel {

namespace {

using Kit::Color;

const Color& obsidian() {
  static const Color colour = Color::srgb(0.02, 0.024, 0.031);
  return colour;
}

const Color& blue() {
  static const Color colour = Color::srgb(0.231, 0.576, 0.941);
  return colour;
}

Color nearBlack() { return Color::bytes(28, 28, 30); }

// Functions, not namespace-scope constants: a look may be made while other
// files' statics are initialised.
Color needsColor() { return Color::srgb(0.941, 0.541, 0.141); }
Color doneColor() { return Color::srgb(0.243, 0.812, 0.557); }

// The full-colour sets share the accent, the mascot and the states; they
// differ in their card, glass, inks and well.
DeskLook fullColour(Color card, bool glass, Color fg, Color fg2, Color fg3, Color well) {
  return DeskLook{.card = card,
                  .glass = glass,
                  .fg = fg,
                  .fg2 = fg2,
                  .fg3 = fg3,
                  .well = well,
                  .accent = blue(),
                  .on = obsidian(),
                  .buttonFill = std::nullopt,
                  .buttonText = std::nullopt,
                  .vavud = blue(),
                  .vavudEyes = obsidian(),
                  .needs = needsColor(),
                  .done = doneColor()};
}

// The two dark full-colour sets differ only in their card and glass.
DeskLook dark(Color card, bool glass) {
  return fullColour(card, glass, Color::srgb(0.918, 0.929, 0.953), Color::srgb(0.57, 0.61, 0.68),
                    Color::srgb(0.38, 0.42, 0.48), Color::white().withOpacity(0.1));
}

DeskLook light() {
  const Color ink = Color::srgb(0.09, 0.1, 0.12);
  return fullColour(Color::gray(1, 0.6), true, ink, Color::srgb(0.33, 0.36, 0.42), Color::srgb(0.52, 0.55, 0.6),
                    ink.withOpacity(0.08));
}

// In a tinted render every role is one ink at some opacity; what sits on the
// accent and the mascot's eyes take the other ink.
DeskLook faded(Color card, Color ink, Color other) {
  return DeskLook{.card = card,
                  .glass = false,
                  .fg = ink,
                  .fg2 = ink.withOpacity(0.7),
                  .fg3 = ink.withOpacity(0.5),
                  .well = ink.withOpacity(0.1),
                  .accent = ink,
                  .on = other,
                  .buttonFill = ink.withOpacity(0.18),
                  .buttonText = ink,
                  .vavud = ink,
                  .vavudEyes = other,
                  .needs = ink,
                  .done = ink};
}

}  // namespace

DeskLook DeskLook::make(DeskSurface surface, bool isFaded, bool fadedDark) {
  if (isFaded) {
    if (fadedDark) return faded(Color::bytes(78, 80, 92, 0.34), Color::white(), nearBlack());
    return faded(Color::gray(1, 0.36), nearBlack(), Color::white());
  }
  switch (surface) {
    case DeskSurface::lightGlass:
      return light();
    case DeskSurface::darkGlass:
      return dark(obsidian().withOpacity(0.55), true);
    case DeskSurface::black:
      break;
  }
  return dark(obsidian(), false);
}

DeskLook DeskLook::of(const std::optional<DeskSurface>& surface, const Kit::WidgetEnvironment& environment) {
  return make(surface.value_or(DeskSurface::black), environment.renderingMode != Kit::WidgetRenderingMode::fullColor,
              environment.colorScheme == Kit::ColorScheme::dark);
}

namespace DeskGround {

Kit::View view(const DeskLook& look) {
  if (!look.glass) return Kit::color(look.card);
  return Kit::zstack(Kit::Alignment::center(), {Kit::glass(), Kit::color(look.card)});
}

}  // namespace DeskGround

}  // namespace vantrel
