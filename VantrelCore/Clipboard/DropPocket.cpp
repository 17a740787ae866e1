/*
 * Moves the pocket between closed, catching and landed, lays out its tiles and chip rows, and
 * words the line shown after a drop. Pointer moves go through `follow`, which alone opens a closed
 * pocket; the other phase operations first check the current phase and leave it alone when it does
 * not fit. The layout stacks each row on the one above it, so a missing row moves up what follows.
 * `target` tests a point against those same rectangles, and `DropPocketNote::done` turns such a
 * target into a note.
 */
#include "VantrelCore/Clipboard/DropPocket.hpp"

#include "VantrelCore/Clipboard/PictureConversion.hpp"
#include "VantrelCore/Platform/Localized.hpp"

namespace vantrel {

bool DropPocket::isNear(Point pointer, const Rect& screen, const Rect& column, bool wasNear) {
  const double depth = screen.maxY() - pointer.y;
  // Written as a negation so that a NaN depth is turned away too; it would slip past both `depth <
  // 0` and the reach test below.
  if (!(depth >= 0)) return false;
  // Two limits keep the pocket from flickering at the edge. At 300 points below the top, a closed
  // pocket stays closed (300 > 200) while an open one stays open (300 <= 380).
  const double reach = wasNear ? closesBeyond : opensWithin;
  const double slack = wasNear ? sideSlack : 0;
  if (depth > reach) return false;
  return column.minX() - slack <= pointer.x && pointer.x <= column.maxX() + slack;
}

bool DropPocket::follow(Point pointer, const Rect& screen, const Rect& column, bool mayOpen) {
  const bool catching = phase && isCatching(*phase);
  const bool near = isNear(pointer, screen, column, catching);
  if (!phase) {
    if (!near || !mayOpen || trayHasIt) return false;
    phase = Phase::open;
    return true;
  }
  // A landed pocket has a phase but is not catching, so it leaves here and waits for `expire`,
  // wherever the pointer goes.
  if (!catching || near) return false;
  phase.reset();
  return true;
}

bool DropPocket::entered() {
  // An absent phase compares unequal to every phase, so a closed pocket is turned away here as
  // well.
  if (phase != Phase::open) return false;
  phase = Phase::over;
  return true;
}

bool DropPocket::exited() {
  if (phase != Phase::over) return false;
  phase = Phase::open;
  return true;
}

bool DropPocket::handToTray() {
  if (!phase || !isCatching(*phase)) return false;
  phase.reset();
  // Without this flag the next `follow` could reopen the pocket, since the pointer may still be
  // near.
  trayHasIt = true;
  return true;
}

void DropPocket::trayLetGo() { trayHasIt = false; }

bool DropPocket::landed() {
  if (!phase || !isCatching(*phase)) return false;
  phase = Phase::landed;
  return true;
}

bool DropPocket::expire() {
  if (phase != Phase::landed) return false;
  phase.reset();
  return true;
}

bool DropPocket::released() {
  // Cleared before the phase test, because the pocket is closed after `handToTray` and the test
  // would return first.
  trayHasIt = false;
  if (phase != Phase::open) return false;
  phase.reset();
  return true;
}

bool DropPocket::dropMissed() {
  if (!phase || !isCatching(*phase)) return false;
  phase.reset();
  return true;
}

DropPocketLayout::DropPocketLayout(long long formats, long long actions)
    : formats(formats < 0 ? 0 : formats), actions(actions < 0 ? 0 : actions) {}

DropPocketLayout::DropPocketLayout(const DropOffer& offer)
    : DropPocketLayout(static_cast<long long>(offer.formats.size()), static_cast<long long>(offer.actions.size())) {}

Rect DropPocketLayout::airDrop() const { return Rect::make(width - airDropWidth, top, airDropWidth, tileHeight); }

Rect DropPocketLayout::shelf() const { return Rect::make(0, top, width - airDropWidth - tileGap, tileHeight); }

std::optional<Rect> DropPocketLayout::caption() const {
  // Present when either row is, which is what lets `formatRow` and `actionRow` dereference it
  // after testing only their own count.
  if (formats == 0 && actions == 0) return std::nullopt;
  return Rect::make(0, shelf().maxY() + rowGap, width, captionHeight);
}

std::optional<Rect> DropPocketLayout::formatRow() const {
  if (formats <= 0) return std::nullopt;
  return Rect::make(0, caption()->maxY() + captionGap, width, stripHeight);
}

std::optional<Rect> DropPocketLayout::formatChips() const {
  const auto row = formatRow();
  if (!row) return std::nullopt;
  return row->insetBy(stripInset, stripInset);
}

std::optional<Rect> DropPocketLayout::separator() const {
  if (formats <= 0 || actions <= 0) return std::nullopt;
  return Rect::make(0, formatRow()->maxY() + separatorGap, width, separatorHeight);
}

std::optional<Rect> DropPocketLayout::actionRow() const {
  if (actions <= 0) return std::nullopt;
  // With both rows, the format row ends at 200, the separator spans 210 to 211 and the actions
  // start at 221. With actions alone they follow the caption, which ends at 146, and start at 154.
  const double y = formats > 0 ? separator()->maxY() + separatorGap : caption()->maxY() + captionGap;
  return Rect::make(0, y, width, actionHeight);
}

Size DropPocketLayout::size() const {
  // The lowest row present sets the height, so the action row is asked first: 283 with both rows,
  // 216 with actions alone, 200 with formats alone, 118 with neither.
  if (const auto row = actionRow()) return {width, row->maxY()};
  if (const auto row = formatRow()) return {width, row->maxY()};
  return {width, shelf().maxY()};
}

namespace {

// The chip of `chips` under `point` in `row`, whose top and bottom edges
// both count.
std::optional<DropChoice> chipAt(Point point, const Rect& row, const std::vector<DropChoice>& chips, double spacing) {
  if (!(point.y >= row.minY() && point.y <= row.maxY())) return std::nullopt;
  const auto index = PictureRowLayout::index(point.x - row.minX(), row.width(),
                                             static_cast<long long>(chips.size()), spacing);
  if (!index) return std::nullopt;
  return chips[*index];
}

}  // namespace

DropPocketTarget DropPocketLayout::target(Point point, const DropOffer& offer) const {
  if (airDrop().contains(point)) return DropPocketTarget::AirDrop{};
  if (const auto row = formatChips()) {
    if (auto chip = chipAt(point, *row, offer.formats, stripSpacing)) return DropPocketTarget::Choice{*chip};
  }
  if (const auto row = actionRow()) {
    if (auto chip = chipAt(point, *row, offer.actions, actionSpacing)) return DropPocketTarget::Choice{*chip};
  }
  // Gaps between chips, the caption and the separator all end up here, so a drop that narrowly
  // misses a chip is kept on the shelf.
  return DropPocketTarget::Shelf{};
}

DropPocketNote DropPocketNote::done(const DropPocketTarget& target, long long count) {
  if (std::holds_alternative<DropPocketTarget::AirDrop>(target.value)) {
    return {Localized::text("Opening AirDrop"), true, Work::none};
  }
  const auto* chosen = std::get_if<DropPocketTarget::Choice>(&target.value);
  // AirDrop has returned already, so a null choice can only mean the shelf.
  if (chosen == nullptr) return {Localized::text("Kept on the shelf"), true, Work::none};
  const bool landsInCalls = std::holds_alternative<DropChoice::NotesFromIt>(chosen->choice.value);
  return {chosen->choice.note(count), true, landsInCalls ? Work::none : Work::going};
}

DropPocketNote DropPocketNote::finished(const DropWorkResult& result) {
  std::string line;
  // Text is tested first, so its line wins whatever `made` says; otherwise a `made` of 0 or 1
  // takes the singular line.
  if (result.text) {
    line = Localized::text("Copied, ready to paste");
  } else if (result.made > 1) {
    line = Localized::text("Done, they're on the shelf");
  } else {
    line = Localized::text("Done, it's on the shelf");
  }
  return {std::move(line), true, Work::finished};
}

DropPocketNote DropPocketNote::failed(std::string line) { return {std::move(line), false, Work::failed}; }

DropPocketNote DropPocketNote::refused(const std::optional<std::string>& reason) {
  return {reason ? *reason : Localized::text("That couldn't go on the shelf."), false, Work::none};
}

}  // namespace vantrel
