/*
 * Joins the widgets to the folder they share with the host app: each call finds the folder through
 * the given lookup, then reads a snapshot or a picture from it, or records a tick there. A tick
 * starts in the intent's `perform`, which builds the tick from its parameters and hands it to
 * `record`. The reading side answers a missing folder with nothing or an empty day, while `record`
 * throws.
 */
#include "VantrelWidgets/DeskFolder.hpp"

#include <utility>

#include "VantrelCore/Desk/DeskShelfFiles.hpp"
#include "VantrelCore/Platform/Files.hpp"
#include "VantrelWidgets/Kit/Thumbnails.hpp"

#ifndef VANTREL_APP_GROUP
#define VANTREL_APP_GROUP ""
#endif

namespace vantrel {

namespace DeskFolder {

Lookup Lookup::standard() {
  return Lookup{VANTREL_APP_GROUP, [](std::string_view group) -> std::optional<std::filesystem::path> {
                  return Folders::applicationSupport() / group;
                }};
}

std::optional<std::filesystem::path> url(const Lookup& lookup) {
  // The identifier becomes a folder name; one that is not a plain name never
  // reaches the lookup.
  if (lookup.group.empty() || !DeskShelf::isPlainComponent(lookup.group) || !lookup.container) return std::nullopt;
  return lookup.container(lookup.group);
}

std::optional<Kit::Picture> thumbnail(std::string_view thumbs, const std::optional<std::string>& thumb,
                                      const Lookup& lookup) {
  // Checked before the folder is looked up, so an entry without a usable name costs no lookup.
  if (!thumb || !DeskShelfFiles::isPlainName(*thumb)) return std::nullopt;
  const std::optional<std::filesystem::path> folder = url(lookup);
  if (!folder) return std::nullopt;
  // Thumbnails are drawn at the widgets' scale of two pixels per point.
  return Kit::Thumbnails::load(*folder / thumbs / *thumb, Kit::Thumbnails::Limits{}, 2);
}

DeskTodos read(Date now, const Calendar& calendar, const Lookup& lookup) {
  const std::optional<DeskTodos> stored = load<DeskTodos>(DeskShelf::snapshotName, lookup);
  if (!stored) return DeskTodos::empty(calendar.startOfDay(now));
  return stored->on(now, calendar);
}

void record(const DeskTick& tick, std::string_view id, Date now, const Calendar& calendar, const Lookup& lookup) {
  const std::optional<std::filesystem::path> folder = url(lookup);
  if (!folder) {
    throw DeskFolderError("No app-group folder to record the tick in: the app group is not set or has no folder.");
  }
  const std::filesystem::path ticks = *folder / DeskShelf::ticksFolder;
  Files::createFolders(ticks);
  DeskShelf::save(ticks / DeskShelf::tickName(tick), tick);
  // The argument is worked out before `save` starts, so the old snapshot is read before it is
  // replaced.
  DeskShelf::save(*folder / DeskShelf::snapshotName, read(now, calendar, lookup).setting(id, tick.done));
}

}  // namespace DeskFolder

TickTodoIntent::TickTodoIntent(std::string id, std::string folder, std::int64_t index, std::string text, bool done)
    : id(std::move(id)), folder(std::move(folder)), index(index), text(std::move(text)), done(done) {}

// `done` is the state wanted, not the item's present one: an open item is ticked by passing true.
TickTodoIntent::TickTodoIntent(const DeskTodos::Item& item, bool done)
    : TickTodoIntent(item.id(), item.folder, item.index, item.text, done) {}

void TickTodoIntent::perform(Date now, const Calendar& calendar, const DeskFolder::Lookup& lookup) const {
  // One `now` both stamps the tick and decides which day's to-dos the snapshot is rewritten for.
  DeskFolder::record(DeskTick(folder, index, text, done, now), id, now, calendar, lookup);
}

}  // namespace vantrel
