// Any list of type identifiers (split at NUL bytes) and any dropped names
// (the same pieces read as paths): classifying never fails and agrees with
// its own rules, a drag of those types is noticed exactly when the kind can
// go on the shelf, and every planned tray name is one fresh plain name
// directly in the tray.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "VantrelCore/Clipboard/FileInHand.hpp"
#include "VantrelCore/Clipboard/TrayDropKind.hpp"
#include "VantrelCore/Clipboard/TrayIngest.hpp"
#include "VantrelCore/Platform/PathRules.hpp"

using namespace vantrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> types;
  for (std::size_t start = 0; start < input.size();) {
    const std::size_t cut = std::min(input.find('\0', start), input.size());
    types.emplace_back(input.substr(start, cut - start));
    start = cut + 1;
  }

  const TrayDropKind kind = TrayDropKind::classify(types);
  if (!(TrayDropKind::classify(types) == kind)) std::abort();
  if (kind.isSupported() != kind.explanation().empty()) std::abort();
  const bool hasFile = std::find(types.begin(), types.end(), "public.file-url") != types.end();
  if (hasFile != std::holds_alternative<TrayDropKind::Files>(kind.value)) std::abort();
  if (const auto* unknown = std::get_if<TrayDropKind::Unknown>(&kind.value)) {
    if (types.empty() ? unknown->identifier != "That" : unknown->identifier != types.front()) std::abort();
  } else if (types.empty()) {
    std::abort();
  }

  FileInHand hand;
  hand.pressed(1);
  const bool held = hand.dragged(0, [] { return 2LL; }, [&] { return types; });
  if (held != kind.isSupported() || hand.isHeld != held) std::abort();

  std::vector<std::filesystem::path> sources(types.begin(), types.end());
  const std::set<std::string> existing(types.begin(), types.end());
  const std::filesystem::path tray = "/w/tray";
  const TrayIngestPlan plan = TrayIngestPlan::plan(sources, tray, existing, TrayIngestGesture::Drag{true});
  std::set<std::string> seen;
  for (const auto& item : plan.items) {
    const std::string name = item.name();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
    for (const char c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    if (!TrayShelfOwnership::owns(item.destination, tray)) std::abort();
    if (existing.contains(name) || !seen.insert(name).second) std::abort();
    if (item.disposition != TrayIngestDisposition::move) std::abort();
  }
  return 0;
}
