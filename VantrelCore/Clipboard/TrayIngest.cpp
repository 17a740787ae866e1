/*
 * Works out what should happen to files headed for the tray. A gesture settles whether they are
 * moved or copied, and the plan combines that with cleaned, unique names to give one destination
 * per accepted source. After a failed move, the recovery rule takes three facts gathered by the
 * caller and picks the next step. The result types turn recorded failures into a sentence.
 */
#include "VantrelCore/Clipboard/TrayIngest.hpp"

#include "VantrelCore/Meetings/WorkspaceLayout.hpp"
#include "VantrelCore/Platform/Localized.hpp"
#include "VantrelCore/Platform/PathRules.hpp"
#include "VantrelCore/Platform/Text.hpp"

namespace vantrel {

namespace TrayNames {

std::string component(std::string_view name) {
  const std::string last = PathRules::lastComponent(name);
  // The empty result is what lets plan() skip a source that is only a root.
  if (last == "/") return "";
  return Text::replacingIf(last, Text::isControl, "-");
}

std::vector<std::string> unique(const std::vector<std::string>& wanted, const std::set<std::string>& existing) {
  std::set<std::string> taken = existing;
  std::vector<std::string> out;
  out.reserve(wanted.size());
  for (const std::string& name : wanted) {
    out.push_back(WorkspaceLayout::uniqueName(name, taken));
    // Records the name actually given, not the one wanted, so later names are checked against what
    // earlier files will really be called.
    taken.insert(out.back());
  }
  return out;
}

}  // namespace TrayNames

TrayIngestGesture TrayIngestGesture::fromPointerDrag(bool sourceAllowsMove, bool optionHeld) {
  // With Option held this is still a Drag, only one that doesn't allow moving, so it compares
  // unequal to a Handoff although both copy.
  return Drag{sourceAllowsMove && !optionHeld};
}

bool TrayIngestGesture::movesFiles() const {
  const auto* drag = std::get_if<Drag>(&value);
  return drag != nullptr && drag->allowsMove;
}

namespace {

bool inTray(const std::filesystem::path& file, const std::filesystem::path& tray) {
  return PathRules::isDirectChild(file.string(), tray.string());
}

}  // namespace

TrayIngestDisposition TrayIngestDispositions::decide(const std::filesystem::path& source,
                                                     const std::filesystem::path& tray,
                                                     const TrayIngestGesture& gesture) {
  if (inTray(source, tray)) return TrayIngestDisposition::refuse;
  return gesture.movesFiles() ? TrayIngestDisposition::move : TrayIngestDisposition::copy;
}

TrayMoveRecovery TrayMoveRecovery::after(bool sourceExists, bool destinationExists, bool destinationPredated) {
  if (sourceExists) {
    if (!destinationExists) return Copy{false};
    // A new destination beside a surviving source is the failed move's leftover, so it is cleared
    // before copying. One that predated the move is some other file, and giving up protects it.
    if (!destinationPredated) return Copy{true};
    return GiveUp{};
  }
  // With the source gone, a new destination means the file did arrive despite the reported
  // failure. Otherwise there is no source left to copy, hence GiveUp.
  if (destinationExists && !destinationPredated) return Succeeded{};
  return GiveUp{};
}

std::string TrayIngestPlan::Item::name() const { return PathRules::lastComponent(destination.string()); }

std::vector<std::string> TrayIngestPlan::names() const {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const auto& item : items) out.push_back(item.name());
  return out;
}

TrayIngestPlan TrayIngestPlan::plan(const std::vector<std::filesystem::path>& sources,
                                    const std::filesystem::path& tray, const std::set<std::string>& existing,
                                    const TrayIngestGesture& gesture) {
  const TrayIngestDisposition disposition =
      gesture.movesFiles() ? TrayIngestDisposition::move : TrayIngestDisposition::copy;
  TrayIngestPlan result;
  std::vector<std::string> wanted;
  for (const auto& source : sources) {
    if (inTray(source, tray)) continue;
    std::string name = TrayNames::component(PathRules::standardized(source.string()));
    // Appending ".." to the tray would point at its parent, so such names are dropped before an
    // item exists.
    if (name.empty() || name == "." || name == "..") continue;
    wanted.push_back(std::move(name));
    // The destination holds just the tray for now. Names and items are pushed together, after the
    // last skip, so index i means the same source in both lists.
    result.items.push_back(Item{source, tray, disposition});
  }
  const std::vector<std::string> names = TrayNames::unique(wanted, existing);
  // `/=` with an absolute path would replace the tray instead of extending it, which is one reason
  // each name is first cut to its last component.
  for (std::size_t i = 0; i < names.size(); ++i) result.items[i].destination /= names[i];
  return result;
}

bool TrayShelfOwnership::owns(const std::filesystem::path& file, const std::filesystem::path& tray) {
  return inTray(file, tray);
}

std::vector<std::filesystem::path> TrayShelfOwnership::filter(const std::vector<std::filesystem::path>& files,
                                                              const std::filesystem::path& tray) {
  std::vector<std::filesystem::path> out;
  for (const auto& file : files) {
    if (inTray(file, tray)) out.push_back(file);
  }
  return out;
}

std::optional<std::string> TrayIngestResult::message() const {
  if (failures.empty()) return std::nullopt;
  if (failures.size() == 1) {
    return Localized::format("%@ couldn't go on the Shelf. %@", {failures.front().name, failures.front().reason});
  }
  // The reasons may differ, but only the first is shown. The cast gives the integer type that %lld
  // stands for.
  return Localized::format("%lld items couldn't go on the Shelf. %@",
                           {static_cast<long long>(failures.size()), failures.front().reason});
}

std::optional<std::string> TrayRelocationResult::message() const {
  if (failures.empty()) return std::nullopt;
  if (failures.size() == 1) {
    return Localized::format("%@ couldn't be moved to %@. %@",
                             {failures.front().name, destination, failures.front().reason});
  }
  return Localized::format("%lld items couldn't be moved to %@. %@",
                           {static_cast<long long>(failures.size()), destination, failures.front().reason});
}

}  // namespace vantrel
