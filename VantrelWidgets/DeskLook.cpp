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

// The two dark full-colour sets differ only in their card and glass.
DeskLook dark(Color card, bool glass) {
  return DeskLook{.card = card,
                  .glass = glass,
                  .fg = Color::srgb(0.918, 0.929, 0.953),
                  .fg2 = Color::srgb(0.57, 0.61, 0.68),
                  .fg3 = Color::srgb(0.38, 0.42, 0.48),
                  .well = Color::white().withOpacity(0.1),
                  .accent = blue(),
                  .on = obsidian(),
                  .buttonFill = std::nullopt,
                  .buttonText = std::nullopt,
                  .vavud = blue(),
                  .vavudEyes = obsidian(),
                  .needs = needsColor(),
                  .done = doneColor()};
}

DeskLook light() {
  const Color ink = Color::srgb(0.09, 0.1, 0.12);
  return DeskLook{.card = Color::gray(1, 0.6),
                  .glass = true,
                  .fg = ink,
                  .fg2 = Color::srgb(0.33, 0.36, 0.42),
                  .fg3 = Color::srgb(0.52, 0.55, 0.6),
                  .well = ink.withOpacity(0.08),
                  .accent = blue(),
                  .on = obsidian(),
                  .buttonFill = std::nullopt,
                  .buttonText = std::nullopt,
                  .vavud = blue(),
                  .vavudEyes = obsidian(),
                  .needs = needsColor(),
                  .done = doneColor()};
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
